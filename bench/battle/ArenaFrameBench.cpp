// One frame of a staged business arena headless: the authored arena with six of the player's figures
// on their slots and six enemies on the facing pivots, after their shots. The allocations counter is
// the number of heap allocations per frame once the arena stands; EmptyFrame gives the engine's own.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/battle/StagedArena.h"
#include "bench/support/CountingAllocator.h"
#include "platform/camera/Camera.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"

namespace {

void ArenaFrame(benchmark::State& state) {
    Engine::Player player(Engine::ClockMode::Manual);
    BattleBench::StagedArena staged;
    if (const std::string error = BattleBench::Stage(player, staged, 6); !error.empty()) return state.SkipWithError(error.c_str());
    CapoArenaSystem* arena = staged.arena;
    std::vector<Capo3d*> figures = arena->m_Capo3DController->GetAllPlayerCapos();
    for (Capo3d* enemy : arena->GetAllEnemyCapos()) figures.push_back(enemy);
    for (Capo3d* figure : figures) figure->PlayAnim_BasicAttack();  // the looping shots
    player.StepFrames(30);

    long frames = 0;
    const long before = BenchSupport::Allocations();
    for (auto _ : state) {
        player.Step();
        ++frames;
    }
    state.counters["allocations per frame"] = static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(frames);
    BattleBench::Unstage(player, staged);
}
BENCHMARK(ArenaFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame loop with nothing but the camera: what the engine's own frame costs and allocates.
void EmptyFrame(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Player player(Engine::ClockMode::Manual);
    Engine::GameObject* camera = Engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Engine::Camera>();
    player.StepFrames(10);
    long frames = 0;
    const long before = BenchSupport::Allocations();
    for (auto _ : state) {
        player.Step();
        ++frames;
    }
    state.counters["allocations per frame"] = static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
