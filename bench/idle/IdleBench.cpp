// The idle cost of the real-clock frame loop, headless: the process's CPU time per second of wall
// clock while nothing happens but timers pending (a routine waiting an hour, a delayed call in ten
// minutes) beside the engine pieces a client keeps alive when idle (an event system, stopped
// particle systems). Run once with the idle sleep and once without it (every frame at 60 per second),
// in one run; reported per second: CPU milliseconds and frames.

#include <benchmark/benchmark.h>

#include <ctime>
#include <optional>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/routines/Wait.h"
#include "platform/ui/EventSystem.h"

namespace {

constexpr double kWallSeconds = 3.0;

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Engine::Routine HourLongWait() { co_await Engine::Wait::Seconds(3600.0); }

Engine::Routine QuitAfter(double seconds) {
    co_await Engine::Wait::Realtime(seconds);
    Engine::Application::Quit(0);
}

struct Timers : Engine::Component {};

void BM_IdleHeadlessLoop(benchmark::State& state) {
    const bool sleepWhenIdle = state.range(0) != 0;
    Engine::Debug::SetConsoleEnabled(false);
    double cpuPerSecond = 0.0;
    double framesPerSecond = 0.0;
    for (auto _ : state) {
        Engine::Player player(Engine::ClockMode::Real);
        Engine::Application::SetHeadless(true);
        player.SetIdleSleep(sleepWhenIdle);
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        for (int i = 0; i < 6; ++i) {
            Engine::GameObject* object = Engine::GameObject::Create("Particles");
            object->SetActive(false);
            object->AddComponent<Engine::ParticleSystem>()->main.playOnAwake = false;
            object->SetActive(true);
        }
        Engine::GameObject::Create("Timers")->AddComponent<Timers>()->Invoke([] {}, 600.0f);
        for (int i = 0; i < 20; ++i) Engine::Routines::Start(HourLongWait());
        // The first frames start the components; the measurement begins after them.
        Engine::Routines::Start(QuitAfter(kWallSeconds + 0.1));
        const double cpuStart = ProcessCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        player.Run();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        cpuPerSecond = (ProcessCpuSeconds() - cpuStart) / wall;
        framesPerSecond = static_cast<double>(Engine::Time::FrameCount()) / wall;
    }
    state.counters["cpu_ms_per_s"] = cpuPerSecond * 1e3;
    state.counters["frames_per_s"] = framesPerSecond;
}
BENCHMARK(BM_IdleHeadlessLoop)->ArgName("idle_sleep")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
