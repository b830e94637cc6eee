// The admin calls against the stand-in server on loopback: addresses, header order, bodies, outcomes,
// and the guards (environment, user id, key) that keep a call from going out.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Settings.h"
#include "src/core/server/ServerComConstants.h"
#include "src/debug/admin/AdminRequests.h"
#include "src/debug/admin/AdminTools.h"
#include "src/debug/admin/CheatsServerComAPI.h"
#include "src/debug/admin/ServiceKeyContainer.h"
#include "tools/devserver/Server.h"

namespace {

using DV::DevDebug::CheatsServerComAPI;
using DV::DevDebug::Debug_GameStateBody;
using DV::DevDebug::ServiceKeyContainer;
using DV::ServerCom::ServerComConstants;
using DV::ServerCom::ServerECode;
using DV::ServerCom::ServerError;

// The wrong key that the refusal tests send has 30 characters as well, so those refusals rest on
// the content of the key and not on its length.
constexpr const char* kKey = "Kq3v9ZtB7wXe2LmN8pR4sD6fH1jY5u";  // 30 characters, made up for the test
// The token test spells out the whole request body, so a change of this value or of the project id
// below must be repeated there.
constexpr const char* kApiKey = "api-key-of-the-test";
constexpr const char* kProject = "project-of-the-test";
constexpr const char* kPlayer = "dv-local-player";

// Prepares an admin call end to end. SetUp writes the key file and sets process-wide application
// data and settings; a test that needs the network then calls StartServer, and Put sends a write
// and runs the player until the callback has fired. The descriptor test never starts a server, so
// the server and transport pointers may be null in TearDown.
class AdminCalls : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the six X characters, so this has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/dv-admin-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        keyFile = dir + "/admin.key";
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before its mode changes and before a server reads it.
        std::ofstream(keyFile) << "serviceKey=" << kKey << "\napiKey=" << kApiKey << "\nprojectId=" << kProject << "\n";
        ::chmod(keyFile.c_str(), 0600);
        Engine::Application::ResetState();
        // The write test finds this identifier again in the bundle id header and the version below
        // in the body.
        Engine::Application::SetIdentifier("com.test.dunvarro");
        Engine::Application::SetVersion("1.2.3");
        ServerComConstants::DeclareSettings();
        ServiceKeyContainer::DeclareSettings();
        // "dev" is the environment in which the player writes go out; GuardsSendNothing overrides
        // it with "prod" and "stag" to see them held back.
        Engine::Settings::Override(std::string(ServerComConstants::SETTING_Environment), "dev");
        Engine::Settings::Override(std::string(ServiceKeyContainer::SETTING_ServiceKeyDev), kKey);
        // With the manual clock a test has to drive the player itself, through RunUntil or RunFor,
        // before it can expect the outcome of a call that went out.
        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
    }

    // Without keys the server gets an empty key file path and answers admin calls with 403. The
    // ASSERT inside leaves this function only, so a test wraps the call in ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    void StartServer(bool withKeys = true) {
        server = std::make_unique<DevServer::Server>(
            DevServer::ServerOptions{.contentRoot = DV_SOURCE_DIR, .adminKeyFile = withKeys ? keyFile : std::string()});
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = server->CaFile()});
        // The transport is handed out here and to the player as a plain pointer while `curl` keeps
        // ownership, so TearDown has to withdraw both before it destroys the transport.
        Engine::Net::SetCurrentTransport(curl.get());
        player->AddExternalWork(curl.get());
        Engine::Settings::Override(std::string(ServerComConstants::SETTING_GameServicesHost), server->HostSetting());
    }

    // The order matters. The transport leaves the player while both exist, the player goes next,
    // and the current transport is cleared before the object behind it is destroyed. Left to the
    // destructors, members would go in reverse order of declaration, with the transport before the
    // player that still refers to it.
    void TearDown() override {
        // The transport is null when no server was started or its start failed. It is also null
        // when SetUp stopped before making the player, so the test keeps a null player from being
        // used too.
        if (curl) player->RemoveExternalWork(curl.get());
        player.reset();
        Engine::Net::SetCurrentTransport(nullptr);
        curl.reset();
        server.reset();
        // Overrides outlive the fixture object; without this the next test in the process would
        // start with this one's host, environment and key.
        Engine::Settings::ClearSources();
        Engine::Application::ResetState();
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // The values are picked to be recognised later: 4321 comes back as "sc" in the server's state
    // and 55 as its diceAmount. RefusedWritesAreFailures relies on the untouched state not holding
    // 4321.
    Debug_GameStateBody Copy() const {
        Debug_GameStateBody body;
        body.id = kPlayer;
        body.currencies = std::make_shared<DV::Model::CurrencyState>(DV::Model::CurrencyState{4321, 7});
        body.diceAmount = 55;
        return body;
    }

    // Sends the write and runs until it completes.
    ServerError Put(const std::string& userId, const std::string& key) {
        // Empty until the callback fires, which tells a write that has not completed from one that
        // completed with an error.
        std::optional<ServerError> outcome;
        CheatsServerComAPI::PutPlayerGameState(userId, Copy(), key, [&](ServerError e) { outcome = e; });
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a timeout the next line therefore returns a default error instead
        // of reading an empty optional.
        EXPECT_TRUE(player->RunUntil([&] { return outcome.has_value(); }, 40.0, "the write completes", 0.05));
        return outcome.value_or(ServerError{});
    }

    // Members are constructed before SetUp runs, and the first one declared is destroyed last, so
    // the capture covers the whole test including TearDown.
    Engine::ScopedLogCapture logs;
    std::string dir, keyFile;
    std::unique_ptr<Engine::Player> player;
    std::unique_ptr<DevServer::Server> server;
    std::unique_ptr<Engine::Net::CurlTransport> curl;
};

