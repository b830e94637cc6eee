// The stand-in server seen from a plain TLS client: certificates, token checks, header checks,
// records, scripted sequences, fault injection and the play-mode answers.

#include "tools/devserver/Server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <boost/json.hpp>
#include <openssl/x509v3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdlib.h>

namespace {

using DevServer::Reply;
using DevServer::Server;
using DevServer::ServerOptions;
using namespace std::chrono_literals;

// Drives in-process servers over real TLS on loopback and checks both what a client receives and
// what the server recorded. A test starts a server first, because the port and authority file for
// ClientFor come from it, then sends one of two header sets with a token and reads refusals back
// through Problem. Scripted replies are queued per method and path on the server before the
// request that uses them. The play-mode tests write their state or configs files before starting a
// server of their own, and the signed-token tests share a key file between server and signer.
std::unique_ptr<httplib::SSLClient> ClientFor(const Server& server, const std::string& host = "prod.localhost",
                                              const std::string& caFile = {}) {
    auto client = std::make_unique<httplib::SSLClient>(host, server.Port());
    // The name is kept for the certificate check while the connection goes to loopback, so no
    // resolver is involved. A host such as other.localhost therefore reaches the server and fails
    // on its certificate, not on name lookup.
    client->set_hostname_addr_map({{host, "127.0.0.1"}});
    // Without a file the client trusts the authority of the server it talks to; passing another
    // server's file is how a foreign authority is tried.
    client->set_ca_cert_path((caFile.empty() ? server.CaFile() : caFile).c_str());
    client->enable_server_certificate_verification(true);
    // Five seconds is the default for a reply; tests that hold or delay answers set their own
    // limit on the returned client.
    client->set_read_timeout(5, 0);
    return client;
}

// Headers for the /dunvarro paths. They differ from the /tq-auth set in the last entry: the
// segment header here, the environment header there, and the server answers 400 when the one its
// path needs is absent.
httplib::Headers GameHeaders(const std::string& token) {
    return {{"Content-Type", "application/json"},
            {"x-tolmarine-game-version", "1.2.3"},
            {"x-tolmarine-bundle-id", "com.tolmarine.dunvarro"},
            {"x-tolmarine-game-user-id-token", token},
            {"x-tolmarine-ab-segment", "no_segment"}};
}

// Headers for the /tq-auth paths. The environment value has to be one the server knows: "prod"
// passes, while "production" is refused with 400.
httplib::Headers UserIdHeaders(const std::string& token) {
    return {{"Content-Type", "application/json"},
            {"x-tolmarine-game-version", "1.2.3"},
            {"x-tolmarine-bundle-id", "com.tolmarine.dunvarro"},
            {"x-tolmarine-game-user-id-token", token},
            {"x-tolmarine-env", "prod"}};
}

// Reads an error body as a JSON object. Text that does not parse, or parses to something else,
// gives an empty object, so contains() is false and at() throws, which fails the calling test.
boost::json::object Problem(const std::string& body) {
    boost::system::error_code ec;
    auto value = boost::json::parse(body, ec);
    if (ec || !value.is_object()) return {};
    return value.as_object();
}

// Gives each test its own running server, since the framework builds a new fixture object per
// test. Recorded requests, queued replies and issued tokens thus start empty, and exact counts can
// be asserted.
class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here keeps the test body from running, so the tests can rely on a
        // listening server.
        ASSERT_TRUE(server.Start(&error)) << error;
        // Minted without a user name, the token belongs to the server's kept player.
        token = server.MintToken();
    }
    Server server{ServerOptions{}};
    std::string token;
};

TEST_F(DevServerTest, CertificateNamesEachEnvironmentHostAndNothingElse) {
    struct Case {
        std::string host;
        bool trusted;
    };
    // Each name is tried against the same running server. "localhost.prod" has the right labels in
    // the wrong order, which a loose match on parts of the name would let through.
    const Case cases[] = {
        {"prod.localhost", true}, {"stag.localhost", true},   {"dev.localhost", true},
        {"localhost", true},      {"other.localhost", false}, {"localhost.prod", false},
    };
    for (const auto& c : cases) {
        auto client = ClientFor(server, c.host);
        auto result = client->Get("/tq-auth/v1/users/id", UserIdHeaders(token));
        // The result converts to true once a response has arrived, whatever its status; a failed
        // handshake leaves it false.
        EXPECT_EQ(c.trusted, static_cast<bool>(result)) << c.host;
        if (c.trusted && result) {
            EXPECT_EQ(200, result->status) << c.host;
        }
        if (!c.trusted) {
            // The exact error separates a rejected certificate from a refused connection or a
            // timeout, which would also give no response.
            EXPECT_EQ(httplib::Error::SSLServerVerification, result.error()) << c.host;
        }
    }
}

