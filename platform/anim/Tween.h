#pragma once
// Tweens and sequences: values moved from where they are to a target over a duration, eased, with
// delays, loops, callbacks and kill; driven by the frame clock.
//
//   Tweens::Alpha(canvasGroup, 0.0f, 0.3f)->SetEase(Ease::OutQuad)->SetDelay(0.1f)->OnComplete([] { ... });
//   auto seq = Tweens::Sequence();
//   seq->Append(Tweens::Scale(t, 1.2f, 0.1f))->Append(Tweens::Scale(t, 1.0f, 0.1f))->AppendCallback(done);
//
// Timing: the manager advances every tween once per frame, early in the frame (the input phase),
// by the frame's scaled delta time (unscaled with SetUnscaled). A tween created during a frame first
// moves in the next one, so a tween created at time T with delay d and duration D captures its start
// value at T + d and reaches its end at T + d + D. The start value is read when the delay is over.
// A zero duration jumps to the end at the first tick after the delay. Easing defaults to OutQuad.
//
// Loops: SetLoops(n) plays n times (-1: until killed); Restart jumps back to the start, Yoyo plays
// back and forth, Incremental continues from where the last loop ended. A frame that passes the
// end of a loop first finishes it (values at their end, children of a sequence at theirs, its
// callbacks, OnStepComplete), then rewinds (a sequence puts its children back to their start; for
// sequences Incremental rewinds like Restart), then applies the new position.
// Lifetime: a finished tween is killed (OnComplete, then OnKill). Kill() stops it where it is
// (OnKill only); Kill(true) or Complete() first jumps to the end. A tween linked to an engine object
// (the shortcuts link to their target) is killed silently once that object is destroyed.
// Tweens appended to a sequence are driven by it and no longer by the manager.
// Main thread only.

#include <concepts>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/AnimationCurve.h"
#include "platform/anim/Ease.h"
#include "platform/core/Object.h"

namespace Engine {

class Transform;
class Sequence;

enum class LoopType { Restart, Yoyo, Incremental };

class Tween;
using TweenHandle = std::shared_ptr<Tween>;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    // Configuration, chainable.
    Tween* SetEase(Ease ease);
    Tween* SetEase(AnimationCurve curve);  // the curve maps progress 0..1 to eased progress
    Tween* SetDelay(float seconds);
    Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween* SetUnscaled(bool unscaled = true);
    // Killed silently once `owner` is destroyed.
    Tween* SetLink(const Object* owner);
    // A key for Tweens::Kill(target) (the shortcuts use their target object).
    Tween* SetTarget(const void* target);
    // Plays from `value`... to the current value instead of from the current value to the end.
    Tween* From();
    // The end is an offset from the start value.
    Tween* SetRelative(bool relative = true);
    Tween* OnStart(std::function<void()> callback);
    Tween* OnUpdate(std::function<void()> callback);
    Tween* OnStepComplete(std::function<void()> callback);
    Tween* OnComplete(std::function<void()> callback);
    Tween* OnKill(std::function<void()> callback);

    // Control.
    void Kill(bool complete = false);
    void Complete();
    void Pause() { m_Paused = true; }
    void Play() { m_Paused = false; }
    bool IsActive() const { return !m_Killed; }
    bool IsPlaying() const { return !m_Killed && !m_Paused && !m_Complete; }
    bool IsComplete() const { return m_Complete; }
    bool IsPaused() const { return m_Paused; }
    float Duration(bool includeLoops = true) const;
    float Delay() const { return m_Delay; }
    float Elapsed() const { return static_cast<float>(m_Elapsed); }
    int CompletedLoops() const { return m_CompletedLoops; }
    const void* Target() const { return m_Target; }
    bool IsUnscaled() const { return m_Unscaled; }

    // The shared handle of this tween (for chains that end in a raw pointer).
    TweenHandle Handle() { return shared_from_this(); }

    // Moves the tween on by `dt` seconds of its own clock (the manager calls this).
    void Advance(double dt);

protected:
    explicit Tween(float duration);
    // Reads the start value (and applies From / relative); called once, when the delay is over.
    virtual void Capture() {}
    // Applies the value for eased progress `t` of loop `loop` (Incremental uses the loop index).
    virtual void Apply(float t, int loop) {}
    // Called between two loops once the first has ended, before the next moves (not for Yoyo).
    virtual void RewindLoop() {}
    // Jumps the tween to the end of its loops as if played (Complete).
    void GoToEnd();
    float EasedProgress(float t) const;
    void SetDuration(float d) { m_Duration = d; }

    bool m_From = false;
    bool m_Relative = false;
    LoopType m_LoopType = LoopType::Restart;

private:
    friend class Sequence;
    friend class TweenManager;
    void Start();
    void Goto(double elapsed, bool fireCallbacks);
    void Finish();
    bool LinkBroken() const { return m_Linked && !m_Link.IsAlive(); }

