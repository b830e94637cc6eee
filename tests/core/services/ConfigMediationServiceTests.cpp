// The configuration store: loading through the facade, look-ups by id and kind, tutorial diversions.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/SceneManager.h"
#include "platform/json/Json.h"
#include "src/core/rules/UpgradeCost.h"
#include "src/core/services/ConfigMediationService.h"
#include "tests/core/support/CoreTestSupport.h"

using namespace DV::Model;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::IConfigLoader;
using DV::ServerMediation::IFTUEConfigSource;
using DV::ServerMediation::IFTUEStateSource;

namespace {

// Parses JSON text into a new package. The check is EXPECT rather than ASSERT because ASSERT needs
// a function that returns void; a parse failure therefore marks the test as failed, prints the
// reader's message and still hands back a non-null package, so callers need no null check.
Ref<ConfigsResponse> ReadPackage(std::string_view text) {
    auto package = std::make_shared<ConfigsResponse>();
    std::string error;
    EXPECT_TRUE(Engine::Json::Read(text, *package, &error)) << error;
    return package;
}

// Reads and parses the whole fixture on each call. The suite calls it once and shares the result
// through s_Full.
Ref<ConfigsResponse> FullPackage() { return ReadPackage(CoreTestSupport::ReadFixture("configs.json")); }

using FakeConfigLoader = CoreTestSupport::QueuedConfigLoader;

// The tutorial service with its authored records; tile and combat tile ids begin with "ftue".
class FakeTutorial : public IFTUEConfigSource {
public:
    // Gives each kind without a list exactly one record, so a look-up such as "ftue_deck_x" that
    // returns "ftue_deck" shows that the rest of the id was ignored. Tiles and combat tiles are
    // lists searched by id, so for them a tutorial id can also miss.
    FakeTutorial() {
        game = std::make_shared<GameConfig>();
        game->Version = "ftue-settings";
        board = std::make_shared<BoardConfig>();
        board->BoardID = "ftue_board";
        // The order matters: a look-up by index goes through this list, so index 2 of the tutorial
        // board must give "ftue_tile_02". Every id here has a record in the tiles list built
        // below.
        board->TileIDs = std::vector<std::string>{"ftue_tile_00", "ftue_tile_01", "ftue_tile_02"};
        // Names the second combat tile created below. The gate look-up goes from the board to this
        // id and then to the record, so the two texts must stay equal.
        board->GateId = "ftue_combat_gate";
        for (const char* id : {"ftue_tile_00", "ftue_tile_01", "ftue_tile_02"}) {
            tiles.push_back(std::make_shared<BoardTileConfig>());
            tiles.back()->ID = id;
        }
        for (const char* id : {"ftue_combat_01", "ftue_combat_gate"}) {
            combatTiles.push_back(std::make_shared<CombatTileConfig>());
            combatTiles.back()->ID = id;
        }
        deck = std::make_shared<DeckConfig>();
        deck->ID = "ftue_deck";
        house = std::make_shared<HouseConfig>();
        house->ID = "ftue_house";
        business = std::make_shared<BusinessConfig>();
        business->ID = "ftue_business";
        tasks = std::make_shared<BoardTaskConfig>();
        tasks->ID = "ftue_tasks";
        pack = std::make_shared<GachaPackConfig>();
        pack->ID = "ftue_pack";
        chest = std::make_shared<ChestConfig>();
        chest->ChestID = "ftue_chest";
    }

    bool IsReady() const override { return ready; }
    Ref<GameConfig> GetGameConfig() const override { return game; }
    Ref<BoardConfig> GetBoardConfig() const override { return board; }
    Ref<DeckConfig> GetDeckConfig() const override { return deck; }
    Ref<HouseConfig> GetHouseConfig() const override { return house; }
    Ref<BusinessConfig> GetBusinessConfig() const override { return business; }
    Ref<BoardTaskConfig> GetBoardTaskConfig() const override { return tasks; }
    Ref<GachaPackConfig> GetGachaPackConfig() const override { return pack; }
    Ref<ChestConfig> GetChestConfig() const override { return chest; }
    // Gives null for an unknown id, which the "tile tutorial miss" case relies on with
    // "ftue_tile_99".
    Ref<BoardTileConfig> GetBoardTileConfig(std::string_view id) const override { return First(tiles, &BoardTileConfig::ID, id); }
    Ref<CombatTileConfig> GetCombatTileConfig(std::string_view id) const override {
        return First(combatTiles, &CombatTileConfig::ID, id);
    }

    // Linear search shared by both tile kinds: the pointer to member says which text field holds
    // the id. The first match wins and no match gives null. Records are dereferenced without a
    // check, so the lists must not contain null entries; the constructor fills them with real
    // objects.
    template <class T>
    static Ref<T> First(const std::vector<Ref<T>>& list, Text T::*field, std::string_view id) {
        for (const auto& record : list) {
            if (TextEquals((*record).*field, id)) return record;
        }
        return nullptr;
    }

