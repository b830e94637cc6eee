/*
 * Plays a turn's skills through a single pipeline routine, which deploys pooled views and waits on
 * one shared flag that each view's completion raises. While a view runs, its effects come back
 * here and are translated into changes on the battle, with the side taken from the skill's target
 * team. The views share one set of services that points into this manager, so the manager has to
 * outlive their shows; its destructor stops and returns them before destroying the copies. When no
 * view can be had, the effects are applied directly and the flag is raised, which keeps the
 * pipeline moving.
 */
#include "src/battle/skills/SkillViewManager.h"

#include <array>
#include <set>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/battle/figures/SkillEffect.h"
#include "src/battle/skills/SkillEffectTable.h"

using DV::Model::SkillEffectState;
using DV::Model::SkillModType;
using DV::Model::SkillState;
using DV::Model::TextOrEmpty;
using QRV::Audio::P_SfxID;

namespace {

// The order of the show, by the type of a skill's first effect.
constexpr std::array<SkillEffect, 9> kShowOrder{SkillEffect::stun,   SkillEffect::atkBuff, SkillEffect::hpBuff,
                                                SkillEffect::atkAndHpBuff, SkillEffect::debuff, SkillEffect::shield,
                                                SkillEffect::damage, SkillEffect::heal,    SkillEffect::revive};

// For these types the pipeline waits once after deploying the whole group, not after each skill.
bool ShownTogether(SkillEffect type) { return type == SkillEffect::stun || type == SkillEffect::damage; }

std::string_view FirstType(const SkillState& skill) {
    if (!skill.effects || skill.effects->empty() || !skill.effects->front()) return {};
    return TextOrEmpty(skill.effects->front()->type);
}

}  // namespace

// The pool reads its parent from m_Neighbours, not from the moved-from parameter; this relies on
// m_Neighbours being declared before m_Pool.
SkillViewManager::SkillViewManager(Neighbours neighbours)
    : m_Neighbours(std::move(neighbours)), m_Pool(m_Neighbours.container) {
    // The views keep a pointer to m_Services, and that holds one to m_Pool. Both addresses stay
    // valid because the manager cannot be copied.
    m_Services.pool = &m_Pool;
    m_Services.skills = m_Neighbours.skills;
    m_Services.battle = m_Neighbours.battle;
    m_Services.camera = m_Neighbours.camera;
    m_Services.figures = m_Neighbours.figures;
}

SkillViewManager::~SkillViewManager() {
    // Routines stop first, so none deploys another view while the pool is being emptied. The bare
    // template goes last, after the copies made from it.
    StopAllRoutines();
    Clean();
    m_Pool.Clear();
    if (Engine::GameObject* bare = m_BareViewTemplate.Get()) Engine::Object::Destroy(bare);
}

// --- The turn's skills ---

void SkillViewManager::ExecuteSkills(const DV::Model::CombatTurn& turn) {
    m_SkillsExecuted = false;
    std::vector<SkillState> activated;
    if (turn.Skills) {
        for (const auto& skill : *turn.Skills) {
            // Skills without effects are dropped here, so a turn that has only such skills counts
            // as done at once.
            if (skill && skill->activated && skill->effects && !skill->effects->empty()) activated.push_back(*skill);
        }
    }
    if (activated.empty()) {
        m_SkillsExecuted = true;
        return;
    }
    ExecuteActivatedSkills(std::move(activated), [this] { m_SkillsExecuted = true; });
}

void SkillViewManager::ExecuteActivatedSkills(std::vector<SkillState> list, std::function<void()> completion) {
    // A list still being shown is abandoned: its remaining skills are not deployed and its
    // completion is not called.
    m_Pipeline.Stop();
    m_Pipeline = StartRoutine(Pipeline(std::move(list), std::move(completion)));
}