TEST_F(DevServerTest, AuthorityOfAnotherServerIsNotTrusted) {
    Server other;
    std::string error;
    ASSERT_TRUE(other.Start(&error)) << error;
    // The client trusts only the second server's authority but connects to the first, whose
    // certificate that authority did not sign.
    auto client = ClientFor(server, "prod.localhost", other.CaFile());
    auto result = client->Get("/tq-auth/v1/users/id", UserIdHeaders(token));
    EXPECT_FALSE(result);
    // The handshake ends before any HTTP is sent, so the server has no request, and no token, on
    // record.
    EXPECT_EQ(0u, server.RequestCount());
}

TEST_F(DevServerTest, RefusesTokensItDidNotIssueOrNoLongerHonours) {
    // Both tokens are issued by this server before being withdrawn, which is why they get their
    // own codes, 40303 and 40304, instead of the 40302 of a foreign token.
    const std::string expired = server.MintToken();
    const std::string revoked = server.MintToken();
    server.ExpireToken(expired);
    server.RevokeToken(revoked);
    struct Case {
        std::string name;
        // No value means the header is left out, an empty string means it is sent empty; the
        // server answers both with 40301.
        std::optional<std::string> token;
        int status;
        int64_t code;
    };
    const Case cases[] = {
        {"none", std::nullopt, 403, 40301},      {"empty", std::string(), 403, 40301},
        {"foreign", "dvt.0123456789", 403, 40302}, {"expired", expired, 403, 40303},
        {"revoked", revoked, 403, 40304},        {"issued", token, 200, 0},
    };
    auto client = ClientFor(server);
    for (const auto& c : cases) {
        httplib::Headers headers = UserIdHeaders(c.token.value_or(""));
        // UserIdHeaders puts the token header in even for an empty value, so the missing case has
        // to take it out again.
        if (!c.token) headers.erase("x-tolmarine-game-user-id-token");
        auto result = client->Get("/tq-auth/v1/users/id", headers);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(c.status, result->status) << c.name;
        if (c.status == 403) {
            const auto problem = Problem(result->body);
            // The members are checked one by one before at() is used below, so a missing one is
            // reported by name.
            for (const char* member : {"type", "title", "detail", "status", "code"})
                EXPECT_TRUE(problem.contains(member)) << c.name << " lacks " << member;
            EXPECT_EQ(403, problem.at("status").as_int64()) << c.name;
            EXPECT_EQ(c.code, problem.at("code").as_int64()) << c.name;
            // The empty token is skipped because searching for an empty string succeeds at
            // position 0, which would count as an echo.
            if (c.token && !c.token->empty()) {
                EXPECT_EQ(std::string::npos, result->body.find(*c.token)) << "the token is echoed";
            }
        }
    }
}

TEST_F(DevServerTest, ChecksTheOtherRequiredHeaders) {
    struct Case {
        std::string path;
        std::string header;
        std::optional<std::string> value;  // none: removed
        std::string detailMentions;
    };
    const Case cases[] = {
        {"/dunvarro/v1/configs", "Content-Type", std::nullopt, "Content-Type"},
        {"/dunvarro/v1/configs", "Content-Type", "text/plain", "Content-Type"},
        {"/dunvarro/v1/configs", "x-tolmarine-game-version", std::nullopt, "x-tolmarine-game-version"},
        {"/dunvarro/v1/configs", "x-tolmarine-bundle-id", "", "x-tolmarine-bundle-id"},
        {"/dunvarro/v1/configs", "x-tolmarine-ab-segment", std::nullopt, "x-tolmarine-ab-segment"},
        {"/tq-auth/v1/users/id", "x-tolmarine-env", std::nullopt, "x-tolmarine-env"},
        {"/tq-auth/v1/users/id", "x-tolmarine-env", "production", "x-tolmarine-env"},
    };
    auto client = ClientFor(server);
    for (const auto& c : cases) {
        // The path picks the complete header set it needs, so the header changed below is the only
        // thing wrong with the request.
        httplib::Headers headers = c.path.starts_with("/tq-auth") ? UserIdHeaders(token) : GameHeaders(token);
        // The headers are a multimap: adding the new value without erasing the old one would send
        // both. With no value, the erase alone makes the missing-header case.
        headers.erase(c.header);
        if (c.value) headers.emplace(c.header, *c.value);
        auto result = client->Get(c.path, headers);
        ASSERT_TRUE(result) << c.header;
        EXPECT_EQ(400, result->status) << c.header;
        const auto problem = Problem(result->body);
        // These refusals share the code 40000, so the detail text has to name the header at fault.
        EXPECT_EQ(40000, problem.at("code").as_int64()) << c.header;
        EXPECT_NE(std::string::npos, std::string(problem.at("detail").as_string()).find(c.detailMentions)) << c.header;
    }
}