    // Tests set this to false to make the tutorial present but not ready, in which case the store
    // must use the package's global settings.
    bool ready = true;
    Ref<GameConfig> game;
    Ref<BoardConfig> board;
    std::vector<Ref<BoardTileConfig>> tiles;
    std::vector<Ref<CombatTileConfig>> combatTiles;
    Ref<DeckConfig> deck;
    Ref<HouseConfig> house;
    Ref<BusinessConfig> business;
    Ref<BoardTaskConfig> tasks;
    Ref<GachaPackConfig> pack;
    Ref<ChestConfig> chest;
};

// The player state's tutorial flag.
class FakeTutorialState : public IFTUEStateSource {
public:
    // Counts every question, so a test can prove that the store did not ask at all, not merely
    // that the answer made no difference.
    bool InFTUE() const override {
        ++asked;
        return inFTUE;
    }
    bool inFTUE = false;
    // Mutable because the interface's InFTUE is const and still has to count.
    mutable int asked = 0;
};

// Gives each test its own engine player, a queued loader and tutorial fakes that stay unplugged
// until a test asks for them. The player is declared before the fakes, so it is constructed first
// and destroyed last.
class ConfigStore : public ::testing::Test {
protected:
    // The parsed fixture is shared by the whole suite, so a test must not change its records. A
    // test that needs other values copies the package and the record first, as the capo price test
    // does.
    static void SetUpTestSuite() { s_Full = FullPackage(); }
    static void TearDownTestSuite() { s_Full.reset(); }

    // Runs after the members are constructed, so the engine player already exists when the
    // singleton is fetched. The loader is plugged in before any test body runs, because a load
    // without one logs an error and does not complete.
    void SetUp() override {
        store = ConfigMediationService::Instance();
        store->SetConfigLoader(&loader);
    }

    // Initialises the store and loads `package` through the facade, as the start-up chain does.
    void Load(Ref<ConfigsResponse> package) {
        // The load starts from inside the ready callback, so the request is already queued in the
        // loader when InitializeService returns. The null argument means that nobody waits for the
        // completion.
        store->InitializeService([this] { store->LoadConfigs(nullptr); });
        // Must follow the request, since it answers a pending one. When it returns the package is
        // in place and look-ups can begin. Calling Load a second time in a test initialises the
        // store again and replaces the package.
        loader.Answer(std::move(package));
    }
    // Plugs both halves: the first source supplies the tutorial's records, the second says whether
    // the player is in the tutorial. The global settings switch over only when both are present.
    void PlugTutorial() {
        store->SetFTUEConfigSource(&tutorial);
        store->SetFTUEStateSource(&state);
    }

    static inline Ref<ConfigsResponse> s_Full;
    Engine::Player player;
    FakeConfigLoader loader;
    FakeTutorial tutorial;
    FakeTutorialState state;
    ConfigMediationService* store = nullptr;
};

// Turns a look-up result into text so that a table can compare everything as strings. "null" means
// no record came back and "<no id>" means a record without an id, so the two failures read
// differently.
std::string IdOrNull(const Text& id, bool present) { return present ? id.value_or("<no id>") : "null"; }
// The record is tested for null before its field is read, so a miss is passed on as an empty text
// with present set to false.
template <class T>
std::string Id(const Ref<T>& record, Text T::*field) { return IdOrNull(record ? (*record).*field : Text{}, record != nullptr); }

}  // namespace

// Being ready and having a package are separate states: initialising alone makes the store ready,
// asks the loader for nothing and leaves HasPackage false.
TEST_F(ConfigStore, InitializeIsReadyWithoutAPackage) {
    Engine::ScopedLogCapture logs;
    int ready = 0;
    EXPECT_FALSE(store->IsReady());
    store->InitializeService([&] { ++ready; });
    EXPECT_TRUE(store->IsReady());
    EXPECT_EQ(1, ready);
    EXPECT_TRUE(logs.Sink().Contains("InitializeService: ConfigMediationService"));
    EXPECT_FALSE(store->HasPackage());
    // An empty queue proves that InitializeService does not start a load by itself; the start-up
    // chain does that in its callback.
    EXPECT_TRUE(loader.pending.empty());

    // Before any package, look-ups and members give nothing and say why.
    logs.Sink().Clear();
    // Two look-ups and two member reads follow, and each must log exactly one error, which gives
    // the count of 4 below.
    EXPECT_EQ(nullptr, store->GetBoardConfig("board_01"));
    EXPECT_EQ(nullptr, store->GetGameConfig());
    EXPECT_FALSE(store->CapoConfig().has_value());
    EXPECT_EQ(nullptr, store->DailyOfferConfig());
    EXPECT_EQ(4u, logs.Sink().Count(Engine::LogLevel::Error));

    // Called again (a soft reset) without a callback.
    store->InitializeService(nullptr);
    EXPECT_TRUE(store->IsReady());
}