Engine::Routine SkillViewManager::Pipeline(std::vector<SkillState> list, std::function<void()> completion) {
    // The loops below walk this member across waits, so it must not be changed while the pipeline
    // runs.
    skills = list;
    for (SkillEffect type : kShowOrder) {
        const std::string_view name = SkillEffectName(type);
        bool deployed = false;
        for (const SkillState& skill : skills) {
            // Each type scans the whole list, so skills of one type keep their list order. With
            // damage A, stun B and damage C, B is shown and awaited first, then A and C are
            // deployed together.
            if (FirstType(skill) != name) continue;
            DeploySkill(skill);
            deployed = true;
            if (!ShownTogether(type)) co_await Engine::Wait::Until([this] { return skillDeployed; });
        }
        // Every deployment lowers the same flag and any completion raises it, so the first view of
        // the group to finish ends this wait.
        if (deployed && ShownTogether(type)) co_await Engine::Wait::Until([this] { return skillDeployed; });
    }
    if (completion) completion();
}

Engine::GameObject* SkillViewManager::ViewTemplate() {
    if (m_Neighbours.skills) {
        if (Engine::GameObject* authored = m_Neighbours.skills->SkillViewPrefab()) return authored;
    }
    // Made on first need and kept, so the error is logged once and later skills reuse the same
    // template, and with it the same pool entry.
    if (!m_BareViewTemplate.Get()) {
        Engine::Debug::LogError("[SKILLS] no skill view template: skills are shown without their icons");
        Engine::GameObject* bare = Engine::GameObject::CreateTemplate("SkillView");
        bare->AddComponent<SkillView>();
        m_BareViewTemplate = bare;
    }
    return m_BareViewTemplate.Get();
}

