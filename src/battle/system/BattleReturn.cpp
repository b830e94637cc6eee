/*
 * Works out a battle's return from plain inputs, without touching any system. The context and the
 * result pick a destination first and later rules override it, so the order of the steps matters.
 */
#include "src/battle/system/BattleReturn.h"

namespace BattleReplay {

using DV::Model::CombatContext;

ReturnPlan PlanReturn(const ReturnInputs& in) {
    ReturnPlan plan;
    const CombatContext c = in.context;
    plan.wonRaidBank = in.victory && c == CombatContext::raidBankCombat;
    plan.wonRaidGate = in.victory && c == CombatContext::raidGateCombat;
    if (in.victory && c == CombatContext::localBankCombat)
        plan.destination = GameContext::guardians;
    else if (c == CombatContext::raidGateCombat || c == CombatContext::raidBankCombat)
        plan.destination = GameContext::raid;
    else
        plan.destination = GameContext::board;
    // The tutorial's skip sends it back to the board.
    if (in.skipGuardians && plan.destination != GameContext::board && in.inTutorial) plan.destination = GameContext::board;
    // Skipping outside the tutorial keeps the guardians destination but doesn't open the screen.
    plan.goToGuardians = plan.destination == GameContext::guardians && !in.skipGuardians;
    // Guardians come with raids.
    if (in.stage < in.raidUnlockedAtLevel) {
        // Comes last to win over the rules above: a local bank won at stage 2 with raids from 5
        // leads to the board.
        plan.destination = GameContext::board;
        plan.goToGuardians = false;
    }
    plan.phase = in.victory ? PhaseTransition::raidSuccess : PhaseTransition::raidRetreat;
    return plan;
}

}  // namespace BattleReplay
