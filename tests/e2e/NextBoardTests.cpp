// The next board through the client's own set-up against the stand-in server: the automatic player
// presses the board-completed pop-up's button, the board reloads behind the curtain, and every view
// the load pipeline sets up follows the new board: the turn loop's configuration, the HUD's cap, the
// dice panel (count, subscriptions, the dice button after a move) and the menu bar (its start hook, a
// fresh board's guardians auto-open, tabs whose window is not built). The HUD's settings button is the
// one settings button and opens the settings pop-up.

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITest.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/reset/BoardReset.h"
#include "src/board/turn/BoardController.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/startup/settings/SettingsUI.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/canvas/BoardCameraHub.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/menu/MenuSeams.h"
#include "src/ui/popups/BackgroundCurtain.h"
#include "tests/e2e/ClientSetupFixture.h"

namespace {

using namespace DV::ViewController;
using ClientSetupTesting::ClientSetupTest;
using ClientSetupTesting::kFrame;
using DV::Pipeline::BoardReset;
using DV::ServerMediation::ConfigMediationService;

constexpr const char* kBossKilled = "gamestate_boss_killed.json";

int MaxScOf(const std::string& board) { return ConfigMediationService::Instance()->GetBoardConfig(board)->MaxSC; }
bool Blocked() { return ButtonProtectorController::IsAlive() && ButtonProtectorController::Instance()->isProtecting(); }
Engine::Button* RollButton() {
    DiceUI* ui = DiceController::IsAlive() ? DiceController::Instance()->diceUI.Get() : nullptr;
    return ui ? ui->btnDiceRoll.Get() : nullptr;
}

class NextBoard : public ClientSetupTest {
protected:
    // Plays from a killed boss until the next board has loaded and its curtain has gone.
    // `move`: the automatic player makes one move once the board's end is behind it (else it waits).
    void ReachTheNextBoard(bool move) {
        StartGame({.moves = 1, .movePause = move ? 0.5 : 1e6, .choicePause = 0.2});
        ASSERT_TRUE(Run([] { return BoardReset::IsAlive() && !BoardReset::Instance()->busyLoading; }, "the first board"));
        ASSERT_EQ("board_04", State().CurrentBoardID);
        EXPECT_EQ(MaxScOf("board_04"), CurrencyController::Instance()->maxScValue);
        moveEndListeners = BoardController::Instance()->OnMoveEnd.Count();
        // What the menu bar's start sets again on the next board.
        MenuController::Instance()->unlockMenuBtnAtLevel = -1;
        MenuController::Instance()->SetCaposByPass(true);
        gameStateListeners = DV::ServerMediation::GameStateService::Instance()->Container()->OnGameStateChanged.Count();
        ASSERT_TRUE(Run([] { return BoardReset::Instance()->Reloads() == 1 && !BoardReset::Instance()->busyLoading; },
                        "the next board"));
        ASSERT_EQ("board_05", State().CurrentBoardID);
        EXPECT_FALSE(TransitionController::Instance()->CurtainInProgress());
    }
    size_t moveEndListeners = 0, gameStateListeners = 0;
};

struct FakeGuardians : IGuardiansManagement {
    int opens = 0;
    void Open() override { ++opens; }
};

TEST_F(NextBoard, EveryViewFollowsTheNewBoardAndTheTurnLoopPlaysOnIt) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kBossKilled));
    ASSERT_NO_FATAL_FAILURE(ReachTheNextBoard(true));

    // The turn loop's start ran again: the new board's configuration.
    BoardController* board = BoardController::Instance();
    ASSERT_TRUE(board->boardConfig);
    EXPECT_EQ("board_05", board->boardConfig->BoardID);
    // The HUD's start read the new board's cap; the builder's refresh shows it.
    CurrencyController* hud = CurrencyController::Instance();
    EXPECT_EQ(MaxScOf("board_05"), hud->maxScValue);
    ASSERT_TRUE(hud->currencyUI && hud->currencyUI->pregressSc);
    EXPECT_EQ(static_cast<float>(MaxScOf("board_05")), hud->currencyUI->pregressSc->total());
    // The dice panel was cleaned and set up again: plugged into the turn loop, showing the state.
    DiceController* dice = DiceController::Instance();
    EXPECT_EQ(dice, board->GetNeighbours().Dice);
    EXPECT_EQ(State().DiceAmount, dice->diceAmount);
    EXPECT_EQ(ConfigMediationService::Instance()->GameConfig()->MaxRefillableDiceStack, dice->diceMax);
    ASSERT_TRUE(RollButton());
    EXPECT_TRUE(RollButton()->GetInteractable());
    // The menu bar's clean chose the board, its start read the raid unlock level; the player's
    // guardians stand, so nothing opens and input is free.
    MenuController* menu = MenuController::Instance();
    EXPECT_EQ(MenuCategory::board, menu->currentCategory);
    EXPECT_EQ(ConfigMediationService::Instance()->GameConfig()->RaidUnlockedAtLevel, menu->unlockMenuBtnAtLevel);
    EXPECT_FALSE(menu->caposByPass);
    EXPECT_FALSE(Blocked());

    // The automatic player's move on the new board, from its first tile: the panel follows the answer
    // and the move's end gives the dice button back (one subscription each, after the reload).
    ASSERT_TRUE(Run([this] { return automatic->IsFinished(); }, "the move on the new board"));
    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_EQ(1, automatic->MovesApplied());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Move 1/1: dice "));
    EXPECT_TRUE(logs.Sink().ContainsSubstring(", tile 0 -> "));
    EXPECT_EQ(State().DiceAmount, dice->diceAmount);
    EXPECT_TRUE(board->MovementDone);
    EXPECT_TRUE(RollButton()->GetInteractable());
    // Cleaned and set up again, nobody follows twice.
    EXPECT_EQ(moveEndListeners, board->OnMoveEnd.Count());
    EXPECT_EQ(gameStateListeners, DV::ServerMediation::GameStateService::Instance()->Container()->OnGameStateChanged.Count());
}

