// The libcurl transport against the stand-in server over real HTTPS on loopback, verification on:
// the exact bytes on the wire, bodies, error answers, time-outs, dropped connections, trust and
// host-name failures, redirects and picture downloads.

#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/TextureDownload.h"
#include "tests/platform/net/TestImages.h"
#include "tools/devserver/Server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace Engine::Net;
using DevServer::Reply;
using namespace std::chrono_literals;

// The user id test spells both values out again in its expected wire text, so a change here has to
// be made there too.
constexpr const char* kVersion = "1.2.3";
constexpr const char* kBundle = "com.tolmarine.dunvarro";

// Waits on the transport the way the frame loop does: wait for activity, then poll.
bool Pump(HttpTransport& transport, const HttpRequestPtr& request, std::chrono::milliseconds limit = 10s) {
    // The limit is checked only between rounds, so the last wait and poll may run past it. A
    // request that is already done returns true without the transport being touched.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!request->IsDone()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        transport.WaitForActivity(50ms);
        transport.Poll();
    }
    return true;
}

// The search resumes one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// gtest builds a new fixture for each test, so scripted replies, request counts and connection
// counts start from nothing. Tests script the server first, send through the transport, then
// compare what the caller got with what the server recorded.
class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A failed ASSERT leaves SetUp at once. gtest then skips the test body but still calls
        // TearDown, where resetting a null transport does nothing.
        ASSERT_TRUE(server.Start(&error)) << error;
        token = server.MintToken();
        transport = std::make_unique<CurlTransport>(CurlTransportOptions{.extraCaFile = server.CaFile()});
        ASSERT_EQ("", transport->ConfigurationError());
    }
    // Connections close before the server stops.
    void TearDown() override { transport.reset(); }

    // The token is read at each call, so a test that assigns to it changes the headers of every
    // request built afterwards.
    std::vector<HttpHeader> GameHeaders() const {
        return {{"Content-Type", "application/json"},
                {"x-tolmarine-game-version", kVersion},
                {"x-tolmarine-bundle-id", kBundle},
                {"x-tolmarine-game-user-id-token", token},
                {"x-tolmarine-ab-segment", "no_segment"}};
    }
    // The endpoint is relative: "configs" becomes /dunvarro/v1/configs on the server's prod
    // address. A timeout of nullopt leaves the request without a time limit, and fields not named
    // here, such as repeatable, keep their defaults.
    HttpRequestSpec Game(HttpMethod method, const std::string& endpoint, std::string body = {},
                         std::optional<std::chrono::milliseconds> timeout = 30s) const {
        return {.method = method, .url = server.Url("prod", "/dunvarro/v1/" + endpoint), .headers = GameHeaders(),
                .body = std::move(body), .timeout = timeout};
    }
    // Pumps with the default limit of 10 s, which is shorter than Game's 30 s time-out, so a
    // stalled request is reported here before it times out by itself. The check is an EXPECT, so
    // the request comes back even when it is unfinished. Only the fixture's transport is driven;
    // tests with a transport of their own must call Pump on it.
    HttpRequestPtr Run(HttpRequestSpec outgoing) {
        auto request = transport->Send(std::move(outgoing));
        EXPECT_TRUE(Pump(*transport, request)) << "no completion in time";
        return request;
    }

    // Declared before the transport, so that it is destroyed after it even if TearDown has not
    // run.
    DevServer::Server server{{.contentRoot = DV_SOURCE_DIR}};
    std::string token;
    std::unique_ptr<CurlTransport> transport;
};

