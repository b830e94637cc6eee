// The scripted transport the game's tests run on: what it records, when replies complete, and how
// it refuses what the real transport refuses.

#include "platform/net/FakeTransport.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine::Net;
using namespace std::chrono_literals;

// A clock that moves only when a test sets it. The reader captures this object's address, so the
// clock must outlive the transport that holds the reader; declaring it first ensures that.
struct ManualNow {
    std::chrono::nanoseconds now{0};
    FakeTransport::Now Reader() {
        return [this] { return now; };
    }
};

HttpRequestSpec Get(std::string url, std::optional<std::chrono::milliseconds> timeout = 30s) {
    return HttpRequestSpec{.method = HttpMethod::Get, .url = std::move(url), .timeout = timeout};
}

TEST(FakeTransport, RecordsMethodAddressOrderedHeadersAndBody) {
    FakeTransport fake;
    // The default reply answers requests for which nothing was queued, so the loop needs no reply
    // per request.
    fake.SetDefaultReply(FakeReply::Status(200, "{}"));
    const std::vector<HttpHeader> headers = {{"Content-Type", "application/json"},
                                             {"x-tolmarine-game-version", "1.0"},
                                             {"x-tolmarine-bundle-id", "b"},
                                             {"x-tolmarine-game-user-id-token", "t"},
                                             {"x-tolmarine-ab-segment", "no_segment"}};
    struct Case {
        HttpMethod method;
        std::string body;
        std::optional<std::chrono::milliseconds> timeout;
    };
    const Case cases[] = {
        {HttpMethod::Get, "", 30s},
        {HttpMethod::Put, "{\"name\":\"\xC3\xA9\"}", 30s},
        {HttpMethod::Post, "{}", 30s},
        {HttpMethod::Delete, "", std::nullopt},
    };
    // No poll happens in this test, so the records must already be complete when Send returns.
    for (const auto& c : cases) {
        fake.Send({.method = c.method, .url = "https://prod.host/dunvarro/v1/player/profile", .headers = headers,
                   .body = c.body, .timeout = c.timeout});
    }
    ASSERT_EQ(4u, fake.Requests().size());
    for (size_t i = 0; i < 4; ++i) {
        const FakeRecord& r = fake.Requests()[i];
        EXPECT_EQ(cases[i].method, r.method);
        EXPECT_EQ("https://prod.host/dunvarro/v1/player/profile", r.url);
        EXPECT_EQ(headers, r.headers) << "headers keep their order";
        EXPECT_EQ(cases[i].body, r.body);
        // A request without a time-out must be recorded as having none, not as zero or some
        // default.
        EXPECT_EQ(cases[i].timeout, r.timeout);
    }
}

TEST(FakeTransport, RepliesCompleteAtAPollNeverInsideSend) {
    FakeTransport fake;
    // General replies are handed out in the order they were queued, so the first request gets
    // "now" and the second gets "later".
    fake.Enqueue(FakeReply::Status(200, "now"));
    fake.Enqueue(FakeReply::Status(200, "later").AfterFrames(3));
    auto now = fake.Send(Get("https://h/a"));
    auto later = fake.Send(Get("https://h/b"));
    EXPECT_FALSE(now->IsDone());
    EXPECT_TRUE(fake.HasPendingWork());

    int polls = 0;
    // The limit of ten polls keeps the test from hanging if the delayed reply never completes.
    while (!later->IsDone() && polls < 10) {
        fake.Poll();
        ++polls;
        if (polls == 1) {
            EXPECT_TRUE(now->IsDone());
            EXPECT_FALSE(later->IsDone());
        }
    }
    // Polls one to three use up the three frames of delay, and the next one completes the request.
    // Without a delay, the first poll is enough.
    EXPECT_EQ(4, polls) << "a delay of three frames completes at the fourth poll";
    EXPECT_EQ("now", now->Body());
    EXPECT_EQ("later", later->Body());
    EXPECT_FALSE(fake.HasPendingWork());
    EXPECT_EQ(0u, fake.InFlight());
}

