#pragma once
// What the battle's spine asks of the raid, which is not built here: the raid flag and the raid
// state the raid battles read and write. Until the raid service plugs its own, a battle reads a
// local raid state (RaidStateStandIn) that nothing puts in raid mode.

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

// A raid state held as values: what the raid board would hold while it raids.
class RaidStateStandIn : public IBattleRaid {
public:
    DV::Model::RaidStateResponse state;
    bool inRaidMode = false;
    int updates = 0;

    bool InRaidMode() const override { return inRaidMode; }
    DV::Model::Ref<DV::Model::PlayerProfile> TargetProfile() const override { return state.targetProfile; }
    DV::Model::Ref<DV::Model::CombatBoostData> PendingCombatBoost() const override { return state.nextCombatBoost; }
    void SetGateDefeated() override { state.gateDefeated = true; }
    void SetBankDefeated() override { state.bankDefeated = true; }
    DV::Model::RefList<DV::Model::RaidCapoState> RaidCapos() const override { return state.capos; }
    void UpdateRaidState(const DV::Model::RaidCombatResponse& answer) override {
        ++updates;
        if (answer.raidCapos) state.capos = answer.raidCapos;
        state.nextCombatBoost = nullptr;
    }
};
