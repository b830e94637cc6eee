// The command layer over the scripted transport: outcome codes, the developer switches, time-outs,
// what a run reads at its start, what is fixed at construction, and what never reaches the log.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/net/FakeTransport.h"
#include "src/core/server/BuildingCommands.h"
#include "src/core/server/EventCommands.h"
#include "src/core/server/GET_UserID.h"
#include "src/core/server/GameServerRequests.h"
#include "src/core/server/GetUserIdCommand.h"
#include "src/core/server/HttpClient.h"
#include "src/core/server/PlayerCommands.h"
#include "src/core/server/RaidCommands.h"
#include "src/core/server/StoreCommands.h"
#include "tests/core/server/ServerTestSupport.h"

namespace {

using namespace DV::ServerCom;
using namespace std::chrono_literals;
using Engine::Net::FakeReply;
using Engine::Net::HttpMethod;
using ServerTest::Make;
using ServerTest::Outcome;

ServerError Error(int64_t status, int64_t code) {
    ServerError error;
    error.status = status;
    error.code = code;
    return error;
}

class Commands : public ::testing::Test {
protected:
    void SetUp() override { player.AddExternalWork(&fake); }
    void TearDown() override { player.RemoveExternalWork(&fake); }

    void UseEnvironment(const std::string& tag) {
        Engine::Settings::Override(std::string(ServerComConstants::SETTING_Environment), tag);
    }
    bool RunUntilCalled(const Outcome& out, int calls = 1, double limit = 5.0) {
        return player.RunUntil([&] { return out.calls >= calls; }, limit, "command callback");
    }

    std::string token = "token-A";
    ServerTest::ScopedServerSettings settings{"prod", "game.test", &token};
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::Net::FakeTransport fake;
    Engine::Net::ScopedTransport installed{fake};
};

// Outcome codes for every status and server code the client knows, and the rule order.
TEST_F(Commands, OutcomeCodeFollowsStatusThenCode) {
    struct Case {
        int64_t status, code;
        ServerECode expected;
    };
    const Case cases[] = {
        {0, 0, ServerECode::CommunicationError},
        {0, 42276, ServerECode::CommunicationError},
        {200, -1, ServerECode::Success},
        {201, 0, ServerECode::Success},
        {204, -1, ServerECode::UnknownError},
        {500, 42276, ServerECode::UnknownError},
        {400, 40099, ServerECode::Maintenance},
        {400, 40004, ServerECode::UpdateClient},
        {400, 12345, ServerECode::UnknownError},
        {400, 42261, ServerECode::UnknownError},
        {422, 42261, ServerECode::MissingRaidState},
        {422, 42276, ServerECode::BankIsAlreadyFull},
        {422, 42282, ServerECode::ReceiptAlreadyUsed},
        {422, -1, ServerECode::InternalError},
        {422, 40099, ServerECode::InternalError},
        {422, 42249, ServerECode::InternalError},
        {422, 42251, ServerECode::InternalError},
        {403, 7, ServerECode::TokenExpired},
        {403, -1, ServerECode::TokenExpired},
        {-1, -1, ServerECode::UnknownError},
    };
    auto move = std::make_shared<PlayerNextMoveCommand>(1, nullptr);
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, move->GetECode(Error(c.status, c.code))) << c.status << "/" << c.code;
    }

    Engine::ScopedLogCapture log;
    move->GetECode(Error(422, 42276));
    EXPECT_TRUE(log.Sink().Contains("### CODE: 42276 STATUS: 422"));
}

