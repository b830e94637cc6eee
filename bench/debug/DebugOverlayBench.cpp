// The debug overlay in the whole client, headless on its recording layer, against the stand-in server:
// a steady board frame with the overlay's controller switched off (/0), with the overlay hidden behind
// its ">>>" toggle (/1), and with the MAIN tab open over the dimmed game (/2). Counters: heap
// allocations per frame and the player-state copies taken per frame (a tab takes its copy when it opens,
// never per frame). The recording layer keeps each drawn caption, so what /2 adds over /1 includes that
// layer's own strings.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/ClientRun.h"
#include "bench/support/CountingAllocator.h"
#include "platform/core/Debug.h"
#include "src/debug/views/DebugViewUtils.h"
#include "src/debug/wiring/DebugWiring.h"

namespace {

using BenchSupport::kFrame;

// Presses a control of the overlay by caption: armed for the next pass, read one pass later.
bool Press(BenchSupport::ClientRun& run, const std::string& caption) {
    DV::DevDebug::RecordingDebugGui* gui = DV::DebugWiring::HeadlessGui();
    if (!gui) return false;
    gui->Press(caption);
    run.player.RunFor(2 * kFrame, kFrame);
    return gui->PressMissed() != std::optional<std::string>(caption);
}

void DebugOverlaySteadyFrame(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    BenchSupport::ClientRun run;
    run.environment = "dev";
    std::string error;
    if (!run.Start(&error, [] { return DV::DebugWiring::Controller() && DV::DebugWiring::HeadlessGui(); }))
        return state.SkipWithError(error.c_str());
    DV::DevDebug::DebugViewController* controller = DV::DebugWiring::Controller();
    if (state.range(0) == 0) controller->SetEnabled(false);
    if (state.range(0) == 2 && !(Press(run, ">>>") && Press(run, "MAIN"))) return state.SkipWithError("the MAIN tab never opened");
    run.player.RunFor(1.0, kFrame);
    long frames = 0;
    const long before = BenchSupport::Allocations();
    const long copiesBefore = DV::DevDebug::DebugViewUtils::CopiesTaken();
    for (auto _ : state) {
        run.player.Step(kFrame);
        ++frames;
    }
    state.counters["allocations per frame"] = static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(frames);
    state.counters["copies per frame"] =
        static_cast<double>(DV::DevDebug::DebugViewUtils::CopiesTaken() - copiesBefore) / static_cast<double>(frames);
}
BENCHMARK(DebugOverlaySteadyFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
