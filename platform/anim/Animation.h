#pragma once
// The legacy clip player: clips added under names, each with a playback state (time, speed, wrap
// mode), played one at a time on the frame clock.
//
// Timing: a playing state advances by the frame's scaled delta time (unscaled with useUnscaledTime)
// times its speed, in the late-update phase. The frame in which Play is called does not advance it,
// so a clip played at time T has advanced by exactly (now - T) x speed. A clip whose effective wrap
// mode is Once (or Default, or Clamp) stops when it passes its end (or its start when the speed is
// negative): is-playing turns false and its time goes back to 0. Loop and PingPong play until
// stopped; ClampForever holds the last pose and keeps playing.
//
// Events: every authored event whose time the state passes is delivered, in time order, to the
// object's AnimationEventReceiver components (an event at the very start fires in the first frame).
// A handler may play, stop or rewind the player; the remaining events of that frame are then dropped.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"

namespace Engine {

class Animation;

class AnimationState {
public:
    const std::string& name() const { return m_Name; }
    const std::shared_ptr<AnimationClip>& clip() const { return m_Clip; }

    float speed = 1.0f;
    WrapMode wrapMode = WrapMode::Default;

    float time() const { return static_cast<float>(m_Time); }
    // Moves the play head; the next frame delivers no events between the old and new time.
    void SetTime(float time);
    float normalizedTime() const;
    void SetNormalizedTime(float t);
    float length() const { return m_Clip ? m_Clip->length() : 0.0f; }
    bool enabled() const { return m_Enabled; }
    float weight = 1.0f;

private:
    friend class Animation;
    std::string m_Name;
    std::shared_ptr<AnimationClip> m_Clip;
    double m_Time = 0.0;  // unwrapped: a looping state's time keeps growing
    bool m_Enabled = false;
    bool m_IncludeStart = true;  // events at the current time still fire (fresh play or after a seek)
};

class Animation : public Component {
public:
    Animation() = default;
    Animation(const Animation& other);

    // The default clip: what Play() plays and what content calls the animation's current clip.
    std::shared_ptr<AnimationClip> clip;
    // Authored clips, added under their own names when the player wakes.
    std::vector<std::shared_ptr<AnimationClip>> clips;
    bool playAutomatically = true;
    // Wrap mode given to clips added without one of their own.
    WrapMode wrapMode = WrapMode::Default;
    bool useUnscaledTime = false;

    // Adds (or replaces) the state `name` playing `clip`. A null clip is refused with an error log.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);
    void RemoveClip(std::string_view name);
    int GetClipCount() const { return static_cast<int>(m_States.size()); }
    std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;
    AnimationState* GetState(std::string_view name) const;
    AnimationState* operator[](std::string_view name) const { return GetState(name); }
    const std::vector<std::unique_ptr<AnimationState>>& States() const { return m_States; }

    // Plays the default clip (false when there is none) or the named one (false with a warning when
    // unknown). Other states stop. A state already playing goes on from where it is.
    bool Play();
    bool Play(std::string_view name);
    // Stops every state, or one, and rewinds it.
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Nothing to advance while no state plays (the idle frame loop may sleep).
    std::optional<double> UpdateDueIn() const override;
    // The state playing now (null when none).
    AnimationState* PlayingState() const;
    // Applies the pose of the playing state at its current time.
    void Sample();

    // Advances the playing state by `dt` seconds (the frame loop does this; tests of timing can too).
    void Advance(double dt);

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    double Now() const;
    WrapMode EffectiveWrap(const AnimationState& state) const;
    // Delivers the events between two unwrapped times; false when a handler changed the player.
    bool FireEvents(AnimationState& state, double from, double to, bool includeFrom);
    AnimationState* AddState(std::shared_ptr<AnimationClip> clip, std::string name);

    std::vector<std::unique_ptr<AnimationState>> m_States;
    double m_LastTick = 0.0;
    uint64_t m_Generation = 0;  // bumped by every play, stop, rewind and clip change
};
DV_RECORD(Animation, clip, clips, playAutomatically, wrapMode, useUnscaledTime)

}  // namespace Engine
