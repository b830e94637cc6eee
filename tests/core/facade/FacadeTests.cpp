// The server facade and its modules over the scripted transport: what goes on the wire, who is called
// back with what, the resynchronisation and its after-a-resync rules, the tutorial's script, the special
// outcomes, token renewal, retries and the battle's about-to-reset hook.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/server/HttpClient.h"
#include "tests/core/facade/FacadeTestSupport.h"

using namespace DV::ServerCom;
using namespace FacadeTest;
namespace Model = DV::Model;

namespace {

constexpr const char* kMoveAnswer = R"({"turn":13,"diceAmount":4,"rolls":[3,4],"playerAtTile":17,"currencies":{"sc":100,"hc":5}})";
constexpr const char* kStateAnswer = R"({"id":"p1","turn":12,"diceAmount":5,"boardId":"board_1"})";

using FacadeTests = FacadeFixture;

// The dice move: one GET with the turn in the query, the game headers in order after Content-Type, no
// body; the answer reaches the caller once and restarts the inactivity clock.
TEST_F(FacadeTests, DiceMoveGoesOutAndItsAnswerReachesTheCaller) {
    Answers<Model::PlayerNextMoveResponse> move;
    Silence(5.0);
    fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(200, kMoveAnswer));
    facade->NextMove(12, move.Callback());
    ASSERT_TRUE(Run([&] { return move.calls > 0; }));

    ASSERT_EQ(1u, fake.Requests().size());
    const auto& request = fake.Requests()[0];
    EXPECT_EQ(HttpMethod::Get, request.method);
    EXPECT_EQ(GameUrl("player/next-move?currentTurn=12"), request.url);
    const std::vector<Engine::Net::HttpHeader> headers = {{"Content-Type", "application/json"},
                                                          {"x-tolmarine-game-version", kVersion},
                                                          {"x-tolmarine-bundle-id", kBundle},
                                                          {"x-tolmarine-game-user-id-token", "token-A"},
                                                          {"x-tolmarine-ab-segment", "no_segment"}};
    EXPECT_EQ(headers, request.headers);
    EXPECT_TRUE(request.body.empty());

    ASSERT_EQ(1, move.calls);
    ASSERT_TRUE(move.got[0]);
    EXPECT_EQ(13, move.got[0]->turn);
    EXPECT_EQ((std::vector<int32_t>{3, 4}), *move.got[0]->rolls);
    EXPECT_GE(Errors().InactivityStartingPoint(), 5.0) << "the success restarted the clock";
    ASSERT_TRUE(facade->nextMoveCommand);
    EXPECT_EQ(12, facade->nextMoveCommand->m_CurrentTurn);
}

// The idle loop may sleep until the tolerance runs out: the facade's update is due then, not before,
// and has nothing more to do once the resynchronisation is pending.
TEST_F(FacadeTests, IdleUntilTheInactivityToleranceRunsOut) {
    const Engine::Component& service = *facade;
    Silence(100.0);
    ASSERT_TRUE(service.UpdateDueIn().has_value());
    const double silent = Engine::Time::RealtimeSinceStartup() - Errors().InactivityStartingPoint();
    EXPECT_GE(silent, 100.0);
    EXPECT_NEAR(*service.UpdateDueIn(), 600.0 - silent, 1e-6);
    Silence(*service.UpdateDueIn());
    EXPECT_TRUE(Errors().ServerSyncPending());
    EXPECT_FALSE(service.UpdateDueIn().has_value());
}

// At 599.9 s of silence an action goes out at once; at 600 s the whole state is reloaded first and the
// kept move is sent after it; the caller gets the move's answer.
TEST_F(FacadeTests, ResynchronisesAtTheToleranceAndNotBefore) {
    Answers<Model::PlayerNextMoveResponse> move;
    Silence(599.9);
    EXPECT_FALSE(Errors().ServerSyncPending());
    fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(200, kMoveAnswer));
    facade->NextMove(12, move.Callback());
    ASSERT_TRUE(Run([&] { return move.calls == 1; }));
    EXPECT_EQ((std::vector<std::string>{"GET player/next-move?currentTurn=12"}), Lines());

    // The clock restarted with that answer; exactly 600 s later the next action reloads first.
    fake.ClearRequests();
    Silence(600.0);
    ASSERT_TRUE(Errors().ServerSyncPending());
    fake.Enqueue(HttpMethod::Get, "player/game-state", FakeReply::Status(200, kStateAnswer));
    fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(200, kMoveAnswer));
    facade->NextMove(13, move.Callback());
    EXPECT_EQ(1u, fake.Requests().size()) << "only the reload is under way";
    ASSERT_TRUE(Run([&] { return move.calls == 2; }));
    EXPECT_EQ((std::vector<std::string>{"GET player/game-state", "GET player/next-move?currentTurn=13"}), Lines());
    EXPECT_EQ("board_1", state.state.CurrentBoardID.value_or(""));
    EXPECT_FALSE(Errors().ServerSyncPending());
    EXPECT_TRUE(move.got[1]);
}

