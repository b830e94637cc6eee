// The raid service over the scripted transport with the configuration and player fixtures: the raid-state
// load and its ended variants, the three answer paths and the order of their events, the end data, the
// callbacks bound to their requests, the lobby and the setters.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/service/RaidMediationService.h"
#include "tests/core/facade/CoreAPITestSupport.h"
#include "tests/core/facade/FacadeTestSupport.h"

namespace {

using namespace FacadeTest;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;
using DV::ServerMediation::RaidMediationService;

constexpr int kHousings = 15;  // board_01's housing and business tiles
constexpr int kBusinesses = 16;

// Gives the inside of a JSON array; the caller adds the brackets. A comma goes before each entry
// but the first, so a count of 2 yields indexes 0 and 1 with one comma between them, and a count
// of 0 yields empty text. Each building starts intact: status 0 and not taken.
std::string Buildings(const char* key, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(i ? "," : "") + "{\"" + key + "\":" + std::to_string(i) + ",\"level\":1,\"status\":0,\"taken\":false}";
    return text;
}

// The defaults describe a raid under way on tile 15 in turn 4 with the gate already beaten. Tests
// override single fields with designated initializers, which must follow the declaration order, so
// a new field's place matters to them.
struct RaidAnswer {
    int at = 15;
    int turn = 4;
    bool gateDefeated = true;
    bool lapEnded = false;
    bool withBuildings = true;

