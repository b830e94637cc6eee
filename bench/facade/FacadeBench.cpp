// The client-side cost of one dice move end to end on loopback: ClientAPIService.NextMove builds the
// request, the facade sends it through the real command layer over HTTPS to the stand-in server, the
// answer is received, decoded, turned into the move record, applied to the player state with its events,
// and the callback runs. 1,000 moves on one session (a kept connection); reported: the median time per
// move, the median time outside the network wait (the wait is the time the client spends blocked on the
// transport for the server's answer), the share of all the moves' time spent outside that wait, and the
// median CPU time of the client's thread per move. Each game action rides a fresh connection (the
// transport never re-sends an action on a kept-alive connection), so every move includes the client's
// side of a TCP and TLS handshake.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/FakeTransport.h"
#include "platform/prefs/Settings.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "tools/devserver/Server.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace DV::ServerCom;
using DV::ServerMediation::ClientAPIService;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;

// The transport with the time spent blocked waiting for the server counted.
class TimedTransport : public Engine::Net::HttpTransport {
public:
    explicit TimedTransport(Engine::Net::HttpTransport& inner) : m_Inner(inner) {}
    Engine::Net::HttpRequestPtr Send(Engine::Net::HttpRequestSpec outgoing) override { return m_Inner.Send(std::move(outgoing)); }
    void Poll() override { m_Inner.Poll(); }
    bool HasPendingWork() const override { return m_Inner.HasPendingWork(); }
    void WaitForActivity(std::chrono::milliseconds max) override {
        const auto start = Clock::now();
        m_Inner.WaitForActivity(max);
        waited += Clock::now() - start;
    }
    Clock::duration waited{};

private:
    Engine::Net::HttpTransport& m_Inner;
};

std::string ReadFixture(const std::string& relative) {
    std::string path = std::string(DV_SOURCE_DIR) + "/tests/fixtures/" + relative;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw std::runtime_error("missing fixture " + path);
    std::string text;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, read);
    std::fclose(file);
    return text;
}

// CPU time of the calling thread (the main thread: the client), in microseconds.
double ThreadCpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The server's answer to the dice move from `turn` at `playerAtTile`; move `i` of the run sets the wallet.
std::string MoveAnswer(int turn, int playerAtTile, int i) {
    return "{\"turn\":" + std::to_string(turn + 1) + ",\"diceAmount\":20,\"rolls\":[3,4],\"playerAtTile\":" +
           std::to_string((playerAtTile + 7) % 40) + ",\"currencies\":{\"sc\":" + std::to_string(1000 + i) +
           ",\"hc\":312},\"nextDiceAt\":\"2024-05-14T10:12:31.5120000Z\",\"serverTime\":\"2024-05-14T09:42:31.5120000Z\"," +
           "\"bank\":{\"level\":3,\"filledSegments\":3,\"brokenSegments\":1,\"status\":0}}";
}

// The facade, the game-state service, the core API and the configuration store, linked as the client links them.
struct CoreServices {
    ServerComService* facade = nullptr;
    ClientAPIService* api = nullptr;
    ConfigMediationService* configs = nullptr;
};

CoreServices StartServices() {
    CoreServices services;
    services.facade = ServerComService::Instance();
    GameStateService::Instance()->InitializeService(nullptr);
    services.api = ClientAPIService::Instance();
    services.configs = ConfigMediationService::Instance();
    services.configs->InitializeService(nullptr);
    services.configs->SetConfigLoader(services.facade);
    return services;
}

// The start-up pair: the configuration package, then the player state that `scriptGameState` makes the
// server answer; the raids found on loading are dropped.
void LoadConfigsAndState(Engine::Player& player, const CoreServices& services, benchmark::State& state,
                         const std::function<void()>& scriptGameState) {
    bool ready = false;
    services.configs->LoadConfigs([&] { ready = true; });
    if (!player.RunUntil([&] { return ready; }, 10.0, "configs")) state.SkipWithError("configs");
    services.facade->InitializeService(nullptr);
    ready = false;
    scriptGameState();
    services.api->LoadGameState([&] { ready = true; }, [] {});
    if (!player.RunUntil([&] { return ready; }, 10.0, "game state")) state.SkipWithError("game state");
    GameStateService::Instance()->DisposeRaidResults();
}

// The settings and the token source a session needs, and their removal at its end.
void BeginSession(const std::string& host, std::string& token) {
    ServerComConstants::DeclareSettings();
    Engine::Settings::Override(std::string(ServerComConstants::SETTING_GameServicesHost), host);
    SetTokenIDSource([&token] { return token; });
}

void EndSession() {
    Engine::Net::SetCurrentTransport(nullptr);
    SetTokenIDSource({});
    Engine::Settings::ClearOverride(ServerComConstants::SETTING_GameServicesHost);
}

