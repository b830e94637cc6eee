// The board end's rules (last board, progress values) and the completion controller's decisions over
// the authored screens: the pop-ups of a killed boss, the last board, other contexts, a state change
// while the button shows, the boss attack without a figure, and the next-board answer during a reset.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "src/board/completion/BoardStatus.h"
#include "src/board/completion/CompletionRules.h"
#include "src/board/reset/BoardReset.h"
#include "src/startup/coordinators/StartupSeams.h"
#include "src/startup/reset/ResetManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/popups/WindowController.h"
#include "src/ui/queue/ContextQueueService.h"
#include "tests/board/completion/BoardEndFixture.h"

using namespace DV::ViewController;
using DV::Model::BoardConfig;

namespace {

// Fills in just the id and the stage, the two fields the last-board rule is tested on. Everything
// else keeps its default.
std::shared_ptr<BoardConfig> Board(const std::string& id, int stage) {
    auto board = std::make_shared<BoardConfig>();
    board->BoardID = id;
    board->StageID = stage;
    return board;
}

TEST(CompletionRules, TheLastBoardIsTheHighestStageAndTheLastListedAmongEquals) {
    // Boards "c" and "d" share the highest stage, 3. "d" stands later in the list, so it alone
    // counts as last. The null entry must be skipped without ending the search, since a valid
    // board follows it.
    const std::vector<std::shared_ptr<BoardConfig>> boards = {Board("c", 3), Board("a", 1), Board("d", 3), nullptr, Board("b", 2)};
    // The id "z" is in none of the listed boards and must read as not last.
    struct Case {
        const char* id;
        bool last;
    } cases[] = {{"d", true}, {"c", false}, {"a", false}, {"b", false}, {"z", false}};
    for (const auto& c : cases) EXPECT_EQ(c.last, IsLastBoard(c.id, boards)) << c.id;
    // With no boards at all there is no last one, so the answer is false and not a default true.
    EXPECT_FALSE(IsLastBoard("a", {}));
    EXPECT_TRUE(IsLastBoard("a", {Board("a", 1)}));
}

TEST(CompletionRules, BoardProgressWeighsHousingsAndBusinessesAndNeverDividesByZero) {
    // Housing progress is measured above the starting level of 1 per housing. Levels 1, 3 and 5
    // sum to 9, the start is 3 and the maximum 3 * 5 = 15, which gives 6 / 12 * 0.6 = 0.3. One
    // owned business of four gives 0.25 * 0.4 = 0.1. With a maximum of one the span from start to
    // maximum is zero, and the share then counts as full, 0.6. Empty lists count as zero.
    struct Case {
        const char* what;
        std::vector<int32_t> levels;
        int32_t max, businesses, owned;
        double housings, business;
    } cases[] = {
        {"half way", {1, 3, 5}, 5, 4, 1, (9.0 - 3) / (15 - 3) * 0.6, 0.25 * 0.4},
        {"all at the start", {1, 1}, 5, 2, 2, 0.0, 0.4},
        {"no housings", {}, 5, 0, 0, 0.0, 0.0},
        {"a maximum of one", {1, 1}, 1, 1, 0, 0.6, 0.0},
        {"no maximum known", {3}, 0, 1, 1, 0.6, 0.4},
    };
    for (const auto& c : cases) {
        // The weights 0.6 and 0.4 go in as arguments, so the results come back already weighted
        // and together reach at most 1.
        const BoardProgress p = ComputeBoardProgress(c.levels, c.max, c.businesses, c.owned, 0.6, 0.4);
        EXPECT_DOUBLE_EQ(c.housings, p.housingsProgress) << c.what;
        EXPECT_DOUBLE_EQ(c.business, p.businessProgress) << c.what;
    }
}

using CompletionTest = BoardEndTest::Fixture;

TEST_F(CompletionTest, OpenTasksShowNothingAndUnknownStatusesReadAsNotReady) {
    ASSERT_NO_FATAL_FAILURE(Start());  // the fixture's tasks are open
    EXPECT_FALSE(Panel()->FightShown());
    EXPECT_FALSE(Panel()->RepairShown());
    // "7" and "-1" are numbers outside the status range, and "Ready" differs from the accepted
    // "ready" only by its capital. Each has to fall back to notready instead of being cast or
    // matched loosely.
    for (const char* text : {"7", "-1", "Ready", "", "bogus"}) {
        State().BossStatus = text;
        // Closes the tasks, so that the boss status is the one thing left that can keep the
        // screens hidden.
        State().BoardTasksState->TasksCompleted = State().BoardTasksState->TasksTotal;
        end->ShowCompletedBoardUI();
        EXPECT_EQ(DV::Model::BossStatus::notready, end->currentBossStatus) << text;
        EXPECT_FALSE(Panel()->FightShown()) << text;
        EXPECT_FALSE(end->popUp_BoardCompleted->IsQueued()) << text;
    }
    // Here the repair view wins over the fight button because this state keeps its broken
    // buildings. Tests that expect the fight button start with Boss(), which sets the status of
    // every housing and business to 0.
    State().BossStatus = "1";  // a number inside the range is the status
    end->ShowCompletedBoardUI();
    EXPECT_EQ(DV::Model::BossStatus::ready, end->currentBossStatus);
    EXPECT_TRUE(Panel()->RepairShown()) << "the fixture's broken buildings come first";
}

TEST_F(CompletionTest, AKilledBossOpensThePopUpThenTheButtonAndStateChangesDoNotReopenIt) {
    ASSERT_NO_FATAL_FAILURE(Start(Boss("killed")));
    PopUpBoardCompleted* popUp = end->popUp_BoardCompleted.Get();
    // The clock is manual, so the 2.0 is a limit in simulated seconds. The test doesn't wait in
    // real time.
    ASSERT_TRUE(player.RunUntil([&] { return popUp->IsOpen(); }, 2.0, "the pop-up"));
    EXPECT_FALSE(end->IsVisibleBtnNextBoard()) << "the button waits for the end of the pop-in";
    // A quarter of a second is still inside the pop-in, so this step catches a button that shows
    // too early.
    player.Step(0.25);
    EXPECT_FALSE(end->IsVisibleBtnNextBoard());
    ASSERT_TRUE(player.RunUntil([&] { return end->IsVisibleBtnNextBoard(); }, 2.0, "the pop-in's end"));
    // Calls the handler directly three times, then lets a few frames pass so that a wrongly queued
    // second opening would have time to appear.
    for (int i = 0; i < 3; ++i) end->Handle_OnGameStateChanged();
    player.StepFrames(4, 1.0 / 64);
    EXPECT_FALSE(popUp->IsQueued());
    EXPECT_TRUE(popUp->IsOpen());
    EXPECT_FALSE(end->popUp_NoMoreContent->isOpen);
}

// A full-screen window that opens and closes at once.
struct InstantWindow : Window {
    // The flag is the window's whole state: opening sets it, closing clears it and IsClosed() is
    // its inverse. No animation has to finish, so the test decides exactly when the window is out
    // of the way.
    bool open = false;
    void OpenVisuals() override { open = true; }
    void CloseVisuals() override { open = false; }
    bool CanBeClosed() override { return true; }
    bool IsClosed() override { return !open; }
};

TEST_F(CompletionTest, TheBoardCompletedPopUpWaitsUntilAFullScreenWindowHasClosed) {
    // The boss starts as ready and not killed. Otherwise the pop-up would already be requested
    // during Start(), before the window is there to hold it back.
    ASSERT_NO_FATAL_FAILURE(Start(Boss("ready")));
    auto* window = Engine::GameObject::Create("NewCapoWindow")->AddComponent<InstantWindow>();
    window->Open(nullptr);
    player.StepFrames(3, 1.0 / 64);
    ASSERT_TRUE(window->open);
    PopUpBoardCompleted* popUp = end->popUp_BoardCompleted.Get();
    State().BossStatus = "killed";
    // Asked twice on purpose: both requests arrive while the window is open, and together they may
    // lead to one opening only. The IsQueued() check at the end of the test would find a leftover
    // second one.
    end->ShowCompletedBoardUI();
    end->ShowCompletedBoardUI();
    // Thirty frames of 1/64 second are about 0.47 seconds, during which the pop-up must be neither
    // queued nor open.
    player.StepFrames(30, 1.0 / 64);
    EXPECT_FALSE(popUp->IsQueued() || popUp->IsOpen()) << "never over the window";
    window->Close();
    ASSERT_TRUE(player.RunUntil([&] { return popUp->IsOpen(); }, 2.0, "the pop-up after the window"));
    ASSERT_TRUE(player.RunUntil([&] { return end->IsVisibleBtnNextBoard(); }, 2.0, "its button"));
    player.StepFrames(4, 1.0 / 64);
    EXPECT_FALSE(popUp->IsQueued()) << "opened once";
    // The window was made by this test and not by the fixture, so it is destroyed here. The
    // pointer must not be used afterwards.
    Engine::Object::DestroyImmediate(window->GetGameObject());
}

TEST_F(CompletionTest, OnTheLastBoardOnlyTheNoMoreContentPopUpOpens) {
    ASSERT_NO_FATAL_FAILURE(Start([](boost::json::object& state) {
        // Reuses the killed-boss change and then moves the player to another board. The two edits
        // touch different keys, so their order doesn't matter.
        Boss("killed")(state);
        state["boardId"] = "board_12";
    }));
    PopupNoMoreContent* last = end->popUp_NoMoreContent.Get();
    ASSERT_TRUE(player.RunUntil([&] { return last->isOpen; }, 2.0, "the no-more-content pop-up"));
    EXPECT_FALSE(end->popUp_BoardCompleted->IsQueued());
    EXPECT_FALSE(end->popUp_BoardCompleted->IsOpen());
    // Showed is set by hand before the close. The state change sent afterwards must then leave the
    // pop-up shut and out of the queue, although the boss is still killed and the board is still
    // the last.
    last->Showed = true;
    last->Close();
    ASSERT_TRUE(player.RunUntil([&] { return last->IsClosed() && !last->isOpen; }, 2.0, "the close"));
    end->Handle_OnGameStateChanged();
    player.StepFrames(4, 1.0 / 64);
    EXPECT_FALSE(last->isOpen);
    EXPECT_FALSE(last->IsQueued());
}

TEST_F(CompletionTest, AnotherContextHidesTheFightButtonAndOpensNothing) {
    ASSERT_NO_FATAL_FAILURE(Start(Boss("ready")));
    EXPECT_TRUE(Panel()->FightShown());
    Engine::ScopedLogCapture log;
    end->Handle_OnChangeGameContext(GameContext::raid);
    EXPECT_FALSE(Panel()->FightShown());
    EXPECT_TRUE(log.Sink().Contains("BOSS Handle_OnChangeGameContext: raid"));
    // The boss dies while another context is active. The pop-up must not be queued for battle, yet
    // it must not be lost either: the return to the board context brings it up.
    State().BossStatus = "killed";
    end->Handle_OnChangeGameContext(GameContext::battle);
    EXPECT_FALSE(end->popUp_BoardCompleted->IsQueued());
    end->Handle_OnChangeGameContext(GameContext::board);
    // No frame runs between the context change and this check, so both stages, waiting in the
    // queue or already open, are accepted.
    EXPECT_TRUE(end->popUp_BoardCompleted->IsQueued() || end->popUp_BoardCompleted->IsOpen());
}

TEST_F(CompletionTest, ABossAttackWithoutAFigureDoesNotStallTheQueue) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto* queue = ContextQueueService::Instance();
    // The attack takes its place in the queue at once but goes on only after Handle_OnLand(). A
    // full second without a landing must leave it under way.
    end->Handle_OnBossAttack();
    player.Step(1.0);
    EXPECT_TRUE(end->AttackUnderWay()) << "it waits for the landing";
    end->Handle_OnLand();
    player.Step(0.25);
    // After the landing the queue stays busy for at least 0.25 seconds and has to be free within
    // another 0.5.
    EXPECT_TRUE(queue->IsBusy(GameContext::board));
    ASSERT_TRUE(player.RunUntil([&] { return !queue->IsBusy(GameContext::board); }, 0.5, "the queue"));
    // a second attack reported while the first waits runs after it
    end->Handle_OnBossAttack();
    // Each attack uses up one landing. The first landing ends the first attack; an empty queue
    // with an attack under way means that the second has started and waits for its own, which is
    // sent only then.
    end->Handle_OnBossAttack();
    end->Handle_OnLand();
    ASSERT_TRUE(player.RunUntil([&] { return queue->QueuedCount(GameContext::board) == 0 && end->AttackUnderWay(); }, 1.0, "the second"));
    end->Handle_OnLand();
    ASSERT_TRUE(player.RunUntil([&] { return !queue->IsBusy(GameContext::board); }, 2.0, "both attacks"));
}

