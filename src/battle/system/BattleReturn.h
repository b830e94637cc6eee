#pragma once
// Where a battle returns to: the destination context and the curtain's phase, and whether the
// guardians screen opens once back.

#include "src/core/model/Enums.h"
#include "src/ui/contexts/GameContext.h"

namespace BattleReplay {

struct ReturnPlan {
    GameContext destination = GameContext::board;
    PhaseTransition phase = PhaseTransition::raidRetreat;
    bool goToGuardians = false;
    bool wonRaidBank = false;
    bool wonRaidGate = false;
};

struct ReturnInputs {
    DV::Model::CombatContext context = DV::Model::CombatContext::localCombat;
    bool victory = false;          // false for a cancelled battle
    bool skipGuardians = false;    // the tutorial's flag for this return
    bool inTutorial = false;
    int stage = 0;                 // the player's board stage
    int raidUnlockedAtLevel = 0;
};

ReturnPlan PlanReturn(const ReturnInputs& in);

}  // namespace BattleReplay
