#pragma once
// What the battle's spine asks of the raid: the raid flag and the raid state the raid battles read and
// write. The raid service plugs its own in (BattleWiring::PlugRaid); without one nothing is in raid mode.

#include "src/core/model/RaidRecords.h"
#include "src/core/model/SharedRecords.h"
#include "src/core/services/CombatSeams.h"

class IBattleRaid : public DV::ServerMediation::IRaidCombatState {
public:
    virtual bool InRaidMode() const = 0;
    virtual DV::Model::Ref<DV::Model::PlayerProfile> TargetProfile() const = 0;
    virtual DV::Model::Ref<DV::Model::CombatBoostData> PendingCombatBoost() const = 0;
    virtual void SetGateDefeated() = 0;
    virtual void SetBankDefeated() = 0;
};
