#pragma once
// Frame-stepped pulse of an element's scale along a curve. A second Play runs beside the first;
// Stop ends only the latest. The scale ends at the last frame's value, (n - 1) / n on the curve.

#include <glm/vec3.hpp>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"

class UIAnimatorScale : public Engine::Component {
public:
    int frameCount = 10;
    float frameDuration = 0.05f;
    Engine::AnimationCurve scaleBehavior = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);

    bool busy = false;
    glm::vec3 originalScale{1.0f};

    void Play();
    void Stop();
    void ResetScale();

protected:
    void Awake() override;

private:
    Engine::Routine Pulse();
    Engine::RunningRoutine m_Latest;
};
DV_RECORD(UIAnimatorScale, frameCount, frameDuration, scaleBehavior)