void SkillViewManager::DeploySkill(const SkillState& skill) {
    // Lowered before anything else: the pipeline must not pass its wait on an earlier skill's
    // completion, and the fallback below raises the flag again itself.
    skillDeployed = false;
    Engine::GameObject* object = m_Pool.Spawn(ViewTemplate(), glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    SkillView* view = object ? object->GetComponent<SkillView>() : nullptr;
    if (!view) {
        // nothing to show it on: its effects are applied all the same
        Engine::Debug::LogError("[SKILLS] the skill view template has no SkillView; skill \"" + std::string(TextOrEmpty(skill.skillId)) +
                                "\" is applied without its show");
        if (object) m_Pool.Release(object);
        if (skill.effects)
            for (const auto& effect : *skill.effects)
                if (effect) OnEffectDeployed(*effect, skill);
        // No view will call a completion here, so without this the pipeline would wait forever.
        skillDeployed = true;
        return;
    }
    // Set on each spawn and before DeploySkill, because the view's routine finds its figures, pool
    // and battle through it.
    view->services = &m_Services;
    view->DeploySkill(skill, [this](const SkillEffectState& effect, const SkillState& from) { OnEffectDeployed(effect, from); },
                      [this] { skillDeployed = true; });
}

// --- Effects on the battle ---

void SkillViewManager::OnEffectDeployed(const SkillEffectState& effect, const SkillState& skill) {
    if (!m_Neighbours.battle) return;
    // Local means that the targets, not the caster, are on the player's side. An enemy skill that
    // hits the player has targetTeam "attack" and so gives true.
    const bool local = ParseSkillTeam(TextOrEmpty(skill.targetTeam)) == SkillTeam::attack;
    const std::string skillId(TextOrEmpty(skill.skillId));
    // The overflow turns are passed as a function, so the configuration is only looked up if they
    // are asked for. It refers to the local skillId and is valid only during this call.
    DV::BattleSkills::ApplySkillEffect(*m_Neighbours.battle, local, effect, [this, &skillId] { return OverflowTurns(skillId); },
                                       [this](P_SfxID id) { Sound(id); });
}

// An effect configured with 2 turns gives 2 when it overflows and 0 when it does not; a missing
// configuration also gives 0.
int SkillViewManager::OverflowTurns(std::string_view skillId) const {
    if (!m_Neighbours.skillConfigs) return 0;
    const auto config = m_Neighbours.skillConfigs(skillId);
    return config && config->EffectConfig && config->EffectConfig->overflow ? config->EffectConfig->turns : 0;
}

void SkillViewManager::ApplyDamageEffect(SkillTeam team, const std::string& capoId, int amount) {
    if (m_Neighbours.battle) m_Neighbours.battle->ApplyDamageToCapo(team == SkillTeam::attack, capoId, amount);
}

void SkillViewManager::ApplyHealEffect(SkillTeam team, const std::string& capoId, int amount, std::string_view skillId) {
    if (m_Neighbours.battle) m_Neighbours.battle->ApplyHealToCapo(team == SkillTeam::attack, capoId, amount, OverflowTurns(skillId));
}

// The mod helpers below all end here, so this one check covers them when there is no battle.
void SkillViewManager::AddMod(SkillTeam team, SkillModType type, const std::string& capoId, int amount, int turns) {
    if (m_Neighbours.battle) m_Neighbours.battle->AddModToCapo(team == SkillTeam::attack, type, capoId, amount, turns);
}

void SkillViewManager::AddShieldMod(SkillTeam team, const std::string& capoId, int amount, int turns) {
    AddMod(team, SkillModType::shield, capoId, amount, turns);
}
void SkillViewManager::AddAtkBuffMod(SkillTeam team, const std::string& capoId, int amount, int turns) {
    AddMod(team, SkillModType::atk, capoId, amount, turns);
}
// the amount goes as the server sent it
void SkillViewManager::AddDebuffMod(SkillTeam team, const std::string& capoId, int amount, int turns) {
    // Uses the same mod type as an attack buff, so only the amount can tell the two apart.
    AddMod(team, SkillModType::atk, capoId, amount, turns);
}
void SkillViewManager::AddStunMod(SkillTeam team, const std::string& capoId, int amount, int turns) {
    AddMod(team, SkillModType::stun, capoId, amount, turns);
}
void SkillViewManager::AddHpBuffMod(SkillTeam team, const std::string& capoId, int amount, int turns) {
    AddMod(team, SkillModType::hp, capoId, amount, turns);
}

void SkillViewManager::Sound(P_SfxID id) {
    if (m_Neighbours.playSfx) m_Neighbours.playSfx(id);
}

// --- Pools and clean-up ---

void SkillViewManager::WarmPools(int views, int perTemplate) {
    // A view stays in use for its releaseDelay after its completion, while the pipeline already
    // shows the next skill, so a turn can need several views even when skills are shown one by
    // one.
    m_Pool.Warm(ViewTemplate(), views);
    if (!m_Neighbours.skills || !m_Neighbours.skills->skillsContainer) return;
    const DV::Capos::SkillsContainer& container = *m_Neighbours.skills->skillsContainer;
    std::set<std::string> names;
    auto warm = [&](const DV::Data::TemplateRef& ref) {
        // Skills may share a template: the name set lets each name through once, so three skills
        // with the same effect lead to a single Warm call.
        if (!ref.IsSet() || !names.insert(ref.name).second) return;
        if (Engine::GameObject* original = ref.Get()) m_Pool.Warm(original, perTemplate);
    };
    for (const auto& skill : container.skills) warm(skill.effectVFXPrefab);
    warm(container.defaultSkillData.effectVFXPrefab);
    for (const auto& projectile : container.projectiles) warm(projectile.prefab);
    warm(container.defaultProjectileData.prefab);
}

void SkillViewManager::Clean() {
    // Stopped before skills is cleared, since the pipeline is iterating over that list.
    m_Pipeline.Stop();
    // deactivated, the views stop where they are; their objects go back with them
    m_Pool.ReleaseAll();
    skills.clear();
    skillDeployed = false;
}

int SkillViewManager::ActiveViews() const {
    // Picks the template as ViewTemplate does but without calling it, so that counting neither
    // creates the bare template nor logs an error.
    const Engine::GameObject* authored = m_Neighbours.skills ? m_Neighbours.skills->SkillViewPrefab() : nullptr;
    return m_Pool.InUseOf(authored ? authored : m_BareViewTemplate.Get());
}
