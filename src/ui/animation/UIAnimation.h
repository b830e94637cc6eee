#pragma once
// The tracks of a UIAnimationPlayer: each one poses its own object for a play position.
//
// A track evaluates its curves at t = (elapsed / lifetime) x cyclesOverLifetime, mirrored to 1 - t
// when its player plays backwards; t is not wrapped, so several cycles rely on the curves' wrap
// settings. The colour and enable tracks run on a clock of their own (scaled time since their
// OnNewPlayback, not scaled by the player's speed); the others use the elapsed time they are given.

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

class UIAnimationPlayer;

class UIAnimation : public Engine::Component {
public:
    // Cached by Init: the graphics of this object and the player driving the track.
    Engine::Ref<Engine::Image> image;
    Engine::Ref<Engine::Text> text;
    Engine::Ref<Engine::RichText> textTMP;
    Engine::Ref<UIAnimationPlayer> player;
    float cyclesOverLifetime = 1.0f;

    void Init(UIAnimationPlayer* owner);
    virtual void OnNewPlayback() {}
    virtual void UpdatePlayback(float elapsedTime) = 0;

protected:
    // The evaluation position for an elapsed time (see the file comment).
    float EvaluationPosition(double elapsed) const;
    bool PlayerBackwards() const;
    float PlayerLifetime() const;
};
DV_RECORD(UIAnimation, cyclesOverLifetime)

// Multiplies the base colours of the image and texts by the R, G, B curves; alpha is the A curve.
class UIAnimationColor : public UIAnimation {
public:
    Engine::AnimationCurve R_OverLifetime = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    Engine::AnimationCurve G_OverLifetime = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    Engine::AnimationCurve B_OverLifetime = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    Engine::AnimationCurve A_OverLifetime = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);

    float evaluationVal = 0.0f;
    Engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool originalColorsCatched = false;
    Engine::Color imageOrigColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color textOrigColor{1.0f, 1.0f, 1.0f, 1.0f};
    double timeOnPlaybackStart = 0.0;

    void OnNewPlayback() override;
    void UpdatePlayback(float elapsedTime) override;
};
DV_RECORD_DERIVED(UIAnimationColor, (UIAnimation), R_OverLifetime, G_OverLifetime, B_OverLifetime, A_OverLifetime)

// The object is active exactly while the state curve is above 0.
class UIAnimationEnableDisable : public UIAnimation {
public:
    Engine::AnimationCurve stateCurve = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    float evaluationVal = 0.0f;
    double timeOnPlaybackStart = 0.0;

    void OnNewPlayback() override;
    void UpdatePlayback(float elapsedTime) override;
};
DV_RECORD_DERIVED(UIAnimationEnableDisable, (UIAnimation), stateCurve)

// World Euler angles from origin to target, weighted by the curve clamped to 0..1.
class UIAnimationRotate : public UIAnimation {
public:
    Engine::AnimationCurve curve = Engine::AnimationCurve::Default();
    glm::vec3 origin{0.0f};
    glm::vec3 target{0.0f};
    float evaluationVal = 0.0f;

    void UpdatePlayback(float elapsedTime) override;
};
DV_RECORD_DERIVED(UIAnimationRotate, (UIAnimation), curve, origin, target)

// Uniform local scale straight from the curve (not clamped).
class UIAnimationScale : public UIAnimation {
public:
    Engine::AnimationCurve scaleOverLifetime = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    float evaluationVal = 0.0f;

    void UpdatePlayback(float elapsedTime) override;
};
DV_RECORD_DERIVED(UIAnimationScale, (UIAnimation), scaleOverLifetime)

// Steps through a sprite list on an interval timer of its own.
class UIAnimationSprite : public UIAnimation {
public:
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;

    double timeForNextSprite = 0.0;
    float timeIntervalBetweenSprites = 0.0f;
    int spriteIndex = 0;
    float lifetimeForOneRepetition = 0.0f;

    void OnNewPlayback() override;
    void UpdatePlayback(float elapsedTime) override;
};
DV_RECORD_DERIVED(UIAnimationSprite, (UIAnimation), sprites)

// World position between two scene objects (read every frame), weighted by the curve clamped to
// 0..1; constrained axes keep the object's own value, z is always interpolated.
class UIAnimationTranslate : public UIAnimation {
public:
    Engine::AnimationCurve behaviorTranslation = Engine::AnimationCurve::Default();
    Engine::Ref<Engine::Transform> origin;
    Engine::Ref<Engine::Transform> target;
    bool constrainX = false;
    bool constrainY = false;
    float evaluationVal = 0.0f;

    void UpdatePlayback(float elapsedTime) override;
};
DV_RECORD_DERIVED(UIAnimationTranslate, (UIAnimation), behaviorTranslation, origin, target, constrainX, constrainY)