    // Some values are there for a test to see them change or vanish: the wallet that must not be
    // kept, the combat boost that a battle spends, and the two capos whose number must stay 2.
    // Changing them here can empty those checks of meaning.
    std::string Text() const {
        return std::string("{\"turn\":") + std::to_string(turn) + ",\"raidedPlayer\":\"dv-raid-target-01\",\"boardId\":\"board_01\"," +
               "\"playerAtTile\":" + std::to_string(at) + ",\"currencies\":{\"sc\":5,\"hc\":6}," + "\"housing\":[" +
               (withBuildings ? Buildings("houseIndex", kHousings) : "") + "],\"businesses\":[" +
               (withBuildings ? Buildings("businessIndex", kBusinesses) : "") + "]," +
               "\"targetProfile\":{\"avatar\":\"capo_05\",\"socialName\":\"Nico Varga\"},\"currentSkinId\":\"skin_city_01\"," +
               "\"capos\":[{\"id\":\"capo_vinnie_knuckles\",\"level\":7,\"energy\":4,\"energySpent\":0,\"dead\":false}," +
               "{\"id\":\"capo_rosa_blade\",\"level\":6,\"energy\":3,\"energySpent\":0,\"dead\":false}]," +
               "\"unlockedTiles\":[0,1,2],\"bank\":{\"level\":1,\"filledSegments\":3,\"status\":0,\"trickster\":0}," +
               "\"gateDefense\":[{\"capoId\":\"capo_18\",\"level\":1,\"position\":{\"x\":0,\"y\":0}}]," + "\"gateDefeated\":" +
               (gateDefeated ? "true" : "false") + ",\"bankDefeated\":false,\"lapEnded\":" + (lapEnded ? "true" : "false") +
               ",\"extraLaps\":0,\"rewards\":[],\"trickstersActivated\":1,\"tricksterThisLap\":false,\"nextCombatBoost\":{\"stat\":\"atk\",\"amount\":15,\"turns\":2}," +
               "\"eventId\":\"\",\"raidEventScoringId\":\"\",\"raidEventPoints\":0}";
    }
};

// Serves in two places: as the whole body of an end-raid answer and as the "endRaid" member inside
// a move answer. Its wallet of 9000 differs from the 5 in the raid answer, so a test can tell
// which of them was applied.
constexpr const char* kEndRaid =
    R"({"raidResult":{"targetId":"dv-raid-target-01","bankDefeated":true},"gameStateCurrencies":{"sc":9000,"hc":40},)"
    R"("gameStateCapos":[{"id":"capo_vinnie_knuckles","level":7,"energy":1}],"rewards":[{"type":"currency","subType":"sc","amount":700}],"playerEvent":null})";

// Counts the calls instead of setting a flag, so a test can tell one request for the manual mode
// from a repeated one.
class FakeCurtain : public DV::ServerMediation::IRaidCurtain {
public:
    void SetManualModeForNextTransition() override { ++manual; }
    int manual = 0;
};

class RaidServiceTests : public FacadeFixture {
protected:
    // Configurations and game state are loaded through the scripted transport before the raid
    // service starts, since the raid tests read the player's state and board data. Each reply is
    // queued before the call that asks for it.
    void SetUp() override {
        FacadeFixture::SetUp();
        GameStateService::Instance()->InitializeService(nullptr);
        ConfigMediationService* configs = ConfigMediationService::Instance();
        configs->InitializeService(nullptr);
        configs->SetConfigLoader(facade);
        bool loaded = false;
        fake.Enqueue(HttpMethod::Get, "configs", FakeReply::Status(200, Fixture("configs.json")));
        configs->LoadConfigs([&] { loaded = true; });
        ASSERT_TRUE(Run([&] { return loaded; }, "configs"));
        // The same flag serves the second wait; left at true, that wait would be over before the
        // game state had arrived.
        loaded = false;
        fake.Enqueue(HttpMethod::Get, "player/game-state", FakeReply::Status(200, Fixture("gamestate.json")));
        DV::ServerMediation::ClientAPIService::Instance()->LoadGameState([&] { loaded = true; }, [] { ADD_FAILURE() << "not found"; });
        ASSERT_TRUE(Run([&] { return loaded; }, "game state"));
        raid = RaidMediationService::Instance();
        // The service gets a pointer to a member of this fixture, so TearDown has to take it back
        // before the fixture goes away.
        raid->SetNeighbours({.curtain = &curtain});
        raid->InitializeService(nullptr);
        // The three events write into one journal in the order they fire. A test's own callback
        // can add its line to the same journal, which makes the order of events and callback
        // comparable.
        raid->OnRaidBattleWon.Add([this] { journal.Add("OnRaidBattleWon"); });
        raid->OnRaidStateChanged.Add([this] { journal.Add("OnRaidStateChanged"); });
        raid->OnRewardsChanged.Add([this] { journal.Add("OnRewardsChanged"); });
        // Drops the requests for configurations and game state, so the request lists in the tests
        // begin with the raid's own calls.
        fake.ClearRequests();
    }
    // The service is reached through Instance() and is not owned by the fixture, while its
    // handlers capture this fixture and its neighbours point into it. Both are removed before the
    // base class tears down the rest.
    void TearDown() override {
        raid->OnRaidBattleWon.Clear();
        raid->OnRaidStateChanged.Clear();
        raid->OnRewardsChanged.Clear();
        raid->SetNeighbours({});
        FacadeFixture::TearDown();
    }
    DV::ServerMediation::GameStateContainer* Store() { return GameStateService::Instance()->Container(); }
    // Dereferences the loaded state without a check, so it may be used only once SetUp has brought
    // the game state in.
    Model::GameState& Player() { return *GameStateService::Instance()->GameState(); }

    // Loads a raid state answered with `answer`; true once the load's completion ran.
    bool Load(const RaidAnswer& answer) {
        fake.Enqueue(HttpMethod::Get, "raid/raid-state", FakeReply::Status(200, answer.Text()));
        bool done = false;
        raid->LoadRaidState([&] { done = true; });
        return Run([&] { return done; }, "raid state");
    }