// The singleton lives on a game object that carries the class name and sits in the scene that is
// kept across scene loads, so a scene change does not remove the loaded configuration.
TEST_F(ConfigStore, IsAKeptSceneSingleton) {
    EXPECT_EQ(store, ConfigMediationService::Instance());
    EXPECT_EQ("ConfigMediationService", store->GetGameObject()->GetName());
    EXPECT_EQ(Engine::SceneManager::DontDestroyOnLoadScene(), store->GetGameObject()->GetScene());
    EXPECT_TRUE(ConfigMediationService::IsAlive());
}

TEST_F(ConfigStore, LoadsThroughTheFacade) {
    store->InitializeService(nullptr);
    int done = 0;
    // The request is only queued here. Until the loader answers, there must be no package and no
    // completion, which the checks before the answer pin down.
    store->LoadConfigs([&] { ++done; });
    ASSERT_EQ(1u, loader.pending.size());
    EXPECT_FALSE(store->HasPackage());
    EXPECT_EQ(0, done);

    loader.Answer(s_Full);
    EXPECT_TRUE(store->HasPackage());
    EXPECT_EQ(1, done);
    // The sizes belong to configs.json; changing the fixture means changing these numbers.
    EXPECT_EQ(12u, store->BoardConfig()->size());
    EXPECT_EQ(30u, store->CapoConfig()->size());
    EXPECT_EQ(2630u, store->TranslationConfig()->size());
    // Comparing two Refs compares addresses, so this and the next two checks prove that the same
    // objects are handed out, not equal copies.
    EXPECT_EQ(s_Full->game, store->GetGameConfig());
    EXPECT_EQ(s_Full->ftue, store->FTUEConfig());
    EXPECT_EQ(s_Full->shardRoster, store->ShardRosterConfig());
    // Records handed out are the package's own objects.
    EXPECT_EQ((*s_Full->board)[4], store->GetBoardConfig("board_05"));
}

// A soft reset loads again: the new package replaces the old one entirely; records held from the old one
// stay valid for their holders.
TEST_F(ConfigStore, AReloadReplacesThePackage) {
    Load(s_Full);
    // Holds a reference of its own to a record of the first package. That keeps the record alive
    // after the store lets the package go, as the last two checks of this test confirm.
    const auto oldBoard = store->GetBoardConfig("board_01");
    ASSERT_TRUE(oldBoard);

    int done = 0;
    store->LoadConfigs([&] { ++done; });
    // A small package that shares no ids with the fixture and has no translations, so anything
    // left over from the old package would show. The JSON key "level" is read into StageID.
    loader.Answer(ReadPackage(R"({"game": {"version": "3.0.0"}, "board": [{"id": "board_20", "level": 20}],
                                 "capo": [{"id": "capo_99"}]})"));
    EXPECT_EQ(1, done);
    EXPECT_EQ("3.0.0", store->GetGameConfig()->Version.value_or(""));
    EXPECT_EQ(nullptr, store->GetBoardConfig("board_01"));
    EXPECT_EQ(20, store->GetBoardConfig("board_20")->StageID);
    EXPECT_EQ(nullptr, store->GetCapoConfig("capo_01"));
    EXPECT_TRUE(store->GetCapoConfig("capo_99"));
    EXPECT_EQ(1u, store->BoardConfig()->size());
    // A member that the new package lacks becomes an empty optional; the 2630 entries of the old
    // package must not shine through.
    EXPECT_FALSE(store->TranslationConfig().has_value());
    EXPECT_EQ("board_01", oldBoard->BoardID.value_or(""));
    EXPECT_EQ(40, oldBoard->TileCount());
}

// Each completion runs once: of two overlapping loads, the later completion runs on the first answer and
// the second answer only replaces the package. A completion may start the next load.
TEST_F(ConfigStore, CompletionsRunOnce) {
    store->InitializeService(nullptr);
    std::vector<std::string> calls;
    // This completion does not run at all: the next request's completion takes its place before an
    // answer arrives, so "first" appears in none of the expected lists.
    store->LoadConfigs([&] { calls.push_back("first"); });
    store->LoadConfigs([&] { calls.push_back("second"); });
    ASSERT_EQ(2u, loader.pending.size());

    loader.Answer(ReadPackage(R"({"game": {"version": "a"}})"));
    EXPECT_EQ((std::vector<std::string>{"second"}), calls);
    loader.Answer(ReadPackage(R"({"game": {"version": "b"}})"));
    EXPECT_EQ((std::vector<std::string>{"second"}), calls);
    EXPECT_EQ("b", store->GetGameConfig()->Version.value_or(""));

    // The inner request is made while the outer completion is still running. The store must have
    // let go of the outer completion before calling it; clearing it afterwards would throw away
    // "after reset".
    store->LoadConfigs([&] {
        calls.push_back("reset");
        store->LoadConfigs([&] { calls.push_back("after reset"); });
    });
    loader.Answer(ReadPackage(R"({"game": {"version": "c"}})"));
    // The answered request has left the queue and the nested one has joined it, so exactly one is
    // pending.
    ASSERT_EQ(1u, loader.pending.size());
    loader.Answer(ReadPackage(R"({"game": {"version": "d"}})"));
    EXPECT_EQ((std::vector<std::string>{"second", "reset", "after reset"}), calls);
    EXPECT_EQ("d", store->GetGameConfig()->Version.value_or(""));
}