// The after-a-resync rules of every kind of action: sent, dropped with null, or re-checked against the
// reloaded state (raids suffered, the claimed task layer, the housing to upgrade).
TEST_F(FacadeTests, AfterResynchronisationActionsAreSentDroppedOrRechecked) {
    const std::string raided = R"({"id":"p1","boardId":"b","raidResult":[{"attackerId":"x","housesDestroyed":[1]}]})";
    const std::string calm = R"({"id":"p1","boardId":"b"})";
    const std::string tasks = R"({"id":"p1","boardId":"b","boardTasks":{"taskLayersProgression":[)"
                              R"({"layerIndex":0,"taskIndex":1,"goal":3,"progress":3},{"layerIndex":1,"taskIndex":0,"goal":5,"progress":2}]}})";
    const std::string housing = R"({"id":"p1","boardId":"b","housing":[{"houseIndex":2,"level":1,"status":0},{"houseIndex":3,"level":1,"status":1}]})";

    struct Case {
        const char* name;
        std::string reloaded;                       // the state the reload answers with
        std::function<void(Answers<void>&)> act;    // the action, its callback counted
        std::string sent;                           // the request after the reload; empty: none, null answer
    };
    Model::TaskLayerState layer0, layer1, layer7;
    layer0.LayerIndex = 0;
    layer1.LayerIndex = 1;
    layer7.LayerIndex = 7;
    Model::HousingState house2, house3;
    house2.Index = 2;
    house3.Index = 3;
    Model::BusinessState business;
    Model::BankState bank;

    auto count = [](Answers<void>& out) {
        return [&out](auto answer) {
            ++out.calls;
            out.got.push_back(answer ? std::shared_ptr<void>(answer) : nullptr);
        };
    };
    std::vector<Case> cases = {
        {"business upgrade", calm, [&](auto& out) { facade->Module_Buildings().UpgradeBusiness(business, count(out)); }, ""},
        {"bank upgrade", calm, [&](auto& out) { facade->Module_Buildings().UpgradeBank(bank, count(out)); }, ""},
        {"events", calm, [&](auto& out) { facade->Module_Events().Events(count(out)); }, ""},
        {"event reward", calm, [&](auto& out) { facade->Module_Events().CollectEventReward("e1", true, 2, count(out)); }, ""},
        {"repair all", raided, [&](auto& out) { facade->Module_Buildings().RepairAll(count(out)); }, "POST player/repair-all"},
        {"housing repair, raided", raided, [&](auto& out) { facade->Module_Buildings().RepairHousing(count(out)); }, ""},
        {"housing repair, calm", calm, [&](auto& out) { facade->Module_Buildings().RepairHousing(count(out)); }, "PUT player/repair-house"},
        {"segment repair, raided", raided, [&](auto& out) { facade->Module_Buildings().RepairSegment(2, count(out)); }, ""},
        {"defense, raided", raided, [&](auto& out) { facade->SetDefense({}, Model::PlaceType::gate, count(out)); }, ""},
        {"defense, calm", calm, [&](auto& out) { facade->SetDefense({}, Model::PlaceType::gate, count(out)); },
         "POST player/set-defense/gate"},
        {"board battle, raided", raided, [&](auto& out) { facade->PlayerCombat({}, count(out)); }, ""},
        {"roster, raided", raided, [&](auto& out) { facade->LoadShardRoster(count(out)); }, ""},
        {"task claimable", tasks, [&](auto& out) { facade->ClaimTaskReward(layer0, count(out)); }, "POST player/task-reward"},
        {"task not claimable", tasks, [&](auto& out) { facade->ClaimTaskReward(layer1, count(out)); }, ""},
        {"task layer gone", tasks, [&](auto& out) { facade->ClaimTaskReward(layer7, count(out)); }, ""},
        {"housing operational", housing, [&](auto& out) { facade->Module_Buildings().UpgradeHousing(house2, count(out)); },
         "PUT player/upgrade-house"},
        {"housing broken", housing, [&](auto& out) { facade->Module_Buildings().UpgradeHousing(house3, count(out)); }, ""},
        {"card reroll", raided, [&](auto& out) { facade->Module_ExtraFeature().ExtraFeatureRerollCard("xf", "c1", count(out)); },
         "POST player/extra-feature/reroll-card"},
        {"move", raided, [&](auto& out) { facade->NextMove(4, count(out)); }, "GET player/next-move?currentTurn=4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.ClearRequests();
        Silence(600.0);
        ASSERT_TRUE(Errors().ServerSyncPending());
        fake.Enqueue(HttpMethod::Get, "player/game-state", FakeReply::Status(200, c.reloaded));
        if (!c.sent.empty()) fake.Enqueue(FakeReply::Status(200, "{}"));
        Answers<void> out;
        c.act(out);
        ASSERT_TRUE(Run([&] { return out.calls > 0; }, c.name));
        Settle();

        std::vector<std::string> expected = {"GET player/game-state"};
        if (!c.sent.empty()) expected.push_back(c.sent);
        EXPECT_EQ(expected, Lines());
        EXPECT_EQ(1, out.calls);
        EXPECT_EQ(c.sent.empty(), out.got[0] == nullptr);
    }
}

// In the tutorial the eight scripted actions are answered at once from the script: nothing is sent,
// nothing is kept, the clock is not touched and a due resynchronisation stays due.
TEST_F(FacadeTests, TutorialAnswersEightActionsFromItsScript) {
    state.state.InFTUE = true;
    Silence(650.0);
    ASSERT_TRUE(Errors().ServerSyncPending());
    const double clock = Errors().InactivityStartingPoint();

    Answers<Model::PlayerNextMoveResponse> move;
    Answers<Model::TaskRewardResponse> task;
    Answers<Model::UpgradeCapoResponse> capo;
    Answers<Model::UseCardResponse> card;
    Answers<Model::CombatResponse> battle, boss;
    Answers<Model::PurchaseChestResponse> chest;
    Answers<Model::UpgradeHousingResponse> house;
    facade->NextMove(1, move.Callback());
    facade->ClaimTaskReward(Model::TaskLayerState{}, task.Callback());
    facade->UpgradeCapo(Model::CapoState{}, 2, capo.Callback());
    facade->UseCard("card", card.Callback());
    facade->PlayerCombat({}, battle.Callback());
    facade->PlayerBossFight({}, boss.Callback());
    facade->PurchaseChest("chest", chest.Callback());
    facade->Module_Buildings().UpgradeHousing(Model::HousingState{}, house.Callback());

    // At once, before any frame.
    EXPECT_EQ(tutorial.nextMove, move.got.at(0));
    EXPECT_EQ(tutorial.taskReward, task.got.at(0));
    EXPECT_EQ(tutorial.upgradeCapo, capo.got.at(0));
    EXPECT_EQ(tutorial.useCard, card.got.at(0));
    EXPECT_EQ(tutorial.combat, battle.got.at(0));
    EXPECT_EQ(tutorial.combat, boss.got.at(0));
    EXPECT_EQ(tutorial.chest, chest.got.at(0));
    EXPECT_EQ(tutorial.house, house.got.at(0));
    EXPECT_EQ((std::vector<std::string>{"MockNextMoveResponse", "MockClaimTaskReward", "MockUpgradeCapo", "MockUseCard", "MockCombat",
                                        "MockCombat", "MockPurchaseChest", "MockUpgradeHouse"}),
              tutorial.served);
    Settle();
    EXPECT_TRUE(fake.Requests().empty());
    EXPECT_EQ(0, reload.calls);
    EXPECT_FALSE(facade->nextMoveCommand) << "nothing is kept";
    EXPECT_TRUE(Errors().ServerSyncPending());
    EXPECT_EQ(clock, Errors().InactivityStartingPoint());
}

// The next board at the tutorial's end creates the player's state: the clock restarts, the tutorial
// flag is cleared and POST game-state "{}" goes out; a state that exists already is loaded instead.
TEST_F(FacadeTests, NextBoardAtTheTutorialsEndCreatesTheState) {
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "already exists" : "created");
        fake.ClearRequests();
        state.state.InFTUE = true;
        Silence(30.0);
        if (exists) {
            fake.Enqueue(HttpMethod::Post, "player/game-state", FakeReply::Status(422, Problem(422, 42249)));
            fake.Enqueue(HttpMethod::Get, "player/game-state", FakeReply::Status(200, R"({"id":"present"})"));
        } else {
            fake.Enqueue(HttpMethod::Post, "player/game-state", FakeReply::Status(201, R"({"id":"created"})"));
        }
        Answers<Model::GameStateResponse> board;
        bool handingOverAtAnswer = true;
        facade->NextBoard([&](Model::Ref<Model::GameStateResponse> answer) {
            handingOverAtAnswer = facade->TutorialHandOverUnderWay();
            board.Callback()(std::move(answer));
        });
        EXPECT_FALSE(state.state.InFTUE);
        EXPECT_TRUE(facade->TutorialHandOverUnderWay()) << "nothing may be played until the created state is there";
        EXPECT_EQ(Engine::Time::RealtimeSinceStartup(), Errors().InactivityStartingPoint());
        ASSERT_TRUE(Run([&] { return board.calls > 0; }));
        EXPECT_FALSE(handingOverAtAnswer) << "over when the caller applies the created state";
        EXPECT_FALSE(facade->TutorialHandOverUnderWay());
        Settle();

        ASSERT_GE(fake.Requests().size(), 1u);
        EXPECT_EQ("{}", fake.Requests()[0].body);
        if (exists) {
            EXPECT_EQ((std::vector<std::string>{"POST player/game-state", "GET player/game-state"}), Lines());
            EXPECT_EQ("present", board.got.at(0)->id.value_or(""));
        } else {
            EXPECT_EQ((std::vector<std::string>{"POST player/game-state"}), Lines());
            EXPECT_EQ("created", board.got.at(0)->id.value_or(""));
        }
        EXPECT_EQ(1, board.calls);
        EXPECT_TRUE(dialogs.shown.empty());
    }
}

