#pragma once
// Press reactions: a scale pop along a curve, and a scale pop with a colour tint. Each press cuts off
// a running reaction.

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"

// Hooked at creation to the click of its own button (excludeChildrens) or of every button on and
// below its object, inactive ones included.
class ButtonReaction : public Engine::Component {
public:
    Engine::AnimationCurve scaleBehaviorOnClick = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    float speed = 4.0f;
    bool excludeChildrens = false;

    void React();
    void ForceReact();

protected:
    void Awake() override;

private:
    Engine::Routine Reaction();
    Engine::RoutineHandle m_Reaction;
};
DV_RECORD(ButtonReaction, scaleBehaviorOnClick, speed, excludeChildrens)

// Scales `target` along scaleCurve and tints `imageTarget` from colorFrom to colorTo along colorCurve;
// the owner calls React.
class ButtonReactionWithAlpha : public Engine::Component {
public:
    Engine::AnimationCurve scaleCurve = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    Engine::AnimationCurve colorCurve = Engine::AnimationCurve::Default();
    Engine::Color colorFrom{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color colorTo{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Ref<Engine::Transform> target;
    Engine::Ref<Engine::Image> imageTarget;
    float speed = 4.0f;

    void React();
    void ForceReact();

private:
    Engine::Routine Reaction();
    Engine::RoutineHandle m_Reaction;
};
DV_RECORD(ButtonReactionWithAlpha, scaleCurve, colorCurve, colorFrom, colorTo, target, imageTarget, speed)