// Leaves out whatever else the transport adds, so that tests can compare counts and names. The
// match is case-sensitive, and the names keep the order in which the server recorded them.
std::vector<std::string> AdminHeaderNames(const DevServer::RecordedRequest& request) {
    std::vector<std::string> names;
    for (const auto& [name, value] : request.headers)
        if (name == "Content-Type" || name.starts_with("x-tolmarine") || name.starts_with("X-Velko")) names.push_back(name);
    return names;
}

TEST_F(AdminCalls, TheWriteReplacesThePlayersStateWithTheCopy) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    const ServerError outcome = Put(kPlayer, kKey);
    EXPECT_TRUE(outcome.IsSuccessful()) << outcome.status;
    // A local copy, so the reference to its first element below stays valid for the rest of the
    // test.
    const auto requests = server->Requests();
    ASSERT_EQ(1u, requests.size());
    const auto& put = requests[0];
    EXPECT_EQ("PUT", put.method);
    EXPECT_EQ("/dunvarro/v1/admin/player/game-state/dv-local-player", put.path);
    // Content-Type plus the three x-tolmarine headers checked below: key, bundle id and segment.
    EXPECT_EQ(4u, AdminHeaderNames(put).size());
    EXPECT_EQ(kKey, put.Header("x-tolmarine-service-account-key"));
    EXPECT_EQ("com.test.dunvarro", put.Header("x-tolmarine-bundle-id"));
    EXPECT_EQ("no_segment", put.Header("x-tolmarine-ab-segment"));
    // Copy() does not set the version; the value is the application version given in SetUp.
    EXPECT_NE(std::string::npos, put.body.find(R"("lastClientVersion":"1.2.3")")) << put.body;
    // Reads what the server stored and not what was sent, so the checks below prove that the write
    // took effect.
    const auto state = server->Player().Get().gameState;
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(4321, state->at("currencies").at("sc").as_int64());
    EXPECT_EQ(55, state->at("diceAmount").as_int64());
    EXPECT_FALSE(logs.Sink().ContainsSubstring(kKey)) << "the key never reaches the log";
}