TEST(FakeTransport, RoutedRepliesWinOverGeneralOnesAndMatchMethodAndAddressEnd) {
    FakeTransport fake;
    // This reply is queued first, yet the three requests that match a route must leave it alone;
    // the GET for game-state then takes it.
    fake.Enqueue(FakeReply::Status(200, "any"));
    fake.Enqueue(HttpMethod::Get, "player/next-move", FakeReply::Status(200, "move"));
    fake.Enqueue(HttpMethod::Post, "player/game-state", FakeReply::Status(201, "created"));
    // A route with a query has to match the end of the whole address, query included.
    fake.Enqueue(HttpMethod::Get, "raid/next-move?currentTurn=4", FakeReply::Status(200, "raid-4"));

    auto post = fake.Send({.method = HttpMethod::Post, .url = "https://h/dunvarro/v1/player/game-state"});
    auto move = fake.Send(Get("https://h/dunvarro/v1/player/next-move?currentTurn=12"));
    auto raid = fake.Send(Get("https://h/dunvarro/v1/raid/next-move?currentTurn=4"));
    auto getState = fake.Send(Get("https://h/dunvarro/v1/player/game-state"));
    // By now every scripted reply has been used and no default is set, so the request fails with
    // status 0 and a message naming its method and address, which tells a test author what to
    // script.
    auto unscripted = fake.Send(Get("https://h/dunvarro/v1/player/events"));
    fake.Poll();

    EXPECT_EQ("created", post->Body());
    EXPECT_EQ(201, post->Status());
    EXPECT_EQ("move", move->Body()) << "a route without a query matches the address without its query";
    EXPECT_EQ("raid-4", raid->Body());
    EXPECT_EQ("any", getState->Body()) << "a POST route does not serve a GET";
    EXPECT_TRUE(unscripted->TransferFailed());
    EXPECT_EQ(0, unscripted->Status());
    EXPECT_NE(std::string::npos, unscripted->Error().find("GET https://h/dunvarro/v1/player/events"))
        << unscripted->Error();
}

TEST(FakeTransport, StatusesBodiesAndFailuresReadAsTheRealTransportGivesThem) {
    struct Case {
        FakeReply reply;
        long status;
        std::string body;
        bool failed;
        std::string error;
    };
    // A status such as 422 counts as a failed transfer but keeps its status and body, so the game
    // can still read the error code in it. Status 0 means that no answer arrived at all.
    const Case cases[] = {
        {FakeReply::Status(200, "{\"a\":1}"), 200, "{\"a\":1}", false, ""},
        {FakeReply::Status(200), 200, "", false, ""},
        {FakeReply::Status(422, "{\"status\":422,\"code\":42276}"), 422, "{\"status\":422,\"code\":42276}", true,
         "HTTP 422"},
        {FakeReply::Status(403), 403, "", true, "HTTP 403"},
        {FakeReply::ConnectionFailure(), 0, "", true, "Couldn't connect to server"},
    };
    for (const auto& c : cases) {
        // Each row gets its own transport, so no reply carries over into the next one.
        FakeTransport fake;
        fake.Enqueue(c.reply);
        auto request = fake.Send(Get("https://h/x"));
        fake.Poll();
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(c.status, request->Status());
        EXPECT_EQ(c.body, request->Body());
        EXPECT_EQ(c.failed, request->TransferFailed()) << c.status;
        EXPECT_EQ(!c.failed, request->Succeeded()) << c.status;
        EXPECT_EQ(c.error, request->Error());
    }
}

