// The board's load pipeline end to end headless: the first run from OnGameplayStart, the next-board
// reload (with a second request kept until it ends), the raid board with the raid subsystem faked,
// and the soft reset's clean and second first run.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "src/board/construction/BoardCreator.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/reset/BoardReset.h"
#include "src/board/token/TokenController.h"
#include "src/board/wiring/BoardControllersHooks.h"
#include "src/core/rules/IRaidStateSource.h"
#include "src/startup/coordinators/GameplayCoodinator.h"
#include "src/ui/contexts/TransitionController.h"
#include "tests/board/support/BoardTestSupport.h"

using namespace DV;
using Construction::BoardCreator;
using Pipeline::BoardReset;

namespace {

// Turns the pipeline's calls to the screens into text entries, so that a test can count them and
// check their order. SetUp points log at the fixture's list before the object is handed out.
struct RecordingScreens : Construction::IBoardBuildScreens {
    std::vector<std::string>* log;
    void CompleteActivity(std::string_view key) override { log->push_back("activity " + std::string(key)); }
    void RefreshCurrencies() override { log->push_back("currencies"); }
    void PlayBoardMusic(bool raid) override { log->push_back(raid ? "music raid" : "music board"); }
};

// The raid service's two faces the board reads.
struct FakeRaid : BoardStateSource::IRaidBoardState {
    Model::RaidStateResponse state;
    // The interface is const but returns a pointer to mutable state, hence the cast. Callers get
    // the field itself, so a later change by the test is visible without setting the source again.
    Model::RaidStateResponse* RaidState() const override { return const_cast<Model::RaidStateResponse*>(&state); }
    // Hands out just the board id and the token's tile, by value, for the position source below.
    std::optional<ServerMediation::RaidPosition> RaidStateCopy() const { return ServerMediation::RaidPosition{state.boardId, state.playerAtTile}; }
};
// Draws on the same FakeRaid as the board's source, so the two can't disagree about the raid. The
// pointer isn't owned and has to be set before the first call.
struct FakeRaidPosition : ServerMediation::IRaidStateSource {
    const FakeRaid* raid;
    std::optional<ServerMediation::RaidPosition> RaidState() const override { return raid->RaidStateCopy(); }
};

// Runs the real load pipeline with recording hooks in its lists. The hooks and the screens write
// to one shared log, so a test reads the order of steps across controllers from a single list.
class PipelineTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    CoreTestSupport::QueuedConfigLoader loader;
    std::vector<std::string> log;
    RecordingScreens screens;
    Startup::GameplayCoodinator* coordinator = nullptr;
    // One subscription each for the dice, board and completion hooks. The clean hooks need them to
    // take the right listener off the event.
    Engine::EventToken tokens[3] = {};

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        std::string error;
        for (const char* catalogue : {"/content/boardscene/catalogue.json", "/content/engine/catalogue.json",
                                      "/content/ui/contexts/catalogue.json", "/content/ui/localization/catalogue.json"})
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + catalogue, &error)) << error;
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState());
        screens.log = &log;
        // The neighbours are shared static state, so they go back to their defaults before this
        // test's screens are put in.
        Construction::CreatorNeighbours() = {};
        Construction::CreatorNeighbours().screens = &screens;
        // the coordinator's object stays inactive: the test raises its OnGameplayStart
        Engine::GameObject* scene = Engine::GameObject::Create("Gameplay", nullptr, false);
        coordinator = scene->AddComponent<Startup::GameplayCoodinator>();
        Reset()->SetCoordinator(coordinator);
        BoardWiring::RegisterBoardControllers(*Reset());
        // controllers of other subsystems, recorded where the lists call them
        for (const char* name : {"CurrencyController", "DiceController", "MenuController", "TaskController"}) {
            // The hook only runs when the pipeline's list reaches it. Nothing is recorded at
            // registration.
            Reset()->Register(name, {.present = [this, name] { log.push_back(std::string("present ") + name); }});
        }
        // each subscribes to the built board at its set-up and lets go at its clean
        auto listen = [this](Engine::EventToken& token, std::string entry) {
            // The subscription is made when the hook runs, not here. Capturing token by reference
            // binds to the element of tokens, which outlives this call, while entry is copied
            // because the parameter doesn't.
            return [this, &token, entry] {
                token = BoardCreator::Instance()->OnBoardCreated.Add([this, entry] {
                    // The board's entry also takes the number of tap boxes at the moment of the
                    // event. That shows whether they existed when the listener ran, which a check
                    // after the load couldn't tell.
                    log.push_back(entry == "created: board" ? entry + ", tap boxes " + std::to_string(BoardCreator::Instance()->tapBoxes.size())
                                                            : entry);
                });
            };
        };
        auto stop = [this](Engine::EventToken& token, std::string entry) {
            return [this, &token, entry] {
                // Without this removal a listener from before a clean would answer again on the
                // next build, next to the new one. An empty entry cleans without a record.
                BoardCreator::Instance()->OnBoardCreated.Remove(token);
                if (!entry.empty()) log.push_back(entry);
            };
        };
        // This is the second registration under this name, and it gives the present hook again.
        // The first-run test still expects a single "present DiceController" entry.
        Reset()->Register("DiceController", {.awake = listen(tokens[0], "created: dice"),
                                             .clean = stop(tokens[0], "clean DiceController"),
                                             .present = [this] { log.push_back("present DiceController"); }});
        // These two subscribe from the start list and the dice from the awake list, which puts the
        // dice first when the event is raised.
        Reset()->Register("BoardController", {.start = listen(tokens[1], "created: board"), .clean = stop(tokens[1], "")});
        Reset()->Register("BoardCompletedController", {.start = listen(tokens[2], "created: completion"), .clean = stop(tokens[2], "")});
        Reset()->Register("TileInfoController", {.clean = [this] { log.push_back("clean TileInfoController"); }});
    }
    void TearDown() override {
        Construction::CreatorNeighbours() = {};
        // The raid tests register objects local to their test body, so the pointers must not
        // survive into the next test. The time scale is put back for the same reason.
        BoardStateSource::SetRaidSource(nullptr);
        ServerMediation::RaidStateSource::Set(nullptr);
        Engine::Time::SetTimeScale(1.0f);
        Engine::Catalogue::Clear();
    }
    static BoardReset* Reset() { return BoardReset::Instance(); }
    static TransitionController* Transitions() { return TransitionController::Instance(); }
    // The start-up's loading curtain, held until the board pipeline lets it go.
    void RaiseStartupCurtain() {
        // The last argument answers false each time it is asked, so the curtain can't lift on its
        // own and an early lift would point to the pipeline.
        Transitions()->GameContextTransition(GameContext::board, TransitionStyle::Loading, {}, [] { return false; });
    }
    bool RunUntilIdle(const char* what) {
        // The end of the load and the end of the curtain are separate moments, so both are
        // required.
        return player.RunUntil([] { return !Reset()->busyLoading && !Transitions()->CurtainInProgress(); }, 30.0, what);
    }
    size_t Count(const std::string& entry) const { return static_cast<size_t>(std::count(log.begin(), log.end(), entry)); }
    std::vector<std::string> Matching(const std::string& prefix) const {
        std::vector<std::string> found;
        // A search from position 0 that must match at 0 is a test for "starts with". The entries
        // keep the log's order.
        for (const auto& entry : log)
            if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
        return found;
    }
    // The curtain goes up before the start event, because the run started by that event is what
    // lifts it.
    bool FirstRun() {
        RaiseStartupCurtain();
        coordinator->OnGameplayStart.Invoke();
        return RunUntilIdle("the first run");
    }
};