// An answer whose body could not be read arrives as no package: the store keeps that, says so, and the
// start-up chain still goes on (it can tell by HasPackage).
TEST_F(ConfigStore, AnUnreadableAnswerLeavesNoPackage) {
    // Starts with a full package, so that HasPackage being false later proves the old package was
    // dropped rather than kept as a fallback.
    Load(s_Full);
    Engine::ScopedLogCapture logs;
    int done = 0;
    store->LoadConfigs([&] { ++done; });
    loader.Answer(nullptr);
    EXPECT_EQ(1, done);
    EXPECT_FALSE(store->HasPackage());
    // Counted before the look-up below, because a look-up without a package logs an error of its
    // own.
    EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Error));
    EXPECT_EQ(nullptr, store->GetBoardConfig("board_01"));
}

// Without a loader the request is refused with one error and the completion is not called, so a
// chain waiting for it stops here. This differs from an unreadable answer, where the completion
// does run.
TEST_F(ConfigStore, LoadingNeedsAFacade) {
    store->SetConfigLoader(nullptr);
    Engine::ScopedLogCapture logs;
    int done = 0;
    store->LoadConfigs([&] { ++done; });
    EXPECT_EQ(0, done);
    EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Error));
}

// The pending request outlives the store. When its answer comes, the callback must notice that the
// store is gone and neither touch it nor run the completion, which would fail the test.
TEST_F(ConfigStore, AnAnswerAfterTheStoreIsGoneIsDropped) {
    store->InitializeService(nullptr);
    store->LoadConfigs([] { FAIL() << "completion of a destroyed store"; });
    // Destroys the object at once instead of at the end of a frame, so the store is already gone
    // when the loader answers.
    Engine::Object::DestroyImmediate(store->GetGameObject());
    EXPECT_FALSE(ConfigMediationService::IsAlive());
    loader.Answer(s_Full);
}

