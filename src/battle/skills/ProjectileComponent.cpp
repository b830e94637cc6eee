/*
 * Moves the object from start to end in a routine, one step per frame, and then reports arrival. A
 * new Shoot replaces the flight under way, and the replaced flight's callback never runs.
 */
#include "src/battle/skills/ProjectileComponent.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"

void ProjectileComponent::Shoot(glm::vec3 from, glm::vec3 to, std::function<void()> done) {
    travelStart = from;
    travelEnd = to;
    onComplete = std::move(done);
    m_Travel.Stop();
    SetVisible(true);
    m_Travel = StartRoutine(Travel());
}

void ProjectileComponent::SetVisible(bool visible) {
    if (Engine::Transform* visual = m_VisualObject.Get()) visual->GetGameObject()->SetActive(visible);
}

Engine::Routine ProjectileComponent::Travel() {
    float t = 0.0f;
    while (true) {
        GetTransform()->SetPosition(travelStart + (travelEnd - travelStart) * std::clamp(t, 0.0f, 1.0f));
        co_await Engine::Wait::Frame();
        // Speed is a share of the way, not a distance: at m_Speed 2 a flight takes about half a
        // second however far the target is.
        t += Engine::Time::DeltaTime() * m_Speed;
        if (t >= 1.0f) break;
    }
    SetVisible(false);
    // the callback may shoot again: it runs from a copy
    std::function<void()> done = std::move(onComplete);
    onComplete = nullptr;
    if (done) done();
}