TEST_F(PipelineTest, FirstRunBuildsTheBoardLiftsTheCurtainAndShowsTheHud) {
    // The flag is already set before anything has started, and it is the first run that clears it.
    EXPECT_TRUE(Reset()->busyLoading);
    RaiseStartupCurtain();
    coordinator->OnGameplayStart.Invoke();
    player.StepFrames(5);
    EXPECT_TRUE(Transitions()->CurtainInProgress());  // held while the board builds
    EXPECT_TRUE(Reset()->busyLoading);
    ASSERT_TRUE(RunUntilIdle("the first run"));
    EXPECT_TRUE(BoardCreator::Instance()->Ready);
    // the listeners of the built board in the lists' order: the presenter (awake) has grouped the
    // elements and the tap boxes exist before the turn loop's set-up runs
    const auto created = Matching("created: ");
    // The count is fatal, so the indexing below can't run past the end.
    ASSERT_EQ(3u, created.size());
    EXPECT_EQ("created: dice", created[0]);
    EXPECT_EQ("created: board, tap boxes 40", created[1]);
    EXPECT_EQ("created: completion", created[2]);
    EXPECT_EQ((std::vector<std::string>{"present CurrencyController", "present DiceController", "present MenuController",
                                        "present TaskController"}),
              Matching("present "));
    EXPECT_EQ(1u, Count("music board"));
    EXPECT_EQ(40, ViewController::TileController::Instance()->boardTilesLenght());
    EXPECT_TRUE(PresenterController::Instance()->GetTile(0)->isRevealed);
}

