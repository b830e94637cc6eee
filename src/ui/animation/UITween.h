#pragma once
// Pops an element in and out: scale, rotation about the screen axis and a world offset, driven by
// one of the five shared curves of a SettingUITween asset (catalogue section "tweenSettings").
//
// Pop-in and pop-out share lerpT, so either one reverses the other from wherever it stands.

#include <memory>

#include <glm/vec3.hpp>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"

enum class UITweenType { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, Elastic = 4 };
DV_ENUM(UITweenType, Linear, EaseIn, EaseOut, EaseInOut, Elastic)

struct SettingUITween {
    Engine::AnimationCurve curvLinear = Engine::AnimationCurve::Default();
    Engine::AnimationCurve curvEaseIn = Engine::AnimationCurve::Default();
    Engine::AnimationCurve curvEaseOut = Engine::AnimationCurve::Default();
    Engine::AnimationCurve curvEaseInOut = Engine::AnimationCurve::Default();
    Engine::AnimationCurve curvEaseElastic = Engine::AnimationCurve::Default();

    const Engine::AnimationCurve& CurveFor(UITweenType type) const;
};
DV_RECORD(SettingUITween, curvLinear, curvEaseIn, curvEaseOut, curvEaseInOut, curvEaseElastic)

class UITween : public Engine::Component {
public:
    std::shared_ptr<SettingUITween> settings;
    float timePopIn = 0.5f;   // 0..5 seconds
    float timePopOut = 0.5f;  // 0..5 seconds
    UITweenType popIn = UITweenType::Linear;
    UITweenType popOut = UITweenType::Linear;
    bool scale = false;
    bool rotate = false;
    bool offset = false;
    float scaleA = 0.0f;
    float scaleB = 1.0f;
    float rotationA = 0.0f;
    float rotationB = 0.0f;
    glm::vec3 offsetA{0.0f};
    glm::vec3 offsetB{0.0f};
    float autoPopOutOnTime = 0.0f;  // 0 or less: never
    Engine::Event<> OnPoppedIn;
    Engine::Event<> OnPoppedOut;

    float lerpT = 0.0f;
    glm::vec3 originalPosition{0.0f};
    Engine::AnimationCurve curvePopIn;
    Engine::AnimationCurve curvePopOut;
    bool isPopped = false;
    bool isClosed = true;
    bool lastStatusWasClosed = true;
    bool isInTransition = false;

    void PopIn();
    void PopOut();
    void SaveStatus() { lastStatusWasClosed = isClosed; }
    void RecoverLastStatus();

protected:
    void OnEnable() override;

private:
    void ChooseCurves();
    void ApplyPose(const Engine::AnimationCurve& curve);
    Engine::Routine PopInRoutine();
    Engine::Routine PopOutRoutine();
};
DV_RECORD(UITween, settings, timePopIn, timePopOut, popIn, popOut, scale, rotate, offset, scaleA, scaleB, rotationA,
          rotationB, offsetA, offsetB, autoPopOutOnTime)