TEST_F(Loopback, UserIdRequestGoesOutExactlyAsGivenAndIsAnswered) {
    const std::vector<HttpHeader> headers = {{"Content-Type", "application/json"},
                                             {"x-tolmarine-game-version", kVersion},
                                             {"x-tolmarine-bundle-id", kBundle},
                                             {"x-tolmarine-game-user-id-token", token},
                                             {"x-tolmarine-env", "prod"}};
    // No method is given, so this also covers the default, which has to go out as GET. Nothing is
    // scripted; the answer is the server's own.
    auto request = Run({.url = server.Url("prod", "/tq-auth/v1/users/id"), .headers = headers, .timeout = 30s});

    ASSERT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(200, request->Status());
    EXPECT_EQ("{\"id\":\"dv-local-player\",\"segments\":[]}", request->Body());
    EXPECT_EQ("application/json", request->ResponseHeader("content-type"));
    // The whole request is compared as one string, so an extra, missing or reordered header fails
    // the test. Host carries the port because libcurl leaves it off only when it is the scheme's
    // default.
    const std::string expected = "GET /tq-auth/v1/users/id HTTP/1.1\r\n"
                                 "Host: prod.localhost:" + std::to_string(server.Port()) + "\r\n"
                                 "Content-Type: application/json\r\n"
                                 "x-tolmarine-game-version: 1.2.3\r\n"
                                 "x-tolmarine-bundle-id: com.tolmarine.dunvarro\r\n"
                                 "x-tolmarine-game-user-id-token: " + token + "\r\n"
                                 "x-tolmarine-env: prod\r\n"
                                 "\r\n";
    EXPECT_EQ(expected, request->SentBytes()) << "header order kept; no Expect, Accept or agent added";

    const auto seen = server.Requests();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("GET", seen[0].method);
    EXPECT_EQ("/tq-auth/v1/users/id", seen[0].path);
    for (const auto& h : headers) EXPECT_EQ(h.value, seen[0].Header(h.name)) << h.name;
    EXPECT_FALSE(seen[0].Header("Expect"));
}

TEST_F(Loopback, BodiesArriveByteForByteForEachMethod) {
    // Over a mebibyte: where libcurl would ask for 100-continue by itself.
    std::string large;
    while (large.size() < 1200 * 1024) large += "{\"name\":\"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\"}";
    struct Case {
        HttpMethod method;
        std::string endpoint;
        std::string body;
    };
    const Case cases[] = {
        {HttpMethod::Post, "player/game-state", "{}"},
        {HttpMethod::Post, "raid/end-raid", ""},
        {HttpMethod::Put, "player/profile", large},
        {HttpMethod::Delete, "admin/player/game-state/dv-local-player", ""},
    };
    for (const auto& c : cases) {
        const std::string method(MethodName(c.method));
        server.ScriptReply(method, "/dunvarro/v1/" + c.endpoint, Reply::Json(200, "{\"ok\":true}"));
        // Recorded requests pile up over the loop; clearing them lets each case expect exactly
        // one.
        server.ClearRequests();
        // DELETE is sent without a time limit, the other methods with 30 s.
        auto request = Run(Game(c.method, c.endpoint, c.body, c.method == HttpMethod::Delete
                                                                  ? std::nullopt
                                                                  : std::optional<std::chrono::milliseconds>(30s)));
        ASSERT_TRUE(request->Succeeded()) << method << ": " << request->Error();
        EXPECT_EQ("{\"ok\":true}", request->Body());
        const auto seen = server.Requests();
        ASSERT_EQ(1u, seen.size()) << method;
        EXPECT_EQ(method, seen[0].method);
        EXPECT_EQ(c.body, seen[0].body) << method;
        EXPECT_FALSE(seen[0].Header("Expect")) << method;

        const std::string& wire = request->SentBytes();
        // A result of 0 means the wire text starts with this request line, not merely that it
        // contains it.
        EXPECT_EQ(0u, wire.find(method + " /dunvarro/v1/" + c.endpoint + " HTTP/1.1\r\n")) << wire.substr(0, 300);
        EXPECT_EQ(std::string::npos, wire.find("Expect:")) << method;
        if (c.method == HttpMethod::Delete) {
            EXPECT_EQ(std::string::npos, wire.find("Content-Length")) << "no body, no length";
        } else {
            // An empty POST must still state its length: raid/end-raid has to send
            // "Content-Length: 0", while the DELETE above sends no such header.
            EXPECT_NE(std::string::npos, wire.find("Content-Length: " + std::to_string(c.body.size()) + "\r\n"));
            // The last occurrence of the body must end where the wire text ends; "{}" has to be
            // the final two bytes. For an empty body rfind returns the full size, so the check
            // holds by itself.
            EXPECT_EQ(wire.size() - c.body.size(), wire.rfind(c.body)) << "the body follows the headers";
        }
    }
}