TEST(DevServerOptions, ExpectedBundleIdIsEnforcedWhenSet) {
    Server server({.bundleId = "com.tolmarine.dunvarro"});
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const std::string token = server.MintToken();
    auto client = ClientFor(server);
    // The same client, token and headers are used for both requests; only the bundle id changes
    // between the 200 and the 400.
    auto headers = UserIdHeaders(token);
    EXPECT_EQ(200, client->Get("/tq-auth/v1/users/id", headers)->status);
    headers.erase("x-tolmarine-bundle-id");
    headers.emplace("x-tolmarine-bundle-id", "com.example.other");
    EXPECT_EQ(400, client->Get("/tq-auth/v1/users/id", headers)->status);
}

TEST_F(DevServerTest, RecordsEveryRequestIncludingRefusedOnes) {
    auto client = ClientFor(server);
    // The reply is queued under the path as it is sent, with %20 still encoded and without the
    // query.
    server.ScriptReply("POST", "/dunvarro/v1/player/ad-reward/dice%20out", Reply::Json(200, "{}"));
    auto headers = GameHeaders(token);
    ASSERT_TRUE(client->Post("/dunvarro/v1/player/ad-reward/dice%20out?currentTurn=12&x=%C3%BC", headers,
                             "{\"a\":\"\xC3\xBC\"}", "application/json"));
    // Carries an unknown token and lacks the other game headers, so it is refused, yet it must
    // still appear as the second record.
    ASSERT_TRUE(client->Get("/dunvarro/v1/configs", httplib::Headers{{"x-tolmarine-game-user-id-token", "nope"}}));

    const auto requests = server.Requests();
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    // Path and query are kept apart and stay percent-encoded: the space remains %20 and the ü
    // remains %C3%BC. The body keeps its two raw bytes C3 BC.
    EXPECT_EQ("/dunvarro/v1/player/ad-reward/dice%20out", requests[0].path);
    EXPECT_EQ("currentTurn=12&x=%C3%BC", requests[0].query);
    EXPECT_EQ("{\"a\":\"\xC3\xBC\"}", requests[0].body);
    // The lookup ignores case: the header was sent in lower case and is asked for in upper case.
    EXPECT_EQ(token, requests[0].Header("X-TOLMARINE-GAME-USER-ID-TOKEN"));
    EXPECT_EQ("no_segment", requests[0].Header("x-tolmarine-ab-segment"));
    EXPECT_FALSE(requests[0].Header("REMOTE_ADDR")) << "the library's own entries are not request headers";
    EXPECT_EQ("GET", requests[1].method);
    EXPECT_EQ("nope", requests[1].Header("x-tolmarine-game-user-id-token"));
    server.ClearRequests();
    EXPECT_EQ(0u, server.RequestCount());
}