// Outside the tutorial the next board is an ordinary GET.
TEST_F(FacadeTests, NextBoardOutsideTheTutorialIsAnOrdinaryRequest) {
    Answers<Model::GameStateResponse> board;
    fake.Enqueue(HttpMethod::Get, "player/next-board", FakeReply::Status(200, R"({"id":"p1","level":1})"));
    facade->NextBoard(board.Callback());
    ASSERT_TRUE(Run([&] { return board.calls > 0; }));
    EXPECT_EQ((std::vector<std::string>{"GET player/next-board"}), Lines());
    EXPECT_EQ(1, board.got.at(0)->level);
}

// The outcomes an action expects: null to the caller and a restarted clock; the same outcome on an
// action that does not expect it is settled like an internal error.
TEST_F(FacadeTests, ExpectedSpecialOutcomesAnswerNull) {
    struct Case {
        const char* name;
        std::string urlEnd;
        HttpMethod method;
        int64_t code;
        std::function<void(std::function<void(bool)>)> act;  // callback told whether an answer came
    };
    auto told = [](std::function<void(bool)> done) { return [done](auto answer) { done(answer != nullptr); }; };
    const std::vector<Case> cases = {
        {"receipt already used", "player/purchase-store-item", HttpMethod::Post, 42282,
         [&](auto done) { facade->AcknowledgeIAP("google", "gems_1", "receipt-1", told(done)); }},
        {"no raid running", "raid/raid-state", HttpMethod::Get, 42261, [&](auto done) { facade->LoadRaidState(told(done)); }},
        {"no raid to end", "raid/end-raid", HttpMethod::Post, 42261, [&](auto done) { facade->EndRaid(told(done)); }},
        {"bank already full", "player/extra-feature/fill-bank-segment", HttpMethod::Post, 42276,
         [&](auto done) { facade->Module_ExtraFeature().ExtraFeatureFillBankSegment("xf", told(done)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Silence(20.0);
        const double before = Errors().InactivityStartingPoint();
        fake.Enqueue(c.method, c.urlEnd, FakeReply::Status(422, Problem(422, c.code)));
        int calls = 0;
        bool answered = true;
        c.act([&](bool withAnswer) {
            ++calls;
            answered = withAnswer;
        });
        ASSERT_TRUE(Run([&] { return calls > 0; }));
        EXPECT_EQ(1, calls);
        EXPECT_FALSE(answered);
        EXPECT_GT(Errors().InactivityStartingPoint(), before) << "the outcome restarts the clock";
        EXPECT_TRUE(dialogs.shown.empty());
    }

    // Receipt already used on a game-currency purchase: unexpected there, settled as fatal.
    Answers<Model::PurchaseStoreItemResponse> purchase;
    fake.Enqueue(HttpMethod::Post, "player/purchase-store-item", FakeReply::Status(422, Problem(422, 42282)));
    facade->PurchaseInternalItem("google", "bundle_1", purchase.Callback());
    ASSERT_TRUE(Run([&] { return !dialogs.shown.empty(); }));
    EXPECT_EQ("<ERR_Fatal_Header>", dialogs.Last().header);
    Settle();
    EXPECT_EQ(1, purchase.calls) << "released with null when the game is about to reset";
    EXPECT_TRUE(purchase.LastIsNull());
}

// A success that brings no readable answer is not a success: fatal dialog; the caller only hears the
// null of the coming reset.
TEST_F(FacadeTests, SuccessWithoutReadableAnswerIsFatal) {
    texts.table = {{"ERR_Fatal_Details", "code {0} status {1}"}};
    for (const char* body : {"", "<html>oops</html>"}) {
        SCOPED_TRACE(body);
        dialogs.shown.clear();
        dialogs.open = false;
        Answers<Model::PlayerNextMoveResponse> move;
        fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(200, body));
        facade->NextMove(3, move.Callback());
        ASSERT_TRUE(Run([&] { return !dialogs.shown.empty(); }));
        Settle();
        EXPECT_EQ(1, move.calls);
        EXPECT_TRUE(move.LastIsNull());
        EXPECT_EQ("<ERR_Fatal_Header>", dialogs.Last().header);
        EXPECT_EQ("code -1 status 200", dialogs.Last().context);
        dialogs.Press();
        EXPECT_GE(reset.resets, 1);
    }
}

// 403 on a move: the token is renewed and the move sent again with the new token, without a dialog;
// when the renewal fails, the communication dialog's Retry sends it again. One callback either way.
TEST_F(FacadeTests, ExpiredTokenIsRenewedAndTheMoveSentAgain) {
    renewal.onRenew = [&] { token = "token-B"; };
    Answers<Model::PlayerNextMoveResponse> move;
    fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(403));
    fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(200, kMoveAnswer));
    facade->NextMove(12, move.Callback());
    ASSERT_TRUE(Run([&] { return move.calls > 0; }));
    Settle();
    ASSERT_EQ(2u, fake.Requests().size());
    EXPECT_EQ(fake.Requests()[0].url, fake.Requests()[1].url);
    EXPECT_EQ("token-A", fake.Requests()[0].headers[3].value);
    EXPECT_EQ("token-B", fake.Requests()[1].headers[3].value);
    EXPECT_EQ(1, renewal.calls);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(1, move.calls);

    // A failed renewal.
    fake.ClearRequests();
    renewal.outcome = false;
    Answers<Model::PlayerNextMoveResponse> second;
    fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(403));
    facade->NextMove(13, second.Callback());
    ASSERT_TRUE(Run([&] { return !dialogs.shown.empty(); }));
    EXPECT_EQ("<ERR_Comm_Header>", dialogs.Last().header);
    EXPECT_EQ(0, second.calls);
    fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(200, kMoveAnswer));
    dialogs.Press();
    ASSERT_TRUE(Run([&] { return second.calls > 0; }));
    Settle();
    EXPECT_EQ(2u, fake.Requests().size());
    EXPECT_EQ(1, second.calls);
}