void BM_DiceMoveLoopback(benchmark::State& state) {
    constexpr int kMoves = 1000;
    Engine::Debug::SetConsoleEnabled(false);
    DevServer::Server server({.contentRoot = DV_SOURCE_DIR});
    std::string error;
    if (!server.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::string token = server.MintToken();
    Engine::Net::CurlTransport curl({.extraCaFile = server.CaFile()});
    TimedTransport transport(curl);
    Engine::Net::SetCurrentTransport(&transport);
    BeginSession(server.HostSetting(), token);
    Engine::Application::SetVersion("1.2.3");
    Engine::Application::SetIdentifier("com.tolmarine.dunvarro");
    {
        Engine::Player player(Engine::ClockMode::Manual);
        player.AddExternalWork(&transport);
        const CoreServices services = StartServices();
        ClientAPIService* api = services.api;
        LoadConfigsAndState(player, services, state, [&] {
            server.ScriptReply("GET", "/dunvarro/v1/player/game-state", DevServer::Reply::Json(200, ReadFixture("gamestate.json")));
        });
        // Listeners as a board would have them.
        int events = 0;
        auto* container = GameStateService::Instance()->Container();
        container->OnGameStateChanged.Add([&] { ++events; });
        container->OnCurrenciesChanged.Add([&] { ++events; });
        container->OnBankStateChanged.Add([&] { ++events; });

        std::vector<double> totals, outside, cpu;
        totals.reserve(kMoves);
        outside.reserve(kMoves);
        double sumTotal = 0, sumOutside = 0;
        for (auto _ : state) {
            for (int i = 0; i < kMoves; ++i) {
                DV::Model::GameState& gs = *GameStateService::Instance()->GameState();
                const int turn = gs.CurrentTurn;
                server.ScriptReply("GET", "/dunvarro/v1/player/next-move", DevServer::Reply::Json(200, MoveAnswer(turn, gs.PlayerAtTile, i)));
                bool moved = false;
                transport.waited = {};
                const auto start = Clock::now();
                const double cpuStart = ThreadCpuMicros();
                api->NextMove(turn, [&](DV::Model::Ref<DV::Model::BoardMoveInfo> move) { moved = move != nullptr; });
                if (!player.RunUntil([&] { return moved; }, 10.0, "move")) {
                    state.SkipWithError("a move did not complete");
                    break;
                }
                const double total = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
                const double wait = std::chrono::duration<double, std::micro>(transport.waited).count();
                cpu.push_back(ThreadCpuMicros() - cpuStart);
                totals.push_back(total);
                outside.push_back(total - wait);
                sumTotal += total;
                sumOutside += total - wait;
            }
        }
        state.counters["moves"] = static_cast<double>(totals.size());
        state.counters["median_us"] = Median(totals);
        state.counters["median_outside_wait_us"] = Median(outside);
        state.counters["median_client_cpu_us"] = Median(cpu);
        state.counters["share_outside_wait"] = sumTotal > 0 ? sumOutside / sumTotal : 0;
        state.counters["events"] = events;
        player.RemoveExternalWork(&transport);
    }
    EndSession();
}
BENCHMARK(BM_DiceMoveLoopback)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same move on the scripted transport (no sockets, no TLS): the game code's own share of a move,
// from the request's construction to the callback after the answer is applied.
void BM_DiceMoveScriptedTransport(benchmark::State& state) {
    constexpr int kMoves = 1000;
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Net::FakeTransport fake;
    Engine::Net::SetCurrentTransport(&fake);
    std::string token = "token";
    BeginSession("game.test", token);
    {
        Engine::Player player(Engine::ClockMode::Manual);
        player.AddExternalWork(&fake);
        const CoreServices services = StartServices();
        ClientAPIService* api = services.api;
        fake.Enqueue(Engine::Net::HttpMethod::Get, "configs", Engine::Net::FakeReply::Status(200, ReadFixture("configs.json")));
        LoadConfigsAndState(player, services, state, [&] {
            fake.Enqueue(Engine::Net::HttpMethod::Get, "player/game-state",
                         Engine::Net::FakeReply::Status(200, ReadFixture("gamestate.json")));
        });

        std::vector<double> totals;
        totals.reserve(kMoves);
        for (auto _ : state) {
            for (int i = 0; i < kMoves; ++i) {
                DV::Model::GameState& gs = *GameStateService::Instance()->GameState();
                const int turn = gs.CurrentTurn;
                fake.Enqueue(Engine::Net::FakeReply::Status(200, MoveAnswer(turn, gs.PlayerAtTile, i)));
                fake.ClearRequests();
                bool moved = false;
                const auto start = Clock::now();
                api->NextMove(turn, [&](DV::Model::Ref<DV::Model::BoardMoveInfo> move) { moved = move != nullptr; });
                while (!moved) player.Step(0.0);
                totals.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
        }
        state.counters["moves"] = static_cast<double>(totals.size());
        state.counters["median_us"] = Median(totals);
        player.RemoveExternalWork(&fake);
    }
    EndSession();
}
BENCHMARK(BM_DiceMoveScriptedTransport)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
