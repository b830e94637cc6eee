// Content delivery: the catalogue's events, the weighted load queue and the named pipelines, with the
// containers that the loads fill.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/content/Addressables.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "src/core/rules/IRaidStateSource.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/containers/AssetContainers.h"
#include "src/startup/content/AddressableSystem.h"
#include "src/startup/content/AddressablesCollection.h"
#include "src/startup/content/AddressablesQueueManager.h"
#include "tests/core/support/CoreTestSupport.h"

using namespace DV;
using ContentDelivery::AddressableCatalogues;
using ContentDelivery::AddressablesCollection;
using ContentDelivery::AddressablesQueueManager;
using Containers::BattleCaposContainer;
using Containers::BoardLayoutContainer;
using Containers::BoardSkinContainer;

namespace {

// Two boards sharing skin "s1"; board "b3" names a skin the catalogue lacks. Layouts differ by their
// boss position so the tests can tell them apart.
constexpr const char* kCatalogue = R"({
  "data": {
    "t/layout_b1": {"value": {"m_BossPosition": {"position": [1, 0, 0]}}},
    "t/layout_b2": {"value": {"m_BossPosition": {"position": [2, 0, 0]}}},
    "t/skin_s1": {"value": {"AmbientColorBoard": "#336699"}},
    "t/battle_c1": {"value": {"CapoID": "c1"}},
    "t/battle_c2": {"value": {"CapoID": "c2"}}
  }
})";

// Maps board, skin and capo ids to the addresses in kCatalogue. "b3" reuses the layout of "b2", so
// a test on it fails only at the skin, and "broken" points at an address that kCatalogue does not
// hold.
AddressableCatalogues Catalogues() {
    AddressableCatalogues c;
    c.m_Board_Layouts = {{"b1", "t/layout_b1"}, {"b2", "t/layout_b2"}, {"b3", "t/layout_b2"}, {"broken", "t/missing"}};
    c.m_Board_Skins = {{"s1", "t/skin_s1"}};
    c.m_Battle_Capos = {{"c1", "t/battle_c1"}, {"c2", "t/battle_c2"}};
    return c;
}

// Supplies the board-to-skin half of the lookup: a pipeline knows the current board id, and the
// skin id comes from that board's DefaultSkinID. "b1" and "b2" both give "s1", which the reload
// test relies on.
Model::Ref<Model::ConfigsResponse> Package() {
    auto package = std::make_shared<Model::ConfigsResponse>();
    package->board.emplace();
    for (auto [board, skin] : {std::pair{"b1", "s1"}, std::pair{"b2", "s1"}, std::pair{"b3", "nope"}}) {
        auto config = std::make_shared<Model::BoardConfig>();
        config->BoardID = board;
        config->DefaultSkinID = skin;
        package->board->push_back(config);
    }
    return package;
}

// Reports a raid on "b2" while SetUp makes "b1" the current board, so the two sources of a board
// id give different boss positions.
class FixedRaid : public ServerMediation::IRaidStateSource {
public:
    std::optional<ServerMediation::RaidPosition> RaidState() const override {
        return ServerMediation::RaidPosition{std::string("b2"), 3};
    }
};

// Builds the whole chain a pipeline needs: catalogue entries, id maps, containers, board configs
// and a game state with "b1" as current board. Each test then slows or fails chosen addresses with
// SimulateLoad; addresses left alone finish inside the call that flushes them.
class ContentDeliveryTest : public ::testing::Test {
protected:
    // With the manual clock, simulated loads stay pending until a test steps the player through
    // RunUntil, so the state in the middle of a flush can be checked without races.
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::ScopedLogCapture log;
    CoreTestSupport::QueuedConfigLoader loader;

