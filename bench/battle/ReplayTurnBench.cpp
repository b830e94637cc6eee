// A replayed turn's presentation over the staged business arena with twelve figures: the header's
// turn update (bars and attack numbers), both sides' shots and the idle of the living, then a frame.
// The allocations counter is per turn once the arena stands.

#include <benchmark/benchmark.h>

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
#include "src/battle/hud/BattleAnimations.h"
#include "src/battle/hud/BattleUI.h"

namespace {

std::string CapoName(int capo) { return std::string(capo < 10 ? "capo_0" : "capo_") + std::to_string(capo); }

void ReplayTurn(benchmark::State& state) {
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
        auto bot = std::make_shared<DV::Model::CombatBotInfo>();
        bot->CapoId = CapoName(7 + i);
        bot->Level = 1;
        bot->Position = std::make_shared<DV::Model::CombatPosition>(i % 3, i / 3);
        battle.guardians->push_back(bot);
    }
    arena->m_BattleSetup = &battle;
    if (!arena->CreateBattleArena(CombatScenes::CombatEnv_Bsn_Table)) return state.SkipWithError("arena");
    if (!player.RunUntil([&] { return arena->m_SceneCombatLoaded; }, 5.0)) return state.SkipWithError("scene");
    arena->CreateBattle_EnemyTeam();
    for (int i = 0; i < 6; ++i) {
        Slot* slot = arena->m_SlotsController->GetSlotByPosition({i % 3, i / 3});
        arena->m_Capo3DController->CapoAdded(CapoName(1 + i), slot);
        arena->m_SlotsController->CapoAdded(slot->coords, CapoName(1 + i));
    }
    player.StepFrames(10);
    if (arena->m_Capo3DController->GetAllPlayerCapos().size() + arena->GetAllEnemyCapos().size() != 12) return state.SkipWithError("figures");

    // The header with its bars and numbers, the side animations.
    Engine::GameObject* hud = Engine::GameObject::Create("Header");
    auto* header = hud->AddComponent<BattleUI>();
    auto text = [&](const char* name) { return Engine::GameObject::Create(name, hud->GetTransform())->AddComponent<Engine::Text>(); };
    auto bar = [&](const char* name) {
        auto* progress = Engine::GameObject::Create(name, hud->GetTransform())->AddComponent<ProgressBar>();
        progress->img_progressValue = Engine::GameObject::Create("Fill", progress->GetTransform())->AddComponent<Engine::Image>();
        progress->txt_progressValue = text("Amount");
        return progress;
    };
    header->progressLocal = bar("LocalHP");
    header->progressEnemy = bar("EnemyHP");
    header->attackLocal = text("LocalATK");
    header->attackEnemy = text("EnemyATK");
    header->animLocal = Engine::GameObject::Create("LocalPulse", hud->GetTransform())->AddComponent<UIAnimationPlayer>();
    header->animEnemy = Engine::GameObject::Create("EnemyPulse", hud->GetTransform())->AddComponent<UIAnimationPlayer>();
    auto* animations = hud->AddComponent<BattleAnimations>();
    animations->m_Arena = arena;

    // Two turns that alternate, so every update changes the bars and the attack numbers.
    DV::Model::CombatTurn turns[2];
    for (int t = 0; t < 2; ++t) {
        DV::Model::CombatTurn& turn = turns[t];
        turn.LocalTeam.emplace();
        turn.EnemyTeam.emplace();
        turn.LocalShootingInfo.emplace();
        turn.EnemyShootingInfo.emplace();
        for (int i = 0; i < 6; ++i) {
            for (int side = 0; side < 2; ++side) {
                auto c = std::make_shared<DV::Model::CombatantState>();
                c->CapoId = CapoName(side == 0 ? 1 + i : 7 + i);
                c->CurrentHP = c->MaxHP = 200 - 20 * t;
                (side == 0 ? turn.LocalTeam : turn.EnemyTeam)->push_back(c);
                auto shot = std::make_shared<DV::Model::ShootingInfo>();
                shot->capoId = c->CapoId;
                shot->target = CapoName(side == 0 ? 7 + (i + t) % 6 : 1 + (i + t) % 6);
                shot->dmg = 20;
                (side == 0 ? turn.LocalShootingInfo : turn.EnemyShootingInfo)->push_back(shot);
            }
        }
        turn.LocalHP = turn.EnemyHP = 1200 - 120 * t;
        turn.MaxLocalHP = turn.MaxEnemyHP = 1200;
        turn.LocalATK = 300 - 10 * t;
        turn.EnemyATK = 280 + 10 * t;
    }
    header->UpdateTurn(turns[0], true);
    for (int warm = 0; warm < 4; ++warm) {
        header->UpdateTurn(turns[warm % 2], false);
        animations->AnimShooting(0, turns[warm % 2].LocalShootingInfo);
        player.Step();
    }

    long count = 0;
    const long before = BenchSupport::Allocations();
    for (auto _ : state) {
        const DV::Model::CombatTurn& turn = turns[count % 2];
        header->UpdateTurn(turn, false);
        animations->AnimShooting(0, turn.LocalShootingInfo);
        animations->AnimShooting(1, turn.EnemyShootingInfo);
        animations->AnimIdle(0, turn.LocalTeam);
        animations->AnimIdle(1, turn.EnemyTeam);
        player.Step();
        ++count;
    }
    state.counters["allocations per turn"] = static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(count);
    Engine::Object::Destroy(hud);
    arena->CleanArena();
    player.StepFrames(3);
}
BENCHMARK(ReplayTurn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