// The renewal's own platform user-id request never waits behind the renewal it belongs to. Refused
// again (403), the renewal has failed: the communication dialog opens for the requests that waited on
// it; its Retry sends them again and, still refused, renews again. Refused for another reason, the
// renewal's request is retried from its dialog and the renewal ends when it gets through.
TEST_F(FacadeTests, RenewalsOwnRequestRefusedAgainShowsTheDialog) {
    renewal.autoAnswer = false;
    Answers<Model::UserIdResponse> renewalUserIds;
    // As the sign-in service renews: a fresh token, then the platform user id with it; the renewal
    // reports once that request is answered (a refused one never is).
    renewal.onRenew = [&] {
        token = "token-" + std::to_string(renewal.calls + 1);
        const size_t slot = renewal.pending.size();  // where this renewal's completion is kept
        facade->GetUserID([&, slot](Model::Ref<Model::UserIdResponse> answer) {
            renewalUserIds.Callback()(answer);
            std::function<void(bool)> completion = renewal.pending[slot];
            completion(true);
        });
    };
    struct Case {
        const char* name;
        std::vector<FakeReply> renewalUserIds;  // the answers to the renewal's user-id requests
        std::vector<std::string> dialogs;       // the dialogs shown, in order, before the move goes through
        int renewals;
    };
    const std::string userId = R"({"id":"tv-1","segments":[]})";
    const Case cases[] = {
        {"refused again", {FakeReply::Status(403), FakeReply::Status(200, userId)}, {"<ERR_Comm_Header>"}, 2},
        {"refused twice again", {FakeReply::Status(403), FakeReply::Status(403), FakeReply::Status(200, userId)},
         {"<ERR_Comm_Header>", "<ERR_Comm_Header>"}, 3},
        {"no answer, then through", {FakeReply::ConnectionFailure(), FakeReply::Status(200, userId)}, {"<ERR_Comm_Header>"}, 1},
    };
    int turn = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.ClearRequests();
        dialogs.shown.clear();
        const int renewalsBefore = renewal.calls;
        const int userIdsBefore = renewalUserIds.calls;
        Answers<Model::PlayerNextMoveResponse> move;
        // Every send of the move before the renewal that works is refused.
        for (int i = 0; i < c.renewals; ++i) fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(403));
        fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(200, kMoveAnswer));
        for (const FakeReply& reply : c.renewalUserIds) fake.Enqueue(HttpMethod::Get, "users/id", reply);
        facade->NextMove(turn++, move.Callback());
        for (size_t shown = 1; shown <= c.dialogs.size(); ++shown) {
            ASSERT_TRUE(Run([&] { return dialogs.shown.size() == shown && dialogs.open; })) << "dialog " << shown;
            Settle();
            EXPECT_EQ(c.dialogs[shown - 1], dialogs.Last().header);
            EXPECT_EQ(0, move.calls);
            EXPECT_EQ(1u, Errors().PendingRetries()) << "one request waits on the dialog";
            dialogs.Press();
        }
        ASSERT_TRUE(Run([&] { return move.calls > 0; }));
        Settle();
        EXPECT_EQ(1, move.calls);
        EXPECT_EQ(c.dialogs.size(), dialogs.shown.size());
        EXPECT_EQ(c.renewals, renewal.calls - renewalsBefore);
        EXPECT_EQ(0u, Errors().RenewalInFlight());
        EXPECT_EQ(userIdsBefore + 1, renewalUserIds.calls) << "only the renewal that worked heard its user id";
        EXPECT_EQ(token, fake.Requests().back().headers[3].value) << "the move went through with the latest token";
    }
}