TEST_F(PipelineTest, TheNextBoardReloadsBehindTheCurtainAndAKeptRequestFollows) {
    ASSERT_TRUE(FirstRun());
    // This reference turns false once the tile is destroyed, which lets the test see the old view
    // go. It is taken before the reload.
    Engine::Ref<ViewController::Tile> oldTile(ViewController::TileController::Instance()->GetTile(0));
    // the next board's answer replaces the state
    std::string next = CoreTestSupport::ReadFixture("gamestate.json");
    // The quoted id is 10 characters long, 8 for the name and 2 quotes. If the fixture lacked it,
    // find would return npos and replace would throw.
    next.replace(next.find("\"board_04\""), 10, "\"board_05\"");
    ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState(next));
    log.clear();
    // An unusual scale makes the change visible: LoadBoard sets it to 1 at once, and the return to
    // 3 marks the end of the set-up lists.
    Engine::Time::SetTimeScale(3.0f);
    Reset()->LoadBoard(false);
    EXPECT_TRUE(Reset()->busyLoading);
    EXPECT_EQ(1.0f, Engine::Time::TimeScale());
    Engine::ScopedLogCapture logs;
    Reset()->LoadBoard(false);  // a second request while this one runs
    EXPECT_TRUE(Reset()->HasKeptLoad());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("LoadBoard(board) while a board loads: kept until the current load ends"));
    ASSERT_TRUE(player.RunUntil([] { return Engine::Time::TimeScale() == 3.0f; }, 10.0, "the set-up lists"));
    EXPECT_TRUE(Transitions()->CurtainInProgress());  // the time scale is back before the curtain lifts
    EXPECT_FALSE(oldTile);                             // cleaned: the old tiles are gone
    EXPECT_EQ("clean TileInfoController", Matching("clean ").front());  // the clean list's first entry
    // At this point the first reload has shown the HUD and the kept one hasn't yet, so a single
    // "present" entry proves that the first ran to its end.
    ASSERT_TRUE(player.RunUntil([] { return Reset()->Reloads() == 2; }, 30.0, "the kept reload"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("running the kept LoadBoard(board)"));
    EXPECT_EQ(1u, Count("present CurrencyController"));  // the first reload showed the HUD
    ASSERT_TRUE(RunUntilIdle("the kept reload"));
    // One clean for each of the two reloads. The kept request is a full reload and not merged into
    // the first.
    EXPECT_EQ(2u, Count("clean DiceController"));
    EXPECT_EQ(2u, Count("music board"));
    EXPECT_FALSE(Reset()->HasKeptLoad());
    EXPECT_EQ("board_05", BoardStateSource::CurrentBoardID());
    EXPECT_EQ(40, ViewController::TileController::Instance()->boardTilesLenght());
    EXPECT_EQ(1, Reset()->FirstRuns());
}