TEST_F(DevServerTest, ScriptedRepliesComeInSequenceThenPlayModeAnswers) {
    // Two replies go into the GET queue and one into the POST queue of the same path. Three GETs
    // then yield 503, the scripted 200 and the play-mode answer, while the POST entry stays
    // pending.
    server.ScriptReply("GET", "/tq-auth/v1/users/id", Reply::Problem(503, 50300, "Unavailable", "try later"));
    server.ScriptReply("GET", "/tq-auth/v1/users/id", Reply::Json(200, "{\"id\":\"scripted\",\"segments\":[\"b\"]}"));
    server.ScriptReply("POST", "/tq-auth/v1/users/id", Reply::Json(201, "{}"));
    auto client = ClientFor(server);
    auto headers = UserIdHeaders(token);

    auto first = client->Get("/tq-auth/v1/users/id", headers);
    EXPECT_EQ(503, first->status);
    EXPECT_EQ(50300, Problem(first->body).at("code").as_int64());
    auto second = client->Get("/tq-auth/v1/users/id", headers);
    EXPECT_EQ(200, second->status);
    EXPECT_EQ("{\"id\":\"scripted\",\"segments\":[\"b\"]}", second->body);
    auto third = client->Get("/tq-auth/v1/users/id", headers);
    EXPECT_EQ(200, third->status);
    EXPECT_EQ("{\"id\":\"dv-local-player\",\"segments\":[]}", third->body) << "play mode once the script ran dry";
    EXPECT_EQ(1u, server.Scripted().Pending("POST", "/tq-auth/v1/users/id")) << "another method keeps its queue";
}

TEST_F(DevServerTest, ScriptedRepliesStillRequireAnIssuedToken) {
    server.ScriptReply("GET", "/dunvarro/v1/configs", Reply::Json(200, "{}"));
    auto client = ClientFor(server);
    // The token is checked before the queue is consulted, so the forged request gets 403 and the
    // scripted 200 stays for a later caller.
    EXPECT_EQ(403, client->Get("/dunvarro/v1/configs", GameHeaders("forged"))->status);
    EXPECT_EQ(1u, server.Scripted().Pending("GET", "/dunvarro/v1/configs")) << "a refused request uses no reply";
}

TEST_F(DevServerTest, InjectedFaultsReachTheClient) {
    const std::string path = "/dunvarro/v1/player/game-state";
    auto client = ClientFor(server);
    // One second keeps the unanswered case at the end short, yet leaves room for the 250 ms delay
    // in between.
    client->set_read_timeout(1, 0);
    const auto headers = GameHeaders(token);

    // The last argument becomes the "type" member. The body is compared as text, so the member
    // order type, title, detail, status, code counts as well.
    server.ScriptReply("GET", path, Reply::Problem(422, 42276, "Unprocessable", "bank full", "bank"));
    auto problem = client->Get(path, headers);
    ASSERT_TRUE(problem);
    EXPECT_EQ(422, problem->status);
    EXPECT_EQ("{\"type\":\"bank\",\"title\":\"Unprocessable\",\"detail\":\"bank full\",\"status\":422,\"code\":42276}",
              problem->body);

    server.ScriptReply("GET", path, Reply::Empty(403));
    auto empty = client->Get(path, headers);
    ASSERT_TRUE(empty);
    EXPECT_EQ(403, empty->status);
    EXPECT_EQ("", empty->body);

    server.ScriptReply("GET", path, Reply::Unreadable(503));
    auto unreadable = client->Get(path, headers);
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(503, unreadable->status);
    // An unreadable reply keeps its status but carries HTML without any brace, so a client cannot
    // take it for problem details.
    EXPECT_EQ(std::string::npos, unreadable->body.find('{'));
    EXPECT_EQ("text/html", unreadable->get_header_value("Content-Type"));

    server.ScriptReply("GET", path, Reply::Json(200, "{\"late\":true}").WithDelay(250ms));
    const auto start = std::chrono::steady_clock::now();
    auto delayed = client->Get(path, headers);
    ASSERT_TRUE(delayed);
    // Only a lower bound is checked, since a busy machine may add to the 250 ms; the upper bound
    // is the client's read timeout.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
    EXPECT_EQ("{\"late\":true}", delayed->body);

    server.ScriptReply("GET", path, Reply::Drop());
    auto dropped = client->Get(path, headers);
    EXPECT_FALSE(dropped);

    // The server takes the request and holds it, so the client gives up after its one second and
    // reports a read error.
    server.ScriptReply("GET", path, Reply::NoAnswer());
    auto silent = client->Get(path, headers);
    EXPECT_FALSE(silent);
    EXPECT_EQ(httplib::Error::Read, silent.error());

    // One request per fault: problem, empty, unreadable, delayed, dropped and unanswered. The last
    // two count although no response came, and the total also shows that the client repeated none
    // of them.
    EXPECT_EQ(6u, server.RequestCount());
}