// No answer at all: the communication dialog; Retry sends the kept move once more and its caller hears
// exactly once.
TEST_F(FacadeTests, CommunicationFailureIsRetriedFromTheDialog) {
    Answers<Model::PlayerNextMoveResponse> move;
    fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::ConnectionFailure());
    facade->NextMove(12, move.Callback());
    ASSERT_TRUE(Run([&] { return !dialogs.shown.empty(); }));
    Settle();
    EXPECT_EQ("<ERR_Comm_Header>", dialogs.Last().header);
    EXPECT_EQ("<Btn_Retry>", dialogs.Last().buttonLabel);
    EXPECT_EQ(0, move.calls);

    fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(200, kMoveAnswer));
    dialogs.Press();
    EXPECT_FALSE(dialogs.open);
    ASSERT_TRUE(Run([&] { return move.calls > 0; }));
    Settle(10);
    EXPECT_EQ(1, move.calls);
    EXPECT_EQ((std::vector<std::string>{"GET player/next-move?currentTurn=12", "GET player/next-move?currentTurn=12"}), Lines());
}

// An action whose request went out and whose answer was lost is never sent again: Retry reloads the
// state as a resynchronisation does and the caller hears null once. A request that never left the
// client, and a reading request, are sent again.
TEST_F(FacadeTests, LostAnswerOfAnActionReloadsTheStateInsteadOfSendingItAgain) {
    struct Case {
        const char* name;
        FakeReply failure;
        bool reading;
        std::vector<std::string> wire;
        bool nullAnswer;
    };
    const std::string move = "GET player/next-move?currentTurn=12";
    const std::string roster = "GET player/shard-roster";
    const std::vector<Case> cases = {
        {"move: connection closed after sending", FakeReply::Dropped(), false, {move, "GET player/game-state"}, true},
        {"move: time-out after sending", FakeReply::TimedOut(), false, {move, "GET player/game-state"}, true},
        {"move: never left the client", FakeReply::ConnectionFailure(), false, {move, move}, false},
        {"reading: connection closed after sending", FakeReply::Dropped(), true, {roster, roster}, false},
    };
    DV::Utils::HttpClient::OverrideRequestTimeout(std::chrono::milliseconds(500));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.ClearRequests();
        dialogs.shown.clear();
        state.state.CurrentTurn = 0;
        int calls = 0;
        bool gotAnswer = false;
        const char* route = c.reading ? "player/shard-roster" : "player/next-move";
        fake.Enqueue(HttpMethod::Get, route, FakeReply(c.failure));
        if (c.nullAnswer)
            fake.Enqueue(HttpMethod::Get, "player/game-state", FakeReply::Status(200, kStateAnswer));
        else
            fake.Enqueue(HttpMethod::Get, route, FakeReply::Status(200, c.reading ? "{}" : kMoveAnswer));
        if (c.reading) {
            facade->LoadShardRoster([&](Model::Ref<Model::ShardRosterState> answer) {
                ++calls;
                gotAnswer = answer != nullptr;
            });
        } else {
            facade->NextMove(12, [&](Model::Ref<Model::PlayerNextMoveResponse> answer) {
                ++calls;
                gotAnswer = answer != nullptr;
            });
        }
        ASSERT_TRUE(Run([&] { return dialogs.open; }));
        EXPECT_EQ("<ERR_Comm_Header>", dialogs.Last().header);
        EXPECT_EQ(0, calls);
        dialogs.Press();
        ASSERT_TRUE(Run([&] { return calls > 0; }));
        Settle(10);
        EXPECT_EQ(c.wire, Lines());
        EXPECT_EQ(1, calls);
        EXPECT_EQ(!c.nullAnswer, gotAnswer);
        EXPECT_FALSE(dialogs.open);
        EXPECT_EQ(0u, fake.QueuedReplies());
        if (c.nullAnswer) {
            EXPECT_EQ(12, state.state.CurrentTurn) << "the reloaded state is the server's";
        }
    }
    DV::Utils::HttpClient::OverrideRequestTimeout(std::nullopt);
}

