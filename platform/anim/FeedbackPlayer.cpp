/*
 * Runs a list of feedbacks against one clock and hands each its progress. PlayFeedbacks clears the
 * clock and the started flags; LateUpdate then measures the time since the last tick, Advance adds
 * it to the elapsed time and Apply places the active feedbacks on the timeline. Start times and
 * the total are worked out anew at each step, so delays, durations and active flags count as they
 * stand at that moment.
 */
#include "platform/anim/FeedbackPlayer.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Engine {

void FloatFeedback::OnUpdate(float progress) {
    Object* target = m_Target.Get();
    if (!target || !m_Apply) return;
    const float w = curve.Evaluate(progress);
    // The weight is not clamped here, so a curve value above 1 overshoots: from 0 to 10, a weight
    // of 1.2 gives 12.
    m_Apply(*target, start + (end - start) * w);
}

void ScaleFeedback::SetTarget(Transform* transform) { m_Target = transform; }

void ScaleFeedback::OnUpdate(float progress) {
    Transform* target = m_Target.Get();
    if (!target) return;
    target->SetLocalScale(start + (end - start) * curve.Evaluate(progress));
}

void PositionFeedback::SetTarget(Transform* transform) {
    SetTarget<Transform>(transform, [](Transform& t, glm::vec3 p) { t.SetPosition(p); });
}

void PositionFeedback::OnUpdate(float progress) {
    Object* target = m_Target.Get();
    if (!target || !m_Apply) return;
    const glm::vec3 w(curveX.Evaluate(progress), curveY.Evaluate(progress), curveZ.Evaluate(progress));
    m_Apply(*target, startPosition + (destinationPosition - startPosition) * w);
}

// Copies the switches and clones the feedbacks; event handlers and a play in progress stay with
// the original.
FeedbackPlayer::FeedbackPlayer(const FeedbackPlayer& other)
    : Component(other),
      useUnscaledTime(other.useUnscaledTime),
      autoInitialization(other.autoInitialization),
      direction(other.direction) {
    for (const auto& f : other.m_Feedbacks) m_Feedbacks.push_back(f->Clone());
}

double FeedbackPlayer::Now() const { return useUnscaledTime ? Time::UnscaledTime() : Time::ScaledTime(); }

void FeedbackPlayer::Initialization() {
    // Set first, so a feedback that plays its owner from here does not initialise the list again.
    m_Initialized = true;
    for (auto& f : m_Feedbacks) f->Initialization(*this);
}

double FeedbackPlayer::StartTime(size_t index) const {
    // The end of the latest active wait listed before it.
    double base = 0.0;
    for (size_t i = 0; i < index && i < m_Feedbacks.size(); ++i) {
        const Feedback& f = *m_Feedbacks[i];
        if (f.active && dynamic_cast<const WaitFeedback*>(&f)) base += f.TotalDuration();
    }
    return index < m_Feedbacks.size() ? base + m_Feedbacks[index]->initialDelay : base;
}

float FeedbackPlayer::TotalDuration() const {
    double total = 0.0;
    for (size_t i = 0; i < m_Feedbacks.size(); ++i) {
        const Feedback& f = *m_Feedbacks[i];
        if (f.active) total = std::max(total, StartTime(i) + f.duration);
    }
    return static_cast<float>(total);
}

void FeedbackPlayer::PlayFeedbacks() {
    if (!m_Initialized) Initialization();
    m_Backwards = direction == FeedbackDirection::BottomToTop;
    m_Playing = true;
    m_Elapsed = 0.0;
    m_LastTick = Now();
    m_Started.assign(m_Feedbacks.size(), false);
    OnPlay.Invoke();
}

void FeedbackPlayer::ClearFeedbacks() {
    StopFeedbacks();
    m_Feedbacks.clear();
    m_Started.clear();
    m_Initialized = false;
}

void FeedbackPlayer::StopFeedbacks() {
    if (!m_Playing) return;
    m_Playing = false;
    for (size_t i = 0; i < m_Feedbacks.size() && i < m_Started.size(); ++i)
        if (m_Started[i]) m_Feedbacks[i]->OnStop();
}

void FeedbackPlayer::ResetFeedbacks() {
    m_Playing = false;
    m_Elapsed = 0.0;
    for (auto& f : m_Feedbacks)
        if (f->active) f->OnReset();
}

void FeedbackPlayer::RevertFeedbacks() {
    // The new direction stays set, so a later PlayFeedbacks uses it too.
    direction = direction == FeedbackDirection::TopToBottom ? FeedbackDirection::BottomToTop : FeedbackDirection::TopToBottom;
    PlayFeedbacks();
}

void FeedbackPlayer::Apply(double elapsed) {
    const double total = TotalDuration();
    for (size_t i = 0; i < m_Feedbacks.size(); ++i) {
        Feedback& f = *m_Feedbacks[i];
        if (!f.active) continue;
        // Backwards, the timeline is mirrored: a feedback that ended last starts first.
        const double start = StartTime(i);
        // With a total of 3, a feedback that starts at 0.5 and lasts 1 begins at 1.5 when
        // mirrored.
        const double begin = m_Backwards ? total - (start + f.duration) : start;
        // Delays are authored floats; a start this close counts as reached.
        const double local = std::max(0.0, elapsed - begin);
        if (elapsed - begin < -1e-6) continue;
        if (!m_Started[i]) {
            m_Started[i] = true;
            f.OnPlay();
            if (!m_Playing) return;  // a callback stopped the player
        }
        // After its end a feedback keeps receiving its last progress; a zero duration counts as
        // finished at once.
        float progress = f.duration > 0.0f ? static_cast<float>(std::min(1.0, local / f.duration)) : 1.0f;
        if (m_Backwards) progress = 1.0f - progress;
        f.OnUpdate(progress);
    }
}

void FeedbackPlayer::Advance(double dt) {
    if (!m_Playing) return;
    m_Elapsed += dt;
    const double total = TotalDuration();
    constexpr double kEndTolerance = 1e-6;
    const bool done = m_Elapsed >= total - kEndTolerance;
    // The last step is cut to the total, so a long frame still gives each active feedback its
    // final progress.
    Apply(done ? total : m_Elapsed);
    if (!m_Playing || !done) return;
    // Cleared before the event, so that a handler can start the next play.
    m_Playing = false;
    OnComplete.Invoke();
}

void FeedbackPlayer::Start() {
    if (autoInitialization && !m_Initialized) Initialization();
}

// Restarts the measurement, so time spent disabled does not count as played.
void FeedbackPlayer::OnEnable() { m_LastTick = Now(); }

std::optional<double> FeedbackPlayer::UpdateDueIn() const {
    if (m_Playing) return 0.0;
    return std::nullopt;
}

void FeedbackPlayer::LateUpdate() {
    const double now = Now();
    const double dt = now - m_LastTick;
    m_LastTick = now;
    Advance(dt);
}

}  // namespace Engine