    float m_Duration = 0.0f;
    float m_Delay = 0.0f;
    int m_Loops = 1;
    Ease m_Ease = Ease::OutQuad;
    std::optional<AnimationCurve> m_Curve;
    bool m_Unscaled = false;
    bool m_Paused = false;
    bool m_Started = false;
    bool m_Complete = false;
    bool m_Killed = false;
    bool m_InSequence = false;
    bool m_Linked = false;
    RefBase m_Link;
    const void* m_Target = nullptr;
    double m_DelayElapsed = 0.0;
    double m_Elapsed = 0.0;
    int m_CompletedLoops = 0;
    std::function<void()> m_OnStart, m_OnUpdate, m_OnStepComplete, m_OnComplete, m_OnKill;
};

namespace Detail {
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
inline glm::vec2 Mix(glm::vec2 a, glm::vec2 b, float t) { return a + (b - a) * t; }
inline glm::vec3 Mix(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * t; }
inline glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * t; }
// Rotations turn along the shorter arc; Incremental and relative rotations compose.
inline glm::quat Mix(glm::quat a, glm::quat b, float t) { return glm::slerp(a, b, t); }
template <class T> T Offset(T value, T by) { return value + by; }
inline glm::quat Offset(glm::quat value, glm::quat by) { return by * value; }
template <class T> T Delta(T start, T end) { return end - start; }
inline glm::quat Delta(glm::quat start, glm::quat end) { return end * glm::inverse(start); }
template <class T> T Repeat(T delta, int times) { return delta * static_cast<float>(times); }
inline glm::quat Repeat(glm::quat delta, int times) {
    glm::quat r(1.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < times; ++i) r = delta * r;
    return r;
}
}  // namespace Detail

// A tween of any value with a getter and a setter (float, 2-, 3- and 4-vectors, colours, rotations).
template <class T>
class ValueTween final : public Tween {
public:
    ValueTween(std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration)
        : Tween(duration), m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_Authored(end) {}

    // Gives the start value explicitly instead of reading it when the delay is over.
    ValueTween* SetStart(T start) {
        m_FixedStart = start;
        return this;
    }

protected:
    void Capture() override {
        T current = m_FixedStart ? *m_FixedStart : m_Getter();
        T end = m_Relative ? Detail::Offset(current, m_Authored) : m_Authored;
        if (m_From) std::swap(current, end);
        m_StartValue = current;
        m_EndValue = end;
    }
    void Apply(float t, int loop) override {
        T from = m_StartValue, to = m_EndValue;
        if (m_LoopType == LoopType::Incremental && loop > 0) {
            const T step = Detail::Repeat(Detail::Delta(m_StartValue, m_EndValue), loop);
            from = Detail::Offset(m_StartValue, step);
            to = Detail::Offset(m_EndValue, step);
        }
        m_Setter(Detail::Mix(from, to, t));
    }

private:
    std::function<T()> m_Getter;
    std::function<void(const T&)> m_Setter;
    T m_Authored;
    T m_StartValue{};
    T m_EndValue{};
    std::optional<T> m_FixedStart;
};

// A timeline of tweens and callbacks played as one tween.
class Sequence final : public Tween {
public:
    Sequence();

    // At the end of the timeline.
    Sequence* Append(TweenHandle tween);
    Sequence* Append(Tween* tween) { return Append(tween ? tween->Handle() : nullptr); }
    // At the start of the last appended item (plays alongside it).
    Sequence* Join(TweenHandle tween);
    Sequence* Join(Tween* tween) { return Join(tween ? tween->Handle() : nullptr); }
    // At `time` seconds into the timeline.
    Sequence* Insert(float time, TweenHandle tween);
    Sequence* Insert(float time, Tween* tween) { return Insert(time, tween ? tween->Handle() : nullptr); }
    // At the start; everything already in the sequence moves later by the tween's length.
    Sequence* Prepend(TweenHandle tween);
    Sequence* Prepend(Tween* tween) { return Prepend(tween ? tween->Handle() : nullptr); }
    Sequence* AppendInterval(float seconds);
    Sequence* PrependInterval(float seconds);
    Sequence* AppendCallback(std::function<void()> callback);
    Sequence* InsertCallback(float time, std::function<void()> callback);

protected:
    void Capture() override {}
    void Apply(float t, int loop) override;
    // Puts every started child back to its start for the next loop.
    void RewindLoop() override;

private:
    struct Item {
        float start = 0.0f;
        TweenHandle tween;               // null for a callback
        std::function<void()> callback;
    };
    void Add(float start, TweenHandle tween);
    void Grow(float end);

    std::vector<Item> m_Items;
    float m_LastStart = 0.0f;
    float m_Position = -1.0f;  // timeline position last applied (-1: never)
    int m_LastLoop = 0;
};

// Owns the running top-level tweens and advances them.
class TweenManager {
public:
    static TweenManager& Get();

    // Advances every tween (the frame loop calls this once per frame through an input hook that
    // the manager installs on the current player when a tween is created).
    void Tick(float scaledDt, float unscaledDt);
    void Add(TweenHandle tween);
    // Kills every tween with this target; returns how many.
    int Kill(const void* target, bool complete = false);
    void KillAll(bool complete = false);
    // Drops everything without callbacks (a new world).
    void Clear();
    // Top-level tweens alive (tweens inside sequences are not counted).
    size_t ActiveCount() const;
    bool IsTweening(const void* target) const;

private:
    void EnsureDriven();
    std::vector<TweenHandle> m_Tweens;
    std::vector<TweenHandle> m_Added;  // created during a tick: start next frame
    bool m_Ticking = false;
    std::weak_ptr<int> m_Hooked;
};