// A fatal outcome releases every caller still waiting for an answer with null, once: whatever its
// request blocked or opened is given back before the reset. Late answers are dropped.
TEST_F(FacadeTests, FatalOutcomeReleasesEveryWaitingCaller) {
    Answers<Model::TaskRewardResponse> claim;
    Answers<Model::RepairAllResponse> repair;
    Answers<Model::PlayerNextMoveResponse> move;
    fake.Enqueue(HttpMethod::Post, "player/task-reward", FakeReply::Status(200, "{}").AfterFrames(8));
    fake.Enqueue(HttpMethod::Post, "player/repair-all", FakeReply::ConnectionFailure());
    fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(500));
    Model::TaskLayerState layer;
    facade->ClaimTaskReward(layer, claim.Callback());
    facade->Module_Buildings().RepairAll(repair.Callback());
    ASSERT_TRUE(Run([&] { return Errors().PendingRetries() == 1; }));
    facade->NextMove(12, move.Callback());
    ASSERT_TRUE(Run([&] { return dialogs.open && dialogs.Last().header == "<ERR_Fatal_Header>"; }));
    EXPECT_TRUE(Errors().GameAboutToReset());
    for (const int calls : {claim.calls, repair.calls, move.calls}) EXPECT_EQ(1, calls);
    EXPECT_TRUE(claim.LastIsNull() && repair.LastIsNull() && move.LastIsNull());
    Settle(16);
    EXPECT_EQ(1, claim.calls) << "the claim's late answer is dropped";
    EXPECT_EQ(0u, Errors().WaitingCallers());
    // The soft reset releases what is still waiting too.
    Answers<Model::PlayerNextMoveResponse> later;
    fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::NoAnswer());
    facade->NextMove(13, later.Callback());
    Errors().ReleaseWaitingCallers();
    EXPECT_EQ(1, later.calls);
    EXPECT_TRUE(later.LastIsNull());
}