// Every look-up by id on the full package, with the tutorial plugged in: hits, misses, and the ids that
// go to the tutorial instead of the package.
TEST_F(ConfigStore, LooksUpByIdWithTutorialDiversions) {
    Load(s_Full);
    PlugTutorial();
    // Started after the load, so the final count of zero errors covers the look-ups alone.
    Engine::ScopedLogCapture logs;

    // The look-up is a function, so it runs inside the loop and a failure is reported under its
    // own label.
    struct Case { const char* lookup; std::function<std::string()> run; const char* expected; };
    // An id beginning with lower-case "ftue" goes to the tutorial whatever follows: "ftue_tasks_7"
    // gives "ftue_tasks". The prefix further along ("board_ftue") or in capitals ("FTUE_board")
    // stays with the package and misses. An explicit flag beats the prefix both ways: true diverts
    // "board_05", false keeps "ftue_board" in the package. Bank, capo, card and skill ids are not
    // diverted.
    const Case cases[] = {
        {"board", [&] { return Id(store->GetBoardConfig("board_05"), &BoardConfig::BoardID); }, "board_05"},
        {"board miss", [&] { return Id(store->GetBoardConfig("board_99"), &BoardConfig::BoardID); }, "null"},
        {"board tutorial", [&] { return Id(store->GetBoardConfig("ftue_anything"), &BoardConfig::BoardID); }, "ftue_board"},
        {"board bare prefix", [&] { return Id(store->GetBoardConfig("ftue"), &BoardConfig::BoardID); }, "ftue_board"},
        {"board ftue later", [&] { return Id(store->GetBoardConfig("board_ftue"), &BoardConfig::BoardID); }, "null"},
        {"board other case", [&] { return Id(store->GetBoardConfig("FTUE_board"), &BoardConfig::BoardID); }, "null"},
        {"board isFTUE", [&] { return Id(store->GetBoardConfig("board_05", true), &BoardConfig::BoardID); }, "ftue_board"},
        {"board not isFTUE", [&] { return Id(store->GetBoardConfig("ftue_board", false), &BoardConfig::BoardID); }, "null"},
        {"board not isFTUE hit", [&] { return Id(store->GetBoardConfig("board_02", false), &BoardConfig::BoardID); }, "board_02"},
        {"tile", [&] { return Id(store->GetBoardTileConfig("b02_tile_07"), &BoardTileConfig::ID); }, "b02_tile_07"},
        {"tile miss", [&] { return Id(store->GetBoardTileConfig("b02_tile_40"), &BoardTileConfig::ID); }, "null"},
        {"tile tutorial", [&] { return Id(store->GetBoardTileConfig("ftue_tile_01"), &BoardTileConfig::ID); }, "ftue_tile_01"},
        {"tile tutorial miss", [&] { return Id(store->GetBoardTileConfig("ftue_tile_99"), &BoardTileConfig::ID); }, "null"},
        {"tile by index", [&] { return Id(store->GetBoardTileConfig("board_04", 10), &BoardTileConfig::ID); }, "b04_tile_10"},
        {"tile by last index", [&] { return Id(store->GetBoardTileConfig("board_04", 39), &BoardTileConfig::ID); }, "b04_tile_39"},
        {"tile by index tutorial", [&] { return Id(store->GetBoardTileConfig("ftue_board", 2), &BoardTileConfig::ID); }, "ftue_tile_02"},
        {"tasks", [&] { return Id(store->GetTaskConfig("tasks_02"), &BoardTaskConfig::ID); }, "tasks_02"},
        {"tasks tutorial", [&] { return Id(store->GetTaskConfig("ftue_tasks_7"), &BoardTaskConfig::ID); }, "ftue_tasks"},
        {"deck", [&] { return Id(store->GetDeckConfig("deck_12"), &DeckConfig::ID); }, "deck_12"},
        {"deck tutorial", [&] { return Id(store->GetDeckConfig("ftue_deck_x"), &DeckConfig::ID); }, "ftue_deck"},
        {"pack", [&] { return Id(store->GetGachaPack("pack_raid_03_07"), &GachaPackConfig::ID); }, "pack_raid_03_07"},
        {"pack tutorial", [&] { return Id(store->GetGachaPack("ftue_pack_9"), &GachaPackConfig::ID); }, "ftue_pack"},
        {"chest", [&] { return Id(store->GetChestConfig("chest_2"), &ChestConfig::ChestID); }, "chest_2"},
        {"chest tutorial", [&] { return Id(store->GetChestConfig("ftue_chest"), &ChestConfig::ChestID); }, "ftue_chest"},
        {"combat tile", [&] { return Id(store->GetCombatTileConfig("combat_03_07"), &CombatTileConfig::ID); }, "combat_03_07"},
        {"combat tile tutorial", [&] { return Id(store->GetCombatTileConfig("ftue_combat_01"), &CombatTileConfig::ID); }, "ftue_combat_01"},
        {"combat tile tutorial miss", [&] { return Id(store->GetCombatTileConfig("ftue_combat_77"), &CombatTileConfig::ID); }, "null"},
        {"gate", [&] { return Id(store->GetGateCombatTileConfig("board_06"), &CombatTileConfig::ID); }, "combat_gate_06"},
        {"gate tutorial", [&] { return Id(store->GetGateCombatTileConfig("ftue_board"), &CombatTileConfig::ID); }, "ftue_combat_gate"},
        {"business", [&] { return Id(store->GetBusinessConfig("business_07"), &BusinessConfig::ID); }, "business_07"},
        {"business tutorial", [&] { return Id(store->GetBusinessConfig("ftue_biz"), &BusinessConfig::ID); }, "ftue_business"},
        {"house", [&] { return Id(store->GetHouseConfig("house_01"), &HouseConfig::ID); }, "house_01"},
        {"house tutorial", [&] { return Id(store->GetHouseConfig("ftue_house"), &HouseConfig::ID); }, "ftue_house"},
        {"bank", [&] { return Id(store->GetBankConfig("bank_03"), &BankConfig::ID); }, "bank_03"},
        {"bank tutorial id", [&] { return Id(store->GetBankConfig("ftue_bank"), &BankConfig::ID); }, "null"},
        {"capo", [&] { return Id(store->GetCapoConfig("capo_30"), &CapoConfig::CapoId); }, "capo_30"},
        {"capo tutorial id", [&] { return Id(store->GetCapoConfig("ftue_capo"), &CapoConfig::CapoId); }, "null"},
        {"card", [&] { return Id(store->GetCardConfig("trickster"), &CardConfig::ID); }, "trickster"},
        {"card tutorial id", [&] { return Id(store->GetCardConfig("ftue_card"), &CardConfig::ID); }, "null"},
        {"skill", [&] { return Id(store->GetSkillConfig("skill_weapon_15"), &SkillConfig::ID); }, "skill_weapon_15"},
        {"skill tutorial id", [&] { return Id(store->GetSkillConfig("ftue_skill"), &SkillConfig::ID); }, "null"},
        {"store item", [&] { return Id(store->GetStoreItemConfig("com.dunvarro.store.item_30"), &StoreItemConfig::id); },
         "com.dunvarro.store.item_30"},
        {"store item miss", [&] { return Id(store->GetStoreItemConfig("item_30"), &StoreItemConfig::id); }, "null"},
        {"extra feature", [&] { return Id(store->GetExtraFeatureConfig("rerollCard"), &ExtraFeatureConfig::ID); }, "rerollCard"},
        {"extra feature inactive by id",
         [&] { return Id(store->GetExtraFeatureConfig("combatBoost_old"), &ExtraFeatureConfig::ID); }, "combatBoost_old"},
        {"solo event", [&] { return Id(store->GetSoloEventConfig("event_docks"), &SoloEventConfig::id); }, "event_docks"},
        {"solo event miss", [&] { return Id(store->GetSoloEventConfig("event_moon"), &SoloEventConfig::id); }, "null"},
        {"raid scoring", [&] { return Id(store->GetRaidEventScoringConfig("raid_scoring_2"), &RaidEventScoringConfig::id); },
         "raid_scoring_2"},
        {"extra feature by type",
         [&] { return Id(store->GetExtraFeatureConfig(ExtraFeatureTypes::combatBoost), &ExtraFeatureConfig::ID); }, "combatBoost"},
        {"extra feature for type",
         [&] { return Id(store->GetExtraFeatureForType(ExtraFeatureTypes::dailyOffer), &ExtraFeatureConfig::ID); }, "dailyOffer"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, c.run()) << c.lookup;
    // Misses are answers, not errors.
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));

    // Tutorial answers are the tutorial's own records.
    EXPECT_EQ(tutorial.board, store->GetBoardConfig("ftue_1"));
    // The list counts from zero, so "ftue_tile_01" is entry 1 of the fake's tiles.
    EXPECT_EQ(tutorial.tiles[1], store->GetBoardTileConfig("ftue_tile_01"));
}