    void SetUp() override {
        Engine::Catalogue::Clear();
        Engine::Addressables::ClearSimulation();
        ASSERT_TRUE(Engine::Catalogue::LoadText(kCatalogue, ".", "test catalogue"));
        AddressablesCollection::Instance()->SetCatalogues(Catalogues());
        // The returned pointers are ignored on purpose: the calls make sure the three containers
        // exist before a test requests its first load.
        BoardLayoutContainer::Instance();
        BoardSkinContainer::Instance();
        BattleCaposContainer::Instance();

        auto* configs = ServerMediation::ConfigMediationService::Instance();
        configs->SetConfigLoader(&loader);
        configs->LoadConfigs([] {});
        // The loader holds the request made by LoadConfigs until it is answered, so this has to
        // come after that call.
        loader.Answer(Package());
        ServerMediation::GameStateService::Instance()->InitializeService(nullptr);
        // Writes through GameState(), so it must follow InitializeService.
        SetBoard("b1");
    }
    void TearDown() override {
        // The raid test installs a pointer to a local object, which is gone once the test body
        // returns. Clearing it here keeps a later test from reading it.
        ServerMediation::RaidStateSource::Set(nullptr);
        Engine::Addressables::ClearSimulation();
        Engine::Catalogue::Clear();
    }

    static void SetBoard(const char* id) { ServerMediation::GameStateService::Instance()->GameState()->CurrentBoardID = id; }
    // Identifies the loaded layout by its boss x: 1 for "t/layout_b1", 2 for "t/layout_b2", and -1
    // when the container holds no layout, a value neither entry uses.
    static float Boss() {
        const auto& layout = BoardLayoutContainer::Instance()->Layout();
        return layout ? layout->GetBossPosition().x : -1.0f;
    }
};

TEST_F(ContentDeliveryTest, InitialLoadReportsWeightedMonotonicProgressThenEnds) {
    // Slowing both loads keeps the flush open after the pipeline call returns; otherwise it would
    // end inside the call and report no progress.
    Engine::Addressables::SimulateLoad("t/layout_b1", 4);
    Engine::Addressables::SimulateLoad("t/skin_s1", 4);
    std::vector<float> progress;
    int ended = 0;
    bool layoutAtEnd = false;
    AddressableSystem::AddressableSystem::Instance()->InitialLoadPipeline(
        [&](float p) { progress.push_back(p); },
        [&] {
            ++ended;
            // Sampled inside the end callback, because checking after RunUntil would not show that
            // both containers were already filled when the end was reported.
            layoutAtEnd = BoardLayoutContainer::Instance()->HasContent() && BoardSkinContainer::Instance()->HasContent();
        });
    EXPECT_TRUE(AddressablesQueueManager::Instance()->IsFlushingQueue());
    ASSERT_TRUE(player.RunUntil([&] { return ended > 0; }, 2.0, "the initial load"));

    EXPECT_EQ(1, ended);
    EXPECT_TRUE(layoutAtEnd);
    EXPECT_FALSE(AddressablesQueueManager::Instance()->IsFlushingQueue());
    EXPECT_EQ(0.0f, AddressablesQueueManager::Instance()->TotalWeight());
    ASSERT_FALSE(progress.empty());
    // Equal neighbours are allowed: progress may stand still between reports but may not fall,
    // even when the queue moves from one asset to the next.
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1], progress[i]) << i;
    EXPECT_GE(progress.front(), 0.0f);
    EXPECT_LE(progress.back(), 1.0f);
    // the first load fills the first half, the second the other
    const bool firstHalf = std::any_of(progress.begin(), progress.end(), [](float p) { return p > 0.0f && p < 0.5f; });
    // The bounds are strict, so 0, 0.5 and 1 count for neither half. Reports made only when a load
    // starts or completes would not pass; each load has to report a value from partway through.
    const bool secondHalf = std::any_of(progress.begin(), progress.end(), [](float p) { return p > 0.5f && p < 1.0f; });
    EXPECT_TRUE(firstHalf);
    EXPECT_TRUE(secondHalf);
    EXPECT_FLOAT_EQ(1.0f, Boss());
    ASSERT_TRUE(BoardSkinContainer::Instance()->Skin());
    // The red byte of "#336699" is 0x33, or 51, and 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(0.2f, BoardSkinContainer::Instance()->Skin()->AmbientColorBoard.r);
}