// Two overlapping moves that both fail: one dialog; its Retry sends each move's own command again and
// each caller hears once, with its own answer.
TEST_F(FacadeTests, OverlappingFailuresAreEachRetriedForTheirOwnCaller) {
    Answers<Model::PlayerNextMoveResponse> first, second;
    fake.Enqueue(FakeReply::ConnectionFailure());
    fake.Enqueue(FakeReply::ConnectionFailure());
    facade->NextMove(1, first.Callback());
    facade->NextMove(2, second.Callback());
    ASSERT_TRUE(Run([&] { return Errors().PendingRetries() == 2; }));
    EXPECT_EQ(1u, dialogs.shown.size());
    EXPECT_EQ(2, facade->nextMoveCommand->m_CurrentTurn) << "the slot holds the latest command";

    fake.Enqueue(HttpMethod::Get, "player/next-move?currentTurn=1", FakeReply::Status(200, R"({"turn":2})"));
    fake.Enqueue(HttpMethod::Get, "player/next-move?currentTurn=2", FakeReply::Status(200, R"({"turn":3})"));
    dialogs.Press();
    ASSERT_TRUE(Run([&] { return first.calls > 0 && second.calls > 0; }));
    Settle();
    EXPECT_EQ(1, first.calls);
    EXPECT_EQ(1, second.calls);
    EXPECT_EQ(2, first.got[0]->turn);
    EXPECT_EQ(3, second.got[0]->turn);
}

// An internal error on a board battle: its caller is told null first, then the fatal dialog shows the
// code and status; its button resets the game. The battle caller hears nothing more after that.
TEST_F(FacadeTests, FatalOutcomeDuringABattleUnwindsTheBattleFirst) {
    texts.table = {{"ERR_Fatal_Details", "Error {0} ({1})"}};
    std::vector<std::string> order;
    int battleCalls = 0;
    fake.Enqueue(HttpMethod::Post, "player/combat", FakeReply::Status(422, Problem(422, 42299)));
    facade->PlayerCombat({}, [&](Model::Ref<Model::CombatResponse> answer) {
        ++battleCalls;
        order.push_back(answer ? "answer" : (dialogs.open ? "null after dialog" : "null"));
    });
    ASSERT_TRUE(Run([&] { return !dialogs.shown.empty(); }));
    EXPECT_EQ((std::vector<std::string>{"null"}), order);
    EXPECT_EQ("<ERR_Fatal_Header>", dialogs.Last().header);
    EXPECT_EQ("Error 42299 (422)", dialogs.Last().context);
    dialogs.Press();
    EXPECT_EQ(1, reset.resets);

    // A later fatal outcome elsewhere does not call the battle's caller again.
    dialogs.CloseError();
    fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(500));
    facade->NextMove(1, nullptr);
    ASSERT_TRUE(Run([&] { return dialogs.shown.size() == 2; }));
    EXPECT_EQ(1, battleCalls);
}

// A battle still in flight when another request fails fatally: its caller is told null, and the battle's
// late answer is dropped.
TEST_F(FacadeTests, BattleAnsweredAfterTheResetHookIsDropped) {
    Answers<Model::CombatResponse> battle;
    fake.Enqueue(HttpMethod::Post, "player/boss-fight", FakeReply::Status(200, R"({"combatResult":1})").AfterFrames(6));
    fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(422, Problem(422, 1)));
    facade->PlayerBossFight({}, battle.Callback());
    facade->NextMove(1, nullptr);
    ASSERT_TRUE(Run([&] { return !dialogs.shown.empty(); }));
    EXPECT_EQ(1, battle.calls);
    EXPECT_TRUE(battle.LastIsNull());
    Settle(12);
    EXPECT_EQ(0u, fake.InFlight());
    EXPECT_EQ(1, battle.calls);
}