// Look-ups that cannot be answered give nothing and log an error instead of failing.
TEST_F(ConfigStore, UnanswerableLookUpsGiveNothing) {
    // Each gap in this package serves a case below: b1 has one tile and no gate, b2 has no tiles,
    // and there are no capos and no global settings. No tutorial is plugged in, so tutorial ids
    // have nowhere to go.
    Load(ReadPackage(R"({"board": [{"id": "b1", "boardTiles": ["t0"]}, {"id": "b2"}], "boardTile": [{"id": "t0"}],
                         "adControl": [{"id": "diceout", "rewards": []}, {"id": "store_hc"}]})"));
    Engine::ScopedLogCapture logs;
    // A plain miss by id in an existing list is silent, as the test above shows. These cases lack
    // something the look-up needs on the way: the list, the board, a valid index, the tutorial or
    // the id itself.
    struct Case { const char* what; std::function<bool()> isAbsent; };
    const Case cases[] = {
        {"tutorial id without tutorial", [&] { return !store->GetBoardConfig("ftue_board"); }},
        {"tutorial flag without tutorial", [&] { return !store->GetBoardConfig("b1", true); }},
        {"tutorial tile without tutorial", [&] { return !store->GetBoardTileConfig("ftue_tile"); }},
        {"missing member", [&] { return !store->GetCapoConfig("capo_01"); }},
        {"missing game", [&] { return !store->GetGameConfig(); }},
        {"index past the tiles", [&] { return !store->GetBoardTileConfig("b1", 1); }},
        {"negative index", [&] { return !store->GetBoardTileConfig("b1", -1); }},
        {"board without tiles", [&] { return !store->GetBoardTileConfig("b2", 0); }},
        {"tile of a missing board", [&] { return !store->GetBoardTileConfig("b9", 0); }},
        {"gate of a board without gate", [&] { return !store->GetGateCombatTileConfig("b1"); }},
        {"absent id", [&] { return !store->GetBoardConfig(Text{}); }},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so an error logged by one cannot satisfy the check of the next.
        // At least one error is asked for, which leaves room for a look-up that reports at more
        // than one step.
        logs.Sink().Clear();
        EXPECT_TRUE(c.isAbsent()) << c.what;
        EXPECT_GE(logs.Sink().Count(Engine::LogLevel::Error), 1u) << c.what;
    }
    // The counterpart to the failing indices: the same board with index 0 works, so 1 and -1 fail
    // because of the range check and not because of the board.
    EXPECT_EQ("t0", store->GetBoardTileConfig("b1", 0)->ID.value_or(""));
}

