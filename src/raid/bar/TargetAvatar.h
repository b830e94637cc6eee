#pragma once
// A raided player's face on a capo icon: the avatar capo (or the empty slot when the avatar names no
// capo), covered by the profile's social picture, loaded through the checked sprite loader, once it
// arrives. A picture arriving after `life` has expired is dropped. Main thread only.

#include <memory>

#include "src/battle/capos/CapoIconComponent.h"
#include "src/core/model/SharedRecords.h"

namespace DV::ViewController {

void ShowTargetAvatar(Capos::CapoIconComponent* portrait, const Model::PlayerProfile* profile, std::weak_ptr<bool> life);

}  // namespace DV::ViewController