// The start-up load: a found state goes to the completion and restarts the clock; a new player (code
// 42251) goes to notFound and leaves the clock as it was.
TEST_F(FacadeTests, StateLoadFoundAndNotFound) {
    Answers<Model::GameStateResponse> loaded;
    int notFound = 0;
    Silence(3.0);
    fake.Enqueue(HttpMethod::Get, "player/game-state", FakeReply::Status(404, Problem(404, 42251)));
    facade->LoadGameState(loaded.Callback(), [&] { ++notFound; });
    ASSERT_TRUE(Run([&] { return notFound > 0; }));
    EXPECT_EQ(0, loaded.calls);
    EXPECT_EQ(0.0, Errors().InactivityStartingPoint());
    EXPECT_TRUE(dialogs.shown.empty());

    fake.Enqueue(HttpMethod::Get, "player/game-state", FakeReply::Status(200, kStateAnswer));
    facade->LoadGameState(loaded.Callback(), [&] { ++notFound; });
    ASSERT_TRUE(Run([&] { return loaded.calls > 0; }));
    EXPECT_EQ(1, notFound);
    EXPECT_EQ("p1", loaded.got[0]->id.value_or(""));
    EXPECT_GE(Errors().InactivityStartingPoint(), 3.0);
}

// A failed acknowledgement retried from the communication dialog sends the same store id, product id
// and receipt again.
TEST_F(FacadeTests, AcknowledgementRetrySendsTheSamePurchase) {
    Answers<Model::PurchaseStoreItemResponse> ack;
    fake.Enqueue(HttpMethod::Post, "player/purchase-store-item", FakeReply::ConnectionFailure());
    facade->AcknowledgeIAP("google", "gems_1", "token-of-purchase", ack.Callback());
    ASSERT_TRUE(Run([&] { return !dialogs.shown.empty(); }));
    fake.Enqueue(HttpMethod::Post, "player/purchase-store-item", FakeReply::Status(200, R"({"rewards":[]})"));
    dialogs.Press();
    ASSERT_TRUE(Run([&] { return ack.calls > 0; }));
    ASSERT_EQ(2u, fake.Requests().size());
    EXPECT_EQ(R"({"store":"google","storeItemId":"gems_1","receipt":"token-of-purchase"})", fake.Requests()[0].body);
    EXPECT_EQ(fake.Requests()[0].body, fake.Requests()[1].body);
    EXPECT_TRUE(ack.got[0]);
}

// The developer switches force an outcome outside production only, and so does the tutorial skip.
TEST_F(FacadeTests, DeveloperSwitchesActOnlyOutsideProduction) {
    facade->DEBUG_Force_Maintenance = true;
    facade->DEBUG_HARDSKIP_FTUE = true;
    EXPECT_FALSE(facade->SKIP_FTUE());
    Answers<Model::PlayerNextMoveResponse> move;
    fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(200, kMoveAnswer));
    facade->NextMove(1, move.Callback());
    ASSERT_TRUE(Run([&] { return move.calls > 0; }));
    EXPECT_TRUE(dialogs.shown.empty());

    Engine::Settings::Override(std::string(ServerComConstants::SETTING_Environment), "dev");
    EXPECT_TRUE(facade->SKIP_FTUE());
    fake.Enqueue(FakeReply::Status(200, kMoveAnswer));
    facade->NextMove(2, move.Callback());
    ASSERT_TRUE(Run([&] { return !dialogs.shown.empty(); }));
    EXPECT_EQ("<ERR_Main_Header>", dialogs.Last().header);
    EXPECT_EQ(1, move.calls);
    dialogs.Press();
    EXPECT_TRUE(Engine::Application::QuitRequested());
}

// Start-up calls the facade once before it is initialised: the configuration package reaches the store
// through the loader seam.
TEST_F(FacadeTests, ConfigurationLoadAndUserIdGoOutAtOnce) {
    DV::ServerMediation::IConfigLoader& loader = *facade;
    int configs = 0;
    fake.Enqueue(HttpMethod::Get, "configs", FakeReply::Status(200, "{}"));
    loader.LoadConfigs([&](Model::Ref<Model::ConfigsResponse> package) { configs += package ? 1 : 100; });
    Answers<Model::UserIdResponse> user;
    fake.Enqueue(HttpMethod::Get, "users/id", FakeReply::Status(200, R"({"id":"tv-1","segments":["s1"]})"));
    facade->GetUserID(user.Callback());
    ASSERT_TRUE(Run([&] { return configs > 0 && user.calls > 0; }));
    EXPECT_EQ(1, configs);
    EXPECT_EQ("tv-1", user.got[0]->id.value_or(""));
    EXPECT_EQ(std::string("https://prod.") + kHost + "/tq-auth/v1/users/id", fake.Requests()[1].url);
}

}  // namespace