// The state load and the state creation each know one code of their own, whatever the status and
// before the developer switches; other commands follow the base rules for it.
TEST_F(Commands, StateLoadAndCreationOverrideTheirOwnCodes) {
    UseEnvironment("dev");
    DebugSwitches().DEBUG_Forced_CommError = true;
    auto load = std::make_shared<GameStateCommand>(nullptr);
    auto create = std::make_shared<CreateGameStateCommand>(nullptr);
    auto board = std::make_shared<NextBoardCommand>(nullptr);
    for (int64_t status : {int64_t{422}, int64_t{404}, int64_t{200}, int64_t{0}}) {
        EXPECT_EQ(ServerECode::DataNotFound, load->GetECode(Error(status, 42251))) << status;
        EXPECT_EQ(ServerECode::DataAlreadyExist, create->GetECode(Error(status, 42249))) << status;
    }
    DebugSwitches() = {};
    EXPECT_EQ(ServerECode::InternalError, load->GetECode(Error(422, 42249)));
    EXPECT_EQ(ServerECode::InternalError, create->GetECode(Error(422, 42251)));
    EXPECT_EQ(ServerECode::InternalError, board->GetECode(Error(422, 42251)));
    EXPECT_EQ(ServerECode::InternalError, board->GetECode(Error(422, 42249)));
    EXPECT_EQ(ServerECode::Success, load->GetECode(Error(200, -1)));
}

// The developer switches force an outcome in the first-listed order, outside production only.
TEST_F(Commands, DeveloperSwitchesActOnlyOutsideProduction) {
    struct Case {
        bool maintenance, update, comm;
        ServerECode expected;
    };
    const Case cases[] = {
        {true, true, true, ServerECode::Maintenance},
        {false, true, true, ServerECode::UpdateClient},
        {false, false, true, ServerECode::CommunicationError},
        {false, false, false, ServerECode::Success},
    };
    auto command = std::make_shared<RaidLobbyCommand>(nullptr);
    for (const char* env : {"dev", "stag", "prod"}) {
        UseEnvironment(env);
        for (const auto& c : cases) {
            DebugSwitches() = {c.maintenance, c.update, c.comm};
            const ServerECode expected = std::string(env) == "prod" ? ServerECode::Success : c.expected;
            EXPECT_EQ(expected, command->GetECode(Error(200, -1))) << env << " " << c.maintenance << c.update << c.comm;
        }
    }
}

// With the communication-error switch on, a successful answer still reaches the callback.
TEST_F(Commands, ForcedCommunicationErrorKeepsTheAnswer) {
    UseEnvironment("dev");
    DebugSwitches().DEBUG_Forced_CommError = true;
    fake.Enqueue(FakeReply::Status(200, R"({"turn":5,"diceAmount":3})"));
    Outcome out;
    Make<PlayerNextMoveCommand>(out, 4)->Execute();
    ASSERT_TRUE(RunUntilCalled(out));
    EXPECT_TRUE(out.hasAnswer);
    EXPECT_EQ(ServerECode::CommunicationError, out.error.eCode);
    EXPECT_EQ(200, out.error.status);
}

// What goes to the transport: Content-Type first, then the four headers in order; a 30 s time-out
// on GET, PUT and POST; "{}" as the two characters of an empty object.
TEST_F(Commands, RequestsCarryOrderedHeadersTimeoutAndBody) {
    fake.SetDefaultReply(FakeReply::Status(200, "{}"));
    Outcome get, post, put;
    Make<PlayerNextMoveCommand>(get, 12)->Execute();
    Make<RaidEndCommand>(post)->Execute();
    Make<RepairHouseCommand>(put)->Execute();
    ASSERT_TRUE(player.RunUntil([&] { return get.calls && post.calls && put.calls; }, 5.0));

    const std::vector<Engine::Net::HttpHeader> headers = {{"Content-Type", "application/json"},
                                                          {"x-tolmarine-game-version", "1.2.3"},
                                                          {"x-tolmarine-bundle-id", "com.tolmarine.dunvarro"},
                                                          {"x-tolmarine-game-user-id-token", "token-A"},
                                                          {"x-tolmarine-ab-segment", "no_segment"}};
    ASSERT_EQ(3u, fake.Requests().size());
    const auto& r = fake.Requests();
    EXPECT_EQ(HttpMethod::Get, r[0].method);
    EXPECT_EQ("https://prod.game.test/dunvarro/v1/player/next-move?currentTurn=12", r[0].url);
    EXPECT_EQ("", r[0].body);
    EXPECT_EQ(HttpMethod::Post, r[1].method);
    EXPECT_EQ("https://prod.game.test/dunvarro/v1/raid/end-raid", r[1].url);
    EXPECT_EQ("{}", r[1].body);
    EXPECT_EQ(HttpMethod::Put, r[2].method);
    EXPECT_EQ("https://prod.game.test/dunvarro/v1/player/repair-house", r[2].url);
    EXPECT_EQ("{}", r[2].body);
    for (const auto& record : r) {
        EXPECT_EQ(headers, record.headers) << record.url;
        EXPECT_EQ(std::optional<std::chrono::milliseconds>(30s), record.timeout) << record.url;
        EXPECT_FALSE(record.sensitive) << record.url;
    }
}

