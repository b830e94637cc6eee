/*
 * Runs one skill's show as a routine that takes its figures, templates, pool and battle from the
 * shared services, which must be set before a skill is deployed. Depending on the skill's
 * projectile type, effects are applied in one go or handed to projectiles whose landing callbacks
 * apply them later. Objects taken from the pool are remembered in one list and projectiles under
 * way are counted, so that the routine can return everything, itself last, when nothing is
 * pending. Figures are looked up by side and id and may be null; effects are reported through the
 * callback even then.
 */
#include "src/battle/skills/SkillView.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/render/ParticleSystem.h"
#include "platform/routines/Wait.h"
#include "src/battle/skills/ProjectileComponent.h"

using DV::Model::SkillEffectState;
using DV::Model::SkillState;
using DV::Model::TextOrEmpty;

namespace {

// The figure's anchor, else the figure itself.
Engine::Transform* AnchorOf(Capo3d* figure, const Engine::Ref<Engine::Transform>& pivot) {
    // A null result means there is no place in the scene: callers then spawn no particles and
    // launch no projectile.
    if (!figure) return nullptr;
    if (Engine::Transform* anchor = pivot.Get()) return anchor;
    return figure->GetTransform();
}

// Empty when the skill has no effects or its first one is null; later effects are not looked at.
std::string_view FirstEffectType(const SkillState& skill) {
    if (!skill.effects || skill.effects->empty() || !skill.effects->front()) return {};
    return TextOrEmpty(skill.effects->front()->type);
}

void PlayParticles(Engine::GameObject* particles) {
    if (!particles) return;
    if (auto* emitter = particles->GetComponentInChildren<Engine::ParticleSystem>()) emitter->Play();
}

}  // namespace

// Starting a show replaces the one running on this view: the old routine is stopped, so a
// completion it had not yet called is not called.
void SkillView::DeploySkill(const SkillState& skill, EffectCallback onEffect, std::function<void()> completion) {
    OnEffectDeployed = std::move(onEffect);
    m_Routine.Stop();
    // objects of an earlier show that was cut off went back to the pool with it
    spawnedObjects.clear();
    // A count left over from a show that was cut off would keep the new routine waiting at its end
    // for landings that are not its own.
    m_InFlight = 0;
    m_Routine = StartRoutine(Routine(skill, std::move(completion)));
}

Capo3d* SkillView::Figure(SkillTeam side, std::string_view capoId) const {
    if (!services || !services->figures) return nullptr;
    return services->figures(SideOf(side), capoId);
}

