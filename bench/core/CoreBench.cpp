// Frame loop and routine costs: a busy frame, and routine start and finish throughput.

#include <benchmark/benchmark.h>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"

using namespace Engine;

namespace {

class Spinner : public Component {
public:
    float angle = 0.0f;
    void Update() override { angle += 90.0f * Time::DeltaTime(); }
};

class Idle : public Component {};

Routine WaitLong() { co_await Wait::Seconds(1e9); }
Routine WaitForFlag(const bool* flag) {
    co_await Wait::Until([flag] { return *flag; });
}
Routine OneFrame() { co_await Wait::Frame(); }

// One frame with 5,000 updating components and 1,000 routines waiting (half on time, half on a
// predicate that stays false).
void BM_FrameWith5000UpdatesAnd1000WaitingRoutines(benchmark::State& state) {
    Player player;
    bool never = false;
    for (int i = 0; i < 5000; ++i) GameObject::Create("spinner")->AddComponent<Spinner>();
    Idle* owner = GameObject::Create("owner")->AddComponent<Idle>();
    for (int i = 0; i < 500; ++i) owner->StartRoutine(WaitLong());
    for (int i = 0; i < 500; ++i) owner->StartRoutine(WaitForFlag(&never));
    player.Step();
    for (auto _ : state) player.Step();
    state.counters["routines"] = static_cast<double>(Routines::ActiveCount());
}
BENCHMARK(BM_FrameWith5000UpdatesAnd1000WaitingRoutines)->Unit(benchmark::kMicrosecond);

// Starts 100,000 routines on an owner, each waiting one frame, and runs the frame that ends them.
void BM_Start100000RoutinesAndFinishThem(benchmark::State& state) {
    Player player;
    Idle* owner = GameObject::Create("owner")->AddComponent<Idle>();
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) owner->StartRoutine(OneFrame());
        player.Step();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Start100000RoutinesAndFinishThem)->Unit(benchmark::kMillisecond);

}  // namespace
