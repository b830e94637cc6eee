#pragma once
// The tutorial's settings (member "ftue").

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Model {

struct FTUEConfig {
    // Written after "ftue_v" to form the device key of the tutorial's saved snapshot.
    int32_t internalVersion = 0;
    Text version;
    Ref<CombatBotInfo> mainCapo;
    // Capos the tutorial adds to the player state for some steps and removes again.
    RefList<CombatBotInfo> temporaryCapos;
};
DV_RECORD(FTUEConfig, internalVersion, version, mainCapo, temporaryCapos)

}  // namespace DV::Model
