// One HTTPS round trip through the libcurl transport to the stand-in server on loopback: the
// platform user-id request. "Reused" keeps the connection between requests (the usual case in a
// session: a new connection only when the server ends one); "Reconnect" closes it after each answer, so every request pays the TCP and TLS
// handshakes on a transport that has read its trusted authorities once; "NewTransport" also
// pays for reading them (once per run of the game).

#include "platform/net/CurlTransport.h"
#include "tools/devserver/Server.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace Engine::Net;
using namespace std::chrono_literals;

struct Stand {
    DevServer::Server server;
    std::string token;
    Stand() {
        std::string error;
        if (!server.Start(&error)) throw std::runtime_error(error);
        token = server.MintToken();
    }
    HttpRequestSpec UserId() const {
        return {.url = server.Url("prod", "/tq-auth/v1/users/id"),
                .headers = {{"Content-Type", "application/json"},
                            {"x-tolmarine-game-version", "0.1.0"},
                            {"x-tolmarine-bundle-id", "com.tolmarine.dunvarro"},
                            {"x-tolmarine-game-user-id-token", token},
                            {"x-tolmarine-env", "prod"}},
                .timeout = 30s};
    }
};

Stand& TheStand() {
    static Stand stand;
    return stand;
}

bool RoundTrip(CurlTransport& transport, const HttpRequestSpec& outgoing) {
    auto request = transport.Send(outgoing);
    while (!request->IsDone()) {
        transport.WaitForActivity(100ms);
        transport.Poll();
    }
    return request->Succeeded();
}

void BM_LoopbackRoundTrip_Reused(benchmark::State& state) {
    Stand& stand = TheStand();
    CurlTransport transport({.extraCaFile = stand.server.CaFile()});
    const auto outgoing = stand.UserId();
    if (!RoundTrip(transport, outgoing)) state.SkipWithError("the warm-up request failed");
    for (auto _ : state) {
        if (!RoundTrip(transport, outgoing)) state.SkipWithError("a request failed");
    }
    // The stand-in server closes a connection after 1,000 requests.
    state.counters["requests_per_connection"] =
        static_cast<double>(state.iterations() + 1) / static_cast<double>(std::max(1L, transport.ConnectionsOpened()));
}
BENCHMARK(BM_LoopbackRoundTrip_Reused)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true)->UseRealTime();

void BM_LoopbackRoundTrip_NewTransport(benchmark::State& state) {
    Stand& stand = TheStand();
    const auto outgoing = stand.UserId();
    for (auto _ : state) {
        CurlTransport transport({.extraCaFile = stand.server.CaFile()});
        if (!RoundTrip(transport, outgoing)) state.SkipWithError("a request failed");
    }
}
BENCHMARK(BM_LoopbackRoundTrip_NewTransport)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true)->UseRealTime();

// What the first game request costs the frame loop on a new transport: the longest single call of
// the main thread into the transport (Send or one Poll, each within a frame) while that request is
// answered, with the transport made 100 ms before (the rest of start-up). The trusted authorities
// are read on their own thread from the transport's creation, so no frame reads them.
void BM_FirstRequestLongestFrameCall(benchmark::State& state) {
    Stand& stand = TheStand();
    const auto outgoing = stand.UserId();
    using Clock = std::chrono::steady_clock;
    std::vector<double> longest;
    std::vector<double> creation;
    for (auto _ : state) {
        const auto made = Clock::now();
        CurlTransport transport({.extraCaFile = stand.server.CaFile()});
        creation.push_back(std::chrono::duration<double, std::milli>(Clock::now() - made).count());
        std::this_thread::sleep_for(100ms);
        double worst = 0.0;
        auto timed = [&worst](auto&& call) {
            const auto start = Clock::now();
            call();
            worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        };
        HttpRequestPtr request;
        timed([&] { request = transport.Send(outgoing); });
        while (!request->IsDone()) {
            transport.WaitForActivity(100ms);  // the loop's wait between frames, not a frame
            timed([&] { transport.Poll(); });
        }
        if (!request->Succeeded()) state.SkipWithError("a request failed");
        longest.push_back(worst);
    }
    std::sort(longest.begin(), longest.end());
    std::sort(creation.begin(), creation.end());
    state.counters["longest_call_ms_median"] = longest[longest.size() / 2];
    state.counters["creation_ms_median"] = creation[creation.size() / 2];
}
BENCHMARK(BM_FirstRequestLongestFrameCall)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

void BM_LoopbackRoundTrip_Reconnect(benchmark::State& state) {
    Stand& stand = TheStand();
    CurlTransport transport({.extraCaFile = stand.server.CaFile()});
    const auto outgoing = stand.UserId();
    auto closing = [&] {
        DevServer::Reply reply = DevServer::Reply::Json(200, "{\"id\":\"dv-local-player\",\"segments\":[]}");
        reply.headers.emplace_back("Connection", "close");
        stand.server.ScriptReply("GET", "/tq-auth/v1/users/id", std::move(reply));
    };
    closing();
    if (!RoundTrip(transport, outgoing)) state.SkipWithError("the warm-up request failed");
    for (auto _ : state) {
        closing();
        if (!RoundTrip(transport, outgoing)) state.SkipWithError("a request failed");
    }
}
BENCHMARK(BM_LoopbackRoundTrip_Reconnect)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
