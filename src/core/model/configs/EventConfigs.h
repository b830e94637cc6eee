#pragma once
// Live-event templates and raid-event scoring, as the configuration package describes them.

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/ServiceStateRecords.h"

namespace DV::Model {

// A live-event template (member "soloEvent"); only its id is read.
struct SoloEventConfig {
    Text id;
    Text description;
    float activeTimeHours = 0;
    bool recurrent = false;
    float downTimeHours = 0;
    Text scoring;
    List<std::string> rotateThemes;
};
DV_RECORD(SoloEventConfig, id, description, activeTimeHours, recurrent, downTimeHours, scoring, rotateThemes)

// Event points per raid action (member "raidEventScoring"); its reward brackets are the live events' own.
struct RaidEventScoringConfig {
    Text id;
    int32_t winGate = 0;
    int32_t winBank = 0;
    int32_t rollDice = 0;
    int32_t startVendeta = 0;
    int32_t takeBuilding = 0;
    int32_t killCapos = 0;
    // The most points one raid can earn.
    int32_t singleRaidPointsCap = 0;
    RefList<RewardBracket> rewardBrackets;
};
DV_RECORD(RaidEventScoringConfig, id, winGate, winBank, rollDice, startVendeta, takeBuilding, killCapos,
          singleRaidPointsCap, rewardBrackets)

}  // namespace DV::Model
