// The game-state store: every answer's patch with its event order, rewards, the local timers and the
// service's life cycle.

#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/SceneManager.h"
#include "platform/json/Json.h"
#include "src/core/model/DateText.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "tests/core/support/CoreTestSupport.h"

using namespace DV::Model;
using namespace DV::ServerMediation;
using Events = std::vector<std::string>;

namespace {

using CoreTestSupport::ReadFixture;

// Reads a fixture into a record of the requested type. A read error fails the test with the file's
// name but does not stop it, so the checks that follow may see a partly filled record; the first
// reported failure is the one to look at.
template <class T>
T Read(const std::string& relative) {
    T record;
    std::string error;
    EXPECT_TRUE(Engine::Json::Read(ReadFixture(relative), record, &error)) << relative << ": " << error;
    return record;
}

// Server answers live in their own fixture folder, so tests name just the file.
template <class T>
T Answer(const std::string& name) { return Read<T>("answers/" + name); }

// Text without a zone is taken as UTC, so results do not depend on the machine's time zone. The
// parsed date is dereferenced unchecked: pass well-formed text only.
Engine::UtcTime At(std::string_view text) { return DateToUtc(*ReadDateText(text, ZonelessDate::Utc)); }

// Type and sub-type are optional texts, so a test can tell an absent type (std::nullopt) from an
// empty one ("").
Ref<RewardData> Reward(Text type, Text subType, float amount) {
    auto reward = std::make_shared<RewardData>();
    reward->Type = std::move(type);
    reward->SubType = std::move(subType);
    reward->Amount = amount;
    return reward;
}

// Writes down every event of a container, in the order raised.
struct EventRecorder {
    Events events;
    void Attach(GameStateContainer& container) {
        // Plain events are written down by name and events with a count as "name(count)", for
        // example "OnPlayerRaided(2)", so one list shows both order and counts. The handlers hold
        // this recorder's address, so it must stay in place while the container can raise events.
        CoreTestSupport::AttachContainerEvents(
            container, [this](const char* name) { events.push_back(name); },
            [this](const char* name, size_t count) { events.push_back(fmt::format("{}({})", name, count)); });
    }
};

using FakeConfigLoader = CoreTestSupport::QueuedConfigLoader;

// Writes each report as one line of text, so a test compares the whole list at once and an extra,
// absent or reordered report shows up.
class FakeAnalytics : public IGameStateAnalytics {
public:
    void Event_TaskActivated(const TaskLayerState& layer, int32_t tasksCompleted) override {
        calls.push_back(fmt::format("TaskActivated {} {}", layer.UID.value_or(""), tasksCompleted));
    }
    void Event_PUBRewardCollected(const std::vector<Ref<RewardData>>& rewards, std::string_view gachaId, bool newCapos) override {
        calls.push_back(fmt::format("PubReward {} {} new={}", gachaId, rewards.size(), newCapos ? 1 : 0));
    }
    void Event_HousingUpgrade(const HousingState& housing) override {
        calls.push_back(fmt::format("HousingUpgrade {} {} {}", housing.UID.value_or(""), housing.Level, housing.IncomeSC));
    }
    void Event_HousingFixed(const HousingState& housing) override {
        calls.push_back(fmt::format("HousingFixed {} {} {}", housing.UID.value_or(""), housing.Level, housing.IncomeSC));
    }
    void Event_CapoUpgraded(const CapoState* previous, const CapoState& upgraded) override {
        // A null previous state is written as level -1, which keeps it apart from a real level.
        calls.push_back(fmt::format("CapoUpgraded {} {}->{} hp={}", upgraded.CapoID.value_or(""), previous ? previous->Level : -1, upgraded.Level,
                                    upgraded.MaxHP));
    }
    void Event_RaidFinished(bool success, const RefList<RewardData>& rewards, int32_t extraLaps, int32_t tricksters) override {
        // An absent reward list counts as 0. The flag is printed as a word, so a won raid begins
        // with "RaidFinished true".
        calls.push_back(fmt::format("RaidFinished {} {} {} {}", success, rewards ? rewards->size() : 0, extraLaps, tricksters));
    }
    Events calls;
};

struct FakeDicePanel : IDicePanelRefresh {
    void SkipNextUpdate() override { ++skips; }
    int skips = 0;
};

struct FakeEvents : IEventPremiumActivator {
    // Makes an owned string of the view, since the text behind it need not outlive the call.
    void ActivatePremium(std::string_view templateId) override { activated.emplace_back(templateId); }
    Events activated;
};

struct FakePresenter : INewCapoPresenter {
    void SetCacheSource(RewardDataSource source) override { sources.push_back(source); }
    std::vector<RewardDataSource> sources;
};

// Returns its arguments joined by slashes, so a requirement such as "collectSc/250000/business"
// shows exactly which id, goal and target the store passed on.
struct FakeComposer : ITaskDescriptionComposer {
    std::string GetTaskDescription(std::string_view taskId, int32_t goal, std::string_view target) override {
        return fmt::format("{}/{}/{}", taskId, goal, target);
    }
};

// An empty profile stands for a player without a social identity. The counter tells "not asked"
// from "asked and got nothing".
struct FakeSignIn : ISocialProfileSource {
    std::optional<SocialProfile> GetSocialProfile() override {
        ++asked;
        return profile;
    }
    std::optional<SocialProfile> profile;
    int asked = 0;
};

// Keeps a copy of what was sent and holds the completion back, so the test decides when the answer
// arrives and can look at the state in between.
struct FakeProfileUpdater : IPlayerProfileUpdater {
    void UpdatePlayerProfile(const PlayerProfile& profile, std::function<void(Ref<PlayerProfile>)> done) override {
        sent.push_back(profile);
        pending = std::move(done);
    }
    std::vector<PlayerProfile> sent;
    std::function<void(Ref<PlayerProfile>)> pending;
};

// The tutorial's authored settings, for the tutorial-flag hand-over to the configuration store.
struct FakeTutorialConfigs : CoreTestSupport::SparseTutorialConfigs {
    FakeTutorialConfigs() {
        game = std::make_shared<GameConfig>();
        // The fixture's settings have version "2.14.3", so the version text alone tells which
        // source answered.
        game->Version = "ftue-settings";
    }
};

// Joins the configuration store and the game-state service, both singletons, with fakes for
// everything the service reports to. Configuration is loaded first because a state load derives
// tiles, incomes, capo stats and task texts from it.
class GameStateStore : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The text is kept beside the parsed package so that a test can parse a private copy
        // without reading the file again.
        s_ConfigsText = ReadFixture("configs.json");
        s_Package = ParsePackage();
    }
    static void TearDownTestSuite() { s_Package.reset(); }

    static Ref<ConfigsResponse> ParsePackage() {
        auto package = std::make_shared<ConfigsResponse>();
        std::string error;
        EXPECT_TRUE(Engine::Json::Read(s_ConfigsText, *package, &error)) << error;
        return package;
    }

    void SetUp() override {
        // Freezes the clock, down to the seventh decimal, so the times the store derives can be
        // compared as exact text, such as "2024-05-14T10:00:05.1234567Z".
        Engine::Clock::SetUtcNow(At("2024-05-14T09:40:00.1234567Z"));
        configs = ConfigMediationService::Instance();
        configs->SetConfigLoader(&loader);
        // Comes before the service is set up, so the configuration is in place for the first state
        // load of a test.
        LoadPackage(s_Package);

        service = GameStateService::Instance();
        service->SetAnalytics(&analytics);
        service->SetDicePanel(&dicePanel);
        service->SetEventPremiumActivator(&liveEvents);
        service->SetNewCapoPresenter(&presenter);
        service->SetTaskDescriptionComposer(&composer);
        // Creates the container. The recorder can attach only after this line, and a later
        // initialisation makes another container that the recorder does not hear.
        service->InitializeService(nullptr);
        recorder.Attach(Container());
    }
    // The clock is shared by the whole process, so a frozen time would leak into whatever test
    // runs next.
    void TearDown() override { Engine::Clock::UseSystemClock(); }

    void LoadPackage(Ref<ConfigsResponse> package) {
        configs->InitializeService([this] { configs->LoadConfigs(nullptr); });
        loader.Answer(std::move(package));
    }
    // A package of the suite's own, for tests that change configuration records.
    Ref<ConfigsResponse> LoadOwnPackage() {
        // Parsed afresh, so changes stay out of the package shared by the suite. The caller gets
        // the very object the store holds, which is why a later edit of its records takes effect
        // without another load.
        auto package = ParsePackage();
        LoadPackage(package);
        return package;
    }

    // Dereferences the service's pointer, which is null until InitializeService has run. Ask again
    // after another initialisation, since a reference taken earlier still means the earlier
    // container.
    GameStateContainer& Container() { return *service->Container(); }
    GameState& State() { return *service->GameState(); }

    // The fixture's full state, loaded as the start-up does; what the load raised and reported is forgotten.
    GameStateResponse LoadState(const std::function<void(GameStateResponse&)>& tweak = {}, bool newlyCreated = false) {
        // The tweak edits the answer before it is applied, so derived values such as stats and
        // UIDs are computed from the changed input. The returned answer shares its records with
        // the state.
        auto response = Read<GameStateResponse>("gamestate_raided.json");
        if (tweak) tweak(response);
        Container().UpdateGameState(response, newlyCreated);
        Forget();
        return response;
    }
    // Clears the logs that LoadState itself fills. The list of activated event premiums is left
    // alone, so a test that loops over cases clears that one itself.
    void Forget() {
        recorder.events.clear();
        analytics.calls.clear();
        presenter.sources.clear();
        dicePanel.skips = 0;
    }

    Ref<HousingState> Housing(int32_t index) { return State().GetHousingState(index); }
    // Matches the Index field and not the position in the list. Gives null when there is no such
    // business, and needs a loaded state because the list is dereferenced directly.
    Ref<BusinessState> Business(int32_t index) {
        for (const auto& business : *State().BusinessesState) {
            if (business->Index == index) return business;
        }
        return nullptr;
    }
    // Finds a layer by its own number, as layers may be left out of an answer; null means the
    // state does not list that layer.
    Ref<TaskLayerState> Layer(int32_t layerIndex) {
        for (const auto& layer : *State().BoardTasksState->TaskLayersState) {
            if (layer->LayerIndex == layerIndex) return layer;
        }
        return nullptr;
    }

    static inline std::string s_ConfigsText;
    static inline Ref<ConfigsResponse> s_Package;

    Engine::Player player;
    FakeConfigLoader loader;
    FakeAnalytics analytics;
    FakeDicePanel dicePanel;
    FakeEvents liveEvents;
    FakePresenter presenter;
    FakeComposer composer;
    EventRecorder recorder;
    ConfigMediationService* configs = nullptr;
    GameStateService* service = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- full loads