// A request with no answer ends at the 30 s time-out as no connection (GET, PUT, POST and DELETE alike).
TEST_F(Commands, SilentServerEndsAtTheTimeOut) {
    fake.SetDefaultReply(FakeReply::TimedOut());
    Outcome get, put, post;
    Make<EventsCommand>(get)->Execute();
    Make<RepairBusinessCommand>(put)->Execute();
    Make<RepairAllCommand>(post)->Execute();
    player.RunFor(29.9);
    EXPECT_EQ(0, get.calls + put.calls + post.calls) << "nothing ends before 30 s";
    ASSERT_TRUE(player.RunUntil([&] { return get.calls && put.calls && post.calls; }, 0.5));
    for (const Outcome* out : {&get, &put, &post}) {
        EXPECT_EQ(ServerECode::CommunicationError, out->error.eCode);
        EXPECT_EQ(0, out->error.status);
        EXPECT_FALSE(out->hasAnswer);
    }

    DV::Utils::HttpClient client(std::make_shared<DV::Utils::JsonSerializationOption>());
    bool ended = false;
    auto deletion = [](DV::Utils::HttpClient& c, bool& flag) -> Engine::Routine {
        co_await c.DEL("https://dev.game.test/dunvarro/v1/admin/player/game-state/u1", {});
        flag = true;
    };
    Engine::Routines::Start(deletion(client, ended));
    player.RunFor(29.9, 1.0);
    EXPECT_FALSE(ended);
    ASSERT_TRUE(player.RunUntil([&] { return ended; }, 1.0)) << "a DELETE ends at its time-out like the others";
    ASSERT_NE(nullptr, fake.LastRequest());
    EXPECT_EQ(HttpMethod::Delete, fake.LastRequest()->method);
    EXPECT_TRUE(fake.LastRequest()->timeout.has_value());
    EXPECT_EQ((std::vector<Engine::Net::HttpHeader>{{"Content-Type", "application/json"}}), fake.LastRequest()->headers);
}

// A request that got no answer logs why and where (the transport's text and the host), never the token.
TEST_F(Commands, NoAnswerLogsTheReasonAndTheHost) {
    token = "eyJhbGciOiJSUzI1NiJ9.secret-identity.sig";
    struct Case { FakeReply reply; std::string line; };
    const Case cases[] = {
        {FakeReply::ConnectionFailure("Could not resolve host: prod.game.test"),
         "HttpClient: no answer from prod.game.test: Could not resolve host: prod.game.test"},
        {FakeReply::ConnectionFailure("SSL peer certificate or SSH remote key was not OK"),
         "HttpClient: no answer from prod.game.test: SSL peer certificate or SSH remote key was not OK"},
        {FakeReply::TimedOut(), "HttpClient: no answer from prod.game.test: "},
    };
    for (const auto& c : cases) {
        Engine::ScopedLogCapture log;
        fake.Enqueue(c.reply);
        Outcome out;
        Make<EventsCommand>(out)->Execute();
        ASSERT_TRUE(RunUntilCalled(out, 1, 40.0));
        EXPECT_EQ(0, out.error.status);
        EXPECT_TRUE(log.Sink().ContainsSubstring(c.line)) << c.line;
        for (const auto& entry : log.Sink().Entries()) EXPECT_EQ(std::string::npos, entry.message.find("secret-identity")) << entry.message;
    }
    // An answer, even an error status, logs no such line.
    Engine::ScopedLogCapture log;
    fake.Enqueue(FakeReply::Status(500, R"({"status":500,"code":1})"));
    Outcome out;
    Make<EventsCommand>(out)->Execute();
    ASSERT_TRUE(RunUntilCalled(out));
    EXPECT_FALSE(log.Sink().ContainsSubstring("no answer from"));
}

