#pragma once
// The shared open-and-close animation of screens: drives its tracks (UIAnimation) forward to open
// and backwards to close over `animationLifetime` seconds of scaled time.
//
// Timing of one play (a routine on the player's handle, replacing mode):
// - the play's first step runs at the call: every track gets OnNewPlayback and is posed at 0;
// - each later frame: elapsedTime = (now - start) x speed, progress = elapsedTime / lifetime, and
//   the tracks are posed at elapsedTime;
// - the first frame after the lifetime end (play time + lifetime, whatever the speed): OnLifetimeEnd
//   (once per play); then, not looping, one more frame, isPlaying false, every track posed at the
//   lifetime, the completion callback; looping, a new play starts (the other way with pingPong).
// A play cut off by another never calls its completion callback.
// GetProgress01 is wall (scaled) time against the lifetime, clamped and mirrored backwards: pop-ups
// and windows can be closed at 1 and count as closed at 0. Progress is the unclamped, speed-scaled one.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/ui/animation/UIAnimation.h"

class UIAnimationPlayer : public Engine::Component {
public:
    float animationLifetime = 1.0f;
    bool loopAfterLifetime = false;
    bool playBackwards = false;
    bool playOnEnable = false;
    Engine::Event<> OnLifetimeEnd;
    bool manualMode = false;
    float forwardSpeed = 1.0f;
    float backwardSpeed = 1.0f;
    std::vector<Engine::Ref<UIAnimation>> animations;
    bool pingPong = false;

    bool isPlaying = false;
    double timeToReportLifetimeEnd = 0.0;
    bool onLifetimeEndInvoked = false;
    double timeOnPlaybackStart = 0.0;
    float elapsedTime = 0.0f;
    float progress = 0.0f;

    void PlayForward();
    void PlayForward(std::function<void()> completionCallback);
    void PlayBackwards();

    float GetProgress01() const;
    float Progress() const { return progress; }

    void InvokeCallbackOnLifeTimeEnd();
    void FindAllAnimatorsInHierarchy();
    void InitializeAnimators();
    void RewindAnimators();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Play(bool backwards, std::function<void()> completionCallback);
    Engine::Routine Playback(std::function<void()> completionCallback);
    void PoseTracks(float elapsed);

    Engine::RoutineHandle m_Playback;
    uint64_t m_PlayCount = 0;  // tells a play whether a callback started another one
};
DV_RECORD(UIAnimationPlayer, animationLifetime, loopAfterLifetime, playBackwards, playOnEnable, manualMode,
          forwardSpeed, backwardSpeed, animations, pingPong)
