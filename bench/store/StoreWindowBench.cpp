// The store window in the whole client, headless, against the stand-in server on loopback: the frames
// of one opening at the dice section, from Open to the scroll's landing (the window shown, the opening
// routine done), and a steady frame with the store open (/1) beside the same board frame with it
// closed (/0). Counters: the frames an opening takes and the heap allocations per steady frame (the
// sections' visibility watcher runs every frame: what /1 adds over /0 is the open store's own).

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/ClientRun.h"
#include "bench/support/CountingAllocator.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "src/store/service/StoreMediationService.h"
#include "src/store/window/StoreController.h"

namespace {

using BenchSupport::kFrame;
using DV::Store::StoreController;

// The client on its board with a ready store.
class StoreRun : public BenchSupport::ClientRun {
public:
    bool Start(std::string* error) {
        return ClientRun::Start(error, [] {
            const auto* store = Engine::Object::FindObjectOfType<DV::Store::StoreMediationService>();
            return store && store->IsReady() && StoreController::IsAlive();
        });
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