TEST_F(DevServerTest, StopEndsHeldAnswersAsDroppedConnections) {
    server.ScriptReply("GET", "/dunvarro/v1/configs", Reply::NoAnswer());
    server.ScriptReply("GET", "/dunvarro/v1/raid/lobby", Reply::Json(200, "{}").WithDelay(60s));
    // Each held request runs on its own thread with its own client, because Get blocks until the
    // server ends the connection.
    auto held = std::async(std::launch::async, [&] {
        auto client = ClientFor(server);
        // Far above the five seconds allowed for Stop, so the failed results below cannot come
        // from the client's own timeout.
        client->set_read_timeout(30, 0);
        return static_cast<bool>(client->Get("/dunvarro/v1/configs", GameHeaders(token)));
    });
    auto delayed = std::async(std::launch::async, [&] {
        auto client = ClientFor(server);
        client->set_read_timeout(30, 0);
        return static_cast<bool>(client->Get("/dunvarro/v1/raid/lobby", GameHeaders(token)));
    });
    // Stop must not run before both requests have arrived; otherwise the clients would fail simply
    // to connect and no held answer would be tested.
    ASSERT_TRUE(server.WaitForRequests(2, 5s));
    const auto start = std::chrono::steady_clock::now();
    server.Stop();
    // Stop has to cut short both the endless wait and the 60 s delay; waiting for either would
    // exceed this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_FALSE(held.get());
    EXPECT_FALSE(delayed.get());
}

TEST(DevServerScript, LoadsEveryReplyFormFromAFixture) {
    DevServer::Script script;
    std::string error;
    // A key is a method, a space and a path; its array is the queue, served in the order written.
    ASSERT_TRUE(script.Load(R"({
        "GET /dunvarro/v1/configs": [
            {"status": 200, "body": {"game": {"v": 1}}},
            {"status": 200, "bodyText": "plain"},
            {"status": 422, "problem": {"code": 42261, "title": "t", "detail": "d"}},
            {"status": 503, "fault": "unreadableBody"},
            {"fault": "drop"},
            {"fault": "noAnswer", "delayMs": 5},
            {"status": 302, "headers": {"Location": "/elsewhere"}, "fault": "emptyBody"}
        ],
        "POST /dunvarro/v1/player/combat": [{"status": 200, "body": []}]
    })", &error)) << error;

    // Takes the front reply off the queue, and value() throws if none is left. The checks below
    // must therefore follow the order of the fixture.
    auto next = [&] { return script.Next("GET", "/dunvarro/v1/configs").value(); };
    auto r = next();
    EXPECT_EQ(200, r.status);
    // A "body" value is written out again as compact JSON, so the spaces of the fixture are gone;
    // "bodyText" is passed on as it stands.
    EXPECT_EQ("{\"game\":{\"v\":1}}", r.body);
    EXPECT_EQ("plain", next().body);
    r = next();
    EXPECT_EQ(422, r.status);
    // The type falls back to about:blank, and the reply's status 422 is repeated inside the body.
    EXPECT_EQ("{\"type\":\"about:blank\",\"title\":\"t\",\"detail\":\"d\",\"status\":422,\"code\":42261}", r.body);
    EXPECT_EQ(DevServer::Fault::UnreadableBody, next().fault);
    // A drop needs no status, since no response is sent; the same holds for noAnswer.
    EXPECT_EQ(DevServer::Fault::Drop, next().fault);
    r = next();
    EXPECT_EQ(DevServer::Fault::NoAnswer, r.fault);
    EXPECT_EQ(5ms, r.delay);
    r = next();
    // Headers survive an empty body, so a redirect can be scripted.
    ASSERT_EQ(1u, r.headers.size());
    EXPECT_EQ("/elsewhere", r.headers[0].second);
    // The seven replies are used up, and an exhausted queue gives no value instead of repeating
    // its last reply.
    EXPECT_FALSE(script.Next("GET", "/dunvarro/v1/configs"));
    EXPECT_EQ("[]", script.Next("POST", "/dunvarro/v1/player/combat")->body);
}

