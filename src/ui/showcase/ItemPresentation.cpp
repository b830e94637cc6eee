/*
 * Plays the entry, idle spin and exit of a showcased object as independent routines that share the
 * item's fields. The entry starts one Spin loop, which turns the object by whatever
 * m_RotationAngle holds, and timed phases that write that angle and the scale. The exit starts the
 * opposite phases, and the end of its spin phase stops the Spin loop. Each phase raises its own
 * completion flag, which others can poll.
 */
#include "src/ui/showcase/ItemPresentation.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"
#include "src/ui/audio/AudioManager.h"

namespace {

// Turns a duration into progress per second: 0.5 seconds gives 2. The tiny fallback gives about
// 10000, so a phase ends after practically one step instead of dividing by zero.
float Multiplier(float duration, const std::string& which, const std::string& owner) {
    if (duration > 0.0f) return 1.0f / duration;
    Engine::Debug::LogError("[SHOWCASE] \"" + owner + "\": the " + which + " duration is " + std::to_string(duration) +
                            "; a tiny one is used");
    return 1.0f / ItemPresentation::kMinimumDuration;
}

}  // namespace

void ItemPresentation::Awake() {
    // Durations are read here once, so changing them later has no effect. Before this runs both
    // multipliers are 0 and a phase would never reach its end.
    m_Multiplier_FadeIn = Multiplier(m_FadeInDuration, "entry", GetName());
    m_Multiplier_FadeOut = Multiplier(m_FadeOutDuration, "exit", GetName());
}

void ItemPresentation::FadeIn() {
    m_rotationFadeInDone = m_scaleFadeInDone = m_rotationFadeOutDone = m_scaleFadeOutDone = m_positionFadeOutDone = false;
    // Must be set before Spin starts, since that loop ends as soon as it finds the flag cleared.
    m_IsRotating = true;
    Engine::Routines::Start(Spin(this));
    Engine::Routines::Start(RunPhase(this, Phase::SpinIn, {}));
    Engine::Routines::Start(RunPhase(this, Phase::ScaleIn, {}));
    // An earlier exit may have left the object at the exit point, so a moving item goes back to
    // its rest position.
    if (m_WillMove && m_PositionPivot && m_IdlePivot) m_PositionPivot->SetPosition(m_IdlePivot->GetPosition());
    if (m_Particles) m_Particles->Play(true);
}

void ItemPresentation::FadeOut(std::function<void()> completion) {
    Engine::Routines::Start(RunPhase(this, Phase::SpinOut, {}));
    // The callback is tied to the scale phase alone and does not wait for spin or drift. If the
    // item is destroyed first, it is not called.
    Engine::Routines::Start(RunPhase(this, Phase::ScaleOut, std::move(completion)));
    // Without m_WillMove there is no drift and m_positionFadeOutDone stays false, so do not wait
    // for it.
    if (m_WillMove) Engine::Routines::Start(RunPhase(this, Phase::DriftOut, {}));
    Engine::Routines::Start(StopCoinSound());
    if (m_Particles) m_Particles->Stop(true);
}

Engine::Routine ItemPresentation::StopCoinSound() {
    // The routine holds no reference to the item, so the sound is stopped even if the item is gone
    // by then.
    co_await Engine::Wait::Seconds(1.5);
    if (QRV::Audio::AudioManager::IsAlive())
        QRV::Audio::AudioManager::Instance()->StopSFX(QRV::Audio::P_SfxID::INTRO_COIN_ANIMATION);
}

Engine::Routine ItemPresentation::Spin(Engine::Ref<ItemPresentation> self) {
    while (self && self->m_IsRotating) {
        if (self->m_RotationPivot)
            self->m_RotationPivot->Rotate(glm::vec3(0.0f, 1.0f, 0.0f),
                                          self->m_RotationAngle * Engine::Time::DeltaTime() * 200.0f, Engine::Space::Self);
        co_await Engine::Wait::Frame();
    }
}

Engine::Routine ItemPresentation::RunPhase(Engine::Ref<ItemPresentation> self, Phase phase, std::function<void()> completion) {
    const bool entry = phase == Phase::SpinIn || phase == Phase::ScaleIn;
    float eta = 0.0f;
    while (self) {
        // Tested before the time advances, so the step that reaches 1 is still drawn and the flag
        // follows one pass later. With a duration of 0.5 and frames of 0.125 seconds the steps are
        // 0.25, 0.5, 0.75 and 1, and the fifth pass finishes. The time is not clamped, so the last
        // curve lookup can lie above 1.
        if (eta >= 1.0f) {
            self->Finish(phase);
            if (completion) completion();
            co_return;
        }
        eta += Engine::Time::DeltaTime() * (entry ? self->m_Multiplier_FadeIn : self->m_Multiplier_FadeOut);
        // Looked up again on each pass, after the check on self, because the item may vanish
        // during the wait.
        const Engine::AnimationCurve& curve = phase == Phase::SpinIn     ? self->m_Rotation_Curve_FadeIn
                                              : phase == Phase::ScaleIn  ? self->m_Scale_Curve_FadeIn
                                              : phase == Phase::SpinOut  ? self->m_Rotation_Curve_FadeOut
                                              : phase == Phase::ScaleOut ? self->m_Scale_Curve_FadeOut
                                                                         : self->m_Position_Curve_FadeOut;
        self->Apply(phase, curve.Evaluate(eta));
        co_await Engine::Wait::Frame();
    }
}

void ItemPresentation::Apply(Phase phase, float c) {
    switch (phase) {
        case Phase::SpinIn:
            // Blends from entry to idle speed: with 10 and 1, a curve value of 0.5 gives 5.5,
            // which Spin turns into 17.6 degrees for a frame of 0.016 seconds.
            m_RotationAngle = m_FadeInRotationSpeed + (m_IdleRotationSpeed - m_FadeInRotationSpeed) * c;
            break;
        case Phase::ScaleIn:
            if (m_ScalePivot) m_ScalePivot->SetLocalScale(glm::vec3(c));
            break;
        case Phase::SpinOut:
            m_RotationAngle = m_IdleRotationSpeed + (m_FadeOutRotationSpeed - m_IdleRotationSpeed) * c;
            break;
        case Phase::ScaleOut:
            // Exit curves rise like entry curves, so the value is inverted: 0.25 leaves a scale of
            // 0.75.
            if (m_ScalePivot) m_ScalePivot->SetLocalScale(glm::vec3(1.0f - c));
            break;
        case Phase::DriftOut:
            if (m_PositionPivot && m_IdlePivot && m_FadeOutPivot) {
                // Both pivots are read on every step, so the path follows them if they move during
                // the exit.
                const glm::vec3 rest = m_IdlePivot->GetPosition();
                m_PositionPivot->SetPosition(rest + (m_FadeOutPivot->GetPosition() - rest) * c);
            }
            break;
    }
}

void ItemPresentation::Finish(Phase phase) {
    switch (phase) {
        case Phase::SpinIn: m_rotationFadeInDone = true; break;
        case Phase::ScaleIn: m_scaleFadeInDone = true; break;
        case Phase::SpinOut:
            // Ends the Spin loop at its next check.
            m_IsRotating = false;
            m_rotationFadeOutDone = true;
            break;
        case Phase::ScaleOut: m_scaleFadeOutDone = true; break;
        case Phase::DriftOut: m_positionFadeOutDone = true; break;
    }
}