Engine::GameObject* SkillView::SpawnParticles(const DV::Capos::SkillData& data, Capo3d* target) {
    // The pivot is a member of the figure, so it can only be read when there is one; otherwise an
    // empty handle is passed.
    Engine::Transform* anchor = AnchorOf(target, target ? target->pivotSkillParticles : Engine::Ref<Engine::Transform>());
    Engine::GameObject* original = data.effectVFXPrefab.Get();
    if (!anchor || !original || !services || !services->pool) return nullptr;
    Engine::GameObject* particles = services->pool->Spawn(original, anchor->GetPosition(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Remembered here so that ReleaseSpawned can give the particles back; the caller only has to
    // play them.
    if (particles) spawnedObjects.emplace_back(particles);
    return particles;
}

// Dereferences skill.effects without a check, as LaunchProjectiles does: Routine makes sure the
// list exists before calling either.
void SkillView::ApplyAtOnce(const SkillState& skill, const DV::Capos::SkillData& data, SkillTeam targetSide) {
    for (const auto& effect : *skill.effects) {
        if (!effect) continue;
        Capo3d* target = Figure(targetSide, TextOrEmpty(effect->capoId));
        Engine::GameObject* particles = SpawnParticles(data, target);
        if (target) target->Play_EffectAppliedAndSFX(TextOrEmpty(effect->type), effect->turns);
        if (OnEffectDeployed) OnEffectDeployed(*effect, skill);
        PlayParticles(particles);
    }
}

// Shared by landing projectiles and by effects with nothing to carry them. Target and particles
// may be null, but the effect is still reported to the callback.
void SkillView::Arrive(const SkillEffectState& effect, const SkillState& skill, Capo3d* target, Engine::GameObject* particles) {
    PlayParticles(particles);
    if (target) target->Play_EffectAppliedAndSFX(TextOrEmpty(effect.type), effect.turns);
    if (OnEffectDeployed) OnEffectDeployed(effect, skill);
}

void SkillView::LaunchProjectiles(const SkillState& skill, const DV::Capos::SkillData& data, Capo3d* caster, SkillTeam targetSide) {
    const DV::Capos::ProjectileData* kind = services && services->skills ? &services->skills->GetProjectileData(data.projectileType) : nullptr;
    Engine::GameObject* original = kind ? kind->prefab.Get() : nullptr;
    Engine::Transform* from = AnchorOf(caster, caster ? caster->pivotSkillParticles : Engine::Ref<Engine::Transform>());
    for (const auto& effect : *skill.effects) {
        if (!effect) continue;
        Capo3d* target = Figure(targetSide, TextOrEmpty(effect->capoId));
        if (target) target->PlayAnim_BasicAttack();
        Engine::GameObject* particles = SpawnParticles(data, target);
        Engine::Transform* to = AnchorOf(target, target ? target->pivotSkillParticles : Engine::Ref<Engine::Transform>());
        ProjectileComponent* projectile = nullptr;
        // A non-null original implies that services is set, so the pool can be read here without
        // checking services again.
        if (from && to && original && services->pool) {
            const glm::vec3 start = from->GetPosition(), end = to->GetPosition();
            Engine::GameObject* shot = services->pool->Spawn(original, start, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            if (shot) {
                // Listed before the projectile component is looked up, so a copy without one is
                // still returned to the pool.
                spawnedObjects.emplace_back(shot);
                shot->GetTransform()->LookAt(end, glm::vec3(0.0f, 1.0f, 0.0f));
                projectile = shot->GetComponent<ProjectileComponent>();
            }
            if (projectile) {
                // Counted before Shoot, so that a landing always has its own count to take back,
                // however soon the callback comes.
                ++m_InFlight;
                Engine::Ref<Capo3d> targetRef(target);
                Engine::Ref<Engine::GameObject> particlesRef(particles);
                const DV::Model::Ref<SkillEffectState> landing = effect;
                // The callback outlives this loop, so it holds its own copy of the skill and a
                // handle to the effect. Figure and particles are held weakly: if either is
                // destroyed in flight, Arrive gets null for it and the effect still lands.
                projectile->Shoot(start, end, [this, landing, skill, targetRef, particlesRef] {
                    --m_InFlight;
                    Arrive(*landing, skill, targetRef.Get(), particlesRef.Get());
                });
                continue;
            }
        }
        // nothing to carry it (no caster, target or projectile template): it lands at once
        Arrive(*effect, skill, target, particles);
    }
}

Engine::Routine SkillView::Routine(SkillState skill, std::function<void()> completion) {
    const SkillTeam casterSide = ParseSkillTeam(TextOrEmpty(skill.team));
    const SkillTeam targetSide = ParseSkillTeam(TextOrEmpty(skill.targetTeam));
    // Static because data is a reference that is read again after the waits below.
    static const DV::Capos::SkillData kBlank;
    const DV::Capos::SkillData& data = services && services->skills ? services->skills->GetSkillData(std::string(TextOrEmpty(skill.skillId))) : kBlank;
    // An absent list becomes an empty one, on the routine's own copy of the skill, so the later
    // loops can dereference it.
    if (!skill.effects) skill.effects.emplace();

    // the caster's animation and the icon over it
    Capo3d* caster = Figure(casterSide, TextOrEmpty(skill.capoId));
    SkillIcon* icon = skillIcon.Get();
    bool iconShown = false;
    if (caster) {
        caster->Play_SkillActivate(FirstEffectType(skill));
        if (icon) {
            if (services && icon->worldUIComp.Get() && services->camera.Get()) icon->worldUIComp.Get()->m_CachedCamera = services->camera;
            icon->PopIn(AnchorOf(caster, caster->pivotIconSkill), data.icon.Get());
            iconShown = true;
        }
    }
    // Without a caster no icon pops in, so the fixed delay is used even when waitForIconAnimation
    // is on.
    if (waitForIconAnimation && iconShown) {
        // The icon is held weakly across the wait, and a destroyed icon counts as finished.
        co_await Engine::Wait::Until([icon = Engine::Ref<SkillIcon>(icon)] { return !icon.Get() || icon.Get()->Gone; });
    } else {
        co_await Engine::Wait::Seconds(skillIconDelay);
    }

    // the effects reach their targets
    if (data.projectileType == DV::Capos::ProjectileType::none) {
        ApplyAtOnce(skill, data, targetSide);
    } else {
        // The caster is looked up again because time has passed since the first lookup and the
        // figure may have gone meanwhile.
        LaunchProjectiles(skill, data, Figure(casterSide, TextOrEmpty(skill.capoId)), targetSide);
        co_await Engine::Wait::Seconds(projectileDelay);
    }

    // the battle's manual step
    if (services && services->battle && services->battle->ManualSequence()) {
        ISkillEffectTarget* battle = services->battle;
        // Taking the flag also clears it, so raising it once lets one waiting skill go on.
        co_await Engine::Wait::Until([battle] { return battle->TakeContinue(); });
    }

    co_await Engine::Wait::Seconds(skillCompletionDelay);
    // With the default delays and no manual step this comes 0.3 + 1.0 = 1.3 s after the start, or
    // 2.3 s with projectiles. It does not wait for landings, so a slow projectile may apply its
    // effect after the completion.
    if (completion) completion();

    co_await Engine::Wait::Seconds(releaseDelay);
    // a slow projectile still carries its effect: the view waits for it
    if (m_InFlight > 0) co_await Engine::Wait::Until([this] { return m_InFlight <= 0; });
    // Must come before the view's own release: that deactivates the object this routine runs on.
    ReleaseSpawned();
    if (services && services->pool) services->pool->Release(GetGameObject());
}

void SkillView::ReleaseSpawned() {
    for (auto& spawned : spawnedObjects) {
        Engine::GameObject* object = spawned.Get();
        if (!object) continue;
        if (auto* projectile = object->GetComponent<ProjectileComponent>()) projectile->SetVisible(false);
        if (services && services->pool) {
            services->pool->Release(object);
        } else {
            object->SetActive(false);
        }
    }
    spawnedObjects.clear();
}