TEST(DevServerScript, RefusesMalformedFixturesWhole) {
    // Covers wrong outer shapes, keys without a method, wrong value types and out-of-range
    // numbers. Note that emptyBody without a status is refused although drop without one loads,
    // because an empty reply still has a status line.
    const char* bad[] = {
        "not json",
        "[]",
        R"({"configs": [{"status": 200}]})",
        R"({"GET /x": {"status": 200}})",
        R"({"GET /x": [{"status": 99}]})",
        R"({"GET /x": [{"status": "200"}]})",
        R"({"GET /x": [{"fault": "explode"}]})",
        R"({"GET /x": [{"fault": "emptyBody"}]})",
        R"({"GET /x": [{"problem": {"code": 1}}]})",
        R"({"GET /x": [{"status": 200, "delayMs": -1}]})",
        R"({"GET /x": [{"status": 200, "headers": {"Location": 3}}]})",
        R"({"GET /ok": [{"status": 200}], "GET /x": [{"bodyText": 1}]})",
    };
    for (const char* text : bad) {
        DevServer::Script script;
        std::string error;
        EXPECT_FALSE(script.Load(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        // This matters for the last text, where a valid "GET /ok" comes before the bad entry:
        // keeping it would leave one reply pending.
        EXPECT_EQ(0u, script.Pending("GET", "/ok")) << "nothing of a refused fixture is kept: " << text;
    }
}

// Provides a temporary folder and no server, because these tests have to write files and choose
// options before the start.
class PlayModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "devserver-play-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer; the folder name is read back from it afterwards.
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::filesystem::path& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // server reads it. Binary mode keeps the bytes exact for the comparisons with served
        // bodies.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::filesystem::path dir;
};

TEST_F(PlayModeTest, UserIdServiceAnswersTheTokensUserAndThePlayersSegments) {
    Write(dir / "state.json", R"({"userId": "player-7", "segments": ["seg_a", "seg_b"]})");
    Server server({.stateFile = (dir / "state.json").string()});
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    auto client = ClientFor(server);

    // The default token takes its user from the state file, hence player-7 and that player's two
    // segments.
    auto mine = client->Get("/tq-auth/v1/users/id", UserIdHeaders(server.MintToken()));
    ASSERT_TRUE(mine);
    EXPECT_EQ(200, mine->status);
    EXPECT_EQ("{\"id\":\"player-7\",\"segments\":[\"seg_a\",\"seg_b\"]}", mine->body);

    // A token for another user is valid too, but the segments belong to the kept player, so this
    // user gets an empty list.
    auto other = client->Get("/tq-auth/v1/users/id", UserIdHeaders(server.MintToken("someone-else")));
    EXPECT_EQ("{\"id\":\"someone-else\",\"segments\":[]}", other->body);
}

TEST_F(PlayModeTest, PlayerStateIsWrittenWhenAbsentAndKeptAcrossRuns) {
    // The folder "sub" does not exist yet; the start has to create it along with the file.
    const auto file = (dir / "sub" / "state.json").string();
    {
        // The inner block ends the first server before the second one reads the file, so the
        // segments can only have come from disk.
        Server server({.stateFile = file});
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        ASSERT_TRUE(server.Player().Modify([](DevServer::PlayState& s) { s.segments = {"kept"}; }));
    }
    Server again({.stateFile = file});
    std::string error;
    ASSERT_TRUE(again.Start(&error)) << error;
    EXPECT_EQ(std::vector<std::string>{"kept"}, again.Player().Get().segments);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

TEST_F(PlayModeTest, UnreadableStateFileStopsTheStart) {
    // Truncated JSON, an empty user id and a segment that is not a string each fail the start, and
    // the error names the file.
    for (const char* text : {"{", R"({"userId": ""})", R"({"segments": [1]})"}) {
        Write(dir / "state.json", text);
        Server server({.stateFile = (dir / "state.json").string()});
        std::string error;
        EXPECT_FALSE(server.Start(&error)) << text;
        EXPECT_NE(std::string::npos, error.find("state.json")) << error;
    }
}

TEST_F(PlayModeTest, ConfigsComeFromTheFixtureFile) {
    struct Case {
        std::string name;
        std::optional<std::string> content;  // none: no file
        int status;
        int64_t code;
    };
    const Case cases[] = {
        {"served", R"({"game": {"version": 3}, "board": []})", 200, 0},
        {"missing", std::nullopt, 404, 40400},
        {"broken", "{\"game\": ", 500, 50000},
    };
    for (const auto& c : cases) {
        const auto file = dir / (c.name + ".json");
        if (c.content) Write(file, *c.content);
        Server server({.configsFile = file.string()});
        std::string error;
        // The start succeeds even when the configs file is missing or broken; the problem shows
        // only in the answer, as 404 for no file and 500 for text that does not parse.
        ASSERT_TRUE(server.Start(&error)) << error;
        auto result = ClientFor(server)->Get("/dunvarro/v1/configs", GameHeaders(server.MintToken()));
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(c.status, result->status) << c.name;
        if (c.status == 200) {
            // The body equals the file's text, spaces included, so the JSON is checked but not
            // written out again.
            EXPECT_EQ(*c.content, result->body) << c.name;
        } else {
            EXPECT_EQ(c.code, Problem(result->body).at("code").as_int64()) << c.name;
        }
    }
}

TEST_F(PlayModeTest, ConfigsFallBackToTheDevserverContentFolder) {
    std::filesystem::create_directories(dir / "content" / "devserver");
    Write(dir / "content" / "devserver" / "configs.json", R"({"from": "content"})");
    Server server({.contentRoot = dir.string()});
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    // With no configs file in the options, the one under content/devserver is chosen while no
    // fixture exists.
    EXPECT_EQ((dir / "content/devserver/configs.json").string(), server.ConfigsFile());
    std::filesystem::create_directories(dir / "tests" / "fixtures");
    // Written while the server is running: the next request already serves it, so the choice is
    // made again per request and not fixed at the start.
    Write(dir / "tests" / "fixtures" / "configs.json", R"({"from": "fixtures"})");
    auto result = ClientFor(server)->Get("/dunvarro/v1/configs", GameHeaders(server.MintToken()));
    EXPECT_EQ(R"({"from": "fixtures"})", result->body) << "the test fixture wins once it exists";
}

TEST_F(DevServerTest, UnknownPathsGetProblemDetails) {
    // Token and headers are valid, which leaves the path as the only reason for the refusal.
    auto result = ClientFor(server)->Get("/dunvarro/v1/player/nothing-here", GameHeaders(token));
    ASSERT_TRUE(result);
    EXPECT_EQ(404, result->status);
    EXPECT_EQ(40400, Problem(result->body).at("code").as_int64());
}

TEST(DevServerCertificate, ListsTheFourHostNamesExplicitly) {
    DevServer::TestAuthority authority;
    std::string error;
    ASSERT_TRUE(authority.Generate(DevServer::TestAuthority::DefaultHostNames(), &error)) << error;
    EXPECT_NE(std::string::npos, authority.AuthorityPem().find("BEGIN CERTIFICATE"));
    // Zero is OpenSSL's answer for a certificate that may not sign others.
    EXPECT_EQ(0, X509_check_ca(authority.ServerCertificate())) << "the server certificate is no authority";
    // This call returns a newly allocated list that the caller owns, so it is freed below once the
    // names are copied out.
    auto* names = static_cast<GENERAL_NAMES*>(
        X509_get_ext_d2i(authority.ServerCertificate(), NID_subject_alt_name, nullptr, nullptr));
    ASSERT_NE(nullptr, names);
    std::vector<std::string> dns;
    for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
        // The type is checked before the dNSName member of the union is read, as another kind of
        // name would be stored differently.
        ASSERT_EQ(GEN_DNS, name->type);
        // The length is passed explicitly, because the certificate's string is counted and need
        // not end at a zero byte.
        dns.emplace_back(reinterpret_cast<const char*>(ASN1_STRING_get0_data(name->d.dNSName)),
                         ASN1_STRING_length(name->d.dNSName));
    }
    GENERAL_NAMES_free(names);
    // The whole list is compared, so an extra name, a wildcard or a changed order fails too.
    EXPECT_EQ((std::vector<std::string>{"prod.localhost", "stag.localhost", "dev.localhost", "localhost"}), dns);
}

}  // namespace