    RaidMediationService* raid = nullptr;
    FakeCurtain curtain;
    Journal journal;
};

// Loads the same raid twice, first with the gate standing and then with it beaten. Raid mode is
// expected both times, the curtain's manual mode only for the standing gate.
TEST_F(RaidServiceTests, ARaidStateAnswerIsHeldBoundToTheBoardAndSetsRaidModeAndTheCurtainWhileTheGateStands) {
    for (bool gateDefeated : {false, true}) {
        // The curtain is shared by both passes, so its counter starts again from 0 to count one
        // load at a time.
        curtain.manual = 0;
        ASSERT_TRUE(Load({.gateDefeated = gateDefeated}));
        Model::RaidState* state = raid->RaidState();
        ASSERT_NE(nullptr, state);
        EXPECT_TRUE(Player().InRaidMode);
        EXPECT_EQ(gateDefeated ? 0 : 1, curtain.manual) << "gate defeated " << gateDefeated;
        EXPECT_EQ(nullptr, state->currencies) << "the answer's wallet is not kept";
        ASSERT_TRUE(raid->Position());
        EXPECT_EQ(15, raid->Position()->PlayerAtTile);
        // The answer holds building indexes but no tiles, so these numbers come from binding it to
        // the board: business 0 lies on tile 1, house 0 on tile 2 and the bank on tile 10.
        EXPECT_EQ(1, (*state->businesses)[0]->TileIndex);
        EXPECT_EQ(2, (*state->housing)[0]->TileIndex);
        EXPECT_EQ(10, state->bank->TileIndex);
        EXPECT_EQ(40u, raid->CachedBoardTiles()->size());
        EXPECT_EQ("board_01", raid->CachedBoardId());
    }
    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("GET raid/raid-state", lines.front());
}

TEST_F(RaidServiceTests, AnEndedOrMissingRaidIsEndedBeforeTheLoadCompletes) {
    struct Case {
        const char* what;
        FakeReply state;
        FakeReply end;
        // The soft currency expected afterwards; -1 means the wallet must stay as it was, since a
        // refused end-raid brings no new one.
        int sc;
    } cases[] = {
        {"lap ended", FakeReply::Status(200, RaidAnswer{.lapEnded = true}.Text()), FakeReply::Status(200, kEndRaid), 9000},
        {"no raid", FakeReply::Status(422, Problem(422, 42261)), FakeReply::Status(200, kEndRaid), 9000},
        {"no raid at either end", FakeReply::Status(422, Problem(422, 42261)), FakeReply::Status(422, Problem(422, 42261)), -1},
    };
    for (Case& c : cases) {
        // Switched on by hand, because the case before has just ended its raid; otherwise the
        // check that the mode is cleared would pass without any work done.
        Player().InRaidMode = true;
        const int32_t scBefore = Player().CurrencyState ? Player().CurrencyState->SoftCurrency : 0;
        fake.ClearRequests();
        fake.Enqueue(HttpMethod::Get, "raid/raid-state", c.state);
        fake.Enqueue(HttpMethod::Post, "raid/end-raid", c.end);
        bool done = false;
        bool endAppliedFirst = false;
        // Reads the mode inside the completion callback, not after the wait, so it proves that the
        // end of the raid was applied before the caller was told.
        raid->LoadRaidState([&] {
            done = true;
            endAppliedFirst = !Player().InRaidMode;
        });
        ASSERT_TRUE(Run([&] { return done; }, c.what));
        EXPECT_TRUE(endAppliedFirst) << c.what;
        // Compares the whole list, so an end-raid that is sent twice, or a second load of the
        // state, fails as well.
        EXPECT_EQ((std::vector<std::string>{"GET raid/raid-state", "POST raid/end-raid"}), Lines()) << c.what;
        EXPECT_EQ("{}", fake.Requests().back().body) << c.what;
        EXPECT_EQ(c.sc < 0 ? scBefore : c.sc, Player().CurrencyState->SoftCurrency) << c.what << ": the end data's wallet";
        EXPECT_FALSE(dialogs.open) << c.what;
    }
}

TEST_F(RaidServiceTests, AMoveAnswerPassesFromTheOldTileWrapsAndBreaksTheLandingBeforeItsCallback) {
    // Starting on 38, the rolls 1 and 3 lead to 42, which wraps on the 40 tiles to 2. The passes
    // are therefore 39, 0, 1 and 2: the old tile is left out and the landing tile is included.
    ASSERT_TRUE(Load({.at = 38}));
    fake.ClearRequests();
    fake.Enqueue(HttpMethod::Get, "raid/next-move",
                 FakeReply::Status(200, R"({"turn":5,"rolls":[1,3],"playerAtTile":2,"currencies":{"sc":5,"hc":6},)"
                                        R"("extraLandIncome":{"sc":100,"hc":0},"housesDestroyed":[0],"businessesTaken":[],)"
                                        R"("tricksterThisLap":true,"rewards":[{"type":"currency","subType":"sc","amount":100}],"raidEventPoints":3})"));
    Model::Ref<Model::BoardMoveInfo> move;
    bool called = false;
    raid->MovePlayer([&](Model::Ref<Model::BoardMoveInfo> answer) {
        journal.Add("moved");
        move = answer;
        called = true;
    });
    ASSERT_TRUE(Run([&] { return called; }, "move"));
    // The turn sent is that of the held raid, 4 from the loaded answer; it becomes 5 when the
    // move's answer is applied.
    EXPECT_EQ(std::vector<std::string>{"GET raid/next-move?currentTurn=4"}, Lines());
    ASSERT_TRUE(move);
    std::vector<int32_t> passes;
    for (const auto& pass : move->MoveEarnings) passes.push_back(pass.m_TileIndex);
    EXPECT_EQ((std::vector<int32_t>{39, 0, 1, 2}), passes);
    EXPECT_EQ(-1, move->RemainingDices);
    // The journal was not cleared after the load, so this also shows that loading a raid fires
    // none of the three events. The caller comes last and can rely on the updated state.
    EXPECT_EQ((std::vector<std::string>{"OnRewardsChanged", "OnRaidStateChanged", "moved"}), journal.lines);
    Model::RaidState* state = raid->RaidState();
    EXPECT_EQ(5, state->turn);
    EXPECT_EQ(2, state->playerAtTile);
    EXPECT_TRUE(state->tricksterThisLap);
    EXPECT_EQ(3, state->raidEventPoints);
    // The answer names house 0 by building index, while this lookup goes by tile: house 0 stands
    // on tile 2, where the move ended.
    EXPECT_EQ(Model::OperationalStatus::Broken, state->GetHousingState(2)->Status);
    EXPECT_EQ(100, (*state->rewards)[0]->Amount);
    EXPECT_TRUE(Player().InRaidMode);
}

TEST_F(RaidServiceTests, AMoveThatEndsTheRaidClearsRaidModeBeforeItsCallback) {
    ASSERT_TRUE(Load({.at = 5}));
    fake.Enqueue(HttpMethod::Get, "raid/next-move",
                 FakeReply::Status(200, std::string(R"({"turn":5,"rolls":[2,3],"playerAtTile":10,"endRaid":)") + kEndRaid + "}"));
    // Starts as true, so the expectation below holds only if the callback ran and found the mode
    // cleared. The other flag stays false on a null answer, which makes the wait fail.
    bool inRaidAtCallback = true;
    bool called = false;
    raid->MovePlayer([&](Model::Ref<Model::BoardMoveInfo> answer) {
        inRaidAtCallback = Player().InRaidMode;
        called = answer != nullptr;
    });
    ASSERT_TRUE(Run([&] { return called; }, "move"));
    EXPECT_FALSE(inRaidAtCallback);
    EXPECT_NE(nullptr, raid->RaidState()) << "the raid state stays for the result views";
}

// The same result means different things by tile. A win on 15 beats the gate and leaves the bank
// alone. A win on 10 breaks the bank and marks the gate as beaten too, although it was loaded as
// standing. A lost bank fight still records turn 4 as its last combat turn but fires no won event.
TEST_F(RaidServiceTests, BattleAnswersUpdateCaposRewardsAndTheWonFlagsInOrder) {
    struct Case {
        const char* what;
        int at;
        int result;
        std::vector<std::string> events;
        bool gateDefeated;
        Model::OperationalStatus bank;
        int32_t bankTurn;
    } cases[] = {
        {"gate won", 15, 1, {"OnRewardsChanged", "OnRaidBattleWon", "OnRaidStateChanged"}, true, Model::OperationalStatus::Operational, 0},
        {"bank won", 10, 1, {"OnRewardsChanged", "OnRaidBattleWon", "OnRaidStateChanged"}, true, Model::OperationalStatus::Broken, 4},
        {"bank lost", 10, 0, {"OnRewardsChanged", "OnRaidStateChanged"}, false, Model::OperationalStatus::Operational, 4},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load({.at = c.at, .gateDefeated = false}));
        // The cases share the journal, so the lines of the previous battle must go before this one
        // is recorded.
        journal.lines.clear();
        Model::RaidCombatResponse answer;
        answer.combatResult = c.result;
        auto used = std::make_shared<Model::RaidCapoState>();
        used->CapoID = "capo_vinnie_knuckles";
        used->Energy = 1;
        used->EnergySpent = 3;
        // Names a capo that the loaded raid does not have. The update must skip it, which the
        // unchanged count of 2 capos shows.
        auto stranger = std::make_shared<Model::RaidCapoState>();
        stranger->CapoID = "capo_not_in_raid";
        answer.raidCapos = std::vector<Model::Ref<Model::RaidCapoState>>{used, stranger};
        // An empty list that is present; OnRewardsChanged is expected even though it holds no
        // reward.
        answer.rewards = std::vector<Model::Ref<Model::RewardData>>{};
        // Applies the hand-built answer directly, with no request involved, so the state can be
        // read without a wait. The used capo drops from 4 energy to 1.
        raid->UpdateRaidState(answer);
        Model::RaidState* state = raid->RaidState();
        EXPECT_EQ(c.events, journal.lines) << c.what;
        EXPECT_EQ(c.gateDefeated, state->gateDefeated) << c.what;
        EXPECT_EQ(c.bank, state->bank->OperationalStatus) << c.what;
        EXPECT_EQ(c.bankTurn, state->bank->LastCombatTurn) << c.what;
        EXPECT_EQ(1, state->GetCapoState("capo_vinnie_knuckles")->Energy) << c.what;
        EXPECT_EQ(2u, state->capos->size()) << c.what << ": no capo added";
        // The loaded raid carried a boost, so null here means that the battle removed it, in the
        // lost case as much as in the won ones.
        EXPECT_EQ(nullptr, state->nextCombatBoost) << c.what << ": the boost is spent";
        EXPECT_TRUE(Player().InRaidMode) << c.what;
    }
}