// A refused or lost write is a failure with an outcome code, never a success.
TEST_F(AdminCalls, RefusedWritesAreFailures) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    struct Case { const char* what; std::string userId, key; int64_t status; ServerECode eCode; };
    // Only 404 has an outcome code of its own here; 403 arrives as UnknownError, so the status is
    // what identifies a refused key.
    const Case cases[] = {
        {"wrong key", kPlayer, "WrongKeyWrongKeyWrongKeyWrong1", 403, ServerECode::UnknownError},
        {"unknown player", "someone-else", kKey, 404, ServerECode::DataNotFound},
    };
    for (const Case& c : cases) {
        const ServerError outcome = Put(c.userId, c.key);
        EXPECT_FALSE(outcome.IsSuccessful()) << c.what;
        EXPECT_EQ(c.status, outcome.status) << c.what;
        EXPECT_EQ(c.eCode, outcome.eCode) << c.what;
    }
    // Checked after both refusals: the player still has a state, and its currency is not the one
    // from Copy().
    EXPECT_TRUE(server->Player().Get().gameState.has_value());
    EXPECT_NE(4321, server->Player().Get().gameState->at("currencies").at("sc").as_int64());
}

TEST_F(AdminCalls, AStandInWithoutKeysRefusesEveryAdminCall) {
    ASSERT_NO_FATAL_FAILURE(StartServer(false));
    EXPECT_EQ(403, Put(kPlayer, kKey).status);
    // The token callback delivers a plain string, and a failure is an empty one. The optional
    // separates "ended without a token" from "has not ended yet".
    std::optional<std::string> token;
    CheatsServerComAPI::GetTokenFromUserId("u7", kApiKey, kProject, [&](std::string t) { token = t; });
    ASSERT_TRUE(player->RunUntil([&] { return token.has_value(); }, 40.0, "the token call ends", 0.05));
    EXPECT_EQ("", *token);
}

TEST_F(AdminCalls, AServerThatIsDownEndsTheWriteAsACommunicationError) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // Stopped only after the setup, so the host setting and the transport still point to an
    // address where nothing answers any more.
    server->Stop();
    const ServerError outcome = Put(kPlayer, kKey);
    EXPECT_EQ(ServerECode::CommunicationError, outcome.eCode);
    // No HTTP response arrived, so there is no status to report and the outcome code alone carries
    // the cause.
    EXPECT_EQ(0, outcome.status);
}

// Nothing goes out outside the development environment, without a user id or without a key.
TEST_F(AdminCalls, GuardsSendNothing) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    struct Case { const char* environment; std::string userId, key; };
    // Each row breaks one condition and keeps the other two valid, so a guard that stopped working
    // is not hidden by another.
    const Case cases[] = {{"prod", kPlayer, kKey}, {"stag", kPlayer, kKey}, {"dev", "", kKey}, {"dev", kPlayer, ""}};
    for (const Case& c : cases) {
        Engine::Settings::Override(std::string(ServerComConstants::SETTING_Environment), c.environment);
        std::optional<ServerError> put, del;
        CheatsServerComAPI::PutPlayerGameState(c.userId, Copy(), c.key, [&](ServerError e) { put = e; });
        CheatsServerComAPI::DelPlayerGameState(c.userId, c.key, [&](ServerError e) { del = e; });
        // Runs for a fixed span instead of until the callbacks, so that a request sent by mistake
        // has time to reach the server and be counted below.
        player->RunFor(0.5, 0.05);
        // A guarded call still has to report: both callbacks must have fired, with a failure.
        ASSERT_TRUE(put && del) << c.environment;
        EXPECT_FALSE(put->IsSuccessful()) << c.environment;
        EXPECT_FALSE(del->IsSuccessful()) << c.environment;
    }
    EXPECT_EQ(0u, server->RequestCount());
}

TEST_F(AdminCalls, TheUserIdIsOnePathSegment) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // The slash would otherwise open a further path segment and the question mark a query. Encoded
    // they become %2F and %3F, while the dots stay as they are. The outcome does not matter here,
    // only the recorded path.
    Put("../x?y", kKey);
    ASSERT_EQ(1u, server->RequestCount());
    EXPECT_EQ("/dunvarro/v1/admin/player/game-state/..%2Fx%3Fy", server->Requests()[0].path);
}