// A fresh board (turn 0) past the raid unlock level without guardians: with the guardians management
// plugged (the client's own, or a stand-in) the menu bar's start blocks input and opens it 5 s later;
// without it the board stays as it is.
TEST_F(NextBoard, AFreshBoardWithoutGuardiansOpensTheGuardiansManagementWhenThereIsOne) {
    struct Case {
        bool built;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.built ? "built" : "not built");
        FakeGuardians gate;
        ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json", [](boost::json::object& state) {
            state["turn"] = 0;
            state["gateDefense"] = boost::json::array();
        }));
        StartGame({.moves = 1, .movePause = 1e6});
        // In place of the client's guardians screen: the stand-in counts the opens.
        MenuNeighbours().gate = c.built ? &gate : nullptr;
        ASSERT_TRUE(Run([] { return BoardReset::IsAlive() && !BoardReset::Instance()->busyLoading; }, "the board"));
        ASSERT_GE(State().CurrentStageID, ConfigMediationService::Instance()->GameConfig()->RaidUnlockedAtLevel);
        EXPECT_EQ(c.built, Blocked());
        player->RunFor(4.0, kFrame);
        EXPECT_EQ(0, gate.opens);
        ASSERT_TRUE(Run([] { return !Blocked(); }, "the guardians management", 3.0));
        EXPECT_EQ(c.built ? 1 : 0, gate.opens);
        EXPECT_EQ(c.built ? GameContext::guardians : GameContext::board, TransitionController::Instance()->CurrentGameContext());
        EXPECT_EQ(!c.built, logs.Sink().ContainsSubstring("[Menu] no guardians management to open"));
        MenuNeighbours().gate = nullptr;
        TearDown();
    }
}

// The board tab opens nothing and hides nothing: the board stays chosen and the dice button live.
TEST_F(NextBoard, TheBoardTabLeavesTheBoardAsItIs) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kBossKilled));
    ASSERT_NO_FATAL_FAILURE(ReachTheNextBoard(false));
    MenuController* menu = MenuController::Instance();
    Engine::Camera* camera = BoardCameraHub::MainCamera();
    ASSERT_TRUE(camera);
    const auto mask = camera->cullingMask.value;
    for (const auto& link : menu->menuButtonLinks) {
        ASSERT_TRUE(link.menuButton && link.menuButton->button);
        // The collection, the store, the events window and the guardians screen are built.
        if (link.menuCategory == MenuCategory::capos || link.menuCategory == MenuCategory::evetns ||
            link.menuCategory == MenuCategory::store || link.menuCategory == MenuCategory::defense)
            continue;
        SCOPED_TRACE(static_cast<int>(link.menuCategory));
        ASSERT_TRUE(Engine::UITest::Click(link.menuButton->button.Get()).ReachedTarget());
        player->StepFrames(30, kFrame);
        EXPECT_EQ(MenuCategory::board, menu->currentCategory);
        EXPECT_FALSE(BackgroundCurtainController::Instance()->lastRequestWasForOpening);
        EXPECT_EQ(mask, camera->cullingMask.value);
        EXPECT_TRUE(RollButton()->GetInteractable());
        EXPECT_EQ(1.0f, CurrencyController::Instance()->animPlayer->GetProgress01());
        for (const auto& other : menu->menuButtonLinks)
            EXPECT_EQ(other.menuCategory == MenuCategory::board, other.menuButton->statusHighlight) << "the board stays highlighted";
    }
}

TEST_F(NextBoard, TheHudsSettingsButtonIsTheOneAndOpensTheSettings) {
    ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json"));
    StartGame({.moves = 1, .movePause = 1e6});
    ASSERT_TRUE(Run([] { return BoardReset::IsAlive() && !BoardReset::Instance()->busyLoading; }, "the board"));
    CurrencyController* hud = CurrencyController::Instance();
    ASSERT_TRUE(hud->currencyUI && hud->currencyUI->btnSettings);
    ASSERT_TRUE(Run([hud] { return !hud->IsBusyOpeningOrClosing(); }, "the HUD shown", 3.0));
    EXPECT_TRUE(hud->currencyUI->btnSettings->GetGameObject()->ActiveInHierarchy());
    auto* settings = Engine::Object::FindObjectOfType<DV::Startup::SettingsUI>(true);
    ASSERT_TRUE(settings && settings->popUpSettings);
    EXPECT_FALSE(settings->btnSettings) << "no second settings button";
    EXPECT_FALSE(settings->btnSettingsRaid->GetGameObject()->ActiveInHierarchy()) << "the raid bar's waits for the raid";
    const Engine::UITest::ClickResult press = Engine::UITest::Click(hud->currencyUI->btnSettings.Get());
    ASSERT_TRUE(press.ReachedTarget()) << (press.hit ? press.hit->GetName() : "nothing") << " takes the press";
    ASSERT_TRUE(Run([&] { return settings->popUpSettings->CanBeClosed(); }, "the settings pop-up", 5.0));
}

}  // namespace