TEST_F(GameStateStore, FullLoadTakesTheAnswerAndLinksTheBoard) {
    // Asked before any load, the question must give a plain no.
    EXPECT_FALSE(Container().HasTileType(TileType::Pub));  // nothing cached yet
    auto response = Read<GameStateResponse>("gamestate_raided.json");
    (*response.capos)[0]->CapoID = "capo_01";  // level 7, with a configuration
    Container().UpdateGameState(response, false);

    // The raid is announced before the load is, so a listener to the loaded event finds the raid
    // already reported.
    EXPECT_EQ((Events{"OnPlayerRaided(2)", "OnGameStateLoaded"}), recorder.events);
    // The state's records are the answer's own.
    EXPECT_EQ(response.bank.get(), State().BankState.get());
    // Equal addresses show that the state takes over the answer's records instead of copying them.
    EXPECT_EQ(response.housing->at(0).get(), Housing(0).get());
    EXPECT_EQ(1287, State().CurrentTurn);
    EXPECT_EQ("skin_city_04", State().CurrentSkinID);  // the board's default skin replaces the answer's
    EXPECT_DOUBLE_EQ(300.0, State().TimeToNextDiceInSec);

    // Tiles and links.
    EXPECT_EQ("board_04", Container().CachedBoardId);
    ASSERT_EQ(40u, Container().CachedBoardTiles.size());
    EXPECT_TRUE(Container().HasTileType(TileType::Pub));
    EXPECT_EQ(6000, Container().GetBossRetryCost());
    EXPECT_EQ(2, Housing(0)->TileIndex);
    EXPECT_EQ("b04_tile_02", Housing(0)->TileConfig->ID);
    // Numbers in UIDs start at one, so index 0 becomes "House1". Houses use the board's stage
    // number, while businesses and the bank use the board's id, as in "Business1_board_04".
    EXPECT_EQ("House1_Board4", Housing(0)->UID);
    EXPECT_EQ(307, Housing(0)->IncomeSC);  // level 5 of house_04
    EXPECT_EQ(28, Housing(11)->TileIndex);
    EXPECT_EQ(1, Business(0)->TileIndex);
    EXPECT_EQ("Business1_board_04", Business(0)->UID);
    EXPECT_EQ(OwnedStatus::Owned, Business(2)->OwnedStatus);  // broken, still owned
    EXPECT_EQ(OwnedStatus::NPC, Business(4)->OwnedStatus);
    EXPECT_EQ(19, Business(7)->TileIndex);
    EXPECT_EQ(10, State().BankState->TileIndex);
    EXPECT_EQ("bank_board_04", State().BankState->UID);

    // Tasks: UIDs by board stage, the current task's text and rewards, the counts.
    EXPECT_EQ("Task5_Layer0_Board4", Layer(0)->UID);
    EXPECT_EQ("Task3_Layer1_Board4", Layer(1)->UID);
    EXPECT_EQ("collectSc/250000/business", Layer(1)->Requirement);
    // Stops the test unless both rewards are there, because the next line reads the first one.
    ASSERT_TRUE(Layer(1)->Rewards && Layer(1)->Rewards->size() == 2);
    EXPECT_FLOAT_EQ(520.0f, Layer(1)->Rewards->at(0)->Amount);
    EXPECT_FALSE(Layer(0)->Requirement);  // past its last task: nothing to bind
    EXPECT_FALSE(Layer(2)->NewlyActivated);
    // An index counts the tasks already done in its layer, and an unlisted layer counts as done
    // with its three tasks: 4 + 2 + 0 + 3 + 3 = 12 of 15.
    EXPECT_EQ(15, State().BoardTasksState->TasksTotal);
    EXPECT_EQ(4 + 2 + 0 + 3 + 3, State().BoardTasksState->TasksCompleted);  // layers 3 and 4 are not listed: done

    // Capo stats from the configuration; capos without one get none.
    EXPECT_EQ(199, State().CapoStates->at(0)->MaxHP);
    EXPECT_EQ(49, State().CapoStates->at(0)->MaxATK);
    // The second capo's id has no configuration record, so its stats stay at 0 and the load
    // carries on.
    EXPECT_EQ(0, State().CapoStates->at(1)->MaxHP);

    ASSERT_TRUE(State().RaidResults);
    EXPECT_EQ((std::vector<int32_t>{1, 3}), *State().RaidResults->at(0)->housesDestroyed);
    EXPECT_EQ((std::vector<int32_t>{2}), *State().RaidResults->at(0)->businessesTaken);
    // A state that is not newly created reports no activated tasks; the next test passes true and
    // gets three reports.
    EXPECT_TRUE(analytics.calls.empty());
}

// Two switches at once: inRaid picks the other raid event, and the newly-created flag marks every
// listed layer as new and reports it.
TEST_F(GameStateStore, NewStateReportsItsTasksAndRaidsFoundWhileRaiding) {
    auto response = Read<GameStateResponse>("gamestate_raided.json");
    response.inRaid = true;
    (*response.raidResult)[1]->housesDestroyed = std::vector<int32_t>{11};  // tile 28 is locked
    Container().UpdateGameState(response, true);

    EXPECT_EQ((Events{"OnPlayerRaidedWhileRaiding(2)", "OnGameStateLoaded"}), recorder.events);
    // Housing 11 is removed from the raid's list because its tile is locked. The raid itself still
    // counts, as the event above says 2.
    EXPECT_TRUE(State().RaidResults->at(1)->housesDestroyed->empty());
    EXPECT_TRUE(Layer(0)->NewlyActivated && Layer(1)->NewlyActivated && Layer(2)->NewlyActivated);
    // One report for each listed layer, in layer order, each with the same total of 12 completed
    // tasks. Layer 0 is reported although it is past its last task.
    EXPECT_EQ((Events{"TaskActivated Task5_Layer0_Board4 12", "TaskActivated Task3_Layer1_Board4 12", "TaskActivated Task1_Layer2_Board4 12"}),
              analytics.calls);
}

TEST_F(GameStateStore, FullLoadAfterAResynchronisationReplacesTheSubRecords) {
    LoadState();
    // These references stand for views that still hold records of the first load. After the second
    // load the state must have other objects, and the old ones must be unchanged.
    const auto oldHousing = Housing(0);
    const auto oldBank = State().BankState;
    const auto oldTasks = State().BoardTasksState;
    const auto oldWallet = State().CurrencyState;
    const auto firstTile = Container().CachedBoardTiles.front();

    auto resync = Read<GameStateResponse>("gamestate_raided.json");
    // A changed level makes the derived income move too, from 307 at level 5 to 430 at level 6, so
    // stale links or values would show.
    resync.housing->at(0)->Level = 6;
    // Without raids in the answer, no raid event may come and the raid results of the first load
    // must be gone.
    resync.raidResult.reset();
    Container().UpdateGameState(resync, false);
    EXPECT_EQ((Events{"OnGameStateLoaded"}), recorder.events);

    EXPECT_NE(oldHousing.get(), Housing(0).get());
    EXPECT_EQ(5, oldHousing->Level);  // a view holding the old record sees it unchanged
    EXPECT_EQ(6, Housing(0)->Level);
    EXPECT_EQ(2, Housing(0)->TileIndex);
    EXPECT_EQ("House1_Board4", Housing(0)->UID);
    EXPECT_EQ(430, Housing(0)->IncomeSC);
    EXPECT_NE(oldBank.get(), State().BankState.get());
    EXPECT_EQ(10, State().BankState->TileIndex);
    EXPECT_NE(oldTasks.get(), State().BoardTasksState.get());
    EXPECT_EQ(12, State().BoardTasksState->TasksCompleted);
    EXPECT_NE(oldWallet.get(), State().CurrencyState.get());
    EXPECT_FALSE(State().RaidResults);
    EXPECT_EQ(firstTile.get(), Container().CachedBoardTiles.front().get());  // same board: the cache stays
}