// An answer beyond the server.maxAnswerBytes cap (32 MB by default) is read no further: the status
// stays, no answer reaches the caller (so an action that needs one is settled as unreadable) and the
// log says so; an answer within the cap is read as usual.
TEST_F(Commands, AnswerBeyondTheSizeCapIsUnreadable) {
    EXPECT_EQ(size_t{32} << 20, ServerComConstants::MaxAnswerBytes());
    Engine::Settings::Override(std::string(ServerComConstants::SETTING_MaxAnswerBytes), "40");
    const std::string within = R"({"turn":5,"diceAmount":3})";
    const std::string beyond = R"({"turn":5,"diceAmount":3,"playerAtTile":12,"x":1})";
    ASSERT_LE(within.size(), 40u);
    ASSERT_GT(beyond.size(), 40u);
    struct Case { std::string body; bool answered; };
    for (const Case& c : {Case{within, true}, Case{beyond, false}}) {
        Engine::ScopedLogCapture log;
        fake.Enqueue(FakeReply::Status(200, c.body));
        Outcome out;
        Make<PlayerNextMoveCommand>(out, 4)->Execute();
        ASSERT_TRUE(RunUntilCalled(out));
        EXPECT_EQ(c.answered, out.hasAnswer) << c.body;
        EXPECT_EQ(200, out.error.status);
        EXPECT_EQ(!c.answered, log.Sink().ContainsSubstring("HttpClient: the answer from prod.game.test is larger than 40 bytes "
                                                            "(server.maxAnswerBytes); it is unreadable"));
    }
    Engine::Settings::ClearOverride(std::string(ServerComConstants::SETTING_MaxAnswerBytes));
}

// Each run is a complete, independent send: two runs in flight at once call back once each, and
// each reads the token at its own start.
TEST_F(Commands, OverlappingRunsAreIndependent) {
    fake.Enqueue(FakeReply::Status(200, R"({"turn":1})").AfterFrames(3));
    fake.Enqueue(FakeReply::Status(422, R"({"status":422,"code":42261})"));
    Outcome out;
    auto command = Make<RaidMoveCommand>(out, 7);
    command->Execute();
    token = "token-B";
    command->Execute();
    ASSERT_TRUE(RunUntilCalled(out, 2));
    player.StepFrames(5);
    EXPECT_EQ(2, out.calls);
    ASSERT_EQ(2u, fake.Requests().size());
    EXPECT_EQ("token-A", fake.Requests()[0].headers[3].value);
    EXPECT_EQ("token-B", fake.Requests()[1].headers[3].value);
    EXPECT_EQ(fake.Requests()[0].url, fake.Requests()[1].url);
    EXPECT_TRUE(out.hasAnswer) << "the slower first run answers last";
    EXPECT_EQ(ServerECode::Success, out.error.eCode);
}

// A command without a callback still sends and works out its outcome; a command that no shared
// pointer holds refuses to run (its run could outlive it) and says so.
TEST_F(Commands, CallbackIsOptionalButSharedOwnershipIsNot) {
    fake.SetDefaultReply(FakeReply::Status(200, "{}"));
    Engine::ScopedLogCapture log;
    std::make_shared<ShardRosterCommand>(nullptr)->Execute();
    ASSERT_TRUE(player.RunUntil([&] { return log.Sink().Contains("### CODE: -1 STATUS: 200"); }, 5.0));
    EXPECT_EQ(1u, fake.Requests().size());

    Outcome out;
    DailyOfferCommand onStack([&out](auto, ServerError) { ++out.calls; });
    onStack.Execute();
    player.StepFrames(3);
    EXPECT_EQ(1u, fake.Requests().size()) << "nothing sent";
    EXPECT_EQ(0, out.calls);
    EXPECT_EQ(1u, log.Sink().Count(Engine::LogLevel::Error));
}

