#pragma once
// The neighbours the combat service asks while it prepares a battle. Each belongs to a later part of the
// game (the battle flow's combat boost, the raid service, analytics) and plugs itself in on the service;
// one that is not plugged in is skipped. Main thread only.

#include "src/core/model/CombatRecords.h"
#include "src/core/model/Enums.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/model/SharedRecords.h"

namespace DV::ServerMediation {

// The combat boost of the coming battle: while active, every local combatant of turn 0 carries it.
class ICombatBoostSource {
public:
    virtual ~ICombatBoostSource() = default;
    virtual bool BoostActive() const = 0;
    virtual Model::Ref<Model::CombatBoostData> CacheBoostData() const = 0;
};

// The raid state a raid battle reads its capos from and hands its answer to.
class IRaidCombatState {
public:
    virtual ~IRaidCombatState() = default;
    virtual Model::RefList<Model::RaidCapoState> RaidCapos() const = 0;
    virtual void UpdateRaidState(const Model::RaidCombatResponse& answer) = 0;
};

// The analytics report of a battle about to be replayed.
class ICombatAnalytics {
public:
    virtual ~ICombatAnalytics() = default;
    virtual void Event_BattleStarted(const Model::CombatTurn& first, const Model::CombatTurn& last, Model::CombatContext context,
                                     bool boostActive) = 0;
};

}  // namespace DV::ServerMediation