TEST_F(Loopback, ErrorAnswersKeepTheirStatusAndBody) {
    const std::string path = "/dunvarro/v1/player/upgrade-bank";
    // Replies scripted for the same method and path are handed out in the order they were added,
    // so the expected table below must list them in the same order.
    server.ScriptReply("PUT", path, Reply::Problem(422, 42276, "Unprocessable", "bank full"));
    server.ScriptReply("PUT", path, Reply::Empty(403));
    server.ScriptReply("PUT", path, Reply::Unreadable(503));
    server.ScriptReply("PUT", path, Reply::Empty(200));
    struct Expect {
        long status;
        bool failed;
        // Compared as a prefix, so the 503 page needs only its first tag here. An empty string
        // demands an empty body.
        std::string bodyStart;
    };
    const Expect expected[] = {
        {422, true, "{\"type\":\"about:blank\",\"title\":\"Unprocessable\",\"detail\":\"bank full\",\"status\":422,"
                    "\"code\":42276}"},
        {403, true, ""},
        {503, true, "<html>"},
        {200, false, ""},
    };
    for (const auto& e : expected) {
        auto request = Run(Game(HttpMethod::Put, "player/upgrade-bank", "{}"));
        EXPECT_EQ(e.status, request->Status());
        EXPECT_EQ(e.failed, request->TransferFailed()) << e.status;
        EXPECT_EQ(0u, request->Body().find(e.bodyStart)) << request->Body();
        // Searching for an empty string finds it at 0 in any text, so the prefix check proves
        // nothing here and emptiness is checked on its own.
        if (e.bodyStart.empty()) {
            EXPECT_EQ("", request->Body());
        }
        // An answer with an error status still counts as a failed transfer with a text such as
        // "HTTP 422", while its status and body stay readable.
        EXPECT_EQ(e.failed ? "HTTP " + std::to_string(e.status) : "", request->Error());
    }

    // Game picks up the changed token, so the next request carries one the server did not mint.
    // The refusal comes from the server itself, not from a script.
    token = "forged";
    auto refused = Run(Game(HttpMethod::Get, "configs"));
    EXPECT_EQ(403, refused->Status());
    EXPECT_NE(std::string::npos, refused->Body().find("\"code\":40302"));
}

TEST_F(Loopback, NoAnswerInTimeEndsWithStatusZero) {
    // One reply for each of the three requests below, in this order: an answer after 20 s, no
    // answer at all, and a dropped connection.
    server.ScriptReply("GET", "/dunvarro/v1/player/events", Reply::Json(200, "{}").WithDelay(20s));
    server.ScriptReply("GET", "/dunvarro/v1/player/events", Reply::NoAnswer());
    server.ScriptReply("GET", "/dunvarro/v1/player/events", Reply::Drop());
    for (const char* what : {"delayed", "silent"}) {
        const auto start = std::chrono::steady_clock::now();
        auto request = Run(Game(HttpMethod::Get, "player/events", {}, 300ms));
        // The bound of 5 s lies far above the 300 ms time-out and far below the 20 s delay, so
        // staying under it shows that the time-out ended the request and not the server.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << what;
        EXPECT_EQ(0, request->Status()) << what;
        EXPECT_TRUE(request->TransferFailed()) << what;
        EXPECT_NE(std::string::npos, request->Error().find("Timeout")) << what << ": " << request->Error();
    }
    // Under a loaded sanitizer run the third connection can take longer than Run's 10 s to be served.
    auto dropped = transport->Send(Game(HttpMethod::Get, "player/events"));
    // The 40 s limit exceeds the request's own 30 s time-out, so the request should finish within
    // it even if the drop never comes.
    ASSERT_TRUE(Pump(*transport, dropped, 40s)) << "no completion in time";
    EXPECT_EQ(0, dropped->Status());
    EXPECT_TRUE(dropped->TransferFailed());
    EXPECT_FALSE(dropped->Error().empty());
    // None is sent again; under a loaded sanitizer run a 300 ms request may give up before it is even
    // read, so the first two may or may not be counted.
    EXPECT_GE(server.RequestCount(), 1u);
    EXPECT_LE(server.RequestCount(), 3u);
}