// A full load onto a board the configuration does not know still completes, and the previous board's
// tiles no longer stand for it.
// Extreme 32-bit values from the server: every derived number is computed in 64 bits and kept inside
// the 32-bit range, never wrapped.
TEST_F(GameStateStore, FullLoadKeepsExtremeLevelsAndTaskIndicesInRange) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* what;
        std::function<void(GameStateResponse&)> tweak;
        std::function<void()> check;
    };
    // Each case edits the answer before the load and checks the derived values after it.
    const Case cases[] = {
        {"capo at the lowest level", [&](GameStateResponse& r) { r.capos->at(0)->CapoID = "capo_01", r.capos->at(0)->Level = kMin; },
         [&] {
             // The stat formula runs far below the 32-bit range at this level, so the result is
             // held at the minimum; a wrapped value could have come out positive.
             EXPECT_EQ(kMin, State().CapoStates->at(0)->MaxHP);
             EXPECT_EQ(kMin, State().CapoStates->at(0)->MaxATK);
         }},
        {"capo at the highest level", [&](GameStateResponse& r) { r.capos->at(0)->CapoID = "capo_01", r.capos->at(0)->Level = kMax; },
         [&] {
             EXPECT_EQ(kMax, State().CapoStates->at(0)->MaxHP);
             EXPECT_EQ(kMax, State().CapoStates->at(0)->MaxATK);
         }},
        {"task indices at the top",
         [&](GameStateResponse& r) {
             for (const auto& layer : *r.boardTasks->TaskLayersState) layer->TaskIndex = kMax;
         },
         [&] {
             // The number in the UID is the index plus one. 2147483647 + 1 does not fit 32 bits,
             // so it has to be formed in 64 bits to read 2147483648.
             EXPECT_EQ("Task2147483648_Layer0_Board4", Layer(0)->UID);
             // Three layers at the maximum plus the unlisted layers overflow by far; the sum is
             // held at the maximum.
             EXPECT_EQ(kMax, State().BoardTasksState->TasksCompleted);
         }},
        {"task indices at the bottom",
         [&](GameStateResponse& r) {
             for (const auto& layer : *r.boardTasks->TaskLayersState) layer->TaskIndex = kMin;
         },
         [&] {
             // The same plus one at the other end: -2147483648 + 1 = -2147483647.
             EXPECT_EQ("Task-2147483647_Layer0_Board4", Layer(0)->UID);
             EXPECT_EQ(kMin, State().BoardTasksState->TasksCompleted);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadState(c.tweak);
        c.check();
    }

    // Minutes between free dice, in seconds.
    struct Minutes { int32_t minutes; int32_t seconds; };
    // The last two rows sit on either side of the limit: 35791394 * 60 = 2147483640 still fits,
    // while 35791395 * 60 = 2147483700 does not and is held at 2147483647.
    const Minutes minutes[] = {{30, 1800}, {kMax, kMax}, {kMin, kMin}, {35791394, 2147483640}, {35791395, kMax}};
    for (const auto& m : minutes) {
        GameConfig config;
        config.TimeForFreeDiceMins = m.minutes;
        EXPECT_EQ(m.seconds, config.TimeForFreeDiceSecs()) << m.minutes;
    }
}

TEST_F(GameStateStore, FullLoadOntoAnUnknownBoardDropsTheCachedTiles) {
    // Fills the tile cache first; with nothing cached, the test could not show that it gets
    // emptied.
    LoadState();
    ASSERT_FALSE(Container().CachedBoardTiles.empty());
    auto answer = Read<GameStateResponse>("gamestate_raided.json");
    answer.boardId = std::string("board_unknown");
    // Removes the raids so that the loaded event is the single one expected.
    answer.raidResult.reset();
    Container().UpdateGameState(answer, false);
    EXPECT_EQ((Events{"OnGameStateLoaded"}), recorder.events);
    EXPECT_TRUE(Container().CachedBoardTiles.empty());
    // The id is dropped together with the tiles, so it does not name a board whose tiles are gone.
    EXPECT_TRUE(Container().CachedBoardId.empty());
}

// ---------------------------------------------------------------- moves

TEST_F(GameStateStore, PubLandingAddsAnUnownedCapoBeforeTheWalletReplacesTheAmounts) {
    LoadState();
    const auto wallet = State().CurrencyState;
    const auto housing = Housing(0);
    std::vector<int32_t> softAtEachWalletEvent;
    // Reads the wallet at the moment of each event, which shows the steps between and not just the
    // final amount.
    Container().OnCurrenciesChanged.Add([&] { softAtEachWalletEvent.push_back(State().CurrencyState->SoftCurrency); });
    Engine::ScopedLogCapture logs;

    Container().UpdateGameState(Answer<PlayerNextMoveResponse>("move_pub_landing.json"));

    EXPECT_EQ((Events{"OnCurrenciesChanged", "OnCurrenciesChanged", "OnGameStateChanged"}), recorder.events);
    // The first event comes after the reward is added to the old wallet (184250 + 500), the second
    // after the server's wallet has replaced it. In the opposite order the 500 would be counted on
    // top of the server's total.
    EXPECT_EQ((std::vector<int32_t>{184250 + 500, 200000}), softAtEachWalletEvent);
    // The fixture has ten capos; the new one is appended at the end, so it is read from the back.
    ASSERT_EQ(11u, State().CapoStates->size());
    const CapoState& capo = *State().CapoStates->back();
    EXPECT_EQ("capo_05", capo.CapoID);
    EXPECT_EQ(1, capo.Level);
    EXPECT_EQ(2, capo.Shards);  // 3 shards, one used to unlock
    EXPECT_EQ(4, capo.Energy);
    EXPECT_EQ(152, capo.MaxHP);
    EXPECT_EQ(31, capo.MaxATK);
    EXPECT_EQ((std::vector<RewardDataSource>{RewardDataSource::LandOnPUB}), presenter.sources);
    // Landing on the pub tells the dice panel once to skip its next update. The card test ends on
    // the same tile and expects no skip.
    EXPECT_EQ(1, dicePanel.skips);
    EXPECT_EQ((Events{"PubReward pack_pub_04 2 new=1"}), analytics.calls);
    EXPECT_TRUE(logs.Sink().Contains("[PubReward] Hay capos nuevos? True total nuewvos: 1"));

    EXPECT_EQ(1288, State().CurrentTurn);
    EXPECT_EQ(5, State().PlayerAtTile);
    EXPECT_EQ(22, State().DiceAmount);
    EXPECT_EQ("", State().LastDrawnCard);
    EXPECT_DOUBLE_EQ(1800.0, State().TimeToNextDiceInSec);
    // A move replaces the raid results even when it brings none, so old raids do not stay behind.
    EXPECT_FALSE(State().RaidResults);  // the answer had none
    // Patched in place.
    EXPECT_EQ(wallet.get(), State().CurrencyState.get());
    EXPECT_EQ(housing.get(), Housing(0).get());
}

TEST_F(GameStateStore, MoveWithRaidBossAttackBankAndTasks) {
    LoadState();
    // Keeps the records from before the move, so the checks can prove that they were patched and
    // not replaced.
    const auto bank = State().BankState;
    const auto business = Business(1);
    const auto activeCards = State().DeckState->CardsState;
    Engine::ScopedLogCapture logs;

    Container().UpdateGameState(Answer<PlayerNextMoveResponse>("move_raid_boss.json"));

    // The order is a contract for listeners: bank, buildings hit by the boss, buildings, raids and
    // wallet, then the general change as the last event.
    EXPECT_EQ((Events{"OnBankStateChanged", "OnBuildingsBossDestroyed", "OnBuildingsChanged", "OnPlayerRaided(1)", "OnCurrenciesChanged",
                      "OnGameStateChanged"}),
              recorder.events);
    // Raids against the tiles unlocked before the answer: housing 11 (tile 28, unlocked by this move) and
    // business 4 (not owned) are dropped.
    ASSERT_TRUE(State().RaidResults && State().RaidResults->size() == 1);
    EXPECT_EQ((std::vector<int32_t>{2}), *State().RaidResults->at(0)->housesDestroyed);
    EXPECT_EQ((std::vector<int32_t>{1}), *State().RaidResults->at(0)->businessesTaken);
    EXPECT_EQ(OperationalStatus::Broken, Housing(2)->Status);
    EXPECT_EQ(OperationalStatus::Operational, Housing(11)->Status);
    // Boss attack: the business breaks and stays owned.
    EXPECT_EQ(OperationalStatus::Broken, Housing(0)->Status);
    EXPECT_EQ(OperationalStatus::Broken, Business(3)->OperationalStatus);
    // A boss attack changes the operating status alone; the owner stays, so the player can repair
    // the business instead of having to win it back.
    EXPECT_EQ(OwnedStatus::Owned, Business(3)->OwnedStatus);
    EXPECT_TRUE(logs.Sink().Contains("BOSS ATTACK > Houses:[0] Businesses:[3]"));
    // Business and bank patched in place and linked.
    EXPECT_EQ(business.get(), Business(1).get());
    EXPECT_EQ(4, business->Level);
    EXPECT_EQ(1288, business->LastCombatTurn);
    EXPECT_EQ(3, business->TileIndex);
    EXPECT_EQ("Business2_board_04", business->UID);
    EXPECT_EQ(bank.get(), State().BankState.get());
    EXPECT_EQ(3, bank->SegmentsFull);
    EXPECT_EQ(10, bank->TileIndex);
    EXPECT_EQ("bank_board_04", bank->UID);
    // Tiles, deck (active cards kept), dice, card.
    EXPECT_EQ(29u, State().UnlockedTiles->size());
    EXPECT_EQ((std::vector<std::string>{"card_freemove_3", "card_freemove_2"}), *State().DeckState->Cards);
    EXPECT_EQ(1, State().DeckState->TemporarySlots);
    EXPECT_EQ("card_tilemove_bank", State().DeckState->BackupCard);
    EXPECT_EQ(activeCards, State().DeckState->CardsState);
    EXPECT_EQ(21, State().DiceAmount);
    EXPECT_EQ("card_freemove_2", State().LastDrawnCard);
    EXPECT_EQ(0, dicePanel.skips);  // a club tile
    // Tasks: layer 2 moved to its next task, already complete.
    EXPECT_EQ("Task2_Layer2_board_04", Layer(2)->UID);
    EXPECT_TRUE(Layer(2)->NewlyActivated);
    // Set because the layer moved on to a task whose goal is already met on arrival.
    EXPECT_TRUE(Layer(2)->StartCompleted);
    EXPECT_EQ("upgradeCapoLevel/6/4", Layer(2)->Requirement);
    EXPECT_FALSE(Layer(0)->NewlyActivated);
    EXPECT_FALSE(Layer(1)->StartCompleted);
    // Layer 2 went from index 0 to 1, so the sum is now 4 + 2 + 1 + 3 + 3 = 13.
    EXPECT_EQ(13, State().BoardTasksState->TasksCompleted);
    EXPECT_EQ((Events{"TaskActivated Task2_Layer2_board_04 13"}), analytics.calls);
}

TEST_F(GameStateStore, RaidsOnLockedOrForeignBuildingsAreNotReported) {
    struct Case {
        const char* name;
        std::vector<int32_t> houses, businesses;
        bool bankDefeated, inRaid;
        Events expected;
        std::vector<int32_t> keptHouses;
    };
    // What remains when no raid is reported: the wallet event and the general change still come
    // with each move.
    const Events none{"OnCurrenciesChanged", "OnGameStateChanged"};
    // A raid is reported if something of it is left after filtering. Housing 11 is locked,
    // business 4 belongs to an NPC and housing 40 does not exist, so these are dropped. From {2,
    // 11} only 2 is kept. A robbed bank is enough without any building.
    const Case cases[] = {
        {"locked housing only", {11}, {}, false, false, none, {}},
        {"one unlocked, one locked", {2, 11}, {}, false, false, {"OnPlayerRaided(1)", "OnCurrenciesChanged", "OnGameStateChanged"}, {2}},
        {"business not owned", {}, {4}, false, false, none, {}},
        {"unknown housing", {40}, {}, false, false, none, {}},
        {"bank robbed", {}, {}, true, false, {"OnPlayerRaided(1)", "OnCurrenciesChanged", "OnGameStateChanged"}, {}},
        {"while raiding", {2}, {}, false, true, {"OnPlayerRaidedWhileRaiding(1)", "OnCurrenciesChanged", "OnGameStateChanged"}, {2}},
    };
    for (const Case& c : cases) {
        // Loads afresh for each case, since an earlier case may have broken housing 2.
        LoadState([&](GameStateResponse& r) { r.inRaid = c.inRaid; });
        PlayerNextMoveResponse move;
        move.turn = 1288;
        move.playerAtTile = 20;
        auto raid = std::make_shared<RaidResult>();
        raid->housesDestroyed = c.houses;
        raid->businessesTaken = c.businesses;
        raid->bankDefeated = c.bankDefeated;
        move.raidResult = std::vector<Ref<RaidResult>>{raid};
        Container().UpdateGameState(move);

        EXPECT_EQ(c.expected, recorder.events) << c.name;
        // The raid record stays in the state even when it was not reported; its list is just
        // empty. That is why the first entry can be read here in every case.
        EXPECT_EQ(c.keptHouses, *State().RaidResults->at(0)->housesDestroyed) << c.name;
        EXPECT_EQ(OperationalStatus::Operational, Housing(11)->Status) << c.name;
        // Housing 2 may break only in the cases that kept it, so a dropped raid must not leave
        // damage behind.
        EXPECT_EQ(c.keptHouses.empty() ? OperationalStatus::Operational : OperationalStatus::Broken, Housing(2)->Status) << c.name;
    }
}

// As for a dice move, the pub rewards come first and the server's wallet (which already holds them) wins.
TEST_F(GameStateStore, CardUseAppliesThePubRewardsThenTheServersWallet) {
    LoadState();
    std::vector<int32_t> hardAtEachWalletEvent;
    // Records hard currency at each wallet event, as the pub test does for soft currency: first
    // 312 + 5 from the reward, then the server's 300.
    Container().OnCurrenciesChanged.Add([&] { hardAtEachWalletEvent.push_back(State().CurrencyState->HardCurrency); });
    Container().UpdateGameState(Answer<UseCardResponse>("use_card.json"));

    EXPECT_EQ((Events{"OnCurrenciesChanged", "OnCurrenciesChanged", "OnGameStateChanged"}), recorder.events);  // no bank event
    EXPECT_EQ((std::vector<int32_t>{312 + 5, 300}), hardAtEachWalletEvent);
    EXPECT_EQ(5, State().PlayerAtTile);
    EXPECT_EQ(1288, State().CurrentTurn);
    EXPECT_EQ(184000, State().CurrencyState->SoftCurrency);
    EXPECT_EQ(300, State().CurrencyState->HardCurrency);
    // Dice are not part of the wallet, so the two rewarded dice stay on top of the fixture's 23
    // when the wallet is replaced.
    EXPECT_EQ(23 + 2, State().DiceAmount);
    EXPECT_EQ((std::vector<std::string>{"card_tilemove_bank", "card_trickster_1", "card_07"}), *State().DeckState->Cards);
    // The bank is patched although no bank event was raised; views of the bank have to follow the
    // general change event here.
    EXPECT_EQ(3, State().BankState->SegmentsFull);
    EXPECT_EQ(1288, Business(0)->LastCombatTurn);
    EXPECT_EQ(0, dicePanel.skips);
    EXPECT_EQ((Events{"PubReward pack_pub_04 3 new=0"}), analytics.calls);
}

// ---------------------------------------------------------------- buildings, capos, tasks

TEST_F(GameStateStore, BuildingAnswersPatchInPlaceWithTheirEvents) {
    struct Case {
        const char* name;
        std::function<void(GameStateContainer&)> apply;
        Events expected;
        std::function<void()> check;
    };
    // The two event lists that several cases share. Bank answers put the bank event in front of
    // the wallet; the business upgrade puts its own event last.
    const Events walletThenChanged{"OnCurrenciesChanged", "OnGameStateChanged"};
    const Events bankEvents{"OnBankStateChanged", "OnCurrenciesChanged", "OnGameStateChanged"};
    // Declared outside the table because the check functions refer to them. They are filled again
    // for each case, before the answer is applied.
    Ref<HousingState> housing3, housing8;
    Ref<BusinessState> business0, business2;
    Ref<BankState> bank;
    auto remember = [&] {
        housing3 = Housing(3);
        housing8 = Housing(8);
        business0 = Business(0);
        business2 = Business(2);
        bank = State().BankState;
    };
    // The check functions read the remembered records, not fresh look-ups, so they pass only if
    // the store patched the existing objects. Tile, UID and income must survive or be derived
    // again after the patch.
    const Case cases[] = {
        {"upgrade housing", [](auto& c) { c.UpdateGameState(Answer<UpgradeHousingResponse>("upgrade_housing.json")); }, walletThenChanged,
         [&] {
             EXPECT_EQ(housing3.get(), Housing(3).get());
             EXPECT_EQ(5, housing3->Level);
             EXPECT_EQ(307, housing3->IncomeSC);
             EXPECT_EQ(8, housing3->TileIndex);
             EXPECT_EQ("b04_tile_08", housing3->TileConfig->ID);
             EXPECT_EQ("House4_Board4", housing3->UID);
             EXPECT_EQ(170000, Layer(1)->Progress);
             EXPECT_EQ((Events{"HousingUpgrade House4_Board4 5 307"}), analytics.calls);
         }},
        {"repair housing", [](auto& c) { c.UpdateGameState(Answer<RepairHouseResponse>("repair_house.json")); }, walletThenChanged,
         [&] {
             EXPECT_EQ(OperationalStatus::Operational, housing8->Status);
             EXPECT_EQ(22, housing8->TileIndex);
             EXPECT_EQ((Events{"HousingFixed House9_Board4 2 112"}), analytics.calls);
         }},
        {"repair business", [](auto& c) { c.UpdateGameState(Answer<RepairBusinessResponse>("repair_business.json")); }, walletThenChanged,
         [&] {
             EXPECT_EQ(business2.get(), Business(2).get());
             EXPECT_EQ(OperationalStatus::Operational, business2->OperationalStatus);
             EXPECT_EQ(OwnedStatus::Owned, business2->OwnedStatus);
             EXPECT_EQ(7, business2->TileIndex);
             EXPECT_EQ("Business3_board_04", business2->UID);
         }},
        {"upgrade business", [](auto& c) { c.UpdateGameState(Answer<UpgradeBusinessResponse>("upgrade_business.json")); },
         {"OnCurrenciesChanged", "OnGameStateChanged", "OnBusinessStateChanged"}, [&] { EXPECT_EQ(5, business0->Level); }},
        {"upgrade bank", [](auto& c) { c.UpdateGameState(Answer<UpgradeBankResponse>("upgrade_bank.json")); }, bankEvents,
         [&] {
             EXPECT_EQ(bank.get(), State().BankState.get());
             EXPECT_EQ(4, bank->Level);
             EXPECT_EQ(0, bank->SegmentsFull);
             EXPECT_EQ(10, bank->TileIndex);
             EXPECT_EQ("bank_board_04", bank->UID);
         }},
        {"repair segment", [](auto& c) { c.UpdateGameState(Answer<RepairSegmentResponse>("repair_segment.json")); }, bankEvents,
         [&] { EXPECT_EQ(0, bank->SegmentsBroken); }},
    };
    for (const Case& c : cases) {
        LoadState();
        // Has to come after LoadState, which replaces the records, and before the answer is
        // applied.
        remember();
        c.apply(Container());
        EXPECT_EQ(c.expected, recorder.events) << c.name;
        EXPECT_EQ(170000, State().CurrencyState->SoftCurrency) << c.name;
        c.check();
    }
}

// A repair-all answer is matched by index. It brings status and level, while tile, UID and owner
// stay those of the existing record.
TEST_F(GameStateStore, RepairAllKeepsTilesUidsOwnersAndIncome) {
    LoadState();
    const auto business2 = Business(2);
    const auto housing3 = Housing(3);
    const auto tile = housing3->TileConfig;

    // Sets index and level and leaves the rest at its defaults, so a store that copied the whole
    // record would lose the tile, the UID and the owner checked below.
    auto repaired = std::make_shared<BusinessState>();
    repaired->Index = 2;
    repaired->Level = 3;
    auto unknown = std::make_shared<BusinessState>();
    // No business has this index. The entry must be skipped without disturbing the valid one in
    // the same list.
    unknown->Index = 99;
    Container().UpdateBusinesses(std::vector<Ref<BusinessState>>{repaired, unknown});
    // One pair of events for the whole list, not one pair for each building.
    EXPECT_EQ((Events{"OnBusinessStateChanged", "OnBuildingsChanged"}), recorder.events);
    EXPECT_EQ(OperationalStatus::Operational, business2->OperationalStatus);
    EXPECT_EQ(7, business2->TileIndex);
    EXPECT_EQ("Business3_board_04", business2->UID);
    EXPECT_EQ(OwnedStatus::Owned, business2->OwnedStatus);

    recorder.events.clear();
    auto house = std::make_shared<HousingState>();
    house->Index = 3;
    house->Level = 4;
    auto missing = std::make_shared<HousingState>();
    missing->Index = 40;
    Container().UpdateHousings(std::vector<Ref<HousingState>>{house, missing});
    EXPECT_EQ((Events{"OnHousingStateChanged", "OnBuildingsChanged"}), recorder.events);
    EXPECT_EQ(OperationalStatus::Operational, housing3->Status);
    EXPECT_EQ(8, housing3->TileIndex);
    EXPECT_EQ(tile.get(), housing3->TileConfig.get());
    EXPECT_EQ("House4_Board4", housing3->UID);
    // The answer has no income, so 219 is derived again from the configuration for level 4.
    EXPECT_EQ(219, housing3->IncomeSC);
    // Housing 40 was not added: the update changes known records and does not create any.
    EXPECT_EQ(12u, State().HousingsState->size());

    recorder.events.clear();
    // An absent list is no update at all, so not even the general building event is raised.
    Container().UpdateBusinesses(std::nullopt);
    Container().UpdateHousings(std::nullopt);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(GameStateStore, CapoUpgradeComputesStatsAndReportsThePreviousLevel) {
    // Renames an existing capo at level 1 so that the answer, which is about capo_02, finds an
    // owned capo to raise.
    LoadState([](GameStateResponse& r) { r.capos->at(9)->CapoID = "capo_02"; });  // level 1
    const auto capo = State().GetCapoState("capo_02");
    const auto layers = State().BoardTasksState->TaskLayersState;

    Container().UpdateGameState(Answer<UpgradeCapoResponse>("upgrade_capo.json"));
    EXPECT_EQ((Events{"OnCurrenciesChanged", "OnGameStateChanged"}), recorder.events);
    EXPECT_EQ(capo.get(), State().GetCapoState("capo_02").get());
    EXPECT_EQ(2, capo->Level);
    EXPECT_EQ(161, capo->MaxHP);
    EXPECT_EQ(31, capo->MaxATK);
    // The record is patched in place, so the old level has to be saved beforehand; otherwise the
    // report would read 2->2. The hit points in the report are the newly computed ones.
    EXPECT_EQ((Events{"CapoUpgraded capo_02 1->2 hp=161"}), analytics.calls);
    EXPECT_EQ(layers, State().BoardTasksState->TaskLayersState);  // an answer without task layers leaves the tasks

    // A capo the player does not own changes nothing.
    Forget();
    Engine::ScopedLogCapture logs;
    auto foreign = Answer<UpgradeCapoResponse>("upgrade_capo.json");
    foreign.CapoState->CapoID = "capo_30";
    Container().UpdateGameState(foreign);
    // The wallet part of the answer is still applied; just the capo part is refused, with one
    // error and no report.
    EXPECT_EQ((Events{"OnCurrenciesChanged", "OnGameStateChanged"}), recorder.events);
    EXPECT_FALSE(State().GetCapoState("capo_30"));
    EXPECT_TRUE(analytics.calls.empty());
    EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Error));
}

