/*
 * Moves lerpT between 0 (closed) and 1 (open) and poses the transform from a curve at that value.
 * PopIn and PopOut pick the curves, stop whatever routine is running and start their own, so a
 * single routine changes lerpT at a time. The events fire once the end is reached, and a pop-out
 * then deactivates the object.
 */
#include "src/ui/animation/UITween.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"

using namespace Engine;

const AnimationCurve& SettingUITween::CurveFor(UITweenType type) const {
    switch (type) {
        case UITweenType::Linear: return curvLinear;
        case UITweenType::EaseIn: return curvEaseIn;
        case UITweenType::EaseOut: return curvEaseOut;
        case UITweenType::EaseInOut: return curvEaseInOut;
        case UITweenType::Elastic: return curvEaseElastic;
    }
    // Reached when the value matches none of the enumerators.
    return curvLinear;
}

void UITween::OnEnable() {
    originalPosition = GetTransform()->GetPosition();
    lastStatusWasClosed = isClosed;
}

void UITween::ChooseCurves() {
    if (!settings) {
        Debug::LogError("UITween on \"" + GetName() + "\" has no tween settings; using straight lines");
        curvePopIn = AnimationCurve::Default();
        curvePopOut = AnimationCurve::Default();
        return;
    }
    curvePopIn = settings->CurveFor(popIn);
    curvePopOut = settings->CurveFor(popOut);
}

void UITween::PopIn() {
    isPopped = false;
    ChooseCurves();
    GetGameObject()->SetActive(true);
    // Also cancels a pending automatic pop-out, which waits inside the earlier pop-in routine.
    StopAllRoutines();
    StartRoutine(PopInRoutine());
}

void UITween::PopOut() {
    isPopped = false;
    ChooseCurves();
    StopAllRoutines();
    StartRoutine(PopOutRoutine());
}

void UITween::RecoverLastStatus() {
    if (lastStatusWasClosed) PopOut();
    else PopIn();
}

void UITween::ApplyPose(const AnimationCurve& curve) {
    const float v = curve.Evaluate(lerpT);
    Transform* transform = GetTransform();
    if (scale) transform->SetLocalScale(glm::vec3(scaleA + (scaleB - scaleA) * v));
    if (rotate) transform->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, rotationA + (rotationB - rotationA) * v));
    if (offset) {
        // Scale and rotation may overshoot with the curve, but the position may not: at a curve
        // value of 1.1, a scale from 0 to 1 becomes 1.1 while the offset stops at offsetB.
        const float w = std::clamp(v, 0.0f, 1.0f);
        transform->SetPosition(originalPosition + offsetA + (offsetB - offsetA) * w);
    }
}

Routine UITween::PopInRoutine() {
    isInTransition = true;
    // Starts from the current lerpT, so a pop-in that interrupts a pop-out takes only the
    // remaining share of timePopIn: from 0.6 with 0.5 s, about 0.2 s. Already at 1, it goes
    // straight to the event.
    while (lerpT < 1.0f) {
        // A duration of 0 pops at once.
        lerpT = timePopIn > 0.0f ? std::min(1.0f, lerpT + Time::DeltaTime() / timePopIn) : 1.0f;
        ApplyPose(curvePopIn);
        co_await Wait::Frame();
    }
    isPopped = true;
    isClosed = false;
    OnPoppedIn.Invoke();
    if (autoPopOutOnTime > 0.0f) {
        co_await Wait::Seconds(autoPopOutOnTime);
        PopOut();  // its routine keeps isInTransition set
    } else {
        isInTransition = false;
    }
}

Routine UITween::PopOutRoutine() {
    isInTransition = true;
    while (lerpT > 0.0f) {
        lerpT = timePopOut > 0.0f ? std::max(0.0f, lerpT - Time::DeltaTime() / timePopOut) : 0.0f;
        // lerpT falls here, so the pop-out curve is read from its right end to its left.
        ApplyPose(curvePopOut);
        co_await Wait::Frame();
    }
    isClosed = true;
    OnPoppedOut.Invoke();
    isInTransition = false;
    GetGameObject()->SetActive(false);
}