TEST_F(ContentDeliveryTest, LoadsDoneAtOnceEndInsideTheCallWithoutProgress) {
    std::vector<float> progress;
    int ended = 0;
    // Nothing is simulated as slow here, so the checks below run without stepping the player at
    // all.
    AddressableSystem::AddressableSystem::Instance()->InitialLoadPipeline([&](float p) { progress.push_back(p); },
                                                                          [&] { ++ended; });
    EXPECT_EQ(1, ended);
    EXPECT_TRUE(progress.empty());
    EXPECT_FLOAT_EQ(1.0f, Boss());
    // One handle for the layout and one for the skin.
    EXPECT_EQ(2, Engine::Addressables::LoadedCount());
}

TEST_F(ContentDeliveryTest, ReloadOfTheSameBoardAndSkinLoadsNothingAndAnotherBoardReplacesTheLayout) {
    auto* system = AddressableSystem::AddressableSystem::Instance();
    int ended = 0;
    system->InitialLoadPipeline(nullptr, [&] { ++ended; });
    ASSERT_EQ(2, Engine::Addressables::LoadedCount());

    int raised = 0;
    // Subscribed after the first load, so the counter sees only the requests of the later pipeline
    // calls.
    AddressablesCollection::Instance()->OnBoardLayout.Add([&](const std::string&) { ++raised; });
    AddressablesCollection::Instance()->OnBoardSkin.Add([&](const std::string&) { ++raised; });
    system->InitialLoadPipeline(nullptr, [&] { ++ended; });
    EXPECT_EQ(2, ended);
    // The end callback still ran although neither event was raised, so a caller waiting on it is
    // not left hanging when everything is already loaded.
    EXPECT_EQ(0, raised);
    EXPECT_EQ(2, Engine::Addressables::LoadedCount());

    // the next board shares the skin: only its layout loads, and the old layout's handle goes
    SetBoard("b2");
    system->InitialLoadPipeline(nullptr, [&] { ++ended; });
    // One event, not two: "b2" changes the layout but resolves to the same skin "s1".
    EXPECT_EQ(1, raised);
    EXPECT_FLOAT_EQ(2.0f, Boss());
    // Still two handles: the new layout and the kept skin. A count of three would mean the layout
    // of "b1" had leaked.
    EXPECT_EQ(2, Engine::Addressables::LoadedCount());
}

TEST_F(ContentDeliveryTest, RaidPipelineLoadsTheRaidedBoard) {
    FixedRaid raid;
    ServerMediation::RaidStateSource::Set(&raid);
    int ended = 0;
    AddressableSystem::AddressableSystem::Instance()->RaidPipeline(nullptr, [&] { ++ended; });
    EXPECT_EQ(1, ended);
    // "b2" gives 2; had the pipeline used the current board "b1", this would be 1.
    EXPECT_FLOAT_EQ(2.0f, Boss());
}