TEST_F(GameStateStore, TaskRewardThatCompletesTheLastTaskReadiesTheBoss) {
    LoadState();
    Container().UpdateGameState(Answer<TaskRewardResponse>("task_reward.json"));
    EXPECT_EQ((Events{"OnCurrenciesChanged", "OnGameStateChanged"}), recorder.events);
    EXPECT_EQ(15, State().BoardTasksState->TasksCompleted);
    // The boss becomes ready at the moment the count reaches the total, here 15 of 15.
    EXPECT_EQ("ready", State().BossStatus);
    EXPECT_EQ(30, State().DiceAmount);
    EXPECT_EQ(190000, State().CurrencyState->SoftCurrency);

    // All were already complete: the boss status stays; a dice count of 0 is ignored.
    State().BossStatus = "killed";
    auto again = Answer<TaskRewardResponse>("task_reward.json");
    again.DiceAmount = 0;
    Container().UpdateGameState(again);
    EXPECT_EQ("killed", State().BossStatus);
    EXPECT_EQ(30, State().DiceAmount);
}

TEST_F(GameStateStore, TasksPatchMarksNewTasksAndCountsUnlistedLayersAsDone) {
    // A board task configuration of two layers with 3 and 4 tasks.
    auto package = LoadOwnPackage();
    // Changes the configuration before the state is loaded, so totals and texts are derived from
    // the changed layers from the start.
    for (const auto& config : *package->boardTask) {
        if (config->ID != "tasks_04") continue;
        // Keeps two layers of three tasks; the next line repeats the last task of the second one
        // to give it four, so the layers differ in length and a mix-up would show in the sums.
        config->TaskLayers->resize(2);
        config->TaskLayers->at(1)->Tasks->push_back(config->TaskLayers->at(1)->Tasks->back());
    }
    LoadState();

    auto layer = [](int32_t layerIndex, int32_t taskIndex, int32_t goal, int32_t progress) {
        auto l = std::make_shared<TaskLayerState>();
        l->LayerIndex = layerIndex;
        l->TaskIndex = taskIndex;
        l->Goal = goal;
        l->Progress = progress;
        return l;
    };
    BoardTasksState tasks;
    // Lists layer 0 alone, at index 2 with progress equal to its goal. Layer 1 is left out on
    // purpose and counts as done.
    tasks.TaskLayersState = std::vector<Ref<TaskLayerState>>{layer(0, 2, 15, 15)};
    Container().UpdateBoardTasksState(&tasks);
    // This patch raises nothing itself; the answers that contain it raise the general change
    // event.
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(7, State().BoardTasksState->TasksTotal);
    // Layer 0 gives its index, 2; the unlisted layer 1 gives its full length, 4.
    EXPECT_EQ(2 + 4, State().BoardTasksState->TasksCompleted);
    // Layer 0 had task 4: a different task, already complete.
    EXPECT_TRUE(Layer(0)->NewlyActivated);
    EXPECT_TRUE(Layer(0)->StartCompleted);
    EXPECT_EQ("Task3_Layer0_board_04", Layer(0)->UID);
    EXPECT_EQ("upgradeBank/15/2", Layer(0)->Requirement);

    // The same task again: not new; a layer the state did not have keeps the flag it came with.
    analytics.calls.clear();
    auto fresh = layer(1, 0, 34, 0);
    // The state no longer lists layer 1, so there is no earlier task to compare with and the flag
    // from the answer stands.
    fresh->NewlyActivated = true;
    tasks.TaskLayersState = std::vector<Ref<TaskLayerState>>{layer(0, 2, 15, 15), fresh};
    Container().UpdateBoardTasksState(&tasks);
    // The same index as before means the same task, so both flags are cleared although the task is
    // still complete. Without that, views would greet the task as new on each patch.
    EXPECT_FALSE(Layer(0)->NewlyActivated);
    EXPECT_FALSE(Layer(0)->StartCompleted);
    EXPECT_TRUE(Layer(1)->NewlyActivated);
    // Layer 1 is now listed at index 0, so it gives 0 instead of 4 and the sum falls from 6 to 2.
    EXPECT_EQ(2, State().BoardTasksState->TasksCompleted);
    EXPECT_EQ((Events{"TaskActivated Task1_Layer1_board_04 2"}), analytics.calls);

    Container().UpdateBoardTasksState(nullptr);
    // Null means that the answer had no tasks; the layers from the patch before stay.
    EXPECT_EQ(2u, State().BoardTasksState->TaskLayersState->size());
}

