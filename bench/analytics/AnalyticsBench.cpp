// The main thread's cost of one move report fanned out to the four back-ends (built, filled three times,
// queued for the line file and the collector), and the sinks' steady state: no allocation on the main
// thread while nothing is reported.

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include <benchmark/benchmark.h>

#include "bench/support/CountingAllocator.h"
#include "platform/core/Clock.h"
#include "platform/core/Player.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/analytics/BatchUploader.h"
#include "platform/sdk/analytics/JsonLinesFile.h"
#include "src/analytics/AnalyticsMediationService.h"
#include "src/core/services/GameStateService.h"

namespace {

using DV::ServerMediation::AnalyticsMediationService;
using namespace Engine::Analytics;

// Google Benchmark can call a benchmark function several times while it settles on an iteration
// count, so a Rig may be built and torn down more than once per process. The default report log
// outlives each of them, so the destructor has to take back the consumers the constructor added.
struct Rig {
    Rig() {
        Engine::Prefs::Use(nullptr);
        states = DV::ServerMediation::GameStateService::Instance();
        states->InitializeService(nullptr);
        auto& state = *states->GameState();
        state.CurrentBoardID = "board_1";
        state.CurrencyState = std::make_shared<DV::Model::CurrencyState>();
        lines = std::make_unique<JsonLinesFile>(JsonLinesFile::Options{std::filesystem::temp_directory_path() / "dv-bench-analytics.jsonl"});
        // A collector that is not there: the uploader keeps trying off the main thread.
        uploader = std::make_unique<BatchUploader>(BatchUploader::Options{"https://localhost:9/lines", ""});
        // The log is given raw pointers while this Rig owns the sinks, so both must be removed
        // before the unique_ptrs free them.
        ReportLog::Default().AddConsumer(lines.get());
        ReportLog::Default().AddConsumer(uploader.get());
        facade = AnalyticsMediationService::Instance();
        facade->InitializeService(nullptr);
    }
    ~Rig() {
        // Detach first, then stop, so that no report is handed to a sink that is already stopping.
        // The file is deleted last, once its writer has been stopped.
        ReportLog::Default().RemoveConsumer(uploader.get());
        ReportLog::Default().RemoveConsumer(lines.get());
        uploader->Stop(std::chrono::milliseconds(0));
        lines->Stop();
        // The error_code overload reports a failed delete instead of throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove(lines->Path(), ignored);
    }
    // Declared first and therefore destroyed last, after both sinks are gone.
    Engine::Player player{Engine::ClockMode::Manual};
    DV::ServerMediation::GameStateService* states = nullptr;
    std::unique_ptr<JsonLinesFile> lines;
    std::unique_ptr<BatchUploader> uploader;
    AnalyticsMediationService* facade = nullptr;
};

void BM_MoveReportFanOut(benchmark::State& state) {
    Rig rig;
    DV::Model::PlayerNextMoveResponse answer;
    answer.rolls = std::vector<int32_t>{3, 4};
    answer.playerAtTile = 7;
    DV::Model::BoardMoveInfo move(answer, DV::Model::MoveOrigin{});
    move.OnPassScEarnings = 60;
    move.LandEarnings.m_SoftCurrency = 25;
    // The baseline is read after the rig and the move are built, so their allocations stay out of
    // the per-report figure.
    const long before = BenchSupport::Allocations();
    for (auto _ : state) rig.facade->Event_PlayerMove(move);
    state.counters["allocs_per_report"] =
        benchmark::Counter(static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MoveReportFanOut)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameWithSinks(benchmark::State& state) {
    Rig rig;
    // One frame runs before the baseline so that first-frame work is not counted as idle cost.
    rig.player.Step(1.0 / 60.0);
    const long before = BenchSupport::Allocations();
    for (auto _ : state) rig.player.Step(1.0 / 60.0);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_IdleFrameWithSinks)->Unit(benchmark::kMicrosecond);

}  // namespace
