/*
 * Writes a curve value to all three axes of the local scale, one step per frameDuration. The pulse
 * overwrites the starting scale rather than multiplying it, so Awake stores that scale for
 * ResetScale to put back.
 */
#include "src/ui/animation/UIAnimatorScale.h"

#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"

using namespace Engine;

void UIAnimatorScale::Awake() { originalScale = GetTransform()->GetLocalScale(); }

void UIAnimatorScale::Play() { m_Latest = StartRoutine(Pulse()); }

void UIAnimatorScale::Stop() { m_Latest.Stop(); }

void UIAnimatorScale::ResetScale() { GetTransform()->SetLocalScale(originalScale); }

Routine UIAnimatorScale::Pulse() {
    busy = true;
    for (int i = 0; i < frameCount; ++i) {
        const float s = scaleBehavior.Evaluate(static_cast<float>(i) / static_cast<float>(frameCount));
        GetTransform()->SetLocalScale(glm::vec3(s));
        co_await Wait::Seconds(frameDuration);
    }
    busy = false;
}
