// The core game API over the real facade, command layer and game-state store, on the scripted transport:
// for each operation the request on the wire, the analytics report, the state after, the event order and
// the callback; null answers; the combat service.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "tests/core/facade/CoreAPITestSupport.h"
#include "tests/core/facade/FacadeTestSupport.h"

using namespace DV::ServerCom;
using namespace FacadeTest;
using DV::ServerMediation::ClientAPIService;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateContainer;
using DV::ServerMediation::GameStateService;
namespace Model = DV::Model;

namespace {

// The real facade, store and configuration, with the player's state of the fixture loaded.
class ClientAPITests : public FacadeFixture {
protected:
    // Order matters here: configs are loaded before the game state, and the journal and the
    // request list start clean only after both loads, so the exact-list checks in the tests see
    // nothing of this set-up. A failed ASSERT in SetUp also keeps the test body from running.
    void SetUp() override {
        FacadeFixture::SetUp();
        // The core services take over the facade's player state and reload.
        GameStateService::Instance()->InitializeService(nullptr);
        // The service is a process-wide instance, so whatever a test hangs on it stays there until
        // it is taken off again.
        api = ClientAPIService::Instance();
        ClientAPIService::SetAnalytics(&analytics);

        ConfigMediationService* configs = ConfigMediationService::Instance();
        configs->InitializeService(nullptr);
        // With the facade as loader, the configs travel over the same scripted transport as
        // everything else, which is why an answer for "configs" is queued first.
        configs->SetConfigLoader(facade);
        bool loaded = false;
        fake.Enqueue(HttpMethod::Get, "configs", FakeReply::Status(200, Fixture("configs.json")));
        configs->LoadConfigs([&] { loaded = true; });
        ASSERT_TRUE(Run([&] { return loaded; }, "configs"));

        // The flag is shared by both waits; without this reset the second Run would return at once
        // and the tests would start without a loaded state.
        loaded = false;
        fake.Enqueue(HttpMethod::Get, "player/game-state", FakeReply::Status(200, Fixture("gamestate.json")));
        // The second callback is the not-found path. ADD_FAILURE records the failure without
        // throwing, so the wait below would still run to its own end.
        api->LoadGameState([&] { loaded = true; }, [] { ADD_FAILURE() << "not found"; });
        ASSERT_TRUE(Run([&] { return loaded; }, "game state"));
        GameStateService::Instance()->DisposeRaidResults();  // the raids suffered were shown
        // Attached only after the load, so OnGameStateLoaded from the set-up does not appear in a
        // test's journal.
        journal.Attach(*Store());
        fake.ClearRequests();
    }
    // The analytics object is a member of the fixture and dies with it, while the service keeps a
    // static pointer to it; the pointer is therefore cleared first.
    void TearDown() override {
        ClientAPIService::SetAnalytics(nullptr);
        FacadeFixture::TearDown();
    }

    // Both accessors ask the service on each call instead of keeping a pointer. GameState()
    // dereferences the result, so it must not be used once a test has destroyed the store.
    GameStateContainer* Store() { return GameStateService::Instance()->Container(); }
    Model::GameState& GameState() { return *GameStateService::Instance()->GameState(); }
    // Builds a callback that writes "callback <name>" into the journal, with " null" added for a
    // null answer, so its place among the events can be checked. It can also hand out the answer
    // and count the calls. The out and calls pointers are captured raw, so the variables behind
    // them must live until the callback has run.
    template <class R>
    std::function<void(Model::Ref<R>)> Noting(const char* name, Model::Ref<R>* out = nullptr, int* calls = nullptr) {
        return [this, name, out, calls](Model::Ref<R> answer) {
            journal.Add(std::string("callback ") + name + (answer ? "" : " null"));
            if (out) *out = answer;
            if (calls) ++*calls;
        };
    }

