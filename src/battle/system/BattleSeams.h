#pragma once
// What the battle's spine asks of its neighbours. Of the raid: the raid flag and the raid state the raid
// battles read and write; the raid service plugs its own in (BattleWiring::PlugRaid); without one
// nothing is in raid mode. Of analytics: the battle's end and the bank won back. Of the live event:
// the points gauge's refresh after the return. Of the tips: the gate arena's show-once tip. Absent,
// nothing is reported, refreshed or shown.

#include <string>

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

class IBattleAnalytics {
public:
    virtual ~IBattleAnalytics() = default;
    virtual void Event_BattleFinished() = 0;
    virtual void Event_BankUnlocked(const DV::Model::BankState& bank) = 0;
};

class IBattleEventGauge {
public:
    virtual ~IBattleEventGauge() = default;
    // Fills the gauge from the raid state's event points, once the curtain is gone when asked.
    virtual void UpdatePoints_OnSpecific(bool waitCurtain) = 0;
};

class IBattleTips {
public:
    virtual ~IBattleTips() = default;
    virtual void TryShowTutorial(const std::string& key) = 0;
};
