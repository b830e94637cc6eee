/*
 * Instantiates an effect under its anchor and leaves a routine behind that destroys the copy when
 * its emitter is no longer alive. Both ways of playing share one spawning step, which records the
 * newest copy and emitter in the public fields. The routine takes its own weak handles, so playing
 * again does not make it lose track of an earlier effect.
 */
#include "src/battle/skills/SkillParticleComp.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/routines/Wait.h"

// At 7 units the ratio is (7 - 5.5) / 3 = 0.5, so the lifetime is 0.5 * 0.22 + 0.18 = 0.29 s.
float SkillParticleComp::LifetimeForDistance(float distance) {
    return std::clamp((distance - 5.5f) / 3.0f, 0.0f, 1.0f) * 0.22f + 0.18f;
}

Engine::ParticleSystem* SkillParticleComp::Spawn(Engine::GameObject* effectTemplate, Engine::Transform* start) {
    if (!effectTemplate || !start) return nullptr;
    Engine::GameObject* copy = Engine::Object::Instantiate(effectTemplate, start);
    if (!copy) return nullptr;
    Engine::ParticleSystem* emitter = copy->GetComponentInChildren<Engine::ParticleSystem>();
    if (!emitter) {
        Engine::Debug::LogWarning("SkillParticleComp: effect \"" + effectTemplate->GetName() + "\" has no particle system");
        Engine::Object::Destroy(copy);
        return nullptr;
    }
    // Reached only with an emitter in hand: a failed spawn leaves both fields on the effect played
    // before.
    ps_Clone = copy;
    particles = emitter;
    return emitter;
}

void SkillParticleComp::Play(Engine::GameObject* effectTemplate, Engine::Transform* start) {
    Engine::ParticleSystem* emitter = Spawn(effectTemplate, start);
    if (!emitter) return;
    emitter->Play();
    StartRoutine(DestroyWhenStopped(ps_Clone, particles));
}

void SkillParticleComp::Play(Engine::GameObject* effectTemplate, Engine::Transform* start, glm::vec3 end) {
    Engine::ParticleSystem* emitter = Spawn(effectTemplate, start);
    if (!emitter) return;
    ps_Clone.Get()->GetTransform()->LookAt(end);
    emitter->main.startLifetime = LifetimeForDistance(glm::distance(start->GetPosition(), end));
    emitter->Play();
    StartRoutine(DestroyWhenStopped(ps_Clone, particles));
}

// Tells about the latest effect only; earlier ones may still be running.
bool SkillParticleComp::IsRunParticles() const {
    const Engine::ParticleSystem* emitter = particles.Get();
    return emitter && emitter->IsAlive();
}

Engine::Routine SkillParticleComp::DestroyWhenStopped(Engine::Ref<Engine::GameObject> copy, Engine::Ref<Engine::ParticleSystem> emitter) {
    co_await Engine::Wait::Until([emitter] { return !emitter.Get() || !emitter.Get()->IsAlive(); });
    if (Engine::GameObject* live = copy.Get()) Engine::Object::Destroy(live);
}
