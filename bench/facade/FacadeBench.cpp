// The client-side cost of one dice move end to end on loopback: ClientAPIService.NextMove builds the
// request, the facade sends it through the real command layer over HTTPS to the stand-in server, the
// answer is received, decoded, turned into the move record, applied to the player state with its events,
// and the callback runs. 1,000 moves on one session (a kept connection); reported: the median time per
// move, the median time outside the network wait (the wait is the time the client spends blocked on the
// transport for the server's answer), the share of all the moves' time spent outside that wait, and the
// median CPU time of the client's thread per move. Game actions ride the kept-alive connection (the
// transport refuses libcurl's silent re-send instead), so no move pays a handshake.
//
// BM_DiceMoveVersusBareCurl puts the same move beside a bare libcurl round trip on one kept-alive
// connection to the same server, endpoint, headers and answer, in one run, and reports the ratio.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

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
#include "tools/devserver/play/FightRules.h"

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

// Per-move figures of a run of loopback moves.
struct MoveFigures {
    std::vector<double> totals, outside, cpu;
    double sumTotal = 0, sumOutside = 0;
    int events = 0;
    bool failed = false;
};

// Loads configs and state from `server`, then makes `moves` dice moves through the core API.
MoveFigures RunLoopbackMoves(DevServer::Server& server, int moves, benchmark::State& state) {
    MoveFigures figures;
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
        auto* container = GameStateService::Instance()->Container();
        container->OnGameStateChanged.Add([&] { ++figures.events; });
        container->OnCurrenciesChanged.Add([&] { ++figures.events; });
        container->OnBankStateChanged.Add([&] { ++figures.events; });

        figures.totals.reserve(moves);
        figures.outside.reserve(moves);
        figures.cpu.reserve(moves);
        for (int i = 0; i < moves; ++i) {
            DV::Model::GameState& gs = *GameStateService::Instance()->GameState();
            const int turn = gs.CurrentTurn;
            server.ScriptReply("GET", "/dunvarro/v1/player/next-move", DevServer::Reply::Json(200, MoveAnswer(turn, gs.PlayerAtTile, i)));
            bool moved = false;
            transport.waited = {};
            const auto start = Clock::now();
            const double cpuStart = ThreadCpuMicros();
            api->NextMove(turn, [&](DV::Model::Ref<DV::Model::BoardMoveInfo> move) { moved = move != nullptr; });
            if (!player.RunUntil([&] { return moved; }, 10.0, "move")) {
                figures.failed = true;
                break;
            }
            const double total = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            const double wait = std::chrono::duration<double, std::micro>(transport.waited).count();
            figures.cpu.push_back(ThreadCpuMicros() - cpuStart);
            figures.totals.push_back(total);
            figures.outside.push_back(total - wait);
            figures.sumTotal += total;
            figures.sumOutside += total - wait;
        }
        player.RemoveExternalWork(&transport);
    }
    EndSession();
    return figures;
}