// Both requests go out before the test waits for either answer. Each answer has its own hard
// currency, 10 and 20, so a callback overwritten by the second call would show up as a wrong pair
// of lines.
TEST_F(RaidServiceTests, EachRequestCallsBackItsOwnCallerAndTheSlotHoldsTheLast) {
    ASSERT_TRUE(Load({}));
    fake.Enqueue(HttpMethod::Post, "raid/extra-lap", FakeReply::Status(200, R"({"gameStateCurrencies":{"sc":1,"hc":10}})"));
    fake.Enqueue(HttpMethod::Post, "raid/extra-lap", FakeReply::Status(200, R"({"gameStateCurrencies":{"sc":1,"hc":20}})"));
    std::vector<std::string> calls;
    raid->ExtraLapRaid("hc", [&](auto answer) { calls.push_back("first " + std::to_string(answer->gameStateCurrencies->HardCurrency)); });
    raid->ExtraLapRaid("hc", [&](auto answer) { calls.push_back("second " + std::to_string(answer->gameStateCurrencies->HardCurrency)); });
    ASSERT_TRUE(Run([&] { return calls.size() == 2; }, "two extra laps"));
    EXPECT_EQ((std::vector<std::string>{"first 10", "second 20"}), calls);
    EXPECT_EQ(R"({"paymentType":"hc"})", fake.Requests().back().body);
    // The service's shared callback is still set after both answers, so it is not used up by the
    // calls.
    ASSERT_TRUE(raid->OnRaidExtraLap);
    EXPECT_EQ(0, raid->RaidState()->extraLaps) << "the service changes nothing on an extra lap";
}