// The reset's dialog stays open: the reset waits.
struct OpenDialogs : DV::ServerCom::IErrorDialogs {
    // The callback is dropped, so nobody ever confirms the dialog. With IsErrorOpen() fixed at
    // true this keeps the reset in its waiting state for the whole test.
    void ShowError(const DV::ServerCom::ErrorDialogContent&, std::function<void()>) override {}
    void CloseError() override {}
    bool IsErrorOpen() const override { return true; }
};

TEST_F(CompletionTest, TheNextBoardAnswerDuringAResetGivesInputBackWithoutAReload) {
    ASSERT_NO_FATAL_FAILURE(Start(Boss("killed")));
    OpenDialogs dialogs;
    // The shared neighbours now point at a local object. The pointer is set back to null at the
    // end of the test, before the object goes out of scope.
    DV::Startup::StartupNeighbours().dialogs = &dialogs;
    DV::Startup::ResetManager::Instance()->ResetGame();
    ASSERT_TRUE(DV::Startup::ResetManager::Instance()->Waiting());
    // Input is blocked by hand, as the state the answer arrives in, so the later check shows that
    // the handler itself lifts the protection.
    ButtonProtectorController::Instance()->Protect();
    auto* reset = DV::Pipeline::BoardReset::Instance();
    // Cleared first, so that a true value after the call could come only from a reload the handler
    // started.
    reset->busyLoading = false;
    Engine::ScopedLogCapture log;
    end->Handle_OnNextBoardLoaded();
    EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting());
    EXPECT_FALSE(reset->busyLoading) << "no reload started";
    EXPECT_TRUE(log.Sink().ContainsSubstring("no reload"));
    DV::Startup::StartupNeighbours().dialogs = nullptr;
}

TEST_F(CompletionTest, BoardStatusFollowsTheState) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto* status = BoardStatus::Instance();
    // Equal weights cap the housing share at 0.5, which is the upper bound checked below. Weights
    // set by hand take effect with Recompute().
    status->housingsPercentage = 0.5;
    status->businessPercentage = 0.5;
    status->Recompute();
    EXPECT_GT(status->housingsProgress, 0.0);
    EXPECT_LE(status->housingsProgress, 0.5);
    EXPECT_EQ(static_cast<int>(State().HousingsState->size()), status->numberOfHousings);
    const double before = status->housingsProgress;
    (*State().HousingsState)[0]->Level += 1;
    // Recompute() is not called this time. The higher value shows that the status listens to the
    // state's change event and updates itself.
    DV::ServerMediation::GameStateService::Instance()->Container()->OnGameStateChanged();
    EXPECT_GT(status->housingsProgress, before);
}

}  // namespace
