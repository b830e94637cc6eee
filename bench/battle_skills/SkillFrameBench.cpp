// One frame of a turn's skills headless: the authored business arena with twelve figures, the
// client's skill presentation (made by its set-up function, pools warmed) showing turn after turn of
// six skills: two stuns, then three damage skills with bullets, then a heal. The allocations counter
// is the heap allocations per frame, averaged over whole turns: frames in which nothing starts or
// lands allocate nothing; a skill's start, its launch and its landing do (the skill's copy, its
// routines and callbacks).

#include <benchmark/benchmark.h>

#include <string>

#include "bench/battle/StagedArena.h"
#include "bench/support/CountingAllocator.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "src/battle/capos/CaposContent.h"
#include "src/battle/skills/SkillsSetup.h"

namespace {

using BattleBench::CapoId;

class CountingBattle : public ISkillEffectTarget {
public:
    long applied = 0;
    void ApplyDamageToCapo(bool, const std::string&, int) override { ++applied; }
    void ApplyHealToCapo(bool, const std::string&, int, int) override { ++applied; }
    void AddModToCapo(bool, DV::Model::SkillModType, const std::string&, int, int) override { ++applied; }
    bool ManualSequence() const override { return false; }
    bool TakeContinue() override { return false; }
};

DV::Model::Ref<DV::Model::SkillState> Skill(int caster, const char* skillId, bool mine, int target, const char* type) {
    auto skill = std::make_shared<DV::Model::SkillState>();
    skill->capoId = CapoId(caster);
    skill->skillId = skillId;
    skill->activated = true;
    skill->team = mine ? "attack" : "defense";
    skill->targetTeam = mine == (std::string(type) == "heal") ? "attack" : "defense";
    auto effect = std::make_shared<DV::Model::SkillEffectState>();
    effect->capoId = CapoId(target);
    effect->type = type;
    effect->amount = 20;
    effect->turns = 1;
    skill->effects.emplace();
    skill->effects->push_back(effect);
    return skill;
}

void SkillFrame(benchmark::State& state) {
    Engine::Player player(Engine::ClockMode::Manual);
    DV::Capos::RegisterCaposContent();
    BattleBench::StagedArena staged;
    if (const std::string error = BattleBench::Stage(player, staged, 6, {"/content/battle/skills/catalogue.json", "/content/ui/capos/catalogue.json"});
        !error.empty())
        return state.SkipWithError(error.c_str());
    std::string error;
    Engine::GameObject* camera = staged.camera->GetGameObject();

    auto* skills = Engine::GameObject::Create("Skills")->AddComponent<DV::Capos::CapoSkillsProvider>();
    skills->skillsContainer = Engine::Catalogue::Data<DV::Capos::SkillsContainer>("ui/capos/SkillsContainer", &error);
    if (!skills->skillsContainer) return state.SkipWithError(error.c_str());
    CountingBattle target;
    auto manager = DV::BattleSkills::CreateSkillViewManager(target, camera->GetTransform(), skills);

    DV::Model::CombatTurn turn;
    turn.Skills.emplace();
    turn.Skills->push_back(Skill(1, "skill_weapon_02", true, 8, "stun"));
    turn.Skills->push_back(Skill(9, "skill_weapon_02", false, 2, "stun"));
    turn.Skills->push_back(Skill(2, "skill_role_01", true, 7, "damage"));
    turn.Skills->push_back(Skill(3, "skill_role_01", true, 10, "damage"));
    turn.Skills->push_back(Skill(11, "skill_role_02", false, 5, "damage"));
    turn.Skills->push_back(Skill(12, "skill_weapon_01", false, 12, "heal"));
    // one turn before measuring: every pooled object has been used once
    manager->ExecuteSkills(turn);
    if (!player.RunUntil([&] { return manager->SkillsExecuted(); }, 20.0)) return state.SkipWithError("turn");

    long frames = 0, turns = 0;
    const long before = BenchSupport::Allocations();
    for (auto _ : state) {
        if (manager->SkillsExecuted()) {
            manager->ExecuteSkills(turn);
            ++turns;
        }
        player.Step();
        ++frames;
    }
    state.counters["allocations per frame"] = static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(frames);
    state.counters["turns"] = static_cast<double>(turns);
    manager.reset();
    BattleBench::Unstage(player, staged);
}
BENCHMARK(SkillFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