TEST_F(AdminCalls, TheDeleteRemovesThePlayersState) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    std::optional<ServerError> outcome;
    CheatsServerComAPI::DelPlayerGameState(kPlayer, kKey, [&](ServerError e) { outcome = e; });
    ASSERT_TRUE(player->RunUntil([&] { return outcome.has_value(); }, 40.0, "the delete completes", 0.05));
    EXPECT_TRUE(outcome->IsSuccessful());
    EXPECT_EQ("DELETE", server->Requests()[0].method);
    EXPECT_FALSE(server->Player().Get().gameState.has_value());
}

// The token call carries Content-Type and the admin bundle id only, and neither its keys nor the
// token it hands back reach the log.
TEST_F(AdminCalls, TheTokenCallMintsATokenTheServerAccepts) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    std::optional<std::string> token;
    CheatsServerComAPI::GetTokenFromUserId("u7", kApiKey, kProject, [&](std::string t) { token = t; });
    ASSERT_TRUE(player->RunUntil([&] { return token.has_value(); }, 40.0, "the token call ends", 0.05));
    // Also needed for the log check at the end: an empty token would be found in any text.
    ASSERT_FALSE(token->empty());
    const auto request = server->Requests().at(0);
    EXPECT_EQ("/auth-client/v1/users/actions/get-id-tokens", request.path);
    // The filter would list x-tolmarine headers too, so this equality also shows that the service
    // key and the segment are not sent with the token call.
    EXPECT_EQ((std::vector<std::string>{"Content-Type", "X-Velko-Bundle-Id"}), AdminHeaderNames(request));
    EXPECT_EQ(R"({"uid":"u7","apiKey":"api-key-of-the-test","projectId":"project-of-the-test"})", request.body);

    std::optional<std::string> refused;
    CheatsServerComAPI::GetTokenFromUserId("u7", "wrong", kProject, [&](std::string t) { refused = t; });
    ASSERT_TRUE(player->RunUntil([&] { return refused.has_value(); }, 40.0, "the refused token call ends", 0.05));
    EXPECT_EQ("", *refused);
    // Comes after both calls, so it covers the log of the accepted and of the refused one.
    for (const std::string& secret : {std::string(kApiKey), std::string(kProject), *token})
        EXPECT_FALSE(logs.Sink().ContainsSubstring(secret)) << "a log line holds " << secret;
}

// The event start goes out only with an exact environment tag; the asset's command also needs its key
// and the three texts of the body.
TEST_F(AdminCalls, TheEventStartChecksItsEnvironmentAndTheAssetItsFields) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // With a reply scripted, a start that did go out would be answered with this text, so the
    // empty answers below cannot come from a refusing server.
    server->ScriptReply("POST", "/dunvarro/v1/admin/event", DevServer::Reply::Json(200, R"({"started":true})"));
    // The tag must match exactly: no empty text, no other case, no trailing dot, no unknown name.
    for (const char* environment : {"", "DEV", "dev.", "qa"}) {
        std::optional<std::string> answer;
        CheatsServerComAPI::StartFirstEvent("tpl", "theme", "2026-12-27T10:00:00.0000Z", kKey, environment,
                                            [&](std::string a) { answer = a; });
        // The player has not run since the call, so a refused tag must be answered inside the call
        // itself.
        ASSERT_TRUE(answer.has_value()) << environment;
        EXPECT_EQ("", *answer) << environment;
    }
    EXPECT_EQ(0u, server->RequestCount());

    using DV::DevDebug::AdminTools;
    using DV::DevDebug::StartFirstEventBody;
    // Builds the asset from its three inputs, so that each check below can spoil one of them and
    // leave the others valid.
    auto tools = [](std::string key, std::string environment, std::shared_ptr<StartFirstEventBody> body) {
        AdminTools asset;
        asset.serviceKey = std::move(key);
        asset.environment = std::move(environment);
        asset.startFirstEventBody = std::move(body);
        return asset;
    };
    auto full = std::make_shared<StartFirstEventBody>(StartFirstEventBody{"tpl", "theme", "2026-12-27T10:00:00.0000Z"});
    auto noTheme = std::make_shared<StartFirstEventBody>(StartFirstEventBody{"tpl", "", "2026-12-27T10:00:00.0000Z"});
    EXPECT_FALSE(tools("", "dev", full).StartFirstEvent());
    EXPECT_FALSE(tools(kKey, "dev", nullptr).StartFirstEvent());
    EXPECT_FALSE(tools(kKey, "dev", noTheme).StartFirstEvent());
    EXPECT_FALSE(tools(kKey, "Dev", full).StartFirstEvent());
    EXPECT_EQ(0u, server->RequestCount());
    ASSERT_TRUE(tools(kKey, "dev", full).StartFirstEvent());
    // The asset's command returns a bool and takes no callback, so the arrival is read from the
    // server. A count of exactly 1 also relies on the refused calls above having sent nothing.
    ASSERT_TRUE(player->RunUntil([&] { return server->RequestCount() == 1; }, 40.0, "the event start arrives", 0.05));
    const auto request = server->Requests().at(0);
    EXPECT_EQ("/dunvarro/v1/admin/event", request.path);
    EXPECT_EQ(R"({"template":"tpl","theme":"theme","startDate":"2026-12-27T10:00:00.0000Z"})", request.body);
    EXPECT_EQ(4u, AdminHeaderNames(request).size());
}