// The second answer leaves out "random" and has null for "vendetta", and the two are treated
// differently: the random list becomes an empty one, the vendetta list keeps the entry "v" from
// the first answer.
TEST_F(RaidServiceTests, TheLobbyKeepsItsVendettaListAndAMissingRandomListOffersNoOne) {
    fake.Enqueue(HttpMethod::Get, "raid/lobby", FakeReply::Status(200, R"({"random":[{"userId":"a","bankScReward":5}],"vendetta":[{"userId":"v"}]})"));
    fake.Enqueue(HttpMethod::Get, "raid/lobby", FakeReply::Status(200, R"({"vendetta":null})"));
    int answers = 0;
    raid->RaidLobby([&](auto) { ++answers; });
    ASSERT_TRUE(Run([&] { return answers == 1; }, "lobby"));
    ASSERT_EQ(1u, raid->RaidLobbyState()->random->size());
    raid->RaidLobby([&](auto) { ++answers; });
    ASSERT_TRUE(Run([&] { return answers == 2; }, "lobby again"));
    // The list must exist and be empty, so code that walks it finds no candidates instead of a
    // null.
    EXPECT_TRUE(raid->RaidLobbyState()->random);
    EXPECT_TRUE(raid->RaidLobbyState()->random->empty());
    ASSERT_TRUE(raid->RaidLobbyState()->vendetta);
    EXPECT_EQ("v", Model::TextOrEmpty((*raid->RaidLobbyState()->vendetta)[0]->userId));
}