// With no transport installed a run ends as no connection and says why.
TEST_F(Commands, NoTransportEndsAsNoConnection) {
    Engine::ScopedLogCapture log;
    Engine::Net::SetCurrentTransport(nullptr);
    Outcome out;
    Make<GetConfigsCommand>(out)->Execute();
    ASSERT_TRUE(RunUntilCalled(out));
    Engine::Net::SetCurrentTransport(&fake);
    EXPECT_EQ(ServerECode::CommunicationError, out.error.eCode);
    EXPECT_EQ(0, out.error.status);
    EXPECT_TRUE(log.Sink().ContainsSubstring("no HTTP transport is installed"));
}

// Bodies made from state records are fixed when the command is made, so a retry sends the same
// values; the profile, battle and defense commands write the caller's record at each send.
TEST_F(Commands, WhatIsFixedAtConstructionAndWhatIsReadAtEachSend) {
    fake.SetDefaultReply(FakeReply::Status(200, "{}"));
    DV::Model::CapoState capo;
    capo.CapoID = "capo_vito";
    capo.Level = 3;
    Outcome upgrade;
    auto upgradeCapo = Make<UpgradeCapoCommand>(upgrade, capo, 4);
    capo.Level = 9;

    auto profile = std::make_shared<DV::Model::PlayerProfile>();
    profile->avatar = "av_1";
    Outcome saved;
    auto saveProfile = Make<PlayerProfileCommand>(saved, profile);

    auto combatant = std::make_shared<DV::Model::CombatantData>();
    combatant->capoId = "capo_a";
    combatant->position = std::make_shared<DV::Model::CombatPosition>(0, 0);
    Outcome fight;
    auto combat = Make<PlayerCombatCommand>(fight, DV::Model::RefList<DV::Model::CombatantData>{{combatant}});

    for (int run = 0; run < 2; ++run) {
        upgradeCapo->Execute();
        saveProfile->Execute();
        combat->Execute();
        ASSERT_TRUE(player.RunUntil([&] { return upgrade.calls > run && saved.calls > run && fight.calls > run; }, 5.0));
        profile->avatar = "av_2";
        combatant->position->x = 2;
    }
    ASSERT_EQ(6u, fake.Requests().size());
    const auto& r = fake.Requests();
    EXPECT_EQ(R"({"capoId":"capo_vito","currentLevel":3,"desiredLevel":4})", r[0].body);
    EXPECT_EQ(r[0].body, r[3].body);
    EXPECT_EQ(R"({"avatar":"av_1","title1":null,"title2":null,"title3":null,"pictureUri":null,"socialName":null,)"
              R"("displaySocialData":false,"level":0})",
              r[1].body);
    EXPECT_NE(std::string::npos, r[4].body.find(R"("avatar":"av_2")"));
    EXPECT_EQ(R"([{"capoId":"capo_a","position":{"x":0,"y":0}}])", r[2].body);
    EXPECT_EQ(R"([{"capoId":"capo_a","position":{"x":2,"y":0}}])", r[5].body);
}

// Ad placement ids from outside are percent-encoded as one path segment; known ids pass unchanged.
TEST_F(Commands, OutsideIdsCannotChangeThePath) {
    struct Case {
        std::string id, segment;
    };
    const Case cases[] = {
        {"diceout", "diceout"},
        {"board_free_card", "board_free_card"},
        {"store_hc", "store_hc"},
        {"v1.2-x~y", "v1.2-x~y"},
        {"../configs", "..%2Fconfigs"},
        {"..", "%2E%2E"},
        {".", "%2E"},
        {"a b?c=1#top", "a%20b%3Fc%3D1%23top"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},
        {"x\r\nHost: evil", "x%0D%0AHost%3A%20evil"},
        {"", ""},
    };
    for (const auto& c : cases) {
        GET_PlayerAdReward request("t", "b", c.id, "no_segment");
        EXPECT_EQ("https://prod.game.test/dunvarro/v1/player/ad-reward/" + c.segment, request.url) << c.id;
    }
    EXPECT_EQ("https://prod.game.test/dunvarro/v1/player/set-defense/gate",
              POST_PlayerSetDefense(DV::Model::PlaceType::gate, "t", "b", "s").url);
    EXPECT_EQ("https://prod.game.test/dunvarro/v1/raid/combat/bank", POST_RaidCombat(DV::Model::PlaceType::bank, "t", "b", "s").url);
}