namespace {

// Tokens the client's identity stand-in signed with the shared key file: accepted for their user, the
// first signed-in user claims the kept player (its state's id follows), a later user is another
// player; tampered, foreign-key, malformed and expired tokens are refused like unknown ones.
TEST(DevServerSignedTokens, AcceptsWhatTheSharedKeySignedAndTheFirstUserClaimsTheKeptPlayer) {
    char folder[] = "/tmp/devserver-key-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string keyFile = std::string(folder) + "/identity.key";
    // The key file does not exist yet; starting the server creates it.
    Server server(ServerOptions{.contentRoot = DV_SOURCE_DIR, .identityKeyFile = keyFile});
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
              std::filesystem::status(keyFile).permissions())
        << "the key file is created owner-only";
    // Reads the file the server has just written, so tokens signed here stand for those of a
    // client that shares the key.
    const auto key = Engine::Identity::SigningKey::ReadFile(keyFile, &error);
    ASSERT_TRUE(key) << error;
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string alice = key->Sign("uid-alice", now + 3600);
    std::string tampered = alice;
    // The conditional guarantees a real change whichever character was there; writing a fixed '0'
    // could leave the token as it was.
    tampered[6] = tampered[6] == '0' ? '1' : '0';  // another user, same signature
    const auto other = Engine::Identity::SigningKey::FromBytes(std::string(32, 'k'));