TEST_F(RaidServiceTests, StartSendsTheCandidatesFiguresAndHoldsTheNewRaid) {
    fake.Enqueue(HttpMethod::Post, "raid/start-raid", FakeReply::Status(200, RaidAnswer{.gateDefeated = false}.Text()));
    Model::RaidState* started = nullptr;
    bool called = false;
    raid->StartRaid("dv-raid-target-01", 1500, [&](Model::RaidState* state) {
        started = state;
        called = true;
    });
    ASSERT_TRUE(Run([&] { return called; }, "start"));
    EXPECT_EQ(R"({"targetId":"dv-raid-target-01","bankScReward":1500})", fake.Requests().back().body);
    // Compares pointers: the callback receives the very raid the service holds, not a copy of it.
    EXPECT_EQ(raid->RaidState(), started);
    EXPECT_TRUE(Player().InRaidMode);
}

TEST_F(RaidServiceTests, SettersActOnTheHeldRaidAndDoNothingWithoutOne) {
    // SetUp loads no raid, so these three calls run with none held; they must neither fail nor
    // fire an event.
    raid->UpdateRaidLapEnded(false);
    raid->SetDirty();
    raid->UpdateCapoEnergy("capo_vinnie_knuckles", 5, true);
    EXPECT_TRUE(journal.lines.empty());
    ASSERT_TRUE(Load({}));
    journal.lines.clear();
    // Each call with false counts one more lap, so two calls take extraLaps from 0 to 2, and each
    // fires OnRaidStateChanged once.
    raid->UpdateRaidLapEnded(false);
    raid->UpdateRaidLapEnded(false);
    EXPECT_EQ(2, raid->RaidState()->extraLaps);
    std::string energyOf;
    // The handler writes to a local variable, so it is cleared again before the test ends.
    raid->OnEnergyChangedInRaid.Add([&](const std::string& id) { energyOf = id; });
    // Marked dead by hand so that the next call has two things to change: the energy goes from 3
    // to 5 and the capo is alive again.
    raid->RaidState()->GetCapoState("capo_rosa_blade")->Dead = true;
    raid->UpdateCapoEnergy("capo_rosa_blade", 5, true);
    EXPECT_EQ("capo_rosa_blade", energyOf);
    EXPECT_EQ(5, raid->RaidState()->GetCapoState("capo_rosa_blade")->Energy);
    EXPECT_FALSE(raid->RaidState()->GetCapoState("capo_rosa_blade")->Dead);
    raid->OnEnergyChangedInRaid.Clear();
    Model::CombatBoostData boost;
    boost.amount = 9;
    raid->UpdateCombatBoost(boost);
    ASSERT_TRUE(raid->RaidState()->nextCombatBoost);
    EXPECT_EQ(9, raid->RaidState()->nextCombatBoost->amount);
    // Just the two lap calls appear here. The energy change reports through its own event, and
    // neither it nor the new boost fires OnRaidStateChanged.
    EXPECT_EQ((std::vector<std::string>{"OnRaidStateChanged", "OnRaidStateChanged"}), journal.lines);
}

}  // namespace
