// The store window in the whole client, headless, against the stand-in server on loopback: the frames
// of one opening at the dice section, from Open to the scroll's landing (the window shown, the opening
// routine done), and a steady frame with the store open (/1) beside the same board frame with it
// closed (/0). Counters: the frames an opening takes and the heap allocations per steady frame (the
// sections' visibility watcher runs every frame: what /1 adds over /0 is the open store's own).

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AutomaticPlayer.h"
#include "app/ClientSetup.h"
#include "bench/support/CountingAllocator.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/net/CurlTransport.h"
#include "src/board/reset/BoardReset.h"
#include "src/store/service/StoreMediationService.h"
#include "src/store/window/StoreController.h"
#include "tests/support/ClientBoot.h"
#include "tools/devserver/Server.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
using DV::Store::StoreController;

// The client on its board with a ready store; everything goes at the end of the benchmark.
class StoreRun {
public:
    bool Start(std::string* error) {
        char pattern[] = "/tmp/dv-storebench-XXXXXX";
        if (!mkdtemp(pattern)) return *error = "no temporary folder", false;
        m_Dir = pattern;
        m_Server = std::make_unique<DevServer::Server>(
            DevServer::ServerOptions{.contentRoot = DV_SOURCE_DIR, .diceSeed = 7, .identityKeyFile = m_Dir + "/identity.key"});
        if (!m_Server->Start(error)) return false;
        m_Curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = m_Server->CaFile()});
        Engine::Net::SetCurrentTransport(m_Curl.get());
        ClientBoot::FreshDevice(true);
        if (!ClientBoot::InstallClient(m_Server->HostSetting(), m_Dir + "/identity.key", error)) return false;
        player.AddExternalWork(m_Curl.get());
        // The automatic player signs in and then waits: no move comes during the measure.
        if (!ClientSetup::StartGame({.moves = 1, .movePause = 1.0e7})) return *error = "the game did not start", false;
        const bool ready = player.RunUntil(
            [] {
                const auto* store = Engine::Object::FindObjectOfType<DV::Store::StoreMediationService>();
                return store && store->IsReady() && StoreController::IsAlive() && DV::Pipeline::BoardReset::IsAlive() &&
                       !DV::Pipeline::BoardReset::Instance()->busyLoading;
            },
            120.0, "the board with a ready store", kFrame);
        if (!ready) return *error = "the board never came", false;
        player.RunFor(2.0, kFrame);
        return true;
    }
    ~StoreRun() {
        ClientSetup::Clear();
        player.RemoveExternalWork(m_Curl.get());
        player.Shutdown();
        Engine::Net::SetCurrentTransport(nullptr);
        m_Curl.reset();
        m_Server.reset();
        std::error_code ignored;
        if (!m_Dir.empty()) std::filesystem::remove_all(m_Dir, ignored);
    }
    static DV::Store::StoreUI* Window() { return StoreController::Instance()->storeUI.Get(); }
    static bool Landed() {
        DV::Store::StoreUI* window = Window();
        return window && window->CanBeClosed() && !StoreController::Instance()->Opening();
    }
    bool Open() {
        StoreController::Instance()->Open(DV::ViewController::StoreSection::Dices);
        return player.RunUntil([] { return Landed(); }, 10.0, "the store's landing", kFrame);
    }
    bool Close() {
        Window()->Close();
        return player.RunUntil([] { return Window()->IsClosed(); }, 10.0, "the store's close", kFrame);
    }

    Engine::Player player{Engine::ClockMode::Manual};

private:
    std::string m_Dir;
    std::unique_ptr<DevServer::Server> m_Server;
    std::unique_ptr<Engine::Net::CurlTransport> m_Curl;
};

void StoreOpenToLanding(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    StoreRun run;
    std::string error;
    if (!run.Start(&error)) return state.SkipWithError(error.c_str());
    int64_t frames = 0, openings = 0;
    for (auto _ : state) {
        const int64_t before = Engine::Time::FrameCount();
        if (!run.Open()) return state.SkipWithError("the store never landed");
        frames += Engine::Time::FrameCount() - before;
        ++openings;
        state.PauseTiming();
        if (!run.Close()) return state.SkipWithError("the store never closed");
        state.ResumeTiming();
    }
    state.counters["frames per opening"] = static_cast<double>(frames) / static_cast<double>(openings);
}
BENCHMARK(StoreOpenToLanding)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

void StoreOpenSteadyFrame(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    StoreRun run;
    std::string error;
    if (!run.Start(&error)) return state.SkipWithError(error.c_str());
    if (state.range(0) && !run.Open()) return state.SkipWithError("the store never landed");
    run.player.RunFor(1.0, kFrame);
    long frames = 0;
    const long before = BenchSupport::Allocations();
    for (auto _ : state) {
        run.player.Step(kFrame);
        ++frames;
    }
    state.counters["allocations per frame"] = static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(StoreOpenSteadyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