// ---------------------------------------------------------------- store, ads, profile, defense

TEST_F(GameStateStore, ChestGrantsShardsAndFlagsNewCapos) {
    LoadState();
    // Not const: applying the answer writes the IsNew flags into its shard entries, and the caller
    // reads them there to show which capos are new.
    auto chest = Answer<PurchaseChestResponse>("purchase_chest.json");
    Container().UpdateGameState(chest);
    EXPECT_EQ((Events{"OnCurrenciesChanged", "OnGameStateChanged"}), recorder.events);
    EXPECT_TRUE(chest.shards->at(0)->IsNew);
    EXPECT_FALSE(chest.shards->at(1)->IsNew);
    const auto capo = State().GetCapoState("capo_07");
    ASSERT_TRUE(capo);
    EXPECT_EQ(2, capo->Shards);
    EXPECT_EQ(1, capo->Level);
    EXPECT_EQ(27, State().GetCapoState("capo_rosa_blade")->Shards);
    EXPECT_EQ(112, State().CurrencyState->HardCurrency);
    // Two capos get shards but just one is new, so the presenter is told once.
    EXPECT_EQ((std::vector<RewardDataSource>{RewardDataSource::StorePurchase}), presenter.sources);
}

TEST_F(GameStateStore, AdRewardRaisesOnlyRewardEvents) {
    LoadState();
    Container().UpdateGameState(Answer<AdRewardResponse>("ad_reward.json"));
    // No general change event follows. A view that needs the new dice count after an ad cannot
    // wait for that event.
    EXPECT_EQ((Events{"OnCurrenciesChanged"}), recorder.events);
    EXPECT_EQ(23 + 5, State().DiceAmount);
    EXPECT_EQ(184250 + 100, State().CurrencyState->SoftCurrency);
    // The time is kept both as the server's own text and as a parsed date, and the two must move
    // together.
    EXPECT_EQ("2024-05-14T09:50:00.0000000Z", State().StrServerTime);
    EXPECT_EQ(DateFromUtc(At("2024-05-14T09:50:00Z")), State().ServerTime);
}