// A connection that dies before the answer must not make the transport send the action again.
TEST_F(Loopback, ADroppedActionReachesTheServerOnce) {
    // Answers and drops alternate and are all scripted up front. In the first two rounds a hidden
    // second send after a drop would collect the next round's 200, and the status of 0 expected
    // below would fail.
    for (int i = 0; i < 3; ++i) {
        server.ScriptReply("POST", "/dunvarro/v1/player/purchase-chest", Reply::Json(200, "{}"));
        server.ScriptReply("POST", "/dunvarro/v1/player/purchase-chest", Reply::Drop());
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(200, Run(Game(HttpMethod::Post, "player/purchase-chest", "{}"))->Status());
        auto dropped = Run(Game(HttpMethod::Post, "player/purchase-chest", "{}"));
        EXPECT_EQ(0, dropped->Status());
        EXPECT_TRUE(dropped->TransferFailed());
    }
    // Three rounds of two requests make six; one more would mean an action was sent twice.
    EXPECT_EQ(6u, server.RequestCount());
}

TEST_F(Loopback, ActionsRideOneKeptAliveConnection) {
    for (int i = 0; i < 4; ++i) {
        server.ScriptReply("POST", "/dunvarro/v1/player/purchase-chest", Reply::Json(200, "{}"));
        // Run finishes each request before the next one starts, so the connection is free again
        // every time. Requests in flight together could need more than one.
        EXPECT_EQ(200, Run(Game(HttpMethod::Post, "player/purchase-chest", "{}"))->Status());
    }
    EXPECT_EQ(4u, server.RequestCount());
    EXPECT_EQ(1, transport->ConnectionsOpened());
}

// The server reads the action on a reused connection, then the connection dies: libcurl would send
// it again on a new connection; the transport refuses, so the server sees it once and the caller
// hears a failed transfer it can retry on purpose.
TEST_F(Loopback, AnActionOnAReusedConnectionThatDiesIsNotSentAgain) {
    server.ScriptReply("POST", "/dunvarro/v1/player/task-reward", Reply::Json(200, "{}"));
    server.ScriptReply("POST", "/dunvarro/v1/player/task-reward", Reply::Drop());
    // This reply is the trap: a silent second send of the dropped action would take it and report
    // 200 instead of a failure. It must still be there for the deliberate third request.
    server.ScriptReply("POST", "/dunvarro/v1/player/task-reward", Reply::Json(200, "{\"again\":true}"));
    ASSERT_EQ(200, Run(Game(HttpMethod::Post, "player/task-reward", "{}"))->Status());
    // The next request can only exercise the reused-connection case if exactly one connection has
    // been opened and kept so far.
    ASSERT_EQ(1, transport->ConnectionsOpened());

    auto dropped = Run(Game(HttpMethod::Post, "player/task-reward", "{}"));
    EXPECT_EQ(0, dropped->Status());
    EXPECT_TRUE(dropped->TransferFailed());
    EXPECT_NE(std::string::npos, dropped->Error().find("closed before the answer")) << dropped->Error();
    EXPECT_EQ(2u, server.RequestCount()) << "the dropped action reached the server once";

    auto next = Run(Game(HttpMethod::Post, "player/task-reward", "{}"));
    EXPECT_EQ(200, next->Status());
    EXPECT_EQ("{\"again\":true}", next->Body());
    EXPECT_EQ(3u, server.RequestCount());
}

// What the guard is for: a repeatable request is re-sent by libcurl when its reused connection dies.
TEST_F(Loopback, ARepeatableRequestOnADyingReusedConnectionIsSentAgain) {
    server.ScriptReply("GET", "/dunvarro/v1/player/events", Reply::Json(200, "{}"));
    server.ScriptReply("GET", "/dunvarro/v1/player/events", Reply::Drop());
    server.ScriptReply("GET", "/dunvarro/v1/player/events", Reply::Json(200, "{\"second\":1}"));
    // Run takes its request by value, so this one can be sent twice unchanged. The flag is the
    // only difference from the action test above, where the same sequence of replies ends in a
    // failure.
    auto repeatableGet = Game(HttpMethod::Get, "player/events");
    repeatableGet.repeatable = true;
    ASSERT_EQ(200, Run(repeatableGet)->Status());
    auto again = Run(repeatableGet);
    EXPECT_EQ(200, again->Status()) << again->Error();
    EXPECT_EQ("{\"second\":1}", again->Body());
    // The first request, the dropped one and libcurl's second send of it make three, although the
    // caller sent only two.
    EXPECT_EQ(3u, server.RequestCount());
}

