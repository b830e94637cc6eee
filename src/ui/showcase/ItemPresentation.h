#pragma once
// A single 3D object shown as a trophy: it grows from nothing while spinning fast, settles into a slow
// idle spin with its particles running, and on request spins out, shrinks to nothing and, when it
// moves, drifts to an exit point. Everything follows authored curves and durations.
//
// Each timed phase (spin entry, scale entry, spin exit, scale exit, drift exit) keeps its own time:
// per frame, once the time reached on the previous frame is 1 or more the phase sets its completion
// flag and ends; otherwise the time grows by the frame's delta time x the phase's multiplier and the
// curve's value there is applied. The spin turns the rotation pivot about its own up axis by
// m_RotationAngle x delta time x 200 degrees per frame while m_IsRotating is set.
//
// The routines run on the scheduler without being bound to the object; a routine whose item is gone
// ends. A duration of 0 (or less) is an authoring error: it is logged and a tiny duration is used.
// Main thread only.

#include <functional>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/json/JsonRules.h"
#include "platform/render/ParticleSystem.h"
#include "platform/routines/Routine.h"

class ItemPresentation : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<Engine::Transform> m_PositionPivot, m_RotationPivot, m_ScalePivot;
    Engine::Ref<Engine::Transform> m_IdlePivot, m_FadeOutPivot;
    bool m_WillMove = false;
    Engine::AnimationCurve m_Position_Curve_FadeOut = Engine::AnimationCurve::Default();
    float m_FadeInRotationSpeed = 10.0f;
    float m_IdleRotationSpeed = 1.0f;
    float m_FadeOutRotationSpeed = 10.0f;
    Engine::AnimationCurve m_Rotation_Curve_FadeIn = Engine::AnimationCurve::Default();
    Engine::AnimationCurve m_Rotation_Curve_FadeOut = Engine::AnimationCurve::Default();
    Engine::AnimationCurve m_Scale_Curve_FadeIn = Engine::AnimationCurve::Default();
    Engine::AnimationCurve m_Scale_Curve_FadeOut = Engine::AnimationCurve::Default();
    float m_FadeInDuration = 0.5f;
    float m_FadeOutDuration = 0.5f;
    Engine::Ref<Engine::ParticleSystem> m_Particles;

    // --- State, readable and writable by others ---
    bool m_rotationFadeInDone = false;
    bool m_scaleFadeInDone = false;
    bool m_rotationFadeOutDone = false;
    bool m_scaleFadeOutDone = false;
    bool m_positionFadeOutDone = false;
    float m_RotationAngle = 0.0f;
    bool m_IsRotating = false;
    float m_Multiplier_FadeIn = 0.0f;
    float m_Multiplier_FadeOut = 0.0f;

    static constexpr float kMinimumDuration = 1e-4f;

    void FadeIn();
    // `completion` runs when the scale exit ends.
    void FadeOut(std::function<void()> completion = {});

protected:
    void Awake() override;

private:
    enum class Phase { SpinIn, ScaleIn, SpinOut, ScaleOut, DriftOut };
    static Engine::Routine Spin(Engine::Ref<ItemPresentation> self);
    static Engine::Routine RunPhase(Engine::Ref<ItemPresentation> self, Phase phase, std::function<void()> completion);
    static Engine::Routine StopCoinSound();
    void Apply(Phase phase, float c);
    void Finish(Phase phase);
};
DV_RECORD(ItemPresentation, m_PositionPivot, m_RotationPivot, m_ScalePivot, m_IdlePivot, m_FadeOutPivot, m_WillMove,
          m_Position_Curve_FadeOut, m_FadeInRotationSpeed, m_IdleRotationSpeed, m_FadeOutRotationSpeed,
          m_Rotation_Curve_FadeIn, m_Rotation_Curve_FadeOut, m_Scale_Curve_FadeIn, m_Scale_Curve_FadeOut,
          m_FadeInDuration, m_FadeOutDuration, m_Particles)