TEST_F(GameStateStore, ProfileAndDefenseAnswers) {
    LoadState();
    const auto profile = State().PlayerProfile;
    Container().UpdateGameState(Answer<PlayerProfileResponse>("player_profile.json"));
    EXPECT_EQ((Events{"OnGameStateChanged"}), recorder.events);
    // The profile object stays the same, so views that hold it see the new avatar and titles.
    EXPECT_EQ(profile.get(), State().PlayerProfile.get());
    EXPECT_EQ("capo_rosa_blade", profile->avatar);
    EXPECT_EQ("title_queen", profile->title1);
    EXPECT_EQ("title_harbor", profile->title3);
    // An empty picture address is a value and overwrites the old one; it is not treated as absent.
    EXPECT_EQ("", profile->pictureUri);
    EXPECT_FALSE(profile->displaySocialData);
    EXPECT_EQ(5, profile->level);

    recorder.events.clear();
    const auto defense = Answer<SetDefenseResponse>("set_defense.json");
    Container().UpdateGameState(defense);
    EXPECT_EQ((Events{"OnGameStateChanged"}), recorder.events);
    // One answer sets two defences, the bank's guardians and the gate's, and each list is replaced
    // as a whole.
    ASSERT_EQ(1u, State().BankState->Guardians->size());
    EXPECT_EQ("capo_sal_tommy", State().BankState->Guardians->at(0)->CapoId);
    ASSERT_EQ(1u, State().GateDefenses->size());
    EXPECT_EQ("capo_nina_velvet", State().GateDefenses->at(0)->CapoId);
}

// ---------------------------------------------------------------- battles and raids

TEST_F(GameStateStore, BattleAnswersByContext) {
    struct Case {
        const char* name;
        CombatContext context;
        int32_t tile;
        bool won, withCapos;
        Events expected;
        std::function<void()> check;
    };
    // In local combat the player's tile decides which building was fought over: tile 10 is the
    // bank, tile 13 is business 5. A boss or raid battle does not use it. The energy event appears
    // only in cases whose answer has capos, and it comes first.
    const Case cases[] = {
        {"bank won", CombatContext::localCombat, 10, true, false, {"OnBankStateChanged"},
         [&] {
             const auto& bank = *State().BankState;
             // The list must be present and empty: a won building has no guardians left.
             EXPECT_TRUE(bank.Guardians && bank.Guardians->empty());
             EXPECT_EQ(OperationalStatus::Operational, bank.OperationalStatus);
             EXPECT_EQ(OwnedStatus::Owned, bank.OwnedStatus);
             EXPECT_EQ(1287, bank.LastCombatTurn);
         }},
        {"business won", CombatContext::localCombat, 13, true, true, {"OnEnergyChanged", "OnBusinessStateChanged"},
         [&] {
             const auto business = Business(5);
             EXPECT_TRUE(business->Guardians && business->Guardians->empty());
             EXPECT_EQ(OperationalStatus::Operational, business->OperationalStatus);
             EXPECT_EQ(OwnedStatus::Owned, business->OwnedStatus);
             EXPECT_EQ(1287, business->LastCombatTurn);
             EXPECT_EQ(2, State().GetCapoState("capo_rosa_blade")->Energy);
             EXPECT_EQ("2024-05-14T10:01:14.1235678Z", State().GetCapoState("capo_rosa_blade")->NextEnergyAtStr);
         }},
        {"business lost", CombatContext::localCombat, 13, false, true, {"OnEnergyChanged", "OnBusinessStateChanged"},
         [&] {
             // After a loss the guardians and the owner stay as they were; only the turn of the
             // last combat is noted.
             EXPECT_EQ(4u, Business(5)->Guardians->size());
             EXPECT_EQ(OperationalStatus::NotOwned, Business(5)->OperationalStatus);
             EXPECT_EQ(1287, Business(5)->LastCombatTurn);
         }},
        {"boss won", CombatContext::bossCombat, 20, true, true, {"OnEnergyChanged", "OnCurrenciesChanged"},
         [&] {
             EXPECT_EQ("killed", State().BossStatus);
             EXPECT_EQ(190000, State().CurrencyState->SoftCurrency);
         }},
        {"boss lost", CombatContext::bossCombat, 20, false, false, {"OnCurrenciesChanged"}, [&] { EXPECT_EQ("survived", State().BossStatus); }},
        {"raid battle", CombatContext::raidCombat, 20, true, true, {"OnEnergyChanged"}, [&] { EXPECT_EQ("notready", State().BossStatus); }},
    };
    for (const Case& c : cases) {
        LoadState([&](GameStateResponse& r) { r.playerAtTile = c.tile; });
        // Breaks the bank on purpose, so that its status after the win can only come from the
        // battle answer.
        State().BankState->SetOperationalStatus(OperationalStatus::Broken);
        auto answer = Answer<CombatResponse>("combat_win.json");
        answer.combatResult = c.won ? 1 : 0;
        // Removes the capos to show that the energy event depends on them and not on the kind of
        // battle.
        if (!c.withCapos) answer.capos.reset();
        Container().UpdateGameState(answer, c.context);
        EXPECT_EQ(c.expected, recorder.events) << c.name;
        // A pending boost is used up by every kind of battle, won or lost.
        EXPECT_FALSE(State().PendingCombatBoost) << c.name;
        EXPECT_FALSE(State().GetCapoState("capo_unknown")) << c.name;
        c.check();
    }
}

TEST_F(GameStateStore, EndOfRaidAppliesItsPartsAndLeavesRaidMode) {
    LoadState([](GameStateResponse& r) { r.inRaid = true; });
    // The last two arguments are the extra laps and the tricksters. They only pass through to the
    // report, which reads success, two rewards, 2 laps, 1 trickster.
    Container().UpdateGameState(Answer<EndRaidData>("end_raid.json"), 2, 1);
    EXPECT_EQ((Events{"OnCurrenciesChanged", "OnEnergyChanged", "OnCurrenciesChanged"}), recorder.events);
    EXPECT_FALSE(State().InRaidMode);
    EXPECT_EQ(2, State().GetCapoState("capo_mae_whisper")->Shards);
    EXPECT_EQ(1, State().GetCapoState("capo_vinnie_knuckles")->Energy);
    // The total after the last wallet event, so this is the amount the player is left with.
    EXPECT_EQ(191250, State().CurrencyState->SoftCurrency);
    EXPECT_EQ((Events{"RaidFinished true 2 2 1"}), analytics.calls);
}

// ---------------------------------------------------------------- patches and rewards

