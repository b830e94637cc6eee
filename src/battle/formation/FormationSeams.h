#pragma once
// What the formation panel reads from and tells the battle it belongs to: the tutorial and raid
// flags, the pending combat boost, the boost's activation for every listener and the boost offer
// pop-up. The battle flow plugs its own in; until then the panel's default reads the player state
// and activates a boost on the panel alone.

#include <functional>

#include "src/core/model/RaidRecords.h"
#include "src/core/model/SharedRecords.h"

class IFormationBattle {
public:
    virtual ~IFormationBattle() = default;
    virtual bool InFirstTimeTutorial() const = 0;
    virtual bool InRaidMode() const = 0;
    // The raid state's pending boost in raid mode, else the player state's; null when none.
    virtual DV::Model::Ref<DV::Model::CombatBoostData> PendingCombatBoost() const = 0;
    // Raises the battle's boost activation (the panel's OnBoost among its listeners).
    virtual void ActivateBoost(const DV::Model::CombatBoostData& boost) = 0;
    virtual void OpenBoostOffer() = 0;
};