// Goes through three gaps in turn: a skin id without a catalogue entry, a board id without a
// layout, and no board id at all. The end callback must run once for each, since a caller waits on
// it to continue.
TEST_F(ContentDeliveryTest, MissingIdsAreErrorsAndThePipelineStillEnds) {
    int ended = 0;
    SetBoard("b3");  // its skin is not in the catalogue
    AddressableSystem::AddressableSystem::Instance()->InitialLoadPipeline(nullptr, [&] { ++ended; });
    EXPECT_EQ(1, ended);
    EXPECT_TRUE(log.Sink().Contains("[ADDRESSABLE] -> no board skin \"nope\" in the content catalogue"));

    SetBoard("zz");
    AddressableSystem::AddressableSystem::Instance()->InitialLoadPipeline(nullptr, [&] { ++ended; });
    EXPECT_EQ(2, ended);
    EXPECT_TRUE(log.Sink().Contains("[ADDRESSABLE] -> no board layout \"zz\" in the content catalogue"));

    ServerMediation::GameStateService::Instance()->GameState()->CurrentBoardID.reset();
    AddressableSystem::AddressableSystem::Instance()->InitialLoadPipeline(nullptr, [&] { ++ended; });
    EXPECT_EQ(3, ended);
    EXPECT_TRUE(log.Sink().Contains("[ADDRESSABLE] -> InitialLoadPipeline: no current board id"));
    // The log keeps earlier messages, so this shows that the RaidPipeline message is absent before
    // that pipeline runs. The check after the call then proves where it came from.
    EXPECT_TRUE(log.Sink().Contains("[ADDRESSABLE] -> RaidPipeline: no current board id") == false);
    // No raid source is set in this test and the current board id is empty, so this pipeline has
    // no board to load either.
    AddressableSystem::AddressableSystem::Instance()->RaidPipeline(nullptr, [&] { ++ended; });
    EXPECT_EQ(4, ended);
    EXPECT_TRUE(log.Sink().Contains("[ADDRESSABLE] -> RaidPipeline: no current board id"));
}

