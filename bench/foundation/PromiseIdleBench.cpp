// The idle cost of pending timed promises: the process's CPU time over a wall-clock interval while
// N promises wait for a due time an hour away (the workers should sleep, not poll).

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "platform/threads/Dispatcher.h"
#include "platform/threads/Worker.h"
#include "src/core/foundation/Promise.h"
#include "src/core/model/DateText.h"

namespace {

// CLOCK_PROCESS_CPUTIME_ID adds up the CPU time of all threads in the process, so a worker that
// polls shows up here even while the measuring thread sleeps.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_IdleCpuOfPendingPromises(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Clock::UseSystemClock();
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Dispatcher::SetMainThread();

    // One hour outlasts the settling limit of 10 seconds and the two 2-second samples, so no
    // promise should come due during the measurement.
    const std::string due = DV::Model::FormatRoundTrip(Engine::Clock::UtcNow() + std::chrono::hours(1));
    for (int i = 0; i < count; ++i) {
        const std::string key = "capo-" + std::to_string(i);
        Promise::RunPromise(key, std::make_shared<Promise>(DV::Model::PromiseType::energy, key, due, nullptr));
    }
    // Let every worker reach its wait before measuring.
    const auto settleUntil = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // With a count of 0 the loop ends at once. After 10 seconds it gives up and measures anyway;
    // the "asleep" counter then tells how many workers were really waiting.
    while (Engine::Threads::SleepingCount() < static_cast<size_t>(count) && std::chrono::steady_clock::now() < settleUntil) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Taken after settling, so wake-ups during start-up are not counted.
    const size_t wakeUpsBefore = Promise::WaitWakeUps();

    double cpu = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        cpu += ProcessCpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }
    // The counters are read before Shutdown, while the promises are still pending.
    state.counters["pending"] = static_cast<double>(Promise::PromisesAlive());
    state.counters["asleep"] = static_cast<double>(Engine::Threads::SleepingCount());
    state.counters["wakeups"] = static_cast<double>(Promise::WaitWakeUps() - wakeUpsBefore);
    // For example, 0.004 s of CPU over 4 s of wall clock gives 1 ms per second, or 0.1 percent of
    // one core.
    state.counters["cpu_ms_per_wall_s"] = wall > 0.0 ? cpu * 1000.0 / wall : 0.0;
    state.counters["cpu_percent_of_one_core"] = wall > 0.0 ? cpu * 100.0 / wall : 0.0;

    Promise::Shutdown();
    Engine::Dispatcher::Clear();
}

// Zero promises give the baseline to subtract from the run with 1,000.
BENCHMARK(BM_IdleCpuOfPendingPromises)->Arg(0)->Arg(1000)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
