// The entry's and the return's tables: where a battle returns and with which curtain phase, the
// business arena of a mesh index, and the raid capo an instant win sends.

#include <gtest/gtest.h>

#include "src/battle/system/BattleReturn.h"
#include "src/battle/system/InstaWin.h"
#include "src/battle/system/TriggerBattle.h"

namespace {

using BattleReplay::PlanReturn;
using DV::Model::CombatContext;

// Each row feeds one set of inputs to PlanReturn and checks three results separately, because the
// destination and the guardians flag do not always agree.
TEST(PlanReturn, DestinationPhaseAndGuardiansByContextStageAndTutorial) {
    struct Case {
        const char* name;
        BattleReplay::ReturnInputs in;
        GameContext destination;
        PhaseTransition phase;
        bool guardians;
    };
    using C = CombatContext;
    // After the context, the inputs are victory, skip, tutorial, the current stage and the raid
    // stage. A won bank leads to the guardians once the stage reaches the raid stage: 2 of 2 does,
    // 1 of 2 returns to the board. A skip during the tutorial also returns to the board, while a
    // skip outside it keeps the guardians destination but leaves the flag false.
    const Case cases[] = {
        {"won business", {C::localCombat, true, false, false, 3, 2}, GameContext::board, PhaseTransition::raidSuccess, false},
        {"lost business", {C::localCombat, false, false, false, 3, 2}, GameContext::board, PhaseTransition::raidRetreat, false},
        {"won bank at the raid stage", {C::localBankCombat, true, false, false, 2, 2}, GameContext::guardians, PhaseTransition::raidSuccess, true},
        {"won bank below the raid stage", {C::localBankCombat, true, false, false, 1, 2}, GameContext::board, PhaseTransition::raidSuccess, false},
        {"lost bank", {C::localBankCombat, false, false, false, 3, 2}, GameContext::board, PhaseTransition::raidRetreat, false},
        {"won bank, tutorial skip", {C::localBankCombat, true, true, true, 3, 2}, GameContext::board, PhaseTransition::raidSuccess, false},
        {"won bank, skip outside the tutorial", {C::localBankCombat, true, true, false, 3, 2}, GameContext::guardians, PhaseTransition::raidSuccess, false},
        {"won boss", {C::bossCombat, true, false, false, 3, 2}, GameContext::board, PhaseTransition::raidSuccess, false},
        {"won raid gate", {C::raidGateCombat, true, false, false, 3, 2}, GameContext::raid, PhaseTransition::raidSuccess, false},
        {"lost raid bank", {C::raidBankCombat, false, false, false, 3, 2}, GameContext::raid, PhaseTransition::raidRetreat, false},
        {"cancelled bank (no victory)", {C::localBankCombat, false, false, false, 3, 2}, GameContext::board, PhaseTransition::raidRetreat, false},
    };
    // The checks do not stop at a failure, so a run reports every wrong row, each under its name.
    for (const Case& c : cases) {
        const BattleReplay::ReturnPlan plan = PlanReturn(c.in);
        EXPECT_EQ(c.destination, plan.destination) << c.name;
        EXPECT_EQ(c.phase, plan.phase) << c.name;
        EXPECT_EQ(c.guardians, plan.goToGuardians) << c.name;
    }
    // The two raid flags exclude each other: a won bank sets only its own, and a lost gate leaves
    // the gate's flag false even though the destination is still the raid.
    EXPECT_TRUE(PlanReturn({C::raidBankCombat, true, false, false, 3, 2}).wonRaidBank);
    EXPECT_FALSE(PlanReturn({C::raidBankCombat, true, false, false, 3, 2}).wonRaidGate);
    EXPECT_TRUE(PlanReturn({C::raidGateCombat, true, false, false, 3, 2}).wonRaidGate);
    EXPECT_FALSE(PlanReturn({C::raidGateCombat, false, false, false, 3, 2}).wonRaidGate);
}

TEST(GetBattleScene, BusinessArenaByMeshIndex) {
    // Indices 0 to 6 each have an arena of their own. Both 7 and -1 give CombatEnv_Bsn_Almc, so a
    // negative index still yields a usable scene.
    const std::pair<int, CombatScenes> cases[] = {
        {0, CombatScenes::CombatEnv_Bsn_Table},       {1, CombatScenes::CombatEnv_Bsn_Hospital},
        {2, CombatScenes::CombatEnv_Bsn_CarShop},     {3, CombatScenes::CombatEnv_Bsn_Jewelry},
        {4, CombatScenes::CombatEnv_Bsn_PawnShop},    {5, CombatScenes::CombatEnv_Bsn_RestItaliano},
        {6, CombatScenes::CombatEnv_Bsn_RestMexicano}, {7, CombatScenes::CombatEnv_Bsn_Almc},
        {-1, CombatScenes::CombatEnv_Bsn_Almc},
    };
    for (const auto& [mesh, scene] : cases) EXPECT_EQ(scene, TriggerBattle::GetBattleScene(mesh)) << mesh;
}

// Being alive outranks energy: the dead capo with 9 loses to living ones with 4. Between the two
// living capos with 4, the one earlier in the list wins.
TEST(InstaWinChooseCapo, TheLivingFirstThenMostEnergyInListOrderAmongEquals) {
    auto capo = [](const char* id, int energy, bool dead) {
        auto state = std::make_shared<DV::Model::RaidCapoState>();
        state->CapoID = id;
        state->Energy = energy;
        state->Dead = dead;
        return state;
    };
    // in_place creates a list that is present but empty, so it can be pushed to; a default-made
    // RefList holds no list at all.
    DV::Model::RefList<DV::Model::RaidCapoState> capos(std::in_place);
    capos->push_back(capo("dead_strong", 9, true));
    capos->push_back(capo("alive_a", 4, false));
    capos->push_back(capo("alive_b", 4, false));
    capos->push_back(capo("alive_weak", 1, false));
    EXPECT_EQ("alive_a", *InstaWin::ChooseCapo(capos)->CapoID);
    // Erases everything after the first entry, which leaves only the dead capo. It is then chosen,
    // so death lowers a capo's rank but does not exclude it.
    capos->erase(capos->begin() + 1, capos->end());
    EXPECT_EQ("dead_strong", *InstaWin::ChooseCapo(capos)->CapoID) << "only the fallen left";
    // An empty list and an absent list are different inputs, and both must give no capo.
    EXPECT_FALSE(InstaWin::ChooseCapo(DV::Model::RefList<DV::Model::RaidCapoState>(std::in_place)));
    EXPECT_FALSE(InstaWin::ChooseCapo({}));
}

}  // namespace

#include "src/battle/results/BattleResultsPopUps.h"

namespace {

// A victory has a separate message for each of the five contexts listed, while the defeat key is
// checked as a single constant that takes no context.
TEST(PopUpVictoryMessageKey, OneKeyPerFoughtContext) {
    using C = DV::Model::CombatContext;
    const std::pair<C, const char*> cases[] = {
        {C::localCombat, "Battle_Results_Victory_Message_localCombat"},
        {C::localBankCombat, "Battle_Results_Victory_Message_localBankCombat"},
        {C::bossCombat, "Battle_Results_Victory_Message_bossCombat"},
        {C::raidGateCombat, "Battle_Results_Victory_Message_raidGateCombat"},
        {C::raidBankCombat, "Battle_Results_Victory_Message_raidBankCombat"},
    };
    for (const auto& [context, key] : cases) EXPECT_EQ(key, PopUpVictory::MessageKey(context));
    // STREQ compares the characters; a plain comparison of two C strings would compare their
    // addresses.
    EXPECT_STREQ("Battle_Results_Defeat_Message", PopUpDefeat::KEY_DEFEAT);
}

}  // namespace
