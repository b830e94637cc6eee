#pragma once
// A projectile carrying a skill's effect from the caster to its target: shown when shot, moved
// each frame along the straight way by t (t += frame time x m_Speed, the fraction of the way per
// second), hidden on arrival, when the completion callback runs.

#include <functional>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/core/Transform.h"
#include "platform/routines/Routine.h"

class ProjectileComponent : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> m_VisualObject;
    float m_Speed = 1.0f;

    glm::vec3 travelStart{0.0f};
    glm::vec3 travelEnd{0.0f};
    std::function<void()> onComplete;

    void Shoot(glm::vec3 from, glm::vec3 to, std::function<void()> done);
    void SetVisible(bool visible);
    bool Travelling() const { return m_Travel.IsRunning(); }

private:
    Engine::Routine Travel();
    Engine::RunningRoutine m_Travel;
};
DV_RECORD(ProjectileComponent, m_VisualObject, m_Speed)