TEST_F(Loopback, ConnectionsIdleLongerThanTheLimitAreNotReused) {
    // A transport of its own, because the idle limit is fixed at construction. It is a local, so
    // its connections close before the fixture's server stops.
    CurlTransport shortIdle({.extraCaFile = server.CaFile(), .maxIdle = std::chrono::seconds(1)});
    for (int i = 0; i < 2; ++i) {
        server.ScriptReply("GET", "/dunvarro/v1/player/events", Reply::Json(200, "{}"));
        auto request = shortIdle.Send(Game(HttpMethod::Get, "player/events"));
        ASSERT_TRUE(Pump(shortIdle, request));
        EXPECT_EQ(200, request->Status()) << i << ": " << request->Error();
        // 2200 ms always covers two whole seconds, which is over the limit of one. Only the first
        // round sleeps, as nothing follows the second.
        if (i == 0) std::this_thread::sleep_for(2200ms);  // libcurl counts idle time in whole seconds
    }
    EXPECT_EQ(2, shortIdle.ConnectionsOpened());
}

TEST_F(Loopback, WithoutATimeOutASilentRequestWaitsUntilAborted) {
    server.ScriptReply("DELETE", "/dunvarro/v1/admin/player/game-state/u", Reply::NoAnswer());
    auto request = transport->Send(Game(HttpMethod::Delete, "admin/player/game-state/u", {}, std::nullopt));
    // Here a false result is the wanted one: after 700 ms the request is still open. The next
    // check confirms that the transport still counts it as work.
    EXPECT_FALSE(Pump(*transport, request, 700ms)) << "no time-out of its own";
    EXPECT_TRUE(transport->HasPendingWork());
    request->Abort();
    // The checks below follow one Poll after the abort; by then the request must be done and no
    // longer counted as in flight.
    transport->Poll();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(0, request->Status());
    EXPECT_EQ(0u, transport->InFlight());
}

TEST_F(Loopback, ServersTheClientDoesNotTrustAreRefused) {
    DevServer::Server stranger;
    std::string error;
    ASSERT_TRUE(stranger.Start(&error)) << error;
    const std::string strangerToken = stranger.MintToken();

    // The transport was given only the fixture server's authority file, so the stranger's
    // certificate has no trusted issuer. The token is one the stranger minted itself, which leaves
    // the certificate as the reason for the failure.
    auto request = Run({.url = stranger.Url("prod", "/dunvarro/v1/configs"),
                        .headers = {{"x-tolmarine-game-user-id-token", strangerToken}},
                        .timeout = 10s});
    EXPECT_EQ(0, request->Status());
    EXPECT_TRUE(request->TransferFailed());
    EXPECT_NE(std::string::npos, request->Error().find("certificate")) << request->Error();
    EXPECT_EQ(0u, stranger.RequestCount()) << "nothing was sent to it";

    // The reverse case: the fixture's own server, met by a transport without the extra authority
    // file. The handshake fails before any HTTP is sent, so the server records no request.
    CurlTransport systemOnly;
    auto untrusted = systemOnly.Send(Game(HttpMethod::Get, "configs"));
    ASSERT_TRUE(Pump(systemOnly, untrusted));
    EXPECT_EQ(0, untrusted->Status());
    EXPECT_NE(std::string::npos, untrusted->Error().find("certificate")) << untrusted->Error();
    EXPECT_EQ(0u, server.RequestCount());
}