    // Must be declared before analytics, which is initialised with it: members are built in
    // declaration order and destroyed in reverse. Reports, store events and callbacks all land in
    // this one list, which is what makes their relative order testable.
    Journal journal;
    FakeAnalytics analytics{journal};
    ClientAPIService* api = nullptr;
};

// The dice move: the request, the move record built from the state before the answer, the move report,
// the patch's events, and the callback last.
TEST_F(ClientAPITests, DiceMoveFromRequestToCallback) {
    // Rolls 3 and 4 add up to 7, which takes the token from tile 17 to 24. The bank and currency
    // blocks are there so that their own events are raised too.
    fake.Enqueue(HttpMethod::Get, "player/next-move",
                 FakeReply::Status(200, R"({"turn":1288,"diceAmount":22,"rolls":[3,4],"playerAtTile":24,)"
                                        R"("currencies":{"sc":184590,"hc":312},"bank":{"level":3,"filledSegments":3,"brokenSegments":1,"status":0}})"));
    Model::Ref<Model::BoardMoveInfo> move;
    // The current turn, 1287, is passed in and shows up as the query parameter; the answer then
    // moves the state on to 1288.
    api->NextMove(GameState().CurrentTurn, Noting("NextMove", &move));
    ASSERT_TRUE(Run([&] { return move != nullptr; }));

    EXPECT_EQ((std::vector<std::string>{"GET player/next-move?currentTurn=1287"}), Lines());
    // The report comes first, ahead of the store's events, and the callback last, when the new
    // state can already be read.
    EXPECT_EQ((std::vector<std::string>{"Event_PlayerMove tile 24", "OnBankStateChanged", "OnCurrenciesChanged", "OnGameStateChanged",
                                        "callback NextMove"}),
              journal.lines);
    // Built from the state before the answer: tiles 18 to 23 passed, 24 the landing.
    EXPECT_EQ(24, move->PlayerAtTile);
    // Tiles 18 to 24 inclusive make seven entries; the starting tile 17 is not among them.
    ASSERT_EQ(7u, move->MoveEarnings.size());
    EXPECT_EQ(18, move->MoveEarnings.front().m_TileIndex);
    EXPECT_EQ(24, move->MoveEarnings.back().m_TileIndex);
    // Only the six passed tiles count, at 40 each, giving 240; the landing tile is kept apart in
    // LandEarnings.
    EXPECT_EQ(6 * 40, move->OnPassScEarnings);
    EXPECT_EQ(Model::TileType::Housing, move->LandEarnings.m_TileType);
    // The wallet's change across the answer: 184590 after, less 184250 before. It could not be
    // worked out once the answer had been applied, as the old balance would be gone.
    EXPECT_EQ(340, move->DeltaCurrencies->SoftCurrency);
    // The state after.
    EXPECT_EQ(24, GameState().PlayerAtTile);
    EXPECT_EQ(1288, GameState().CurrentTurn);
    EXPECT_EQ(22, GameState().DiceAmount);
    EXPECT_EQ(184590, GameState().CurrencyState->SoftCurrency);
    EXPECT_EQ(3, GameState().BankState->SegmentsFull);
    EXPECT_FALSE(api->CachedBoardMoveInfo) << "a dice move is not a card move";
}

// In the tutorial the scripted move is built, reported and applied exactly like a server answer.
TEST_F(ClientAPITests, ScriptedTutorialMoveIsAppliedLikeAnAnswer) {
    // This flag makes NextMove take its answer from the tutorial's scripted move instead of the
    // server.
    GameState().InFTUE = true;
    std::string error;
    // The scripted move is filled in from JSON in the same shape as a server answer. Rolls 1 and 2
    // take the token from tile 17 to 20.
    ASSERT_TRUE(Engine::Json::Read(R"({"turn":1288,"diceAmount":9,"rolls":[1,2],"playerAtTile":20})", *tutorial.nextMove, &error)) << error;
    Model::Ref<Model::BoardMoveInfo> move;
    api->NextMove(1287, Noting("NextMove", &move));
    // There is no Run before this check: the scripted move has to be applied and called back
    // within the NextMove call itself.
    ASSERT_TRUE(move);
    EXPECT_TRUE(fake.Requests().empty());
    // The scripted answer has no bank block, so OnBankStateChanged is missing here, while
    // OnCurrenciesChanged is expected even though no currencies were given.
    EXPECT_EQ((std::vector<std::string>{"Event_PlayerMove tile 20", "OnCurrenciesChanged", "OnGameStateChanged", "callback NextMove"}),
              journal.lines);
    EXPECT_EQ(20, GameState().PlayerAtTile);
    EXPECT_EQ(9, GameState().DiceAmount);
}

// Each building, capo, profile and guardian operation: its request, its answer applied, one callback.
TEST_F(ClientAPITests, EveryOperationAppliesItsAnswerBeforeCallingBack) {
    // One row per operation. The loop below plays the rows in order on the same state, so a row
    // sees what the earlier ones changed.
    struct Case {
        // Used twice: as the trace label, and to build the expected "callback <name>" line. It
        // must therefore match the name the row's own callback writes into the journal.
        const char* name;
        // The single request expected on the wire; a second request or a different path fails the
        // row.
        std::string line;
        std::string answer;
        // Starts the operation and passes the counter on to its callback. The counter lives in the
        // loop body, so the callback has to come before the iteration ends.
        std::function<void(int&)> act;
        // Read after the callback and checks a value in the store, not the answer object handed to
        // the caller.
        std::function<bool()> applied;
        // The store events only, in order; the loop appends the callback line, so it always has to
        // come last.
        std::vector<std::string> events;
    };
    Model::CapoState capo;
    capo.CapoID = "capo_rosa_blade";
    capo.Level = 6;
    std::string upgradedCapo = Fixture("answers/upgrade_capo.json");
    // The fixture answer speaks of "capo_02"; its 7 characters are swapped for a capo that the
    // test then looks up in the player's state. If the fixture ever lost that id, find would give
    // npos and replace would throw std::out_of_range.
    upgradedCapo.replace(upgradedCapo.find("capo_02"), 7, "capo_rosa_blade");
    // The lambdas capture by reference and look up the state when they are run, not when the table
    // is built, so each operation starts from what the store holds at that moment.
    const std::vector<Case> cases = {
        {"UpgradeCapo", "PUT player/upgrade-capo", upgradedCapo,
         [&](int& calls) { api->UpgradeCapo(capo, 7, Noting<Model::UpgradeCapoResponse>("UpgradeCapo", nullptr, &calls)); },
         [&] { return GameState().GetCapoState("capo_rosa_blade")->Level == 2 && GameState().CurrencyState->SoftCurrency == 170000; },
         {"OnCurrenciesChanged", "OnGameStateChanged"}},
        {"UpgradeHousing", "PUT player/upgrade-house", Fixture("answers/upgrade_housing.json"),
         [&](int& calls) {
             api->UpgradeHousing(*GameState().GetHousingState(3), Noting<Model::UpgradeHousingResponse>("UpgradeHousing", nullptr, &calls));
         },
         [&] { return GameState().GetHousingState(3)->Status == Model::OperationalStatus::Broken; },
         {"OnCurrenciesChanged", "OnGameStateChanged"}},
        {"RepairHousing", "PUT player/repair-house", Fixture("answers/repair_house.json"),
         [&](int& calls) { api->RepairHousing(Noting<Model::RepairHouseResponse>("RepairHousing", nullptr, &calls)); },
         [&] { return GameState().GetHousingState(8)->Level == 2; }, {"OnCurrenciesChanged", "OnGameStateChanged"}},
        {"RepairBusiness", "PUT player/repair-business", Fixture("answers/repair_business.json"),
         [&](int& calls) { api->RepairBusiness(Noting<Model::RepairBusinessResponse>("RepairBusiness", nullptr, &calls)); },
         [&] { return GameState().CurrencyState->SoftCurrency == 170000; }, {"OnCurrenciesChanged", "OnGameStateChanged"}},
        {"UpgradeBusiness", "PUT player/upgrade-business", Fixture("answers/upgrade_business.json"),
         [&](int& calls) {
             api->UpgradeBusiness(*GameState().BusinessesState->at(0), Noting<Model::UpgradeBusinessResponse>("UpgradeBusiness", nullptr, &calls));
         },
         [&] { return GameState().BusinessesState->at(0)->Level == 5; },
         {"OnCurrenciesChanged", "OnGameStateChanged", "OnBusinessStateChanged"}},
        {"UpgradeBank", "PUT player/upgrade-bank", Fixture("answers/upgrade_bank.json"),
         [&](int& calls) { api->UpgradeBank(*GameState().BankState, Noting<Model::UpgradeBankResponse>("UpgradeBank", nullptr, &calls)); },
         [&] { return GameState().BankState->Level == 4; }, {"OnBankStateChanged", "OnCurrenciesChanged", "OnGameStateChanged"}},
        {"RepairBankSegment", "PUT player/repair-segment", Fixture("answers/repair_segment.json"),
         [&](int& calls) {
             api->RepairBankSegment(*GameState().BankState, Noting<Model::RepairSegmentResponse>("RepairBankSegment", nullptr, &calls));
         },
         [&] { return GameState().BankState->SegmentsBroken == 0; }, {"OnBankStateChanged", "OnCurrenciesChanged", "OnGameStateChanged"}},
        {"SetDefenses", "POST player/set-defense/bank", Fixture("answers/set_defense.json"),
         [&](int& calls) {
             // The place becomes the last part of the path, "player/set-defense/bank". The
             // explicit vector is a list that is present but has no entries, which differs from no
             // list at all (nullopt).
             api->SetDefenses(std::vector<Model::Ref<Model::LayoutCapo>>{}, Model::PlaceType::bank,
                              Noting<Model::SetDefenseResponse>("SetDefenses", nullptr, &calls));
         },
         [&] { return GameState().GateDefenses && GameState().GateDefenses->size() == 1; }, {"OnGameStateChanged"}},
        {"UpdatePlayerProfile", "PUT player/profile", Fixture("answers/player_profile.json"),
         [&](int& calls) {
             // Written out instead of using Noting because it compares pointers: the caller must
             // get a profile object other than the one the store holds, so changing one cannot
             // change the other.
             api->UpdatePlayerProfile(*GameState().PlayerProfile, [&](Model::Ref<Model::PlayerProfile> profile) {
                 journal.Add("callback UpdatePlayerProfile");
                 EXPECT_EQ("title_queen", profile->title1.value_or(""));
                 EXPECT_NE(GameState().PlayerProfile, profile) << "a new profile, copied from the answer";
                 ++calls;
             });
         },
         [&] { return GameState().PlayerProfile->title1 == "title_queen"; }, {"OnGameStateChanged"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        fake.ClearRequests();
        // Queued without a method or path, so the comparison with c.line below is what ties the
        // operation to its request.
        fake.Enqueue(FakeReply::Status(200, c.answer));
        int calls = 0;
        c.act(calls);
        ASSERT_TRUE(Run([&] { return calls > 0; }, c.name));
        // Runs on after the first callback, so that a second callback or a late event would still
        // be caught by the exact checks that follow.
        Settle();
        EXPECT_EQ(1, calls);
        EXPECT_EQ((std::vector<std::string>{c.line}), Lines());
        EXPECT_TRUE(c.applied());
        // Putting the callback line at the end of the row's events proves that the answer was
        // applied before the caller was told.
        std::vector<std::string> expected = c.events;
        expected.push_back(std::string("callback ") + c.name);
        EXPECT_EQ(expected, journal.lines);
    }
}

// Repairing everything applies bank, businesses, housings and wallet, in that order, before the callback.
TEST_F(ClientAPITests, RepairAllAppliesInItsOrder) {
    // The answer carries one business, one housing, the bank and the wallet, so each of the four
    // steps leaves its own trace in the journal.
    fake.Enqueue(HttpMethod::Post, "player/repair-all",
                 FakeReply::Status(200, R"({"repairedHousing":[{"houseIndex":1,"level":5,"status":0}],)"
                                        R"("repairedBusinesses":[{"businessIndex":1,"level":3,"status":0}],)"
                                        R"("repairedBank":{"level":3,"filledSegments":2,"brokenSegments":0,"status":0},"currencies":{"sc":1000,"hc":3}})"));
    int calls = 0;
    api->RepairAll(Noting<Model::RepairAllResponse>("RepairAll", nullptr, &calls));
    ASSERT_TRUE(Run([&] { return calls > 0; }));
    // The business and the housing are each followed by their own OnBuildingsChanged, hence the
    // two entries. Unlike the single repairs above, no OnGameStateChanged is expected here.
    EXPECT_EQ((std::vector<std::string>{"OnBankStateChanged", "OnBusinessStateChanged", "OnBuildingsChanged", "OnHousingStateChanged",
                                        "OnBuildingsChanged", "OnCurrenciesChanged", "callback RepairAll"}),
              journal.lines);
    EXPECT_EQ(0, GameState().BankState->SegmentsBroken);
    EXPECT_EQ(1000, GameState().CurrencyState->SoftCurrency);
}

// With the game-state store gone before the answer arrives nothing can be applied; the caller still
// hears once (as of an action that did not happen) and a waiting load chain still goes on.
TEST_F(ClientAPITests, AnswersWithoutAStoreStillEndTheirFlows) {
    // Both answers are held back by two frames, which leaves time to destroy the store while the
    // requests are still under way.
    fake.Enqueue(HttpMethod::Post, "player/repair-all", FakeReply::Status(200, R"({"currencies":{"sc":1000,"hc":3}})").AfterFrames(2));
    fake.Enqueue(HttpMethod::Get, "player/game-state", FakeReply::Status(200, Fixture("gamestate.json")).AfterFrames(2));
    int calls = 0;
    // Starts as a real object, so the final null check can only pass if the callback was called
    // and handed over null.
    Model::Ref<Model::RepairAllResponse> answer = std::make_shared<Model::RepairAllResponse>();
    api->RepairAll(Noting<Model::RepairAllResponse>("RepairAll", &answer, &calls));
    bool loaded = false;
    api->LoadGameState([&] { loaded = true; }, [] { ADD_FAILURE() << "not found"; });
    // Takes effect at once, before any frame has run, so both answers arrive with no store to
    // receive them. From here on the test must not call GameState().
    Engine::Object::DestroyImmediate(GameStateService::Instance()->GetGameObject());

    ASSERT_TRUE(Run([&] { return calls > 0 && loaded; }, "both flows end"));
    EXPECT_EQ(1, calls);
    EXPECT_EQ(nullptr, answer);
}

// Task claims: the report carries the claim's own layer, the count before the answer and the wallet's
// change; two claims before their answers each report their own layer.
TEST_F(ClientAPITests, EachTaskClaimReportsItsOwnLayer) {
    // Read before any claim is sent, because the reports must show the count as it was before the
    // answers.
    const int32_t completedBefore = GameState().BoardTasksState->TasksCompleted;
    auto layer0 = GameState().BoardTasksState->TaskLayersState->at(0);
    auto layer1 = GameState().BoardTasksState->TaskLayersState->at(1);
    // The first answer comes after two frames and the second after three, so both claims are open
    // together and still end in a known order. The wallet goes from 184250 to 184350 and then to
    // 184450, a change of 100 for each claim.
    fake.Enqueue(FakeReply::Status(200, R"({"currencies":{"sc":184350,"hc":312},"diceAmount":0})").AfterFrames(2));
    fake.Enqueue(FakeReply::Status(200, R"({"currencies":{"sc":184450,"hc":312},"diceAmount":0})").AfterFrames(3));
    int calls = 0;
    api->ClaimTaskReward(*layer0, Noting<Model::TaskRewardResponse>("first", nullptr, &calls));
    api->ClaimTaskReward(*layer1, Noting<Model::TaskRewardResponse>("second", nullptr, &calls));
    // The second claim has already replaced the first as the one in transit. A report that read
    // its layer from here would name layer 1 for both claims.
    EXPECT_EQ(1, api->TaskInTransit()->LayerIndex);
    ASSERT_TRUE(Run([&] { return calls == 2; }));
    // The same count is expected in both reports, since neither answer carries any task progress
    // that could raise it.
    const std::string count = std::to_string(completedBefore);
    EXPECT_EQ((std::vector<std::string>{"Event_TaskCompleted layer 0 task 4 completed " + count + " sc 100", "OnCurrenciesChanged",
                                        "OnGameStateChanged", "callback first",
                                        "Event_TaskCompleted layer 1 task 2 completed " + count + " sc 100", "OnCurrenciesChanged",
                                        "OnGameStateChanged", "callback second"}),
              journal.lines);
    EXPECT_EQ((std::vector<std::string>{"POST player/task-reward", "POST player/task-reward"}), Lines());
    // Only the layer index is sent; the task and its reward are not part of the request.
    EXPECT_EQ(R"({"layerIndex":0})", fake.Requests()[0].body);
}

// A claim that the resynchronisation made obsolete: the state is not changed beyond the reload, no task
// report, and the caller hears null.
TEST_F(ClientAPITests, ClaimMadeObsoleteByTheResynchronisation) {
    auto layer = GameState().BoardTasksState->TaskLayersState->at(1);  // 184250 of 250000: not claimable
    // After this silence the next operation reloads the game state before it sends anything. Only
    // that reload has an answer queued, as no claim request is expected to follow.
    Silence(601.0);
    fake.Enqueue(HttpMethod::Get, "player/game-state", FakeReply::Status(200, Fixture("gamestate.json")));
    int calls = 0;
    api->ClaimTaskReward(*layer, Noting<Model::TaskRewardResponse>("claim", nullptr, &calls));
    ASSERT_TRUE(Run([&] { return calls > 0; }));
    // Gives a late claim request the chance to appear, so that the single GET below really means
    // the claim was never sent.
    Settle();
    EXPECT_EQ((std::vector<std::string>{"GET player/game-state"}), Lines());
    EXPECT_EQ((std::vector<std::string>{"OnGameStateLoaded", "callback claim null"}), journal.lines);
}

// Cards: one that moves the token becomes the cached card move and is reported; one that moves nothing
// keeps the previous card move and reports nothing.
TEST_F(ClientAPITests, OnlyACardThatMovesTheTokenIsCachedAndReported) {
    fake.Enqueue(FakeReply::Status(200, Fixture("answers/use_card.json")));
    int calls = 0;
    api->UseCardFromDeck("card_tilemove_bank", Noting<Model::UseCardResponse>("card", nullptr, &calls));
    ASSERT_TRUE(Run([&] { return calls == 1; }));
    ASSERT_TRUE(api->CachedBoardMoveInfo);
    // Keeps its own reference to the first card's move, so that the later check compares object
    // identity and not just equal contents.
    const Model::Ref<Model::BoardMoveInfo> cached = api->CachedBoardMoveInfo;
    EXPECT_EQ(5, cached->PlayerAtTile);
    EXPECT_EQ("Event_PlayerMove tile 5", journal.lines.at(0));
    EXPECT_EQ(R"({"cardId":"card_tilemove_bank"})", fake.Requests()[0].body);

    journal.lines.clear();
    // moveAmount is 0 and playerAtTile stays at 5, so there is no movement to record, but the
    // currencies and the turn still change.
    fake.Enqueue(FakeReply::Status(200, R"({"moveAmount":0,"playerAtTile":5,"currencies":{"sc":1,"hc":1},"turn":1289})"));
    api->UseCardFromDeck("card_trickster_1", Noting<Model::UseCardResponse>("card", nullptr, &calls));
    ASSERT_TRUE(Run([&] { return calls == 2; }));
    EXPECT_EQ(cached, api->CachedBoardMoveInfo);
    for (const auto& line : journal.lines) EXPECT_EQ(std::string::npos, line.find("Event_PlayerMove")) << line;
    // Skipping the move report must not skip the state: the turn of the second answer is applied
    // all the same.
    EXPECT_EQ(1289, GameState().CurrentTurn);
}

// The next board is applied whole, as newly created; the level-up report follows only for a level above 0.
TEST_F(ClientAPITests, NextBoardReportsTheLevelOnlyAboveZero) {
    // Zero is the edge: a board at level 0 is applied like any other but is not reported as a
    // level-up.
    for (int level : {0, 5}) {
        SCOPED_TRACE(level);
        journal.lines.clear();
        fake.Enqueue(HttpMethod::Get, "player/next-board",
                     FakeReply::Status(200, R"({"id":"p1","boardId":"board_04","level":)" + std::to_string(level) +
                                            R"(,"boardTasks":{"taskLayersProgression":[{"layerIndex":0,"taskIndex":0,"goal":3,"progress":0}]}})"));
        bool done = false;
        // This completion takes no answer, so Noting does not fit and the journal line is written
        // by hand.
        api->LoadNextBoard([&] {
            journal.Add("callback LoadNextBoard");
            done = true;
        });
        ASSERT_TRUE(Run([&] { return done; }));
        // The report, when there is one, sits between the applied state and the callback, so it is
        // inserted before the callback line is added.
        std::vector<std::string> expected = {"OnGameStateLoaded"};
        if (level > 0) expected.push_back("Event_OnLevelUp 5");
        expected.push_back("callback LoadNextBoard");
        EXPECT_EQ(expected, journal.lines);
        // The answer's "level" is what the state holds as CurrentStageID.
        EXPECT_EQ(level, GameState().CurrentStageID);
        // Newly created: every task layer is marked newly activated.
        ASSERT_TRUE(GameState().BoardTasksState && GameState().BoardTasksState->TaskLayersState);
        for (const auto& layer : *GameState().BoardTasksState->TaskLayersState) EXPECT_TRUE(layer->NewlyActivated);
    }
}

// The account switch's state creation: POST game-state "{}", the created state applied whole (not as a
// new board), then the completion.
TEST_F(ClientAPITests, CreatedStateIsAppliedWholeBeforeTheCompletion) {
    fake.Enqueue(HttpMethod::Post, "player/game-state",
                 FakeReply::Status(201, R"({"id":"fresh","boardId":"board_04","level":0,"turn":0,"playerAtTile":0,)"
                                        R"("boardTasks":{"taskLayersProgression":[{"layerIndex":0,"taskIndex":0,"goal":3,"progress":0}]}})"));
    bool done = false;
    api->CreateGameState([&] {
        journal.Add("callback CreateGameState");
        done = true;
    });
    ASSERT_TRUE(Run([&] { return done; }));
    EXPECT_EQ((std::vector<std::string>{"POST player/game-state"}), Lines());
    EXPECT_EQ("{}", fake.Requests()[0].body);
    EXPECT_EQ((std::vector<std::string>{"OnGameStateLoaded", "callback CreateGameState"}), journal.lines);
    EXPECT_EQ("fresh", GameState().UserID.value_or(""));
    // The counterpart of the next-board test: a similar task block, but applied as an existing
    // state, so the layer must not be marked as newly activated.
    EXPECT_FALSE(GameState().BoardTasksState->TaskLayersState->at(0)->NewlyActivated) << "not newly created";
}

// Battles through the combat service: a won board battle is applied with the local context before the
// caller gets the first turn; a fatal outcome calls the caller with null before the dialog; a lost raid
// battle ends the raid mode.
TEST_F(ClientAPITests, CombatServiceAppliesBattlesAndPassesNullOn) {
    GameState().PlayerAtTile = 10;  // the bank's tile
    fake.Enqueue(HttpMethod::Post, "player/combat",
                 FakeReply::Status(200, R"({"combatResult":1,"combatTurns":[{"turn":1,"attackTeam":[],"defenseTeam":[]}],)"
                                        R"("capos":[{"id":"capo_rosa_blade","level":6,"energy":1,"nextEnergyChargeAt":""}]})"));
    Model::Ref<Model::CombatTurn> first;
    int turns = 0;
    // Both sides are left empty, as this part only looks at the state changes and their order, not
    // at the combatants.
    api->Combat().StartLocalCombat(std::vector<Model::Ref<Model::CombatantData>>{}, {}, [&](Model::Ref<Model::CombatTurn> turn) {
        journal.Add(turn ? "first turn" : "null turn");
        first = turn;
        ++turns;
    });
    ASSERT_TRUE(Run([&] { return turns == 1; }));
    EXPECT_TRUE(first);
    // OnBankStateChanged comes from winning on the bank's tile, which empties the bank's
    // guardians; the answer itself has no bank block.
    EXPECT_EQ((std::vector<std::string>{"OnEnergyChanged", "OnBankStateChanged", "first turn"}), journal.lines);
    EXPECT_TRUE(GameState().BankState->Guardians->empty());

    journal.lines.clear();
    fake.Enqueue(HttpMethod::Post, "player/boss-fight", FakeReply::Status(422, Problem(422, 42290)));
    api->Combat().StartBossCombat(std::vector<Model::Ref<Model::CombatantData>>{}, {}, [&](Model::Ref<Model::CombatTurn> turn) {
        // Whether a dialog is open is read inside the callback, so the journal line itself tells
        // which of the two came first.
        journal.Add(turn ? "first turn" : (dialogs.open ? "null turn after dialog" : "null turn"));
        ++turns;
    });
    ASSERT_TRUE(Run([&] { return turns == 2; }));
    EXPECT_EQ((std::vector<std::string>{"null turn"}), journal.lines);
    EXPECT_EQ("<ERR_Fatal_Header>", dialogs.Last().header);

    // Closes the error dialog left by the fatal answer before the raid battle begins.
    dialogs.CloseError();
    GameState().InRaidMode = true;
    // Stands in for the raid's own state: it offers no raid capos and notes each result it is
    // handed, so the test can count and check the hand-overs.
    struct Raid : DV::ServerMediation::IRaidCombatState {
        Model::RefList<Model::RaidCapoState> RaidCapos() const override { return std::nullopt; }
        void UpdateRaidState(const Model::RaidCombatResponse& answer) override { results.push_back(answer.combatResult); }
        std::vector<int32_t> results;
    } raid;
    // The service gets a raw pointer to a local object, so it is taken back below before raid goes
    // out of scope.
    api->Combat().SetRaidState(&raid);
    // A lost battle (result 0) with its turns sent as 2, 1; the caller must still get turn 1
    // first.
    fake.Enqueue(HttpMethod::Post, "raid/combat/gate", FakeReply::Status(200, R"({"combatResult":0,"combatTurns":[{"turn":2},{"turn":1}]})"));
    api->Combat().StartRaidCombat(Model::PlaceType::gate, std::vector<Model::Ref<Model::CombatantData>>{}, {},
                                  [&](Model::Ref<Model::CombatTurn> turn) {
                                      first = turn;
                                      ++turns;
                                  });
    ASSERT_TRUE(Run([&] { return turns == 3; }));
    api->Combat().SetRaidState(nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(1, first->Turn);
    EXPECT_EQ((std::vector<int32_t>{0}), raid.results) << "handed to the raid state before the replay";
    EXPECT_TRUE(GameState().InRaidMode) << "until the lost last turn is served";
    // The argument is the turn just shown, so 1 asks for turn 2, the last one. Raid mode ends
    // within this very call, and without the raid state, which has already been taken off.
    api->Combat().GetNextTurn(1, [&](Model::Ref<Model::CombatTurn> turn) { EXPECT_TRUE(turn && turn->LastTurn); });
    EXPECT_FALSE(GameState().InRaidMode);
}

// The store's switch to the social profile reaches the server through this API's profile update.
TEST_F(ClientAPITests, SocialModeSwitchGoesThroughTheProfileUpdate) {
    // Supplies a fixed name and picture, so the profile request can be checked for a value that
    // the loaded state did not provide.
    struct Social : DV::ServerMediation::ISocialProfileSource {
        std::optional<DV::ServerMediation::SocialProfile> GetSocialProfile() override { return DV::ServerMediation::SocialProfile{"Ann", "https://p.example/a"}; }
    } social;
    GameStateService::Instance()->SetSocialProfileSource(&social);
    // Switched off first so that the wait below is not already satisfied before anything has
    // happened.
    GameState().PlayerProfile->displaySocialData = false;
    fake.Enqueue(HttpMethod::Put, "player/profile",
                 FakeReply::Status(200, R"({"avatar":"a","socialName":"Ann","pictureUri":"https://p.example/a","displaySocialData":true})"));
    GameStateService::Instance()->SwitchToSocialMode();
    ASSERT_TRUE(Run([&] { return GameState().PlayerProfile->displaySocialData; }));
    ASSERT_EQ(1u, fake.Requests().size());
    EXPECT_NE(std::string::npos, fake.Requests()[0].body.find(R"("socialName":"Ann")"));
    // The source is a local object, so the service must let go of it before the test returns.
    GameStateService::Instance()->SetSocialProfileSource(nullptr);
}

}  // namespace

namespace {

// A three-turn board battle sent 3, 1, 2: capo_rosa_blade and a capo the player does not hold against one NPC.
std::string ThreeTurnsOutOfOrder(int result) {
    // Builds one turn: n is the turn number, a and b the current HP of the two attackers, npc that
    // of the defender. mods is raw JSON for the first attacker, either an array or the word null.
    auto turn = [](int n, int a, int b, int npc, const char* mods) {
        return "{\"turn\":" + std::to_string(n) + ",\"attackTeam\":[{\"capoId\":\"capo_rosa_blade\",\"curHp\":" + std::to_string(a) +
               ",\"maxHp\":120,\"maxAtk\":30,\"mods\":" + mods + "},{\"capoId\":\"capo_x\",\"curHp\":" + std::to_string(b) +
               ",\"maxHp\":80,\"maxAtk\":20}],\"defenseTeam\":[{\"capoId\":\"npc1\",\"curHp\":" + std::to_string(npc) +
               ",\"maxHp\":200,\"maxAtk\":25}]}";
    };
    // Sorted by turn, capo_rosa_blade goes 120, 80, 80, capo_x 40, 0, 0 and the NPC 150, 90, 0.
    // Every expected delta in the test below follows from these rows, so they have to be changed
    // together.
    return "{\"combatResult\":" + std::to_string(result) + ",\"combatTurns\":[" + turn(3, 80, 0, 0, "null") + "," +
           turn(1, 120, 40, 150, R"([{"stat":"shield","turns":2,"amount":20}])") + "," + turn(2, 80, 0, 90, "null") +
           R"(],"capos":[{"id":"capo_rosa_blade","level":6,"energy":2,"nextEnergyChargeAt":""}]})";
}

// Turns pairs of capo id and (x, y) cell into a team list in the order given, which is also the
// order in which the test reads the combatants' details back.
Model::RefList<Model::CombatantData> Entries(std::vector<std::pair<const char*, std::pair<int, int>>> entries) {
    std::vector<Model::Ref<Model::CombatantData>> list;
    for (const auto& [id, cell] : entries) {
        auto entry = std::make_shared<Model::CombatantData>();
        entry->capoId = id;
        entry->position = std::make_shared<Model::CombatPosition>(cell.first, cell.second);
        list.push_back(entry);
    }
    return list;
}

// Writes each battle start as one line of first turn, last turn, context and boost, such as "1-3
// localCombat boost", which also shows whether the turns were sorted before they were reported.
struct BattleReports : DV::ServerMediation::ICombatAnalytics {
    void Event_BattleStarted(const Model::CombatTurn& first, const Model::CombatTurn& last, Model::CombatContext context,
                             bool boostActive) override {
        lines.push_back(std::to_string(first.Turn) + "-" + std::to_string(last.Turn) + " " + Model::EnumName(context) +
                        (boostActive ? " boost" : ""));
    }
    std::vector<std::string> lines;
};

// A boost that can be switched on, worth 50 on "hp" for 2 turns. CacheBoostData returns the same
// shared object on every call, so separate mods for each combatant have to be made by the service.
struct Boost : DV::ServerMediation::ICombatBoostSource {
    bool active = false;
    Model::Ref<Model::CombatBoostData> data = std::make_shared<Model::CombatBoostData>(Model::CombatBoostData{"hp", 50, 2});
    bool BoostActive() const override { return active; }
    Model::Ref<Model::CombatBoostData> CacheBoostData() const override { return data; }
};

}  // namespace

// Turns sent 3, 1, 2 are served 1, 2, 3 with deltas, identities, the last turn marked; turn 0 at full HP
// carries the boost (one mod object per local combatant) or no mods at all.
TEST_F(ClientAPITests, CombatAnswerIsSortedAnnotatedAndServedTurnByTurn) {
    GameState().PlayerAtTile = 10;
    // The boosted round is also the lost one (result 0) and the plain round the won one (result
    // 1), so the victory check at the end covers both outcomes.
    for (const bool boosted : {false, true}) {
        SCOPED_TRACE(boosted ? "boost" : "no boost");
        // The boost and the report sink live for one round only; both are taken off the service
        // before the round ends.
        Boost boost;
        boost.active = boosted;
        api->Combat().SetBoostSource(&boost);
        BattleReports reports;
        api->Combat().SetAnalytics(&reports);
        fake.Enqueue(HttpMethod::Post, "player/combat", FakeReply::Status(200, ThreeTurnsOutOfOrder(boosted ? 0 : 1)));
        // Its id matches the "npc1" of the answer's defence team; this match is how the turn entry
        // is expected to get its CombatantInfo.
        auto enemy = std::make_shared<Model::CombatBotInfo>();
        enemy->CapoId = "npc1";
        Engine::ScopedLogCapture log;
        Model::Ref<Model::CombatTurn> first;
        bool called = false;
        api->Combat().StartLocalCombat(Entries({{"capo_rosa_blade", {1, 0}}, {"capo_x", {0, 1}}}),
                                       std::vector<Model::Ref<Model::CombatBotInfo>>{enemy}, [&](Model::Ref<Model::CombatTurn> turn) {
                                           EXPECT_EQ(2, GameState().CapoStates->at(1)->Energy) << "applied before the replay";
                                           first = turn;
                                           called = true;
                                       });
        ASSERT_TRUE(Run([&] { return called; }));
        api->Combat().SetBoostSource(nullptr);
        api->Combat().SetAnalytics(nullptr);
        EXPECT_EQ((std::vector<std::string>{boosted ? "1-3 localCombat boost" : "1-3 localCombat"}), reports.lines);
        ASSERT_TRUE(first);
        EXPECT_EQ(1, first->Turn);
        // capo_x is not one of the player's capos, so its level cannot be looked up; it falls back
        // to 1 with a log line instead of failing the battle.
        EXPECT_TRUE(log.Sink().ContainsSubstring("\"capo_x\" is not among the player's capos; counted at level 1"));
        const auto& infos = *api->Combat().LocalCombatantsInfo();
        EXPECT_EQ(6, infos[0]->Level);
        EXPECT_EQ(1, infos[0]->Position->x);
        EXPECT_EQ(1, infos[1]->Level);

        // Turn 0 is not in the answer: it is the state before the first blow, derived from the
        // first turn's teams.
        const auto zero = api->Combat().InitialCombatState;
        ASSERT_TRUE(zero);
        EXPECT_EQ(0, zero->Turn);
        for (const auto& c : *zero->LocalTeam) {
            EXPECT_EQ(c->MaxHP, c->CurrentHP);
            EXPECT_EQ(0, c->DeltaHP);
            EXPECT_TRUE(c->StartedAliveThisTurn);
            // The first turn carries a shield on capo_rosa_blade. Turn 0 must show the boost in
            // its place, or nothing when there is no boost.
            if (boosted) {
                ASSERT_TRUE(c->Mods && c->Mods->size() == 1u);
                EXPECT_EQ("hp", c->Mods->at(0)->stat.value_or(""));
                EXPECT_EQ(2, c->Mods->at(0)->turns);
                EXPECT_EQ(50, c->Mods->at(0)->amount);
            } else {
                EXPECT_FALSE(c->Mods) << "whatever the first turn held";
            }
        }
        if (boosted) {
            // Compares the objects, not their values: with one shared mod, using it up on one
            // combatant would use it up on the other as well.
            EXPECT_NE(zero->LocalTeam->at(0)->Mods->at(0), zero->LocalTeam->at(1)->Mods->at(0)) << "each its own pool";
        }
        EXPECT_FALSE(zero->EnemyTeam->at(0)->Mods);
        // Turn 0 shows the full 200 HP, although the first turn already has the NPC at 150.
        EXPECT_EQ(200, zero->EnemyTeam->at(0)->CurrentHP);
        EXPECT_EQ(enemy, zero->EnemyTeam->at(0)->CombatantInfo);
        // capo_x has 40 HP in turn 1 and its full 80 in turn 0, hence -40. Without turn 0 the
        // first turn would have nothing to be compared with.
        EXPECT_EQ(-40, first->LocalTeam->at(1)->DeltaHP) << "against turn 0";
        EXPECT_EQ(infos[1], first->LocalTeam->at(1)->CombatantInfo);

        std::vector<Model::Ref<Model::CombatTurn>> served;
        // Asks with 0, 1, 2 and 3 as the turn last shown. The first three give turns 1 to 3; the
        // last asks for turn 4 of 3, which is logged and does not call back, so only three turns
        // are collected.
        for (int current = 0; current < 4; ++current) api->Combat().GetNextTurn(current, [&](auto turn) { served.push_back(turn); });
        ASSERT_EQ(3u, served.size());
        EXPECT_EQ(first, served[0]);
        EXPECT_EQ(2, served[1]->Turn);
        EXPECT_EQ(3, served[2]->Turn);
        // capo_rosa_blade falls from 120 in turn 1 to 80 in turn 2.
        EXPECT_EQ(-40, served[1]->LocalTeam->at(0)->DeltaHP);
        // capo_x was already at 0 HP after turn 2, so it does not start turn 3 alive and its delta
        // there is 0.
        EXPECT_FALSE(served[2]->LocalTeam->at(1)->StartedAliveThisTurn);
        EXPECT_EQ(0, served[2]->LocalTeam->at(1)->DeltaHP);
        // Only the living count: capo_rosa_blade adds 30, while the 20 of the fallen capo_x is
        // left out.
        EXPECT_EQ(30, served[2]->LocalATK);
        EXPECT_EQ(infos[0], served[2]->LocalTeam->at(0)->CombatantInfo) << "identities attached when served";
        EXPECT_FALSE(served[1]->LastTurn);
        EXPECT_TRUE(served[2]->LastTurn);
        EXPECT_EQ(!boosted, served[2]->LocalVictory);
        EXPECT_TRUE(log.Sink().Contains("Turn out of index! [turn:4] > [total:3] "));
    }
}

// Answers that cannot be replayed give null with an error log; a successful answer's state patch is
// applied all the same, and nothing stale is served afterwards.
TEST_F(ClientAPITests, UnreplayableCombatAnswersGiveNullButApplyTheirState) {
    {
        Engine::ScopedLogCapture log;
        // A service of its own with no battle behind it, since the shared one may still hold turns
        // from an earlier test. Asking it for a turn logs an error and leaves the callback
        // uncalled; it does not pass null.
        DV::ServerMediation::CombatService fresh;
        bool called = false;
        fresh.GetNextTurn(0, [&](auto) { called = true; });
        EXPECT_FALSE(called);
        EXPECT_TRUE(log.Sink().Contains("Empty Turns!, Are you trying to retrieve a turn before starting a combat??"));
    }
    GameState().PlayerAtTile = 10;
    // Each fragment is spliced into the answer just ahead of "capos", so it must end in a comma to
    // keep the JSON valid. The gap is the missing turn 1: a battle has to start there and run on
    // without holes.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"missing turn list", ""},
        {"empty turn list", R"("combatTurns":[],)"},
        {"a gap", R"("combatTurns":[{"turn":2},{"turn":3}],)"},
        {"a duplicate", R"("combatTurns":[{"turn":1},{"turn":1},{"turn":2}],)"},
        {"a null turn", R"("combatTurns":[{"turn":1},null],)"},
    };
    // Lowered before each case, so the expected energy differs every time and a value left over
    // from the case before cannot pass for an applied patch.
    int energy = 3;
    for (const auto& [name, turns] : cases) {
        SCOPED_TRACE(name);
        --energy;
        fake.Enqueue(HttpMethod::Post, "player/combat",
                     FakeReply::Status(200, std::string(R"({"combatResult":1,)") + turns +
                                                R"("capos":[{"id":"capo_rosa_blade","level":6,"energy":)" + std::to_string(energy) +
                                                R"(,"nextEnergyChargeAt":""}]})"));
        // A new capture for each case, so the count of exactly one error below belongs to that
        // case alone.
        Engine::ScopedLogCapture log;
        int calls = 0;
        // Starts non-null, so the check for null proves that the callback really passed it.
        Model::Ref<Model::CombatTurn> got = std::make_shared<Model::CombatTurn>();
        api->Combat().StartLocalCombat(Entries({{"capo_rosa_blade", {0, 0}}}), {}, [&](auto turn) {
            got = turn;
            ++calls;
        });
        ASSERT_TRUE(Run([&] { return calls > 0; }));
        Settle();
        EXPECT_EQ(1, calls);
        EXPECT_FALSE(got);
        EXPECT_EQ(energy, GameState().CapoStates->at(1)->Energy) << "the state patch is applied";
        EXPECT_EQ(1u, log.Sink().Count(Engine::LogLevel::Error));
        // Several cases do contain usable turns, such as turn 1 ahead of the null one. None of
        // them may be kept, so asking for the first turn must give nothing.
        bool served = false;
        api->Combat().GetNextTurn(0, [&](auto) { served = true; });
        EXPECT_FALSE(served);
    }
}