TEST_F(PipelineTest, TheRaidBoardLoadsTheRaidedBoardBehindAManualCurtain) {
    ASSERT_TRUE(FirstRun());
    FakeRaid raid;
    raid.state.boardId = "board_02";
    raid.state.playerAtTile = 3;
    // Six unlocks, tiles 0 to 5, set the border that is checked below: tile 5 is revealed and tile
    // 6 isn't.
    raid.state.unlockedTiles = std::vector<int32_t>{0, 1, 2, 3, 4, 5};
    raid.state.gateDefeated = false;
    FakeRaidPosition position;
    position.raid = &raid;
    // Both raid sources and the raid flag are set before LoadBoard, so the load finds the raid
    // complete.
    BoardStateSource::SetRaidSource(&raid);
    ServerMediation::RaidStateSource::Set(&position);
    BoardStateSource::Game()->InRaidMode = true;
    // Captured by reference, so changing gateDefeated later in the test changes the answer of this
    // hook.
    Reset()->neighbours.raidGateDefeated = [&raid] { return raid.state.gateDefeated; };
    log.clear();
    Reset()->LoadBoard(true);
    EXPECT_EQ(GameContext::raid, Transitions()->CurrentGameContext());
    // Only the load is awaited. RunUntilIdle would also wait for the curtain, which stays until
    // someone closes it.
    ASSERT_TRUE(player.RunUntil([] { return !Reset()->busyLoading; }, 30.0, "the raid board"));
    // manual mode: the curtain is handed over to the raid flow instead of lifting by itself
    EXPECT_TRUE(Transitions()->LastTransition());
    EXPECT_EQ(1u, Count("music raid"));
    EXPECT_TRUE(PresenterController::Instance()->GetTile(5)->isRevealed);
    EXPECT_FALSE(PresenterController::Instance()->GetTile(6)->isRevealed);  // the raided board's unlocks

    // the gate already defeated: no manual curtain on the next raid load
    Transitions()->CloseTransition();
    player.StepFrames(120);
    raid.state.gateDefeated = true;
    // The earlier load left manual mode on, so the test turns it off. The curtain lifting by
    // itself afterwards shows that a load with the gate defeated doesn't turn it on again.
    Transitions()->SetManualMode(false);
    Reset()->LoadBoard(true);
    ASSERT_TRUE(RunUntilIdle("the second raid load"));
    EXPECT_FALSE(Transitions()->CurtainInProgress());
    BoardStateSource::Game()->InRaidMode = false;
}