// The trusted authorities are read once into one store, the system's bundle and the extra file
// together, and every connection verifies against that store: new connections (no reuse) keep
// succeeding, and the store is the same one throughout.
TEST_F(Loopback, TrustIsReadOnceIntoOneStoreForEveryConnection) {
    // With an idle limit of zero no connection is kept for reuse, so each of the three requests
    // below makes a new handshake against the store.
    CurlTransport fresh({.extraCaFile = server.CaFile(), .maxIdle = std::chrono::seconds(0)});
    ASSERT_FALSE(fresh.SystemBundle().empty()) << "libcurl names the system bundle it was built with";
    // A throwaway transport without the extra file gives the baseline count and is gone again when
    // the lambda returns.
    const size_t systemAuthorities = [&] {
        CurlTransport systemOnly;
        return systemOnly.TrustedAuthorities();
    }();
    // The path is fixed when libcurl is built and may not exist on this machine. The baseline may
    // then be 0, and the sum below still has to come out one higher.
    if (std::filesystem::exists(fresh.SystemBundle())) {
        EXPECT_GT(systemAuthorities, 0u);
    }
    EXPECT_EQ(systemAuthorities + 1, fresh.TrustedAuthorities()) << "the system's and the extra authority";
    X509_STORE* store = fresh.TrustStore();
    for (int i = 0; i < 3; ++i) {
        auto request = fresh.Send(Game(HttpMethod::Get, "configs"));
        ASSERT_TRUE(Pump(fresh, request));
        EXPECT_EQ(200, request->Status()) << request->Error();
    }
    EXPECT_EQ(3, fresh.ConnectionsOpened());
    EXPECT_EQ(store, fresh.TrustStore());
}

TEST_F(Loopback, HostNamesNotOnTheCertificateAreRefused) {
    const std::string port = std::to_string(server.Port());
    // Both addresses lead to the running server, whose authority is trusted. The error must
    // therefore speak of the host name and not of the certificate's issuer.
    for (const std::string& base : {"https://127.0.0.1:" + port, "https://other.localhost:" + port}) {
        auto request = Run({.url = base + "/dunvarro/v1/configs", .headers = GameHeaders(), .timeout = 10s});
        EXPECT_EQ(0, request->Status()) << base;
        EXPECT_TRUE(request->TransferFailed()) << base;
        EXPECT_NE(std::string::npos, request->Error().find("host name")) << base << ": " << request->Error();
    }
    EXPECT_EQ(0u, server.RequestCount());
}

TEST_F(Loopback, ExtraAuthorityFileThatCannotBeUsedFailsEveryRequestPlainly) {
    const std::string notPem = std::string(DV_SOURCE_DIR) + "/CMakeLists.txt";
    // Two ways to fail: a path that does not exist, and a file that can be read but holds no
    // certificate.
    for (const std::string& file : {std::string("/nonexistent/ca.pem"), notPem}) {
        CurlTransport broken({.extraCaFile = file});
        EXPECT_NE("", broken.ConfigurationError()) << file;
        auto request = broken.Send(Game(HttpMethod::Get, "configs"));
        // Checked straight after Send, with no Poll between: a transport with a configuration
        // error finishes the request at once and hands on the same error text.
        EXPECT_TRUE(request->IsDone()) << file;
        EXPECT_EQ(broken.ConfigurationError(), request->Error());
    }
    EXPECT_EQ(0u, server.RequestCount());
}

TEST_F(Loopback, OnlyHttpsAddressesLeaveTheClient) {
    auto request = transport->Send(
        {.url = "http://prod.localhost:" + std::to_string(server.Port()) + "/dunvarro/v1/configs"});
    // The refusal also happens inside Send, so no pumping is needed and nothing is ever counted as
    // in flight.
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->TransferFailed());
    EXPECT_EQ("Only https addresses are allowed", request->Error());
    EXPECT_EQ(0u, transport->InFlight());
}

