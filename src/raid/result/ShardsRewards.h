#pragma once
// One shard slot of the raid's result pop-up: the capo's portrait at level 1 and the shard amount.
// A slot is filled by the first shard reward that finds it free.

#include <string>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "src/battle/capos/CapoIconComponent.h"

namespace DV::ViewController {

class ShardsRewards : public Engine::Component {
public:
    Engine::Ref<Capos::CapoIconComponent> capoIcon;
    Engine::Ref<Engine::Text> txtamount;
    bool filled = false;
    std::string capoId;  // the capo of the shards shown

    void Fill(const std::string& capo, int amount);
    void SetAmount(int amount);
    // Hidden and free again.
    void Clear();
};
DV_RECORD(ShardsRewards, capoIcon, txtamount)

}  // namespace DV::ViewController
