#pragma once
// Plays a skill's effect particles at an anchor: a copy of the effect template under the anchor,
// its emitter played and the copy destroyed once the emitter has stopped. Played towards an end
// point, the copy looks at it and its particles live longer the farther it is (0.18 s up to 5.5
// units, growing to 0.40 s at 8.5 units).

#include <string>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/routines/Routine.h"

class SkillParticleComp : public Engine::Component {
public:
    std::string skillId;
    Engine::Ref<Engine::ParticleSystem> particles;  // the running emitter
    Engine::Ref<Engine::GameObject> ps_Clone;        // the copy being played

    // The start lifetime of particles spanning `distance` units.
    static float LifetimeForDistance(float distance);

    void Play(Engine::GameObject* effectTemplate, Engine::Transform* start);
    void Play(Engine::GameObject* effectTemplate, Engine::Transform* start, glm::vec3 end);
    bool IsRunParticles() const;

private:
    Engine::ParticleSystem* Spawn(Engine::GameObject* effectTemplate, Engine::Transform* start);
    Engine::Routine DestroyWhenStopped(Engine::Ref<Engine::GameObject> copy, Engine::Ref<Engine::ParticleSystem> emitter);
};
DV_RECORD(SkillParticleComp, skillId)