TEST_F(Loopback, RedirectsAreFollowedOnlyToTheSameHost) {
    const std::string port = std::to_string(server.Port());
    // A target without a host stays on the server that sent it, so the transport may follow it.
    server.ScriptReply("GET", "/dunvarro/v1/moved", Reply::Redirect(302, "/tq-auth/v1/users/id"));
    auto followed = Run({.url = server.Url("prod", "/dunvarro/v1/moved"),
                         .headers = {{"Content-Type", "application/json"},
                                     {"x-tolmarine-game-version", kVersion},
                                     {"x-tolmarine-bundle-id", kBundle},
                                     {"x-tolmarine-game-user-id-token", token},
                                     {"x-tolmarine-ab-segment", "no_segment"},
                                     {"x-tolmarine-env", "prod"}},
                         .timeout = 10s});
    EXPECT_TRUE(followed->Succeeded()) << followed->Error();
    EXPECT_EQ("{\"id\":\"dv-local-player\",\"segments\":[]}", followed->Body());
    // SentBytes gathers the requests of all hops. Two token headers mean that the original request
    // and the followed one both carried it.
    EXPECT_EQ(2u, Count(followed->SentBytes(), "x-tolmarine-game-user-id-token: "));

    server.ScriptReply("POST", "/dunvarro/v1/player/combat", Reply::Redirect(307, "/dunvarro/v1/player/combat2"));
    server.ScriptReply("POST", "/dunvarro/v1/player/combat2", Reply::Json(200, "{\"won\":true}"));
    auto kept = Run(Game(HttpMethod::Post, "player/combat", "[{\"capoId\":\"c1\"}]"));
    EXPECT_EQ("{\"won\":true}", kept->Body());
    // The record still holds the earlier GETs, so only the last entry, the followed POST, is
    // looked at.
    const auto seen = server.Requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ("POST", seen.back().method) << "307 keeps the method";
    EXPECT_EQ("[{\"capoId\":\"c1\"}]", seen.back().body);

    // The same host means the same scheme, name and port; each target changes just one of them.
    const std::string elsewhere[] = {
        "https://stag.localhost:" + port + "/dunvarro/v1/configs",  // another host name
        "https://prod.localhost:1/dunvarro/v1/configs",              // another port
        "http://prod.localhost:" + port + "/dunvarro/v1/configs",   // not https
    };
    for (const auto& target : elsewhere) {
        server.ScriptReply("GET", "/dunvarro/v1/jump", Reply::Redirect(302, target));
        // Clears only the record of requests; the reply scripted just before stays and is served
        // to the next request.
        server.ClearRequests();
        auto refused = Run(Game(HttpMethod::Get, "jump"));
        // The caller keeps the 302 it received, but the transfer counts as failed, so a refused
        // redirect cannot pass for an answer.
        EXPECT_EQ(302, refused->Status()) << target;
        EXPECT_TRUE(refused->TransferFailed()) << target;
        EXPECT_EQ("A redirect to another host was not followed", refused->Error()) << target;
        EXPECT_EQ(1u, server.RequestCount()) << "the identity headers went nowhere else: " << target;
        EXPECT_EQ(1u, Count(refused->SentBytes(), "GET "));
    }
}

TEST_F(Loopback, RedirectChainsEndAfterFiveHops) {
    // Six redirects are needed: the first request and five followed hops each use one up. The
    // sixth 302 would ask for a sixth hop, which is refused, so the server counts six requests and
    // not seven.
    for (int i = 0; i < 6; ++i) server.ScriptReply("GET", "/dunvarro/v1/loop", Reply::Redirect(302, "/dunvarro/v1/loop"));
    auto request = Run(Game(HttpMethod::Get, "loop"));
    EXPECT_EQ(302, request->Status());
    EXPECT_TRUE(request->TransferFailed());
    EXPECT_EQ("Too many redirects", request->Error());
    EXPECT_EQ(6u, server.RequestCount());
}

TEST_F(Loopback, ClosingTheTransportEndsWhatIsInFlight) {
    server.ScriptReply("GET", "/dunvarro/v1/player/shard-roster", Reply::NoAnswer());
    auto request = transport->Send(Game(HttpMethod::Get, "player/shard-roster"));
    // One turn for the transport before it is destroyed with the request unfinished. The test's
    // own handle keeps the request alive, so its final state can be read afterwards.
    transport->Poll();
    transport.reset();
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->TransferFailed());
    EXPECT_EQ(0, request->Status());
    EXPECT_EQ("Transport closed", request->Error());
}

TEST_F(Loopback, RequestsRunSideBySide) {
    server.ScriptReply("GET", "/dunvarro/v1/raid/lobby", Reply::Json(200, "\"slow\"").WithDelay(1500ms));
    auto slow = transport->Send(Game(HttpMethod::Get, "raid/lobby"));
    auto fast1 = transport->Send(Game(HttpMethod::Get, "configs"));
    auto fast2 = transport->Send(Game(HttpMethod::Get, "player/nothing"));
    // Polling drives everything in the transport, so the slow request moves on while the fast ones
    // are waited for. It must still be open once both are done, which a transport working one
    // request at a time would fail.
    ASSERT_TRUE(Pump(*transport, fast1));
    ASSERT_TRUE(Pump(*transport, fast2));
    EXPECT_FALSE(slow->IsDone());
    ASSERT_TRUE(Pump(*transport, slow));
    EXPECT_EQ("\"slow\"", slow->Body());
    // Nothing is scripted for this endpoint, so the server answers 404. That still counts as a
    // finished request.
    EXPECT_EQ(404, fast2->Status());
}