TEST_F(ConfigStore, TheFirstOfEqualIdsWins) {
    // The null entry stands before "b3", so finding "b3" proves that the search steps over empty
    // entries. Among the features, "a" has the right type but is inactive, and "c" and "d" both
    // qualify.
    Load(ReadPackage(R"({"board": [{"id": "b"}, {"id": "b1", "level": 1}, {"id": "b1", "level": 2}, null, {"id": "b3"}],
                         "extraFeature": [{"id": "a", "type": "combatBoost", "active": false},
                                          {"id": "b", "type": "reviveCapo", "active": true},
                                          {"id": "c", "type": "combatBoost", "active": true},
                                          {"id": "d", "type": "combatBoost", "active": true}]})"));
    EXPECT_EQ(1, store->GetBoardConfig("b1")->StageID);
    EXPECT_TRUE(store->GetBoardConfig("b3"));
    // By type, a record must be active as well: "a" is passed over, and "c" wins over "d" because
    // it comes first. A look-up by id does not ask for that, as the "combatBoost_old" case shows.
    EXPECT_EQ("c", store->GetExtraFeatureConfig(ExtraFeatureTypes::combatBoost)->ID.value_or(""));
    EXPECT_EQ("b", store->GetExtraFeatureForType(ExtraFeatureTypes::reviveCapo)->ID.value_or(""));
    EXPECT_EQ(nullptr, store->GetExtraFeatureConfig(ExtraFeatureTypes::rerollCard));

    // Only an inactive record of the type: none qualifies.
    Load(ReadPackage(R"({"extraFeature": [{"id": "a", "type": "combatBoost", "active": false}]})"));
    EXPECT_EQ(nullptr, store->GetExtraFeatureConfig(ExtraFeatureTypes::combatBoost));
}

// The global settings come from the tutorial only while it is ready and the player state is in it; the
// state is not asked while the tutorial is not ready.
TEST_F(ConfigStore, GameConfigFollowsTheTutorialState) {
    Load(s_Full);
    // stateAsked is the number of questions expected for one look-up of the settings.
    struct Case { bool plugTutorial, plugState, ready, inFTUE; const char* version; int stateAsked; };
    // The conditions are checked in order. With no tutorial or one that is not ready, the state is
    // not asked (0); a ready tutorial asks it once (1), and only a yes gives "ftue-settings". The
    // last row has no state source, so the package's settings apply although the flag is set.
    const Case cases[] = {
        {false, false, true, true, "2.14.3", 0},
        {true, true, false, true, "2.14.3", 0},
        {true, true, true, false, "2.14.3", 1},
        {true, true, true, true, "ftue-settings", 1},
        {true, false, true, true, "2.14.3", 0},
    };
    for (const auto& c : cases) {
        // A null pointer unplugs the source, so a row does not inherit what the row before it
        // plugged in.
        store->SetFTUEConfigSource(c.plugTutorial ? &tutorial : nullptr);
        store->SetFTUEStateSource(c.plugState ? &state : nullptr);
        tutorial.ready = c.ready;
        state.inFTUE = c.inFTUE;
        state.asked = 0;
        EXPECT_EQ(c.version, store->GetGameConfig()->Version.value_or("")) << c.plugTutorial << c.plugState << c.ready << c.inFTUE;
        EXPECT_EQ(c.version, store->GameConfig()->Version.value_or(""));
        // GetGameConfig and GameConfig were each called once above and each asks the state anew,
        // so the count is twice the figure for one look-up: 2 for a ready tutorial, 0 otherwise.
        EXPECT_EQ(c.stateAsked * 2, state.asked);
    }

    // Leaving the tutorial switches back to the package's settings at once.
    PlugTutorial();
    tutorial.ready = true;
    state.inFTUE = true;
    // The choice is made at every call and not remembered, so flipping the flag is enough; no
    // reload comes between the two checks.
    EXPECT_EQ(tutorial.game, store->GetGameConfig());
    state.inFTUE = false;
    EXPECT_EQ(s_Full->game, store->GetGameConfig());
}

TEST_F(ConfigStore, RewardAmountRoundsTheFirstRewardUp) {
    Load(s_Full);
    struct Case { const char* rewards; int32_t expected; };
    // The amount is rounded toward positive infinity: 2.5 gives 3, 0.01 gives 1 and -0.5 gives 0.
    // A second reward is ignored, so 3 followed by 9 stays 3. 3e10 does not fit 32 bits and is
    // held at 2147483647.
    const Case cases[] = {
        {R"([{"type": "dice", "amount": 2.5}])", 3},
        {R"([{"type": "dice", "amount": 3}, {"type": "dice", "amount": 9}])", 3},
        {R"([{"type": "currency", "subType": "hc", "amount": 0.01}])", 1},
        {R"([{"type": "dice", "amount": -0.5}])", 0},
        {R"([{"type": "dice", "amount": 3e10}])", 2147483647},
    };
    for (const auto& c : cases) {
        AdControlConfig placement;
        // ASSERT ends the test if the text cannot be read, since the amount of a half-read
        // placement would mean nothing.
        ASSERT_TRUE(Engine::Json::Read(std::string(R"({"id": "board_dice", "rewards": )") + c.rewards + "}", placement));
        EXPECT_EQ(c.expected, store->GetRewardAmount(&placement)) << c.rewards;
    }
    // The fixture's placements: 2.5 + index.
    EXPECT_EQ(4, store->GetRewardAmount((*store->AdControlConfig())[1].get()));

    Engine::ScopedLogCapture logs;
    // Three placements without an amount follow: no reward list, an empty list and no placement at
    // all. Each gives 0 and logs one error, hence the count of 3.
    AdControlConfig none;
    EXPECT_EQ(0, store->GetRewardAmount(&none));
    // Makes the list present but empty, which is a different state from an absent list and must be
    // caught before the first entry is read.
    none.rewards.emplace();
    EXPECT_EQ(0, store->GetRewardAmount(&none));
    EXPECT_EQ(0, store->GetRewardAmount(nullptr));
    EXPECT_EQ(3u, logs.Sink().Count(Engine::LogLevel::Error));
}