// Shortcuts. Each links to and targets its engine object.
namespace Tweens {

template <class T>
std::shared_ptr<ValueTween<T>> To(std::function<T()> getter, std::function<void(const T&)> setter, T end,
                                  float duration) {
    auto tween = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
    TweenManager::Get().Add(tween);
    return tween;
}

// World and local position, uniform and per-axis local scale, world and local rotation.
std::shared_ptr<ValueTween<glm::vec3>> Position(Transform* transform, glm::vec3 end, float duration);
std::shared_ptr<ValueTween<glm::vec3>> LocalPosition(Transform* transform, glm::vec3 end, float duration);
std::shared_ptr<ValueTween<glm::vec3>> Scale(Transform* transform, glm::vec3 end, float duration);
std::shared_ptr<ValueTween<glm::vec3>> Scale(Transform* transform, float end, float duration);
std::shared_ptr<ValueTween<glm::quat>> Rotation(Transform* transform, glm::quat end, float duration);
std::shared_ptr<ValueTween<glm::quat>> LocalRotation(Transform* transform, glm::quat end, float duration);

// UI values, for any engine object with the matching accessors.
template <class T>
concept HasAlpha = std::derived_from<T, Object> && requires(T& t, float a) {
    { t.GetAlpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
};
template <class T>
concept HasColor = std::derived_from<T, Object> && requires(T& t, const glm::vec4& c) {
    { t.GetColor() } -> std::convertible_to<glm::vec4>;
    t.SetColor(c);
};
template <class T>
concept HasFill = std::derived_from<T, Object> && requires(T& t, float f) {
    { t.GetFillAmount() } -> std::convertible_to<float>;
    t.SetFillAmount(f);
};
template <class T>
concept HasAnchoredPosition = std::derived_from<T, Object> && requires(T& t, glm::vec2 p) {
    { t.GetAnchoredPosition() } -> std::convertible_to<glm::vec2>;
    t.SetAnchoredPosition(p);
};

namespace Detail {
template <class V, class T, class Get, class Set>
std::shared_ptr<ValueTween<V>> Bound(T* target, V end, float duration, Get get, Set set) {
    Ref<T> ref(target);
    auto tween = To<V>([ref, get]() -> V { return ref ? get(*ref.Get()) : V{}; },
                       [ref, set](const V& v) { if (ref) set(*ref.Get(), v); }, end, duration);
    tween->SetLink(target);
    tween->SetTarget(target);
    return tween;
}
}  // namespace Detail

// Alpha of a canvas group (GetAlpha/SetAlpha) or of a graphic's colour.
template <class T>
    requires HasAlpha<T> || HasColor<T>
std::shared_ptr<ValueTween<float>> Alpha(T* target, float end, float duration) {
    if constexpr (HasAlpha<T>) {
        return Detail::Bound<float>(target, end, duration, [](T& t) { return static_cast<float>(t.GetAlpha()); },
                                    [](T& t, float v) { t.SetAlpha(v); });
    } else {
        return Detail::Bound<float>(target, end, duration, [](T& t) { return glm::vec4(t.GetColor()).a; },
                                    [](T& t, float v) {
                                        glm::vec4 c = t.GetColor();
                                        c.a = v;
                                        t.SetColor(c);
                                    });
    }
}

template <HasColor T>
std::shared_ptr<ValueTween<glm::vec4>> Color(T* target, glm::vec4 end, float duration) {
    return Detail::Bound<glm::vec4>(target, end, duration, [](T& t) { return glm::vec4(t.GetColor()); },
                                    [](T& t, const glm::vec4& v) { t.SetColor(v); });
}

template <HasFill T>
std::shared_ptr<ValueTween<float>> Fill(T* target, float end, float duration) {
    return Detail::Bound<float>(target, end, duration, [](T& t) { return static_cast<float>(t.GetFillAmount()); },
                                [](T& t, float v) { t.SetFillAmount(v); });
}

template <HasAnchoredPosition T>
std::shared_ptr<ValueTween<glm::vec2>> AnchoredPosition(T* target, glm::vec2 end, float duration) {
    return Detail::Bound<glm::vec2>(target, end, duration, [](T& t) { return glm::vec2(t.GetAnchoredPosition()); },
                                    [](T& t, const glm::vec2& v) { t.SetAnchoredPosition(v); });
}

std::shared_ptr<Engine::Sequence> Sequence();
// A tween that only waits (for callbacks or as a spacer).
TweenHandle Delay(float seconds, std::function<void()> onComplete = {});

inline int Kill(const void* target, bool complete = false) { return TweenManager::Get().Kill(target, complete); }
inline void KillAll(bool complete = false) { TweenManager::Get().KillAll(complete); }
inline bool IsTweening(const void* target) { return TweenManager::Get().IsTweening(target); }

}  // namespace Tweens

}  // namespace Engine