TEST_F(Loopback, DroppedHandlesAreReleased) {
    server.ScriptReply("GET", "/dunvarro/v1/player/daily-offer", Reply::NoAnswer());
    auto request = transport->Send(Game(HttpMethod::Get, "player/daily-offer", {}, std::nullopt));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The handle may be dropped only after the server has read the request, or the test would not
    // cover a transfer under way. With no answer and no time-out, nothing else can end it.
    while (server.RequestCount() == 0 && std::chrono::steady_clock::now() < deadline) {
        transport->WaitForActivity(50ms);
        transport->Poll();
    }
    ASSERT_EQ(1u, server.RequestCount());
    // Lets go of the test's handle without calling Abort; the next Poll has to notice that and
    // release the transfer.
    request.reset();
    transport->Poll();
    EXPECT_EQ(0u, transport->InFlight());
    EXPECT_FALSE(transport->HasPendingWork());
}

TEST_F(Loopback, PicturesDownloadAndDecodeWithinTheirCap) {
    // Four RGBA pixels, 16 bytes. PNG is lossless, so they must come back exactly, including the
    // half-transparent alpha of 128 in the last one.
    const std::vector<uint8_t> pixels = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 128};
    const std::string png = TestImages::Png(2, 2, pixels);
    // Json serves only as a ready 200 reply; its body is the PNG and its content type is replaced
    // below. The reply is scripted twice, for the full download and the capped one.
    Reply picture = Reply::Json(200, png);
    picture.contentType = "image/png";
    server.ScriptReply("GET", "/pictures/me.png", picture);
    server.ScriptReply("GET", "/pictures/me.png", picture);

    auto outgoing = TextureRequest(server.Url("prod", "/pictures/me.png"), {}, 10s);
    outgoing.headers = {{"x-tolmarine-game-user-id-token", token}, {"Content-Type", "application/json"},
                    {"x-tolmarine-game-version", kVersion}, {"x-tolmarine-bundle-id", kBundle}};
    auto download = Run(outgoing);
    std::string error;
    const auto image = TextureFrom(*download, {}, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(pixels, image->rgba);
    EXPECT_EQ("image/png", download->ResponseHeader("Content-Type"));

    // The cap is one byte less than the picture, the closest size that must still fail.
    // TextureFrom then has to return nothing for the failed transfer.
    auto capped = TextureRequest(server.Url("prod", "/pictures/me.png"), {.maxBytes = png.size() - 1}, 10s);
    capped.headers = outgoing.headers;
    auto tooLarge = Run(capped);
    EXPECT_TRUE(tooLarge->TransferFailed());
    EXPECT_NE(std::string::npos, tooLarge->Error().find("larger than")) << tooLarge->Error();
    EXPECT_FALSE(TextureFrom(*tooLarge, {.maxBytes = png.size() - 1}));
}

TEST_F(Loopback, FrameLoopWaitsOnTransfersWithoutLettingSimulatedTimePass) {
    Engine::Player player(Engine::ClockMode::Manual);
    // The player gets a plain pointer and the fixture keeps ownership. The player is a local, so
    // it is gone before TearDown destroys the transport, even when an ASSERT skips the removal at
    // the end.
    player.AddExternalWork(transport.get());
    const double before = Engine::Time::UnscaledTime();
    auto request = transport->Send(Game(HttpMethod::Get, "configs"));
    ASSERT_TRUE(player.RunUntil([&] { return request->IsDone(); }, 1.0, "configs answer"));
    EXPECT_DOUBLE_EQ(before, Engine::Time::UnscaledTime()) << "frames ran with zero time while in flight";
    // Any HTTP status will do; 0 would mean that the transfer ended without an answer.
    EXPECT_NE(0, request->Status());
    player.RemoveExternalWork(transport.get());
}

}  // namespace
