#pragma once
// The reward steering for one particle system and one world-space target, started at once (not
// queued), without the HUD's busy flag or screen conversion.

#include <vector>

#include <glm/vec3.hpp>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/json/JsonRules.h"
#include "platform/render/ParticleSystem.h"
#include "platform/routines/Routine.h"

class ParticleAttractionBehaviour : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleSystem> m_PS;
    Engine::Ref<Engine::Transform> m_Target;
    Engine::Ref<Engine::Transform> m_PSTransform;
    Engine::AnimationCurve m_AttractionToTarget = Engine::AnimationCurve::Default();
    float m_AttractionIntensity = 1.0f;

    std::vector<Engine::Particle> m_Particles;
    std::vector<glm::vec3> m_Offsets;
    int m_LiveParticles = 0;

    // Makes the offsets when there are none, plays the system and starts steering.
    void PlayParticles();
    void UpdateTarget(Engine::Transform* target) { m_Target = target; }

private:
    Engine::Routine Steering();
};
DV_RECORD(ParticleAttractionBehaviour, m_PS, m_Target, m_PSTransform, m_AttractionToTarget, m_AttractionIntensity)