    struct Case {
        const char* name;
        std::string token;
        int status;
        int64_t code;
    };
    // "another key" signs the same user and expiry as the good token, so only the key differs.
    // "expired" is correctly signed but one second past, and gets 40303 where the others get
    // 40302.
    const Case refused[] = {
        {"tampered", tampered, 403, 40302},
        {"another key", other.Sign("uid-alice", now + 3600), 403, 40302},
        {"malformed", "dvs.zz.1.00", 403, 40302},
        {"no signature", "dvs.61.99999999999", 403, 40302},
        {"expired", key->Sign("uid-alice", now - 1), 403, 40303},
    };
    auto client = ClientFor(server);
    for (const auto& c : refused) {
        auto result = client->Get("/dunvarro/v1/player/game-state", GameHeaders(c.token));
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(c.status, result->status) << c.name;
        EXPECT_EQ(c.code, Problem(result->body).at("code").as_int64()) << c.name;
    }
    // The refused tokens have to come before the first accepted one, while the player is still
    // unclaimed; afterwards this check would show nothing.
    EXPECT_EQ(DevServer::PlayState::UnclaimedUserId, server.Player().Get().userId) << "refused tokens claim nothing";

    auto state = client->Get("/dunvarro/v1/player/game-state", GameHeaders(alice));
    ASSERT_TRUE(state);
    EXPECT_EQ(200, state->status) << state->body;
    EXPECT_EQ("uid-alice", server.Player().Get().userId);
    EXPECT_EQ("uid-alice", std::string(Problem(state->body).at("id").as_string()));
    auto id = client->Get("/tq-auth/v1/users/id", UserIdHeaders(alice));
    ASSERT_TRUE(id);
    EXPECT_EQ(200, id->status);

    // Another signed-in user is another player: the server holds no state for it.
    auto bob = client->Get("/dunvarro/v1/player/game-state", GameHeaders(key->Sign("uid-bob", now + 3600)));
    ASSERT_TRUE(bob);
    // The answer is 422 and not 403: the token is accepted, but there is no player behind it, and
    // the first claim stays in place.
    EXPECT_EQ(422, bob->status);
    EXPECT_EQ("uid-alice", server.Player().Get().userId);

    // A second server on the same key file accepts what the first key signed.
    Server again(ServerOptions{.contentRoot = DV_SOURCE_DIR, .identityKeyFile = keyFile});
    // The first server is still running, so the second must read the existing key and not replace
    // it; it accepts the token although it never issued it.
    ASSERT_TRUE(again.Start(&error)) << error;
    auto second = ClientFor(again)->Get("/tq-auth/v1/users/id", UserIdHeaders(alice));
    ASSERT_TRUE(second);
    EXPECT_EQ(200, second->status);
    // Both servers are stopped before the folder that holds their key file is removed.
    server.Stop();
    again.Stop();
    std::filesystem::remove_all(folder);
}

// A key file that others can read, or that holds no key, is refused at start.
TEST(DevServerSignedTokens, RefusesAnUnsafeOrEmptyKeyFile) {
    char folder[] = "/tmp/devserver-key-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string open = std::string(folder) + "/open.key";
    const std::string empty = std::string(folder) + "/empty.key";
    std::ofstream(open) << std::string(64, 'a') << "\n";
    // Sets the whole mode explicitly, so the group-read bit is there whatever the process's umask
    // is.
    std::filesystem::permissions(open, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    std::ofstream(empty) << "\n";
    // Owner-only access leaves the missing key as the reason for refusing this file.
    std::filesystem::permissions(empty, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    for (const std::string& file : {open, empty}) {
        Server server(ServerOptions{.contentRoot = DV_SOURCE_DIR, .identityKeyFile = file});
        std::string error;
        EXPECT_FALSE(server.Start(&error)) << file;
        EXPECT_NE(std::string::npos, error.find("key file")) << error;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