// Unscripted, the stand-in starts the event from its configuration's template: the template's active
// hours give the end, a second start of the template is its next season, and bad calls start nothing.
TEST_F(AdminCalls, TheStandInStartsAnEventFromItsTemplate) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // Returns the text of the answer for refused starts too, so the caller has to look into it to
    // tell success from failure.
    auto start = [&](const char* templateId, const char* theme, const char* date, const char* key) {
        std::optional<std::string> answer;
        CheatsServerComAPI::StartFirstEvent(templateId, theme, date, key, "dev", [&](std::string a) { answer = a; });
        EXPECT_TRUE(player->RunUntil([&] { return answer.has_value(); }, 40.0, "the event start completes", 0.05));
        return answer.value_or("");
    };
    const std::string first = start("event_noir", "raid_scoring_1", "2026-12-27T10:00:00.0000000Z", kKey);
    EXPECT_NE(std::string::npos, first.find(R"("id":"event_noir_s1")")) << first;
    EXPECT_NE(std::string::npos, first.find(R"("endDate":"2026-12-30T10:00:00.0000000Z")")) << first;  // 72 hours
    // Same template and theme with a later date: the first start got the id ending in _s1, so this
    // one must be counted as season 2.
    const std::string second = start("event_noir", "raid_scoring_1", "2027-01-03T10:00:00.0000000Z", kKey);
    EXPECT_NE(std::string::npos, second.find(R"("season":2)")) << second;

    struct Refused { const char* what; const char* templateId; const char* theme; const char* date; const char* key; };
    // Each row changes one argument of a start that succeeded above, so the refusal can be traced
    // to that argument.
    const Refused refused[] = {
        {"unknown template", "event_none", "raid_scoring_1", "2026-12-27T10:00:00.0000000Z", kKey},
        {"no theme", "event_noir", "", "2026-12-27T10:00:00.0000000Z", kKey},
        {"no date", "event_noir", "raid_scoring_1", "tomorrow", kKey},
        {"wrong key", "event_noir", "raid_scoring_1", "2026-12-27T10:00:00.0000000Z", "WrongKeyWrongKeyWrongKeyWrong1"},
    };
    for (const auto& call : refused) {
        const std::string answer = start(call.templateId, call.theme, call.date, call.key);
        EXPECT_EQ(std::string::npos, answer.find(R"("id")")) << call.what << ": " << answer;
    }
    // Counts in the server's own list, because an answer without an id does not yet prove that
    // nothing was started. The two good starts give 2; a refused call that slipped through for
    // this template would raise it.
    int started = 0;
    for (const auto& entry : server->Events().Snapshot())
        if (entry.event.at("template").as_string() == "event_noir" && entry.event.at("id").as_string().starts_with("event_noir_s"))
            ++started;
    EXPECT_EQ(2, started);
    EXPECT_FALSE(logs.Sink().ContainsSubstring(kKey)) << "the key never reaches the log";
}