// The environment tag is one of three; anything else is reported and read as production.
TEST_F(Commands, UnknownEnvironmentTagIsReportedAndReadAsProduction) {
    Engine::ScopedLogCapture log;
    UseEnvironment("qa.evil.example/");
    EXPECT_EQ("prod", ServerComConstants::CurrentEnvironment());
    EXPECT_TRUE(ServerComConstants::InProdEnv());
    EXPECT_EQ(1u, log.Sink().Count(Engine::LogLevel::Error));
    UseEnvironment("stag");
    EXPECT_TRUE(ServerComConstants::InStagEnv());
    EXPECT_FALSE(ServerComConstants::InProdEnv());
    EXPECT_EQ("https://stag.game.test/tq-auth/v1/users/id", GET_UserID("t", "b", ServerComConstants::AuthAPI_URL(), "stag").url);
}

// The identity token never appears in a log line; a purchase acknowledgement's receipt and answer
// never either, while ordinary bodies are logged at the verbose level.
TEST_F(Commands, SecretsNeverReachTheLog) {
    token = "eyJhbGciOiJSUzI1NiJ9.secret-identity.sig";
    Engine::ScopedLogCapture log;
    fake.Enqueue(FakeReply::Status(200, R"({"currencies":{"sc":1,"hc":2}})"));
    fake.Enqueue(FakeReply::Status(422, R"({"status":422,"code":42282,"detail":"receipt gp-secret-receipt used"})"));
    fake.Enqueue(FakeReply::Status(200, R"({"id":"u1","segments":["a"]})"));
    fake.Enqueue(FakeReply::Status(200, R"({"cardId":"card_7"})"));
    Outcome ack, used, userId, card;
    Make<PurchaseAcknowledgeCommand>(ack, "google", "dice_pack", "gp-secret-receipt")->Execute();
    ASSERT_TRUE(RunUntilCalled(ack));
    Make<PurchaseAcknowledgeCommand>(used, "google", "dice_pack", "gp-secret-receipt")->Execute();
    ASSERT_TRUE(RunUntilCalled(used));
    Make<GetUserIdCommand>(userId)->Execute();
    ASSERT_TRUE(RunUntilCalled(userId));
    Make<ExtraFeatureRerollCardCommand>(card, "ef_2", "card_7")->Execute();
    ASSERT_TRUE(RunUntilCalled(card));

    EXPECT_TRUE(ack.hasAnswer);
    EXPECT_EQ(ServerECode::ReceiptAlreadyUsed, used.error.eCode);
    ASSERT_EQ(4u, fake.Requests().size());
    EXPECT_TRUE(fake.Requests()[0].sensitive);
    EXPECT_EQ(R"({"store":"google","storeItemId":"dice_pack","receipt":"gp-secret-receipt"})", fake.Requests()[0].body);
    EXPECT_FALSE(fake.Requests()[3].sensitive);

    for (const auto& entry : log.Sink().Entries()) {
        EXPECT_EQ(std::string::npos, entry.message.find("secret-identity")) << entry.message;
        EXPECT_EQ(std::string::npos, entry.message.find("gp-secret-receipt")) << entry.message;
        EXPECT_EQ(std::string::npos, entry.message.find(R"("hc":2)")) << entry.message;
    }
    EXPECT_TRUE(log.Sink().Contains(R"(Serialization succeed: {"extraFeatureId":"ef_2","rerollCardId":"card_7"})"));
    EXPECT_TRUE(log.Sink().Contains(R"(Success: {"cardId":"card_7"})"));
    EXPECT_TRUE(log.Sink().Contains(R"(Success: {"id":"u1","segments":["a"]})"));
}

}  // namespace