// Back from a raid: the player's own board is built again with its own unlocks, its music and the
// board context, and the raid's views are gone.
TEST_F(PipelineTest, TheReturnFromARaidBuildsThePlayersOwnBoardAgain) {
    ASSERT_TRUE(FirstRun());
    FakeRaid raid;
    raid.state.boardId = "board_02";
    raid.state.playerAtTile = 3;
    raid.state.unlockedTiles = std::vector<int32_t>{0, 1, 2, 3, 4, 5};
    // With the gate defeated the raid's curtain lifts by itself, so RunUntilIdle can be used for
    // the raid load too.
    raid.state.gateDefeated = true;
    FakeRaidPosition position;
    position.raid = &raid;
    BoardStateSource::SetRaidSource(&raid);
    ServerMediation::RaidStateSource::Set(&position);
    BoardStateSource::Game()->InRaidMode = true;
    Reset()->neighbours.raidGateDefeated = [&raid] { return raid.state.gateDefeated; };
    Reset()->LoadBoard(true);
    ASSERT_TRUE(RunUntilIdle("the raid board"));
    Engine::Ref<ViewController::Tile> raidTile(ViewController::TileController::Instance()->GetTile(0));
    // Tile 6 must be hidden on the raid board, or finding it revealed after the return would prove
    // nothing.
    ASSERT_FALSE(PresenterController::Instance()->GetTile(6)->isRevealed);

    // The raid flag and both sources are taken away before the load, so nothing of the raid is
    // left for the board to read.
    BoardStateSource::Game()->InRaidMode = false;
    BoardStateSource::SetRaidSource(nullptr);
    ServerMediation::RaidStateSource::Set(nullptr);
    log.clear();
    Reset()->LoadBoard(false);
    EXPECT_EQ(GameContext::board, Transitions()->CurrentGameContext());
    ASSERT_TRUE(RunUntilIdle("the return"));
    EXPECT_FALSE(raidTile);  // the raided board's views were cleaned
    EXPECT_FALSE(Transitions()->CurtainInProgress());
    EXPECT_EQ(1u, Count("music board"));
    EXPECT_EQ(0u, Count("music raid"));
    const auto& unlocked = BoardStateSource::Game()->UnlockedTiles;
    ASSERT_TRUE(unlocked);
    // More than six entries means at least one tile beyond the raid's six unlocks, so the loop
    // below can't pass on the raid's reveals alone.
    ASSERT_GT(unlocked->size(), 6u);
    for (int32_t tile : *unlocked) EXPECT_TRUE(PresenterController::Instance()->GetTile(tile)->isRevealed) << tile;
}

TEST_F(PipelineTest, ASoftResetCleansAndRunsTheFirstRunAgain) {
    ASSERT_TRUE(FirstRun());
    log.clear();
    Engine::Ref<ViewController::Tile> oldTile(ViewController::TileController::Instance()->GetTile(0));
    Reset()->ExecuteCleans();
    // One step is given after the cleans before the old tile is expected to be gone.
    player.Step();
    EXPECT_FALSE(oldTile);
    EXPECT_EQ(1u, Count("clean DiceController"));
    EXPECT_FALSE(Reset()->busyLoading);
    RaiseStartupCurtain();
    coordinator->OnGameplayStart.Invoke();
    player.Step();
    EXPECT_FALSE(Reset()->busyLoading);  // left as found
    // The busy flag stays down during this run and says nothing about its progress, so the curtain
    // is what the test waits for.
    ASSERT_TRUE(player.RunUntil([] { return !Transitions()->CurtainInProgress(); }, 30.0, "the second first run"));
    EXPECT_EQ(2, Reset()->FirstRuns());
    EXPECT_EQ(1u, Count("present CurrencyController"));
    // Had the clean left the earlier subscriptions in place, the three old listeners would have
    // answered as well and the count would be 6.
    EXPECT_EQ(3u, Matching("created: ").size());  // the listeners once each: the clean took the old ones back
    EXPECT_EQ(40, ViewController::TileController::Instance()->boardTilesLenght());
}

TEST_F(PipelineTest, InTheTutorialTheInterpreterStartsAndTheHudStaysHidden) {
    bool inTutorial = true;
    int interpreterRuns = 0;
    // Both hooks capture locals of this test by reference and are read while FirstRun steps the
    // player, so they are set before it.
    Reset()->neighbours.inFTUE = [&] { return inTutorial; };
    Reset()->neighbours.runTutorial = [&] {
        ++interpreterRuns;
        EXPECT_TRUE(Transitions()->CurtainInProgress());  // before the curtain has lifted
    };
    // FirstRun returns only after the curtain has gone, so the interpreter's count and the missing
    // "present" entries are final when they are checked.
    ASSERT_TRUE(FirstRun());
    EXPECT_EQ(1, interpreterRuns);
    EXPECT_TRUE(Matching("present ").empty());
}

}  // namespace