TEST_F(GameStateStore, PatchOperationsRaiseOnlyTheirEvents) {
    LoadState();
    // A copy by value; a reference would follow the state and make the comparison at the end
    // meaningless.
    const auto wallet = *State().CurrencyState;
    struct Case {
        const char* name;
        std::function<void()> apply;
        Events expected;
    };
    auto capo = [](const char* id, int32_t level, int32_t energy) {
        auto c = std::make_shared<CapoState>();
        c->CapoID = id;
        c->Level = level;
        c->Energy = energy;
        return c;
    };
    BankState bank = *State().BankState;
    CombatBoostData boost;
    boost.stat = "hp";
    boost.amount = 10;
    // The cases run on one state without a reload, and the checks after the loop look at their
    // combined effect. Two rows are easy to misread: a null wallet still raises the currency
    // event, and an energy update for a capo that is not owned raises its event but adds no capo.
    const Case cases[] = {
        {"server time", [&] { Container().UpdateServerTime(std::string("2024-05-14T10:00:00Z")); }, {}},
        {"bank quietly", [&] { Container().UpdateBankState(&bank, false); }, {}},
        {"bank", [&] { Container().UpdateBankState(&bank, true); }, {"OnBankStateChanged"}},
        {"no bank", [&] { Container().UpdateBankState(nullptr, true); }, {}},
        {"no wallet", [&] { Container().UpdateCurrencyState(nullptr); }, {"OnCurrenciesChanged"}},
        {"no tasks", [&] { Container().UpdateBoardTasksState(nullptr); }, {}},
        {"boost", [&] { Container().UpdateCombatBoost(&boost); }, {}},
        {"no capos", [&] { Container().UpdateCapoState(std::nullopt); }, {}},
        {"capos", [&] { Container().UpdateCapoState(std::vector<Ref<CapoState>>{capo("capo_rosa_blade", 7, 4), capo("capo_03", 2, 4)}); }, {}},
        {"no energies", [&] { Container().UpdateEnergy(std::nullopt); }, {}},
        {"energy of a foreign capo", [&] { Container().UpdateEnergy(std::vector<Ref<CapoState>>{capo("capo_29", 1, 9)}); }, {"OnEnergyChanged"}},
        {"capo energy", [&] { Container().UpdateCapoEnergy("capo_otto_chain", 1); }, {"OnEnergyChanged"}},
    };
    for (const Case& c : cases) {
        recorder.events.clear();
        c.apply();
        EXPECT_EQ(c.expected, recorder.events) << c.name;
    }
    EXPECT_EQ(wallet.SoftCurrency, State().CurrencyState->SoftCurrency);
    EXPECT_EQ(DateFromUtc(At("2024-05-14T10:00:00Z")), State().ServerTime);
    EXPECT_EQ("hp", State().PendingCombatBoost->stat);
    EXPECT_EQ(10, State().PendingCombatBoost->amount);
    EXPECT_EQ(7, State().GetCapoState("capo_rosa_blade")->Level);
    ASSERT_TRUE(State().GetCapoState("capo_03"));
    // A capo that the state lacked is appended at the end, and its stats are computed from the
    // configuration, as the next check shows.
    EXPECT_EQ(State().CapoStates->back(), State().GetCapoState("capo_03"));
    EXPECT_GT(State().GetCapoState("capo_03")->MaxHP, 0);
    EXPECT_FALSE(State().GetCapoState("capo_29"));
    EXPECT_EQ(1, State().GetCapoState("capo_otto_chain")->Energy);

    // A pending boost is made when there is none.
    State().PendingCombatBoost = nullptr;
    Container().UpdateCombatBoost(&boost);
    ASSERT_TRUE(State().PendingCombatBoost);
    EXPECT_EQ("hp", State().PendingCombatBoost->stat);
}

TEST_F(GameStateStore, RewardsByType) {
    struct Case {
        const char* name;
        Ref<RewardData> reward;
        // These are differences from the values before the reward, not totals.
        int32_t sc, hc, dice;
        size_t walletEvents;
        std::vector<std::string> addedCards;
        Events premium;
        int32_t rosaShards;  // capo_rosa_blade, level 6, 22 shards
    };
    // The type is matched by exact lower-case name or by number: "2" means dice, while "Dice",
    // "99" and "-1" count as currency. Fractions are cut toward zero: 2.9 gives 2, -3.9 gives -3.
    // Shards stop at what the capo can still use, 75 + 100 + 150 + 200 = 525. A currency reward
    // raises its event even when the sub-type is unknown and no amount changes.
    const Case cases[] = {
        {"chest", Reward("chest", "chest_5", 1), 0, 0, 0, 0, {}, {}, 22},
        {"deck slot", Reward("deckSlot", "1", 1), 0, 0, 0, 0, {}, {}, 22},
        {"capitalised dice is currency", Reward("Dice", "", 5), 0, 0, 0, 1, {}, {}, 22},
        {"dice truncated", Reward("dice", "", 2.9f), 0, 0, 2, 0, {}, {}, 22},
        {"type by number", Reward("2", "", 3), 0, 0, 3, 0, {}, {}, 22},
        {"soft currency", Reward("currency", "sc", 10.7f), 10, 0, 0, 1, {}, {}, 22},
        {"hard currency toward zero", Reward("currency", "hc", -3.9f), 0, -3, 0, 1, {}, {}, 22},
        {"no type is currency", Reward(std::nullopt, "sc", 4), 4, 0, 0, 1, {}, {}, 22},
        {"other currency", Reward("currency", "xp", 9), 0, 0, 0, 1, {}, {}, 22},
        {"card", Reward("card", "card_09", 1), 0, 0, 0, 0, {"card_09"}, {}, 22},
        {"event premium", Reward("eventPremium", "solo_template_a", 1), 0, 0, 0, 0, {}, {"solo_template_a"}, 22},
        {"shards rounded down", Reward("shard", "capo_rosa_blade", 2.9f), 0, 0, 0, 0, {}, {}, 24},
        {"less than a shard", Reward("shard", "capo_rosa_blade", 0.5f), 0, 0, 0, 0, {}, {}, 22},
        {"shards up to the level's limit", Reward("shard", "capo_rosa_blade", 1000), 0, 0, 0, 0, {}, {}, 75 + 100 + 150 + 200},
        {"a number that is no member is currency", Reward("99", "sc", 7), 7, 0, 0, 1, {}, {}, 22},
        {"a negative number is currency", Reward("-1", "sc", 7), 7, 0, 0, 1, {}, {}, 22},
        {"shards for no capo add none", Reward("shard", std::nullopt, 3), 0, 0, 0, 0, {}, {}, 22},
        {"shards for an empty id add none", Reward("shard", "", 3), 0, 0, 0, 0, {}, {}, 22},
    };
    for (const Case& c : cases) {
        LoadState();
        // LoadState does not clear this list, so without this line a premium from one case would
        // show up in the next.
        liveEvents.activated.clear();
        const CurrencyState before = *State().CurrencyState;
        const auto cards = *State().DeckState->Cards;
        const int32_t dice = State().DiceAmount;
        Container().ApplyRewards(std::vector<Ref<RewardData>>{c.reward}, RewardDataSource::EventReward);

        EXPECT_EQ(c.sc, State().CurrencyState->SoftCurrency - before.SoftCurrency) << c.name;
        EXPECT_EQ(c.hc, State().CurrencyState->HardCurrency - before.HardCurrency) << c.name;
        EXPECT_EQ(c.dice, State().DiceAmount - dice) << c.name;
        // Builds a list of walletEvents copies of the same name, so 0 means that no event at all
        // may be raised.
        EXPECT_EQ(Events(c.walletEvents, "OnCurrenciesChanged"), recorder.events) << c.name;
        std::vector<std::string> expectedCards = cards;
        expectedCards.insert(expectedCards.end(), c.addedCards.begin(), c.addedCards.end());
        EXPECT_EQ(expectedCards, *State().DeckState->Cards) << c.name;
        EXPECT_EQ(c.premium, liveEvents.activated) << c.name;
        EXPECT_EQ(c.rosaShards, State().GetCapoState("capo_rosa_blade")->Shards) << c.name;
        // None of the rows may add a capo, in particular not the shard rewards with an absent or
        // empty id.
        EXPECT_EQ(10u, State().CapoStates->size()) << c.name;
    }

    // A shard of a capo not owned makes it, told with the given source; empty lists change nothing.
    LoadState();
    Container().ApplyRewards(std::vector<Ref<RewardData>>{Reward("shard", "capo_09", 1)}, RewardDataSource::EventReward);
    ASSERT_TRUE(State().GetCapoState("capo_09"));
    // The single shard is used to unlock the capo, so none is left; the pub test follows the same
    // rule, with 3 shards leaving 2.
    EXPECT_EQ(0, State().GetCapoState("capo_09")->Shards);
    EXPECT_EQ((std::vector<RewardDataSource>{RewardDataSource::EventReward}), presenter.sources);
    Container().ApplyRewards(std::nullopt, RewardDataSource::AdReward);
    Container().ApplyRewards(std::vector<Ref<RewardData>>{}, RewardDataSource::AdReward);
    EXPECT_TRUE(recorder.events.empty());
}

// ---------------------------------------------------------------- local steps

TEST_F(GameStateStore, FreeDiceStepClampsToTheRefillMaximum) {
    LoadState();  // the maximum is 50
    struct Case {
        int32_t dice, amount;
        bool clamped;
        int32_t expected;
    };
    // With the clamp the sum is kept between 0 and 50: 48 + 5 gives 50 and 1 - 3 gives 0. A count
    // already above the maximum is pulled down, so 60 + 2 also ends at 50. Without the clamp the
    // plain sums 53 and -2 stand.
    const Case cases[] = {{45, 5, true, 50}, {48, 5, true, 50}, {48, 5, false, 53}, {1, -3, true, 0}, {60, 2, true, 50}, {1, -3, false, -2}};
    for (const Case& c : cases) {
        State().DiceAmount = c.dice;
        recorder.events.clear();
        service->AddDices(c.amount, c.clamped);
        EXPECT_EQ(c.expected, State().DiceAmount) << c.dice << "+" << c.amount;
        EXPECT_EQ((Events{"OnGameStateChanged"}), recorder.events);
    }
}