// The order the headers go out in (the transport sends "Content-Type" first, then these; the stand-in
// records them sorted, so the order is checked on the descriptors).
TEST_F(AdminCalls, DescriptorsListTheirHeadersInOrderAndAddressTheDevelopmentHost) {
    // No server runs in this test: the descriptors are built and inspected but not sent, so the
    // host can be a made-up name.
    Engine::Settings::Override(std::string(ServerComConstants::SETTING_GameServicesHost), "game.test");
    // Set to "stag" on purpose: the player and token addresses below must still begin with "dev",
    // which shows that they do not follow this setting.
    Engine::Settings::Override(std::string(ServerComConstants::SETTING_Environment), "stag");
    using namespace DV::DevDebug;
    // Joins name and value into one text, so a single comparison checks names, values and order.
    auto names = [](const DV::ServerCom::ServerRequest& r) {
        std::vector<std::string> out;
        for (const auto& h : r.headers) out.push_back(h.name + "=" + h.value);
        return out;
    };
    const std::vector<std::string> editor{"x-tolmarine-bundle-id=b", "x-tolmarine-service-account-key=k", "x-tolmarine-ab-segment=no_segment"};
    // The space in the user id checks the encoding as well: "u 1" must become "u%201" in the
    // address.
    PUT_PlayerGameState put("b", "u 1", "k", "no_segment");
    EXPECT_EQ("https://dev.game.test/dunvarro/v1/admin/player/game-state/u%201", put.url);
    EXPECT_EQ(editor, names(put));
    DEL_PlayerGameState del("b", "u1", "k", "no_segment");
    EXPECT_EQ("https://dev.game.test/dunvarro/v1/admin/player/game-state/u1", del.url);
    EXPECT_EQ(editor, names(del));
    // The key comes second here and the environment third, whereas the player descriptors take the
    // user id second and the key third. All are texts, so a mix-up would compile. The "prod"
    // argument, not the setting, decides the host.
    POST_StartFirstEvent event("b", "k", "prod", "no_segment");
    EXPECT_EQ("https://prod.game.test/dunvarro/v1/admin/event", event.url);
    EXPECT_EQ(editor, names(event));
    POST_UserToken token("b");
    EXPECT_EQ("https://dev.game.test/auth-client/v1/users/actions/get-id-tokens", token.url);
    EXPECT_EQ((std::vector<std::string>{"X-Velko-Bundle-Id=b"}), names(token));
}

// Runs without the fixture, so it declares the settings it needs and has to clear its overrides
// itself.
TEST(ServiceKey, TheStagingKeyInAStagingBuildTheDevelopmentKeyOtherwise) {
    ServerComConstants::DeclareSettings();
    ServiceKeyContainer::DeclareSettings();
    Engine::Settings::Override(std::string(ServiceKeyContainer::SETTING_ServiceKeyDev), "dev-key");
    Engine::Settings::Override(std::string(ServiceKeyContainer::SETTING_ServiceKeyStag), "stag-key");
    // The first entry names std::pair so that the element type can be deduced; the plain braces
    // after it convert to that type. The "prod" row shows that the development key is the fallback
    // for anything but staging.
    for (auto [environment, key] : {std::pair{"dev", "dev-key"}, {"stag", "stag-key"}, {"prod", "dev-key"}}) {
        Engine::Settings::Override(std::string(ServerComConstants::SETTING_Environment), environment);
        EXPECT_EQ(key, ServiceKeyContainer::ServiceKey()) << environment;
    }
    // Serves two ends: it sets up the case without a key checked next, and it keeps the overrides
    // from reaching later tests.
    Engine::Settings::ClearSources();
    EXPECT_EQ("", ServiceKeyContainer::ServiceKey()) << "no key in the source";
}

}  // namespace