TEST_F(ContentDeliveryTest, FailedLayoutLoadKeepsNothingAndALaterRequestRetries) {
    auto* collection = AddressablesCollection::Instance();
    auto* queue = AddressablesQueueManager::Instance();
    // Works one level below the pipelines: SetBoardLayout only queues the load, and
    // LoadQueuedAssets carries it out. Its start, progress and end callbacks may each be null.
    collection->SetBoardLayout("b1");
    queue->LoadQueuedAssets(nullptr, nullptr, nullptr);
    ASSERT_FLOAT_EQ(1.0f, Boss());

    Engine::Addressables::SimulateLoad("t/layout_b2", 2, /*fail=*/true);
    collection->SetBoardLayout("b2");
    int ended = 0;
    queue->LoadQueuedAssets(nullptr, nullptr, [&] { ++ended; });
    ASSERT_TRUE(player.RunUntil([&] { return ended == 1; }, 1.0, "the failed load"));
    EXPECT_FALSE(BoardLayoutContainer::Instance()->HasContent());
    EXPECT_EQ(nullptr, BoardLayoutContainer::Instance()->Layout());
    // Zero covers both handles: the failed load keeps none, and the layout of "b1" was given up
    // when "b2" was requested.
    EXPECT_EQ(0, Engine::Addressables::LoadedCount());
    EXPECT_TRUE(log.Sink().ContainsSubstring("[ADDRESSABLE] -> load of board layout \"t/layout_b2\" failed"));
    // The failed id must not stay recorded as current, because a request for the id already
    // current loads nothing and the retry below would be skipped.
    EXPECT_EQ("", collection->CurrentBoardLayout());

    // Removes the simulated failure, so the same address now loads inside the flush call.
    Engine::Addressables::ClearSimulation();
    collection->SetBoardLayout("b2");
    queue->LoadQueuedAssets(nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(2.0f, Boss());
}

TEST_F(ContentDeliveryTest, CapoFetchEndsAtOnceOnAnEmptyQueueAndDropsEnqueuesDuringAFlush) {
    auto* system = AddressableSystem::AddressableSystem::Instance();
    auto* queue = AddressablesQueueManager::Instance();
    int ended = 0;
    system->CapoBattlePipeline(nullptr, [&] { ++ended; });
    EXPECT_EQ(1, ended);
    EXPECT_FALSE(queue->IsFlushingQueue());

    Engine::Addressables::SimulateLoad("t/battle_c1", 3);
    AddressablesCollection::Instance()->LoadBattleCapos({"c1", "unknown", "c1"});
    // "unknown" has no address and is left out, while the repeated "c1" is queued twice:
    // duplicates are not merged at this stage but when the container receives them.
    EXPECT_EQ(2u, queue->QueuedCount());
    system->CapoBattlePipeline(nullptr, [&] { ++ended; });
    // The drop below depends on the flush still being open, which the slowed "t/battle_c1"
    // ensures.
    ASSERT_TRUE(queue->IsFlushingQueue());
    AddressablesCollection::Instance()->LoadBattleCapos({"c2"});  // dropped
    EXPECT_TRUE(log.Sink().Contains("[ADDRESSABLE] -> load of \"t/battle_c2\" dropped: the load queue is being flushed"));
    ASSERT_TRUE(player.RunUntil([&] { return ended == 2; }, 1.0, "the capo fetch"));

    const auto& capos = BattleCaposContainer::Instance()->Capos();
    ASSERT_EQ(1u, capos.size());  // asked twice, listed once
    EXPECT_EQ("c1", capos[0]->CapoID);
    EXPECT_EQ(nullptr, BattleCaposContainer::Instance()->Find("c2"));
    EXPECT_EQ(1, Engine::Addressables::LoadedCount());  // the second load was released at once

    // nor is the dropped capo loaded by a later flush
    system->CapoBattlePipeline(nullptr, [&] { ++ended; });
    EXPECT_EQ(3, ended);
    EXPECT_EQ(1u, BattleCaposContainer::Instance()->Capos().size());
}

TEST_F(ContentDeliveryTest, AFlushAskedForDuringAFlushRunsAfterIt) {
    Engine::Addressables::SimulateLoad("t/battle_c1", 3);
    auto* queue = AddressablesQueueManager::Instance();
    std::vector<std::string> events;
    AddressablesCollection::Instance()->LoadBattleCapos({"c1"});
    queue->LoadQueuedAssets([&] { events.push_back("start 1"); }, [&](float) {}, [&] { events.push_back("end 1"); });
    // Asked for while the first flush is waiting on "t/battle_c1". Its callbacks are held back
    // until the first has ended, and by then nothing is queued, so it should start and end without
    // progress.
    queue->LoadQueuedAssets([&] { events.push_back("start 2"); }, [&](float) { events.push_back("progress 2"); },
                            [&] { events.push_back("end 2"); });
    EXPECT_EQ((std::vector<std::string>{"start 1"}), events);
    ASSERT_TRUE(player.RunUntil([&] { return events.size() == 4; }, 1.0, "both flushes"));
    // The exact comparison also rules out a "progress 2" entry, which would take one of the four
    // places.
    EXPECT_EQ((std::vector<std::string>{"start 1", "end 1", "start 2", "end 2"}), events);
    EXPECT_FALSE(queue->IsFlushingQueue());
}

TEST_F(ContentDeliveryTest, ZeroWeightsNeverDivideByZero) {
    Engine::Addressables::SimulateLoad("t/battle_c1", 2);
    auto* queue = AddressablesQueueManager::Instance();
    std::vector<float> progress;
    bool ended = false;
    bool loaded = false;
    // Enqueued directly to set the weight to 0. The total weight is then 0 as well, and a plain
    // loaded / total would be 0 / 0, which is NaN.
    queue->EnqueueAsset<Data::BattleCapoData>("t/battle_c1", [&](auto handle) { loaded = handle.Result() != nullptr; }, 0.0f);
    queue->LoadQueuedAssets(nullptr, [&](float p) { progress.push_back(p); }, [&] { ended = true; });
    ASSERT_TRUE(player.RunUntil([&] { return ended; }, 1.0, "the zero-weight load"));
    EXPECT_TRUE(loaded);
    // A NaN would fail this comparison. The loop also accepts a flush that reports no progress, so
    // the number of reports is left open.
    for (float p : progress) EXPECT_FLOAT_EQ(0.0f, p);
}

}  // namespace
