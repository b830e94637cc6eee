// One frame of a staged business arena headless: the authored arena with six of the player's figures
// on their slots and six enemies on the facing pivots, after their shots. The allocations counter is
// the number of heap allocations per frame once the arena stands; EmptyFrame gives the engine's own.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "src/battle/arena/ArenaContent.h"
#include "src/battle/arena/CapoArenaSystem.h"

namespace {

std::shared_ptr<DV::Model::CombatBotInfo> Bot(int capo, int x, int y) {
    auto bot = std::make_shared<DV::Model::CombatBotInfo>();
    bot->CapoId = std::string(capo < 10 ? "capo_0" : "capo_") + std::to_string(capo);
    bot->Level = 1;
    bot->Position = std::make_shared<DV::Model::CombatPosition>(x, y);
    return bot;
}

void ArenaFrame(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Player player(Engine::ClockMode::Manual);
    Engine::Screen::SetSize(540, 960);
    RegisterArenaContent();
    Engine::Catalogue::Clear();
    std::string error;
    for (const char* catalogue : {"/content/engine/catalogue.json", "/content/art/catalogue.json", "/content/battle/catalogue.json"})
        if (!Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + catalogue, &error)) return state.SkipWithError(error.c_str());
    Engine::ContentLoader::RegisterCatalogueScenes();
    Engine::GameObject* camera = Engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Engine::Camera>();
    Engine::GameObject* original = Engine::Catalogue::Template(kArenaTemplate, &error);
    if (!original) return state.SkipWithError(error.c_str());
    Engine::Object::Instantiate(original);
    CapoArenaSystem* arena = CapoArenaSystem::Instance();

    ArenaBattleSetup battle;
    battle.tile = std::make_shared<DV::Model::CombatTileConfig>();
    battle.tile->AttackTemplate.emplace();
    battle.guardians.emplace();
    for (int i = 0; i < 6; ++i) {
        auto entry = std::make_shared<DV::Model::AttackSlotData>();
        entry->position = {i % 3, i / 3};
        battle.tile->AttackTemplate->push_back(entry);
        battle.guardians->push_back(Bot(7 + i, i % 3, i / 3));
    }
    arena->m_BattleSetup = &battle;
    if (!arena->CreateBattleArena(CombatScenes::CombatEnv_Bsn_Table)) return state.SkipWithError("arena");
    if (!player.RunUntil([&] { return arena->m_SceneCombatLoaded; }, 5.0)) return state.SkipWithError("scene");
    arena->CreateBattle_EnemyTeam();
    for (int i = 0; i < 6; ++i) {
        Slot* slot = arena->m_SlotsController->GetSlotByPosition({i % 3, i / 3});
        const std::string id = std::string("capo_0") + std::to_string(1 + i);
        arena->m_Capo3DController->CapoAdded(id, slot);
        arena->m_SlotsController->CapoAdded(slot->coords, id);
    }
    player.StepFrames(10);
    std::vector<Capo3d*> figures = arena->m_Capo3DController->GetAllPlayerCapos();
    for (Capo3d* enemy : arena->GetAllEnemyCapos()) figures.push_back(enemy);
    if (figures.size() != 12) return state.SkipWithError("figures");
    for (Capo3d* figure : figures) figure->PlayAnim_BasicAttack();  // the looping shots
    player.StepFrames(30);

    long frames = 0;
    const long before = BenchSupport::Allocations();
    for (auto _ : state) {
        player.Step();
        ++frames;
    }
    state.counters["allocations per frame"] = static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(frames);
    arena->CleanArena();
    player.StepFrames(3);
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