TEST_F(GameStateStore, EnergyStepCapsByLevelAndWritesTheNextPointTime) {
    // Needs a package of its own because the energy caps are changed, here and again near the end
    // of the test.
    auto package = LoadOwnPackage();
    package->game->CapoEnergyCaps = std::vector<int32_t>{3, 4, 5};
    package->game->CapoEnergyRecoveryTimeMins = 20;
    LoadState();
    const auto capo = State().GetCapoState("capo_rosa_blade");
    struct Case {
        int32_t level, energy, amount, expected;
        const char* next;
    };
    // The caps by level are 3, 4 and 5. Level 3 with 4 + 1 reaches 5 and is full, so no next time
    // is written; 2 + 1 is below the cap and gets one. Level 9 uses the last cap, so 4 + 3 is cut
    // to 5. Level 0 uses the first cap, so 2 + 1 = 3 is already full.
    const Case cases[] = {
        {3, 4, 1, 5, ""},
        {3, 2, 1, 3, "2024-05-14T10:00:05.1234567Z"},  // now + 20 min + 5 s
        {9, 4, 3, 5, ""},                              // past the table: the last cap
        {9, 3, 1, 4, "2024-05-14T10:00:05.1234567Z"},
        {0, 2, 1, 3, ""},                              // below level 1: the first cap
    };
    for (const Case& c : cases) {
        capo->Level = c.level;
        capo->Energy = c.energy;
        recorder.events.clear();
        service->RefillEnergy("capo_rosa_blade", c.amount);
        EXPECT_EQ(c.expected, capo->Energy) << c.level << "/" << c.energy;
        EXPECT_EQ(c.next, capo->NextEnergyAtStr) << c.level << "/" << c.energy;
        EXPECT_EQ((Events{"OnEnergyChanged"}), recorder.events);
    }

    // The time follows the clock.
    Engine::Clock::Advance(std::chrono::minutes(90));
    capo->Level = 3;
    capo->Energy = 0;
    service->RefillEnergy("capo_rosa_blade", 1);
    EXPECT_EQ("2024-05-14T11:30:05.1234567Z", capo->NextEnergyAtStr);

    // Not owned: nothing at all. No caps: nothing, with an error.
    recorder.events.clear();
    service->RefillEnergy("capo_29", 1);
    EXPECT_TRUE(recorder.events.empty());
    package->game->CapoEnergyCaps = std::vector<int32_t>{};
    Engine::ScopedLogCapture logs;
    service->RefillEnergy("capo_rosa_blade", 1);
    // Still the 1 point from the refill above: without a cap table nothing is added and no event
    // is raised.
    EXPECT_EQ(1, capo->Energy);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Error));
}

TEST_F(GameStateStore, BankSegmentStepWritesTheNextFillTime) {
    LoadState();  // bank_04 level 3: 4 segments, 90 minutes each
    const auto bankConfig = configs->GetBankConfig("bank_04");
    // A reference to the state's own bank, so the step changes what the rest of the game sees.
    BankState& bank = *State().BankState;

    bank.SegmentsFull = 1;
    bank.SegmentsBroken = 1;
    service->FillSegmentToBank(&bank, bankConfig.get());
    // 2 full and 1 broken of 4 leave one segment to fill, so a next time is written. The second
    // step fills it and the time is cleared.
    EXPECT_EQ(2, bank.SegmentsFull);
    EXPECT_EQ("2024-05-14T11:10:02.1234567Z", bank.FillSegmentAtStr);  // now + 90 min + 2 s

    service->FillSegmentToBank(&bank, bankConfig.get());
    EXPECT_EQ(3, bank.SegmentsFull);
    EXPECT_EQ("", bank.FillSegmentAtStr);  // 4 - 3 full - 1 broken: none due
    EXPECT_EQ((Events{"OnBankStateChanged", "OnBankStateChanged"}), recorder.events);
}

// ---------------------------------------------------------------- the service

TEST_F(GameStateStore, EachInitialisationMakesANewEmptyContainer) {
    LoadState();
    GameStateContainer* first = service->Container();
    Events order;
    // Three handlers, because the order of calls is part of what is tested: they must run in the
    // order in which they were added.
    first->OnGameStateChanged.Add([&] { order.push_back("first"); });
    first->OnGameStateChanged.Add([&] { order.push_back("second"); });
    first->OnGameStateChanged.Add([&] { order.push_back("third"); });
    service->SetDirty();
    EXPECT_EQ((Events{"first", "second", "third"}), order);

    int ready = 0;
    service->InitializeService([&] { ++ready; });
    EXPECT_EQ(1, ready);
    EXPECT_TRUE(service->IsReady());
    // Stops here if the container is the same one, since the checks below would then say nothing
    // about a new state.
    ASSERT_NE(first, service->Container());
    EXPECT_EQ(0, State().CurrentTurn);
    EXPECT_FALSE(State().CurrencyState);
    EXPECT_FALSE(State().InFTUE);
    EXPECT_TRUE(service->Container()->CachedBoardId.empty());

    order.clear();
    service->Container()->OnGameStateChanged.Add([&] { order.push_back("new"); });
    service->SetDirty();
    service->DEBUG_ForceOnGameStateChangeEvent();
    // Both calls raise the event on the current container, so "new" appears twice. Code that
    // subscribed before a soft reset has to subscribe again.
    EXPECT_EQ((Events{"new", "new"}), order);  // the earlier container's handlers stay with it
}

TEST_F(GameStateStore, ServiceOperationsOnTheState) {
    LoadState();
    ASSERT_TRUE(State().HasRaidResults());
    service->DisposeRaidResults();
    EXPECT_FALSE(State().RaidResults);

    EXPECT_EQ(Engine::SceneManager::DontDestroyOnLoadScene(), service->GetGameObject()->GetScene());

    // The tutorial flag reaches the configuration store's choice of settings.
    FakeTutorialConfigs tutorial;
    // No state source is plugged in here or in the fixture, so the flag can reach the
    // configuration store only through the service itself.
    configs->SetFTUEConfigSource(&tutorial);
    EXPECT_EQ("2.14.3", configs->GetGameConfig()->Version);
    State().InFTUE = true;
    EXPECT_TRUE(service->InFTUE());
    EXPECT_EQ("ftue-settings", configs->GetGameConfig()->Version);
    // The store was given the address of a local object, so it is unplugged before that object
    // goes out of scope.
    configs->SetFTUEConfigSource(nullptr);
}

// A plain test without the fixture, because the fixture's SetUp already initialises the service.
TEST(GameStateServiceStart, BeforeInitialisationThereIsNoState) {
    Engine::Player player;
    GameStateService* service = GameStateService::Instance();
    EXPECT_FALSE(service->IsReady());
    EXPECT_EQ(nullptr, service->Container());
    EXPECT_EQ(nullptr, service->GameState());
    EXPECT_FALSE(service->InFTUE());
    // This call and the two after it must do nothing while there is no container; the test passes
    // if none of them reads through the null pointer.
    service->SetDirty();
    service->DisposeRaidResults();
    service->RefillEnergy("capo_01", 1);
    EXPECT_TRUE(GameStateService::IsAlive());
}

TEST_F(GameStateStore, SocialModeSendsTheSocialIdentityOnce) {
    LoadState();
    FakeSignIn signIn;
    FakeProfileUpdater updater;
    service->SetSocialProfileSource(&signIn);
    service->SetPlayerProfileUpdater(&updater);

    // Already social with a picture: nothing is asked.
    service->SwitchToSocialMode();
    // The profile source is not asked when the profile is already social and has a picture, so
    // switching twice costs no extra request.
    EXPECT_EQ(0, signIn.asked);

    // No social identity: nothing is sent.
    State().PlayerProfile->pictureUri = "";
    service->SwitchToSocialMode();
    EXPECT_EQ(1, signIn.asked);
    EXPECT_TRUE(updater.sent.empty());

    signIn.profile = SocialProfile{"Dario F.", "https://pics.example.invalid/u/1"};
    // The profile now lacks both the picture and the social flag; the request that is sent must
    // fill in both.
    State().PlayerProfile->displaySocialData = false;
    service->SwitchToSocialMode();
    ASSERT_EQ(1u, updater.sent.size());
    const PlayerProfile& sent = updater.sent[0];
    EXPECT_TRUE(sent.displaySocialData);
    EXPECT_EQ("Dario F.", sent.socialName);
    EXPECT_EQ("https://pics.example.invalid/u/1", sent.pictureUri);
    // Fields that have nothing to do with the social identity are taken from the current profile,
    // so the update does not wipe the avatar or the titles.
    EXPECT_EQ("capo_02", sent.avatar);
    EXPECT_EQ("Title3_24", sent.title3);
    EXPECT_EQ("", State().PlayerProfile->pictureUri);  // the state changes with the answer, not before

    Engine::ScopedLogCapture logs;
    auto answered = std::make_shared<PlayerProfile>(sent);
    // Runs the completion that the fake kept back, which stands for the server's answer arriving
    // later.
    updater.pending(answered);
    EXPECT_TRUE(logs.Sink().Contains("[FB img] Player profile updated: Dario F. https://pics.example.invalid/u/1"));

    // Both fakes are locals whose addresses the service holds, so they are unplugged before the
    // test returns.
    service->SetSocialProfileSource(nullptr);
    service->SetPlayerProfileUpdater(nullptr);
}