bool StartServer(DevServer::Server& server, benchmark::State& state) {
    std::string error;
    if (server.Start(&error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

void BM_DiceMoveLoopback(benchmark::State& state) {
    constexpr int kMoves = 1000;
    Engine::Debug::SetConsoleEnabled(false);
    DevServer::Server server({.contentRoot = DV_SOURCE_DIR});
    if (!StartServer(server, state)) return;
    for (auto _ : state) {
        const MoveFigures f = RunLoopbackMoves(server, kMoves, state);
        if (f.failed) state.SkipWithError("a move did not complete");
        state.counters["moves"] = static_cast<double>(f.totals.size());
        state.counters["median_us"] = Median(f.totals);
        state.counters["median_outside_wait_us"] = Median(f.outside);
        state.counters["median_client_cpu_us"] = Median(f.cpu);
        state.counters["share_outside_wait"] = f.sumTotal > 0 ? f.sumOutside / f.sumTotal : 0;
        state.counters["events"] = f.events;
    }
}
BENCHMARK(BM_DiceMoveLoopback)->Iterations(1)->Unit(benchmark::kMillisecond);

// Runs `body` on the scripted transport (no sockets, no TLS) once the core services have loaded the
// fixtures' configuration package and player state.
using ScriptedBody = std::function<void(Engine::Player&, Engine::Net::FakeTransport&, const CoreServices&)>;
void WithScriptedServices(benchmark::State& state, const ScriptedBody& body) {
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Net::FakeTransport fake;
    Engine::Net::SetCurrentTransport(&fake);
    std::string token = "token";
    BeginSession("game.test", token);
    {
        Engine::Player player(Engine::ClockMode::Manual);
        player.AddExternalWork(&fake);
        const CoreServices services = StartServices();
        fake.Enqueue(Engine::Net::HttpMethod::Get, "configs", Engine::Net::FakeReply::Status(200, ReadFixture("configs.json")));
        LoadConfigsAndState(player, services, state, [&] {
            fake.Enqueue(Engine::Net::HttpMethod::Get, "player/game-state",
                         Engine::Net::FakeReply::Status(200, ReadFixture("gamestate.json")));
        });
        body(player, fake, services);
        player.RemoveExternalWork(&fake);
    }
    EndSession();
}

// The same move on the scripted transport (no sockets, no TLS): the game code's own share of a move,
// from the request's construction to the callback after the answer is applied.
void BM_DiceMoveScriptedTransport(benchmark::State& state) {
    constexpr int kMoves = 1000;
    WithScriptedServices(state, [&](Engine::Player& player, Engine::Net::FakeTransport& fake, const CoreServices& services) {
        ClientAPIService* api = services.api;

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
    });
}
BENCHMARK(BM_DiceMoveScriptedTransport)->Iterations(1)->Unit(benchmark::kMillisecond);

// A board battle of six against six over 30 turns, as the stand-in's rules play it, with its turns
// listed last first so that the client sorts them. The player's six strongest capos attack.
std::string SixAgainstSixAnswer(const std::vector<std::string>& attackers) {
    std::vector<DevServer::Fighter> attack, defense;
    for (const std::string& id : attackers) attack.push_back({id, 1});
    for (int i = 0; i < 6; ++i) defense.push_back({"npc_" + std::to_string(i), 30});
    DevServer::json::array turns = DevServer::LastTurnFirst(DevServer::FightTurns(attack, defense, true));
    DevServer::json::array capos;
    for (const std::string& id : attackers)
        capos.push_back(DevServer::json::object{{"id", id}, {"level", 5}, {"energy", 1}, {"nextEnergyChargeAt", ""}});
    return DevServer::json::serialize(
        DevServer::json::object{{"combatResult", 1}, {"combatTurns", std::move(turns)}, {"capos", std::move(capos)}});
}

// The client's work on a battle answer: parsing it, applying it to the player state, sorting and
// checking the turns, turn 0, the HP deltas, the team totals and the combatants' identities, from
// StartLocalCombat to the first turn in the callback, on the scripted transport.
void BM_CombatAnswerSixAgainstSix(benchmark::State& state) {
    constexpr int kBattles = 200;
    WithScriptedServices(state, [&](Engine::Player& player, Engine::Net::FakeTransport& fake, const CoreServices& services) {
        const std::vector<std::string> ids = {"capo_vinnie_knuckles", "capo_rosa_blade", "capo_sal_tommy",
                                              "capo_dutch_ledger",    "capo_mae_whisper", "capo_frankie_fuse"};
        const std::string answer = SixAgainstSixAnswer(ids);
        auto formation = [&] {
            std::vector<DV::Model::Ref<DV::Model::CombatantData>> list;
            for (size_t i = 0; i < ids.size(); ++i) {
                auto entry = std::make_shared<DV::Model::CombatantData>();
                entry->capoId = ids[i];
                entry->position = std::make_shared<DV::Model::CombatPosition>(static_cast<int32_t>(i % 3), static_cast<int32_t>(i / 3));
                list.push_back(std::move(entry));
            }
            return DV::Model::RefList<DV::Model::CombatantData>(std::move(list));
        };
        auto enemies = [] {
            std::vector<DV::Model::Ref<DV::Model::CombatBotInfo>> list;
            for (int i = 0; i < 6; ++i) {
                auto bot = std::make_shared<DV::Model::CombatBotInfo>();
                bot->CapoId = "npc_" + std::to_string(i);
                bot->Level = 30;
                bot->Position = std::make_shared<DV::Model::CombatPosition>(i % 3, i / 3);
                list.push_back(std::move(bot));
            }
            return DV::Model::RefList<DV::Model::CombatBotInfo>(std::move(list));
        };

        std::vector<double> totals, cpu;
        totals.reserve(kBattles);
        cpu.reserve(kBattles);
        size_t turns = 0;
        for (auto _ : state) {
            for (int i = 0; i < kBattles; ++i) {
                fake.Enqueue(Engine::Net::FakeReply::Status(200, answer));
                fake.ClearRequests();
                bool done = false;
                const auto start = Clock::now();
                const double cpuStart = ThreadCpuMicros();
                services.api->Combat().StartLocalCombat(formation(), enemies(), [&](DV::Model::Ref<DV::Model::CombatTurn> first) {
                    done = true;
                    if (!first) state.SkipWithError("the answer was not prepared");
                });
                while (!done) player.Step(0.0);
                cpu.push_back(ThreadCpuMicros() - cpuStart);
                totals.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
                const auto* battle = services.api->Combat().Battle();
                turns = battle && battle->combatTurns ? battle->combatTurns->size() : 0;
            }
        }
        state.counters["battles"] = static_cast<double>(totals.size());
        state.counters["turns"] = static_cast<double>(turns);
        state.counters["answer_bytes"] = static_cast<double>(answer.size());
        state.counters["median_us"] = Median(totals);
        state.counters["median_cpu_us"] = Median(cpu);
    });
}

BENCHMARK(BM_CombatAnswerSixAgainstSix)->Iterations(1)->Unit(benchmark::kMillisecond);

size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

// Round trips of one easy handle, kept alive between requests: the floor a move can approach.
std::vector<double> BareCurlRoundTrips(DevServer::Server& server, int count, bool& failed) {
    std::vector<double> totals;
    totals.reserve(count);
    const std::string token = server.MintToken();
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    for (const std::string& h : {std::string("Content-Type: application/json"), std::string("x-tolmarine-game-version: 1.2.3"),
                                 std::string("x-tolmarine-bundle-id: com.tolmarine.dunvarro"),
                                 "x-tolmarine-game-user-id-token: " + token, std::string("x-tolmarine-ab-segment: no_segment")})
        headers = curl_slist_append(headers, h.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_CAINFO, server.CaFile().c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, DiscardBody);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    for (int i = 0; i < count && !failed; ++i) {
        const int turn = 100 + i;
        server.ScriptReply("GET", "/dunvarro/v1/player/next-move", DevServer::Reply::Json(200, MoveAnswer(turn, i % 40, i)));
        const std::string url = server.Url("prod", "/dunvarro/v1/player/next-move?currentTurn=" + std::to_string(turn));
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        const auto start = Clock::now();
        long status = 0;
        if (curl_easy_perform(easy) != CURLE_OK || curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
            status != 200)
            failed = true;
        totals.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return totals;
}

void BM_DiceMoveVersusBareCurl(benchmark::State& state) {
    constexpr int kRounds = 500;
    Engine::Debug::SetConsoleEnabled(false);
    DevServer::Server server({.contentRoot = DV_SOURCE_DIR});
    if (!StartServer(server, state)) return;
    for (auto _ : state) {
        bool failed = false;
        const std::vector<double> bare = BareCurlRoundTrips(server, kRounds, failed);
        const MoveFigures moves = RunLoopbackMoves(server, kRounds, state);
        if (failed || moves.failed) state.SkipWithError("a round trip did not complete");
        const double bareMedian = Median(bare);
        const double moveMedian = Median(moves.totals);
        state.counters["bare_curl_median_us"] = bareMedian;
        state.counters["move_median_us"] = moveMedian;
        state.counters["move_outside_wait_median_us"] = Median(moves.outside);
        state.counters["move_client_cpu_median_us"] = Median(moves.cpu);
        state.counters["ratio_move_to_bare"] = bareMedian > 0 ? moveMedian / bareMedian : 0;
    }
}
BENCHMARK(BM_DiceMoveVersusBareCurl)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