TEST_F(ConfigStore, MembersAreThePackagesOwn) {
    Load(s_Full);
    struct Case { const char* member; size_t actual; size_t expected; };
    // The sizes are read while the table is built, so the package has to be loaded before this
    // line; an absent member would be dereferenced here.
    const Case cases[] = {
        {"CapoConfig", store->CapoConfig()->size(), s_Full->capo->size()},
        {"BoardConfig", store->BoardConfig()->size(), s_Full->board->size()},
        {"ChestsConfig", store->ChestsConfig()->size(), s_Full->chest->size()},
        {"CardConfig", store->CardConfig()->size(), s_Full->card->size()},
        {"AdControlConfig", store->AdControlConfig()->size(), s_Full->adControl->size()},
        {"DeckConfig", store->DeckConfig()->size(), s_Full->deck->size()},
        {"BusinessConfig", store->BusinessConfig()->size(), s_Full->business->size()},
        {"CombatTileConfig", store->CombatTileConfig()->size(), s_Full->combatTile->size()},
        {"GachaPackConfig", store->GachaPackConfig()->size(), s_Full->gachaPack->size()},
        {"BoardTileConfig", store->BoardTileConfig()->size(), s_Full->boardTile->size()},
        {"BoardTaskConfig", store->BoardTaskConfig()->size(), s_Full->boardTask->size()},
        {"HouseConfig", store->HouseConfig()->size(), s_Full->house->size()},
        {"SkillConfig", store->SkillConfig()->size(), s_Full->skill->size()},
        {"TranslationConfig", store->TranslationConfig()->size(), s_Full->translation->size()},
        {"BankConfig", store->BankConfig()->size(), s_Full->bank->size()},
        {"ExtraFeatureConfig", store->ExtraFeatureConfig()->size(), s_Full->extraFeature->size()},
        {"SoloEventConfig", store->SoloEventConfig()->size(), s_Full->soloEvent->size()},
        {"RaidEventScoringConfig", store->RaidEventScoringConfig()->size(), s_Full->raidEventScoring->size()},
        {"StoreItemConfig", store->StoreItemConfig()->size(), s_Full->storeItem->size()},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, c.actual) << c.member;
    // Equal addresses of the two lists prove that the accessor refers to the package's own list
    // and makes no copy; equal sizes alone would not show that.
    EXPECT_EQ(&*s_Full->storeItem, &*store->StoreItemConfig());
    EXPECT_EQ(s_Full->dailyOffer, store->DailyOfferConfig());
}

// The store answers the capo upgrade prices with the rules' arithmetic on its own global settings.
TEST_F(ConfigStore, CapoUpgradePricesComeFromTheGlobalSettings) {
    // Copying the package copies its references, not the records behind them. The global settings
    // are therefore copied as well before they are changed; otherwise the package shared by the
    // suite would change for the other tests.
    auto package = std::make_shared<ConfigsResponse>(*s_Full);
    auto game = std::make_shared<GameConfig>(*s_Full->game);
    game->CapoUpgradeShardCost = std::vector<int32_t>{5, 10, 20, 40};
    game->CapoUpgradeSCCost = std::vector<int32_t>{100, 200, 300, 400};
    package->game = game;
    Load(package);

    struct Case { int32_t level, shardLimit; bool hasNextStep; int32_t nextShards; };
    // The limit is the sum of the shard prices from the entry at the capo's level onward: level 1
    // gives 10 + 20 + 40 = 70, level 3 gives 40. The next step costs the entry at that index, 10
    // and 40. Level 4 is past the table, so the limit is 0 and there is no next step.
    const Case cases[] = {{1, 70, true, 10}, {3, 40, true, 40}, {4, 0, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(c.shardLimit, store->GetShardsLimitAtLevel(c.level));
        CapoState capo;
        capo.Level = c.level;
        const auto cost = store->GetUpgradeCost(&capo, 1);
        // Null is the answer for a capo with no step left, so callers have to test the result
        // before they read a price.
        ASSERT_EQ(c.hasNextStep, cost != nullptr);
        if (cost) {
            EXPECT_EQ(c.nextShards, cost->m_Shards);
        }
    }
    // The base cost is the first entry of both tables, index 0, which the per-level prices above
    // do not touch.
    const auto base = store->GetUpgradeCostBase();
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(5, base->m_Shards);
    EXPECT_EQ(100, base->m_SoftCurrency);
}
