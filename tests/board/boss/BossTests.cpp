// The board boss: the status text and the panel's view as rule tables, the authored panel for each
// status with the repair-all and retry prices, the fight guard, the figure's spawn (once, after the
// layout, the curtain and 1 second hidden), its turn, its attack's timing and its release, and the
// stand-in battle's combatants.

#include <gtest/gtest.h>

#include "src/board/boss/BoardBossController.h"
#include "src/board/boss/BossRules.h"
#include "src/board/boss/BossSeams.h"
#include "src/core/rules/Formulas.h"
#include "tests/board/completion/BoardEndFixture.h"

using namespace DV::ViewController;
using DV::Model::BossStatus;

namespace {

// A name must match exactly, case included, while a number may have spaces around it. The whole
// text has to parse, so "1x" does not count as 1, and anything else, such as 99999999999, which no
// 32-bit integer can hold, falls back to notready.
TEST(BossRules, TheStatusTextIsANameOrANumberFromZeroToThree) {
    struct Case {
        const char* text;
        BossStatus status;
    } cases[] = {{"notready", BossStatus::notready}, {"ready", BossStatus::ready}, {"survived", BossStatus::survived},
                 {"killed", BossStatus::killed},     {"2", BossStatus::survived},  {" 3 ", BossStatus::killed},
                 {"4", BossStatus::notready},        {"-1", BossStatus::notready}, {"99999999999", BossStatus::notready},
                 {"Killed", BossStatus::notready},   {"", BossStatus::notready},   {"1x", BossStatus::notready}};
    for (const auto& c : cases) EXPECT_EQ(c.status, ParseBossStatus(c.text)) << '"' << c.text << '"';
}

// Outside the tutorial a repair price above zero replaces the view of a ready, survived or killed
// boss with Repair; notready stays Clean even at 500. In the tutorial the price still raises the
// repair flag, but the view is the status's own.
TEST(BossRules, ThePanelViewFollowsTheStatusTheRepairPriceAndTheTutorial) {
    struct Case {
        BossStatus status;
        int32_t repair;
        bool tutorial;
        bool showsRepair;
        BossPanelView view;
    } cases[] = {
        {BossStatus::notready, 500, false, false, BossPanelView::Clean}, {BossStatus::ready, 0, false, false, BossPanelView::Ready},
        {BossStatus::survived, 0, false, false, BossPanelView::Survive}, {BossStatus::killed, 0, false, false, BossPanelView::Clean},
        {BossStatus::ready, 1, false, true, BossPanelView::Repair},      {BossStatus::survived, 900, false, true, BossPanelView::Repair},
        {BossStatus::killed, 900, false, true, BossPanelView::Repair},   {BossStatus::ready, 900, true, true, BossPanelView::Ready},
        {BossStatus::survived, 900, true, true, BossPanelView::Survive},
    };
    for (const auto& c : cases) {
        const BossPanelChoice choice = ChooseBossPanelView(c.status, c.repair, c.tutorial);
        EXPECT_EQ(c.showsRepair, choice.repair) << static_cast<int>(c.status) << " " << c.repair;
        EXPECT_EQ(c.view, choice.view) << static_cast<int>(c.status) << " " << c.repair;
    }
}

using BossTest = BoardEndTest::Fixture;

// The board starts with one housing at status 1 and a wallet of 1. The test then changes the
// wallet, the tutorial and the damage in turn, calling SetStatus after each change.
TEST_F(BossTest, BrokenBuildingsHideTheFightUntilRepairedAndThePriceGatesTheButton) {
    ASSERT_NO_FATAL_FAILURE(Start([](boost::json::object& state) {
        Boss("ready")(state);
        state["housing"].as_array()[0].as_object()["status"] = 1;
        state["currencies"].as_object()["sc"] = 1;
    }));
    BossFightUIController* panel = Panel();
    EXPECT_FALSE(panel->FightShown());
    ASSERT_TRUE(panel->RepairShown());
    // A price above 1 is what gives the next check its meaning, since the wallet holds 1.
    EXPECT_GT(panel->totalCost, 1);
    EXPECT_FALSE(panel->btnRepairAll->button->GetInteractable()) << "the wallet is below the price";
    EXPECT_EQ(DV::Utils::Formulas::ToAbbreviationFormatFraction(static_cast<float>(panel->totalCost)),
              panel->btnRepairAll->txtAmount->GetText());
    State().CurrencyState->SoftCurrency = 1000000;
    panel->SetStatus(BossStatus::ready);
    EXPECT_TRUE(panel->btnRepairAll->button->GetInteractable());
    // in the tutorial the status's own view follows the repair view: the fight is offered
    State().InFTUE = true;
    panel->SetStatus(BossStatus::ready);
    EXPECT_TRUE(panel->FightShown());
    // The tutorial ends before the housing is mended, so the fight shown next comes from the
    // repair and not from the tutorial's exception.
    State().InFTUE = false;
    (*State().HousingsState)[0]->Status = DV::Model::OperationalStatus::Operational;
    panel->SetStatus(BossStatus::ready);
    EXPECT_TRUE(panel->FightShown());
    EXPECT_FALSE(panel->RepairShown());
}

TEST_F(BossTest, ASurvivedBossShowsTheRetryPriceOnlyWhenThereIsOne) {
    ASSERT_NO_FATAL_FAILURE(Start(Boss("survived")));
    BossFightUIController* panel = Panel();
    ASSERT_TRUE(panel->FightShown());
    EXPECT_TRUE(panel->holderCost->ActiveSelf());
    EXPECT_EQ(6000, panel->totalCost);  // board_04's retry price
    EXPECT_EQ(DV::Utils::Formulas::ToAbbreviationFormatFraction(6000.0f), panel->txtFightCost->GetText());
    EXPECT_TRUE(panel->btnBossFight->button->GetInteractable());
    // One below the price of 6000: the button must be off at the smallest shortfall.
    State().CurrencyState->SoftCurrency = 5999;
    panel->SetStatus(BossStatus::survived);
    EXPECT_FALSE(panel->btnBossFight->button->GetInteractable());
    // The price is changed in the config the service holds, and SetStatus has to read it afresh.
    // The wallet still has 5999, so the button comes back because the retry is now free.
    DV::ServerMediation::ConfigMediationService::Instance()->GetBoardConfig("board_04")->BossRetryCostInSC = 0;
    panel->SetStatus(BossStatus::survived);
    EXPECT_TRUE(panel->FightShown());
    EXPECT_FALSE(panel->holderCost->ActiveSelf());
    EXPECT_TRUE(panel->btnBossFight->button->GetInteractable());
}

// Takes the place of the battle entry: the test sets inCombat by hand, and a started battle is
// only noted down, so a click can be checked without running combat.
struct RecordingBattles : IBossBattles {
    bool inCombat = false;
    std::vector<std::string> started;
    bool InCombat() const override { return inCombat; }
    void ShowCombatView_BossBattle(const DV::Model::CombatTileConfig& config, int32_t index) override {
        // Config ID and index are joined into one text, such as combat_boss_04/0. A config without
        // an ID gives /0 instead of throwing.
        started.push_back(config.ID.value_or("") + "/" + std::to_string(index));
    }
};

TEST_F(BossTest, TheFightGoesToTheBattleEntryUnlessABattleIsRunning) {
    ASSERT_NO_FATAL_FAILURE(Start(Boss("ready")));
    RecordingBattles battles;
    // The recorder is a local object and the seam is given its address, so the earlier entry is
    // put back before the test returns. The checks in between are EXPECTs, which go on after a
    // failure.
    IBossBattles* before = BossBattles();
    SetBossBattles(&battles);
    battles.inCombat = true;
    Panel()->OnClickFight();
    EXPECT_TRUE(battles.started.empty());
    battles.inCombat = false;
    Panel()->OnClickFight();
    EXPECT_EQ((std::vector<std::string>{"combat_boss_04/0"}), battles.started);
    SetBossBattles(before);
}

TEST_F(BossTest, TheFigureSpawnsOnceAfterTheLayoutAndASecondHiddenThenTurnsAndIsReleased) {
    ASSERT_NO_FATAL_FAILURE(Start(Boss("ready")));
    BossOnBoardController& boss = *end->m_BossController;
    EXPECT_TRUE(end->m_BossController->SpawnUnderWay()) << "waiting for the layout";
    // Repeated requests during the wait must join the spawn already under way; the pool size of 1
    // checked further down would show a second figure.
    for (int i = 0; i < 3; ++i) end->ShowCompletedBoardUI();
    player.Step(2.0);
    EXPECT_FALSE(boss.currentBoardCapo) << "no layout yet";
    boss.GetData();  // the board has been built
    EXPECT_EQ("capo_01", boss.bossID);
    player.Step(1.0 / 64);
    // The plain pointer is kept because Clean empties currentBoardCapo, while the figure still has
    // to be watched until its release.
    BoardCapo* figure = boss.currentBoardCapo.Get();
    ASSERT_TRUE(figure);
    EXPECT_FALSE(figure->showCapo) << "held hidden for a second";
    player.Step(0.5);
    EXPECT_FALSE(boss.bossInBoard);
    ASSERT_TRUE(player.RunUntil([&] { return boss.bossInBoard; }, 1.0, "the spawn"));
    EXPECT_TRUE(figure->showCapo);
    EXPECT_EQ(1u, BoardBossController::Instance()->PoolSize());
    end->ShowBossBoard();  // a further request while it stands puts no second figure
    player.Step(2.0);
    EXPECT_EQ(figure, boss.currentBoardCapo.Get());
    EXPECT_EQ(1u, BoardBossController::Instance()->PoolSize());

    // it faces each tile the token passes
    Engine::GameObject* tile = Engine::GameObject::Create("Tile");
    // The tile lies 5 units along x and none along z, so the heading towards it is atan2(5, 0), or
    // 90 degrees.
    tile->GetTransform()->SetPosition(figure->GetTransform()->GetPosition() + glm::vec3(5, 0, 0));
    end->Handle_OnPass(tile->GetTransform());
    player.Step(2.0);
    EXPECT_NEAR(90.0f, figure->GetTransform()->GetEulerAngles().y, 0.5f);

    // the attack calls back after 2 seconds without a view too
    bool attacked = false;
    boss.BossDestroyBuildings([&] { attacked = true; });
    // Without a view the callback has to come before BossDestroyBuildings returns. With one it
    // must still be pending at that point and have run by 2.1 seconds.
    if (!figure->m_View) {
        EXPECT_TRUE(attacked);
    } else {
        EXPECT_FALSE(attacked);
        player.Step(2.1);
        EXPECT_TRUE(attacked);
    }

    // Clean lets go of the figure at once, but its object stays active for a while: still there
    // after 0.5 seconds, gone within the next one.
    end->Clean();
    EXPECT_FALSE(boss.bossInBoard);
    EXPECT_FALSE(boss.currentBoardCapo);
    EXPECT_TRUE(figure->GetGameObject()->ActiveSelf()) << "released a second later";
    player.Step(0.5);
    EXPECT_TRUE(figure->GetGameObject()->ActiveSelf());
    ASSERT_TRUE(player.RunUntil([&] { return !figure->GetGameObject()->ActiveSelf(); }, 1.0, "the release"));
    EXPECT_FALSE(figure->m_IconBoss && figure->m_IconBoss->ActiveSelf());
}

}  // namespace
