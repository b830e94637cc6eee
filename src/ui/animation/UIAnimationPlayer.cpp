/*
 * Runs a list of tracks against scaled time from a single routine. The public play methods all go
 * through Play, which stores the direction and the deadline and then puts a new Playback on the
 * player's one handle. Playback poses the tracks frame by frame until the deadline, then either
 * finishes or calls Play again to loop.
 */
#include "src/ui/animation/UIAnimationPlayer.h"

#include <algorithm>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"

using namespace Engine;

void UIAnimationPlayer::Awake() {
    // In manual mode the authored list is kept; otherwise the search replaces it.
    if (!manualMode) FindAllAnimatorsInHierarchy();
    InitializeAnimators();
    if (!playOnEnable) {
        RewindAnimators();
        isPlaying = false;
    }
}

void UIAnimationPlayer::OnEnable() {
    if (playOnEnable && !isPlaying) {
        if (playBackwards) PlayBackwards();
        else PlayForward();
    }
}

void UIAnimationPlayer::FindAllAnimatorsInHierarchy() {
    animations.clear();
    for (UIAnimation* track : GetComponentsInChildren<UIAnimation>(true)) animations.emplace_back(track);
}

void UIAnimationPlayer::InitializeAnimators() {
    for (auto& track : animations) {
        if (UIAnimation* live = track.Get()) live->Init(this);
    }
}

void UIAnimationPlayer::RewindAnimators() {
    for (auto& track : animations) {
        if (UIAnimation* live = track.Get()) live->OnNewPlayback();
    }
    PoseTracks(0.0f);
}

void UIAnimationPlayer::PoseTracks(float elapsed) {
    // Destroyed tracks are skipped; a track may destroy or deactivate others while posing.
    for (size_t i = 0; i < animations.size(); ++i) {
        if (UIAnimation* live = animations[i].Get()) live->UpdatePlayback(elapsed);
    }
}

void UIAnimationPlayer::PlayForward() { Play(false, nullptr); }

void UIAnimationPlayer::PlayForward(std::function<void()> completionCallback) {
    Play(false, std::move(completionCallback));
}

void UIAnimationPlayer::PlayBackwards() { Play(true, nullptr); }

void UIAnimationPlayer::Play(bool backwards, std::function<void()> completionCallback) {
    GetGameObject()->SetActive(true);
    // These fields are written before Run because the first step of Playback runs inside that call
    // and already reads them.
    playBackwards = backwards;
    onLifetimeEndInvoked = false;
    isPlaying = true;
    // Speed does not move the deadline. With a lifetime of 1 and a speed of 2, elapsedTime reaches
    // 1 after half a second, but the play still lasts the full second.
    timeToReportLifetimeEnd = Time::ScaledTime() + animationLifetime;
    m_Playback.Run(this, Playback(std::move(completionCallback)), RoutineMode::Replace);
}

float UIAnimationPlayer::GetProgress01() const {
    // Both times are 0 before the first play and equal for a lifetime of 0, which would divide by
    // zero. Otherwise, 0.5 s into a lifetime of 2 gives 0.25 forwards and 0.75 backwards.
    if (timeOnPlaybackStart == timeToReportLifetimeEnd) return 0.0f;
    const double value = (Time::ScaledTime() - timeOnPlaybackStart) / (timeToReportLifetimeEnd - timeOnPlaybackStart);
    const float clamped = static_cast<float>(std::clamp(value, 0.0, 1.0));
    return playBackwards ? 1.0f - clamped : clamped;
}

void UIAnimationPlayer::InvokeCallbackOnLifeTimeEnd() {
    if (onLifetimeEndInvoked) return;
    // Set before the event, so a listener that calls this method again cannot fire it twice.
    onLifetimeEndInvoked = true;
    OnLifetimeEnd.Invoke();
}

Routine UIAnimationPlayer::Playback(std::function<void()> completionCallback) {
    // Identifies this play: a newer Playback raises the counter in its first step, which lets this
    // one notice below that it was superseded.
    const uint64_t play = ++m_PlayCount;
    for (auto& track : animations) {
        if (UIAnimation* live = track.Get()) live->OnNewPlayback();
    }
    elapsedTime = 0.0f;
    progress = 0.0f;
    timeOnPlaybackStart = Time::ScaledTime();
    const float speed = playBackwards ? backwardSpeed : forwardSpeed;

    while (true) {
        const double now = Time::ScaledTime();
        elapsedTime = static_cast<float>((now - timeOnPlaybackStart) * speed);
        progress = animationLifetime > 0.0f ? elapsedTime / animationLifetime : 1.0f;

        if (now > timeToReportLifetimeEnd) {
            InvokeCallbackOnLifeTimeEnd();
            if (play != m_PlayCount) co_return;  // a listener started another play
            if (!loopAfterLifetime) {
                co_await Wait::Frame();
                isPlaying = false;
                // Poses at the exact lifetime, since the last elapsedTime may have overshot it.
                // The callback runs last, so a play it starts is not overwritten here.
                PoseTracks(animationLifetime);
                if (completionCallback) completionCallback();
                co_return;
            }
            const bool backwards = pingPong ? !playBackwards : playBackwards;
            Play(backwards, nullptr);  // replaces this routine
            co_return;
        }

        PoseTracks(elapsedTime);
        co_await Wait::Frame();
    }
}
