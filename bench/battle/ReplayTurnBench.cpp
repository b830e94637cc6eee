// A replayed turn's presentation over the staged business arena with twelve figures: the header's
// turn update (bars and attack numbers), the authored combatant HUD's twelve stat displays and
// sixteen HP-change labels (a shot on each figure, four skill heals), both sides' shots and the idle
// of the living, then a frame. The allocations counter is per turn once the arena stands.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/battle/StagedArena.h"
#include "bench/support/CountingAllocator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "src/battle/hud/BattleAnimations.h"
#include "src/battle/hud/BattleUI.h"
#include "src/battle/hud/CombatantUIManager.h"
#include "src/battle/hud/HPDeltas.h"
#include "src/battle/capos/CaposContent.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/canvas/CanvasContent.h"
#include "src/ui/widgets/WidgetsContent.h"
#include "platform/content/Content.h"

namespace {

using BattleBench::CapoId;

// Works in three stages: build the arena, HUD and header, replay a few turns untimed, then time
// whole turns. Each timed turn hands the same CombatTurn to the header, the displays, the labels
// and the animations before one player step lets the frame process them.
void ReplayTurn(benchmark::State& state) {
    Engine::Player player(Engine::ClockMode::Manual);
    BattleBench::StagedArena staged;
    // The combatant HUD's components.
    DV::UI::RegisterCanvasContent();
    DV::UI::RegisterAnimationContent();
    DV::UI::RegisterWidgetsContent();
    DV::Capos::RegisterCaposContent();
    // The component types are registered by name before Stage loads the catalogues and before the
    // HUD template is fetched from them.
    Engine::ComponentRegistry::Register<CombatantUI>("CombatantUI");
    Engine::ComponentRegistry::Register<CombatantUIManager>("CombatantUIManager");
    Engine::ComponentRegistry::Register<HPDeltaInstance>("HPDeltaInstance");
    Engine::ComponentRegistry::Register<HPDeltas>("HPDeltas");
    Engine::ComponentRegistry::Register<BattleUI>("BattleUI");
    Engine::ComponentRegistry::Register<BattleAnimations>("BattleAnimations");
    // Stage returns an empty string on success. Otherwise its message marks the benchmark as
    // skipped, and the return keeps the timed loop from starting.
    if (const std::string error = BattleBench::Stage(player, staged, 6, {"/content/ui/capos/catalogue.json", "/content/battle/formation/catalogue.json"}); !error.empty())
        return state.SkipWithError(error.c_str());
    CapoArenaSystem* arena = staged.arena;
    std::string error;
    Engine::GameObject* hudOriginal = Engine::Catalogue::Template("battle/CombatantHUD", &error);
    if (!hudOriginal) return state.SkipWithError(error.c_str());
    // The two Instance() calls come after this copy is made, because the manager and the labels
    // are components of the HUD.
    Engine::GameObject* combatantHud = Engine::Object::Instantiate(hudOriginal);
    CombatantUIManager* displays = CombatantUIManager::Instance();
    HPDeltas* labels = HPDeltas::Instance();

    // The header with its bars and numbers, the side animations.
    Engine::GameObject* hud = Engine::GameObject::Create("Header");
    auto* header = hud->AddComponent<BattleUI>();
    auto text = [&](const char* name) { return Engine::GameObject::Create(name, hud->GetTransform())->AddComponent<Engine::Text>(); };
    auto bar = [&](const char* name) {
        // The fill image and the amount text are assigned by hand because this header is built in
        // code and not from an authored template.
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
    // Turn 0 has 200 HP per combatant and 1200 per team; turn 1 has 180 and 1080, which is again
    // six times the single value. The attack numbers go from 300 to 290 on the local side and from
    // 280 to 290 on the enemy side.
    for (int t = 0; t < 2; ++t) {
        DV::Model::CombatTurn& turn = turns[t];
        turn.LocalTeam.emplace();
        turn.EnemyTeam.emplace();
        turn.LocalShootingInfo.emplace();
        turn.EnemyShootingInfo.emplace();
        for (int i = 0; i < 6; ++i) {
            for (int side = 0; side < 2; ++side) {
                auto c = std::make_shared<DV::Model::CombatantState>();
                // Side 0 gets capo_01 to capo_06 and side 1 capo_07 to capo_12, the same ids Stage
                // gives its figures, so the lookups by id find them.
                c->CapoId = CapoId(side == 0 ? 1 + i : 7 + i);
                // Current and maximum HP drop together, so each combatant stays at full health in
                // both turns. Only the team bar changes its ratio, from 1200/1200 to 1080/1200.
                c->CurrentHP = c->MaxHP = 200 - 20 * t;
                (side == 0 ? turn.LocalTeam : turn.EnemyTeam)->push_back(c);
                auto shot = std::make_shared<DV::Model::ShootingInfo>();
                shot->capoId = c->CapoId;
                // In turn 0 each figure shoots its opposite number; in turn 1 the target moves on
                // by one and wraps. For i = 5 and t = 1 on side 0, 7 + 6 % 6 gives capo_07.
                shot->target = CapoId(side == 0 ? 7 + (i + t) % 6 : 1 + (i + t) % 6);
                shot->dmg = 20;
                (side == 0 ? turn.LocalShootingInfo : turn.EnemyShootingInfo)->push_back(shot);
            }
        }
        turn.LocalHP = turn.EnemyHP = 1200 - 120 * t;
        turn.MaxLocalHP = turn.MaxEnemyHP = 1200;
        turn.LocalATK = 300 - 10 * t;
        turn.EnemyATK = 280 + 10 * t;
    }
    for (int side = 0; side < 2; ++side) {
        // Spawning from turn 0 is enough for both turns because they list the same ids on the same
        // sides.
        const auto& team = side == 0 ? turns[0].LocalTeam : turns[0].EnemyTeam;
        displays->SpawnCombatantsUI(side, *team);
        labels->SpawnHPDeltas(side, *team, [&](int s, const std::string& id) -> Engine::Transform* {
            // The label's anchor is looked up by side and id, and is null when the arena has no
            // such figure.
            Capo3d* figure = arena->GetCapo3d(s, id);
            return figure ? figure->GetTransform() : nullptr;
        });
    }
    // The turn's HUD: every display updated, a label over every figure and four more for skills.
    auto showHud = [&](const DV::Model::CombatTurn& turn) {
        for (int side = 0; side < 2; ++side) {
            const auto& team = *(side == 0 ? turn.LocalTeam : turn.EnemyTeam);
            for (const auto& combatant : team) {
                displays->UpdateCombatantState(side, *combatant);
                labels->PopHPDelta(side, *combatant->CapoId, 20, SkillEffect::damage);
            }
            // Two heals per side on top of six shots make 2 * (6 + 2) = 16 labels a turn. A heal
            // is passed as a negative amount, a shot as a positive one. The first two combatants
            // of each side therefore get two labels in the same turn, and a team needs at least
            // two members.
            for (int i = 0; i < 2; ++i) labels->PopHPDelta(side, *team[i]->CapoId, -15, SkillEffect::heal);
        }
    };
    header->UpdateTurn(turns[0], true);
    // The warm-up shows each turn twice, so first-use allocations fall before the baseline. It
    // ends on turn 1, so the timed loop, which starts on turn 0, changes the values from its very
    // first update.
    for (int warm = 0; warm < 4; ++warm) {
        header->UpdateTurn(turns[warm % 2], false);
        showHud(turns[warm % 2]);
        animations->AnimShooting(0, turns[warm % 2].LocalShootingInfo);
        animations->AnimShooting(1, turns[warm % 2].EnemyShootingInfo);
        player.Step();
    }

    // Counts the timed turns; its parity picks the turn to show, and its final value is the
    // divisor for the counter.
    long count = 0;
    const long before = BenchSupport::Allocations();
    for (auto _ : state) {
        const DV::Model::CombatTurn& turn = turns[count % 2];
        header->UpdateTurn(turn, false);
        showHud(turn);
        animations->AnimShooting(0, turn.LocalShootingInfo);
        animations->AnimShooting(1, turn.EnemyShootingInfo);
        animations->AnimIdle(0, turn.LocalTeam);
        animations->AnimIdle(1, turn.EnemyTeam);
        player.Step();
        ++count;
    }
    state.counters["allocations per turn"] = static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(count);
    // The header goes first because its BattleAnimations holds a raw pointer to the arena. The
    // displays and labels are cleared while their HUD still exists, and the arena that the labels'
    // anchors belong to is taken down last.
    Engine::Object::Destroy(hud);
    displays->Clear();
    labels->Clear();
    Engine::Object::Destroy(combatantHud);
    BattleBench::Unstage(player, staged);
}
BENCHMARK(ReplayTurn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