TEST(FakeTransport, TimeOutFollowsTheInjectedClockAndNeedsARequestTimeOut) {
    ManualNow clock;
    FakeTransport fake(clock.Reader());
    fake.Enqueue(FakeReply::TimedOut());
    fake.Enqueue(FakeReply::TimedOut());
    auto limited = fake.Send(Get("https://h/a", 30s));
    auto unlimited = fake.Send(Get("https://h/b", std::nullopt));
    // Code that polls until no work is pending would otherwise spin for ever, since polling does
    // not move this clock.
    EXPECT_FALSE(fake.HasPendingWork()) << "a time-out waits on time, not on frames";

    // One millisecond short of the limit the request is still open; at exactly 30 seconds it
    // completes, so the limit itself counts as reached.
    clock.now = 29999ms;
    fake.Poll();
    EXPECT_FALSE(limited->IsDone());
    clock.now = 30s;
    fake.Poll();
    ASSERT_TRUE(limited->IsDone());
    EXPECT_EQ(0, limited->Status());
    EXPECT_TRUE(limited->TransferFailed());
    EXPECT_EQ("Timeout was reached", limited->Error());

    clock.now = 3600s;
    fake.Poll();
    EXPECT_FALSE(unlimited->IsDone()) << "without a time-out the request waits for ever";
}

TEST(FakeTransport, SilentRequestsStayOpenUntilAbortedOrDropped) {
    FakeTransport fake;
    fake.Enqueue(FakeReply::NoAnswer());
    fake.Enqueue(FakeReply::NoAnswer());
    auto aborted = fake.Send(Get("https://h/a"));
    auto dropped = fake.Send(Get("https://h/b"));
    for (int i = 0; i < 5; ++i) fake.Poll();
    EXPECT_FALSE(aborted->IsDone());
    EXPECT_FALSE(fake.HasPendingWork());
    EXPECT_EQ(2u, fake.InFlight());

    // Aborting completes the request at once, without waiting for a poll.
    aborted->Abort();
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_EQ(0, aborted->Status());
    EXPECT_EQ("Aborted", aborted->Error());
    // Releases the test's only handle. The count is checked after the next poll, by which time the
    // aborted request has left it too, although its handle is still held.
    dropped.reset();
    fake.Poll();
    EXPECT_EQ(0u, fake.InFlight()) << "the transport lets go of requests nobody holds";
}

TEST(FakeTransport, RefusesWhatTheRealTransportRefusesWithoutUsingAReply) {
    FakeTransport fake;
    fake.Enqueue(FakeReply::Status(200, "kept"));
    // The addresses lack the https scheme or a host. Among the headers, a line break in a value
    // would start a second header line, and a name may be neither empty nor contain a blank.
    const HttpRequestSpec refused[] = {
        Get("http://prod.host/x"),
        Get("ftp://prod.host/x"),
        Get("https:///x"),
        Get("prod.host/x"),
        {.url = "https://h/x", .headers = {{"x-tolmarine-ab-segment", "a\r\nInjected: 1"}}},
        {.url = "https://h/x", .headers = {{"Bad Name", "v"}}},
        {.url = "https://h/x", .headers = {{"", "v"}}},
    };
    for (const auto& outgoing : refused) {
        // A refused request is done as soon as Send returns, unlike a scripted reply, which waits
        // for a poll.
        auto request = fake.Send(outgoing);
        EXPECT_TRUE(request->IsDone()) << outgoing.url;
        EXPECT_TRUE(request->TransferFailed()) << outgoing.url;
        EXPECT_EQ(0, request->Status()) << outgoing.url;
    }
    // The one queued reply must still be there after seven refusals, ready for the valid request
    // below.
    EXPECT_EQ(1u, fake.QueuedReplies());
    auto good = fake.Send({.url = "HTTPS://h/x", .headers = {{"x-empty", ""}}});
    fake.Poll();
    EXPECT_EQ("kept", good->Body()) << "scheme case and empty header values are fine";
}

TEST(FakeTransport, InstalledTransportIsScopedAndRestored) {
    FakeTransport outer, inner;
    // Starts from a known state, so the last check can expect null again whatever was installed
    // before.
    SetCurrentTransport(nullptr);
    {
        ScopedTransport a(outer);
        EXPECT_EQ(&outer, CurrentTransport());
        {
            ScopedTransport b(inner);
            EXPECT_EQ(&inner, CurrentTransport());
        }
        // Each scope puts back what it found on entry, not simply null, which is what makes
        // nesting work.
        EXPECT_EQ(&outer, CurrentTransport());
    }
    EXPECT_EQ(nullptr, CurrentTransport());
}

}  // namespace
