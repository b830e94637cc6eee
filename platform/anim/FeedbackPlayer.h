#pragma once
// The feedback player: a list of timed feedbacks (a value animated along a curve, a callback, a
// camera zoom, ...) played together as one effect with a known duration.
//
// Each feedback starts after its initial delay and lasts its duration; a wait holds the feedbacks
// listed after it until it has passed (their delays count from its end); the player's duration is
// the latest end. Playing forwards runs every feedback from progress 0 to 1; backwards (Revert or the
// direction switch) runs the timeline mirrored, each feedback from 1 to 0. The player advances in the
// late-update phase on scaled time (unscaled with useUnscaledTime); the frame of the play does not
// advance it, so a player of duration D played at T completes at the first frame at or after T + D
// (a duration of 0 completes in the frame of the play). On completion every feedback has been given
// its final progress, is-playing turns false and OnComplete is raised. Playing again while playing
// restarts from the beginning (the interrupted play raises no completion).

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/AnimationCurve.h"
#include "platform/anim/Tween.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"

namespace Engine {

class FeedbackPlayer;
class Transform;

class Feedback {
public:
    virtual ~Feedback() = default;

    std::string label;
    bool active = true;
    float initialDelay = 0.0f;
    float duration = 0.0f;

    float TotalDuration() const { return initialDelay + duration; }

    virtual std::unique_ptr<Feedback> Clone() const = 0;
    // Once, before the first play (the player's Initialization).
    virtual void Initialization(FeedbackPlayer& owner) {}
    // When the feedback's time starts (forwards: at its delay).
    virtual void OnPlay() {}
    // Progress 0..1 through the feedback's duration (already mirrored when playing backwards).
    virtual void OnUpdate(float progress) {}
    // The player was stopped while this feedback ran.
    virtual void OnStop() {}
    // Back to the state before any play.
    virtual void OnReset() {}
};

// Animates one float of an engine object (an image's alpha, a material value...) from `start` to
// `end` along `curve` (evaluated over 0..1; the default is linear). The target can be changed.
class FloatFeedback final : public Feedback {
public:
    float start = 0.0f;
    float end = 1.0f;
    AnimationCurve curve = AnimationCurve::Default();

    template <class T>
    void SetTarget(T* target, void (*apply)(T&, float)) {
        m_Target = target;
        m_Apply = [apply](Object& object, float value) { apply(static_cast<T&>(object), value); };
    }
    // The alpha of a canvas group (GetAlpha/SetAlpha) or of a graphic's colour (an image's alpha).
    template <class T>
        requires Tweens::HasAlpha<T> || Tweens::HasColor<T>
    void SetAlphaTarget(T* target) {
        if constexpr (Tweens::HasAlpha<T>) {
            SetTarget<T>(target, [](T& t, float a) { t.SetAlpha(a); });
        } else {
            SetTarget<T>(target, [](T& t, float a) {
                glm::vec4 c = t.GetColor();
                c.a = a;
                t.SetColor(c);
            });
        }
    }
    bool HasTarget() const { return m_Target.IsAlive(); }

    std::unique_ptr<Feedback> Clone() const override { return std::make_unique<FloatFeedback>(*this); }
    void OnUpdate(float progress) override;
    void OnReset() override { OnUpdate(0.0f); }

private:
    Ref<Object> m_Target;
    std::function<void(Object&, float)> m_Apply;
};

// Moves a position from `startPosition` to `destinationPosition`; each axis follows its own curve
// (the progress 0..1 maps to an interpolation factor). The start point can be set at any time.
class PositionFeedback final : public Feedback {
public:
    glm::vec3 startPosition{0.0f};
    glm::vec3 destinationPosition{0.0f};
    AnimationCurve curveX = AnimationCurve::Default();
    AnimationCurve curveY = AnimationCurve::Default();
    AnimationCurve curveZ = AnimationCurve::Default();

    // The world position of a transform.
    void SetTarget(Transform* transform);
    // Any position-like value of an engine object (a rectangle's anchored position...).
    template <class T>
    void SetTarget(T* target, void (*apply)(T&, glm::vec3)) {
        m_Target = target;
        m_Apply = [apply](Object& object, glm::vec3 value) { apply(static_cast<T&>(object), value); };
    }
    bool HasTarget() const { return m_Target.IsAlive(); }
    void SetStartPoint(glm::vec3 point) { startPosition = point; }

    std::unique_ptr<Feedback> Clone() const override { return std::make_unique<PositionFeedback>(*this); }
    void OnUpdate(float progress) override;
    void OnReset() override { OnUpdate(0.0f); }

private:
    Ref<Object> m_Target;
    std::function<void(Object&, glm::vec3)> m_Apply;
};

// Scales a transform (its local scale) from `start` to `end` along `curve`.
class ScaleFeedback final : public Feedback {
public:
    glm::vec3 start{1.0f};
    glm::vec3 end{1.0f};
    AnimationCurve curve = AnimationCurve::Default();

    void SetTarget(Transform* transform);
    bool HasTarget() const { return m_Target.IsAlive(); }

    std::unique_ptr<Feedback> Clone() const override { return std::make_unique<ScaleFeedback>(*this); }
    void OnUpdate(float progress) override;
    void OnReset() override { OnUpdate(0.0f); }

private:
    Ref<Transform> m_Target;
};

// Does nothing for its duration; the feedbacks after it wait for it.
class WaitFeedback final : public Feedback {
public:
    std::unique_ptr<Feedback> Clone() const override { return std::make_unique<WaitFeedback>(*this); }
};

// Calls a function when its time comes. A copied player's callback still calls what the original's did.
class CallbackFeedback final : public Feedback {
public:
    std::function<void()> callback;
    std::unique_ptr<Feedback> Clone() const override { return std::make_unique<CallbackFeedback>(*this); }
    void OnPlay() override {
        if (callback) callback();
    }
};

enum class FeedbackDirection { TopToBottom, BottomToTop };
DV_ENUM(FeedbackDirection, TopToBottom, BottomToTop)

class FeedbackPlayer : public Component {
public:
    FeedbackPlayer() = default;
    FeedbackPlayer(const FeedbackPlayer& other);

    bool useUnscaledTime = false;
    bool autoInitialization = true;  // initialise at Start (and at the first play)
    FeedbackDirection direction = FeedbackDirection::TopToBottom;

    template <class T, class... Args>
    T* AddFeedback(Args&&... args) {
        auto feedback = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = feedback.get();
        m_Feedbacks.push_back(std::move(feedback));
        return raw;
    }
    const std::vector<std::unique_ptr<Feedback>>& Feedbacks() const { return m_Feedbacks; }
    // Stops and removes every feedback.
    void ClearFeedbacks();
    template <class T>
    T* GetFeedback() const {
        for (const auto& f : m_Feedbacks)
            if (auto* typed = dynamic_cast<T*>(f.get())) return typed;
        return nullptr;
    }

    void Initialization();
    bool IsInitialized() const { return m_Initialized; }
    void PlayFeedbacks();
    void StopFeedbacks();
    // Stops and puts every feedback back to its state before any play.
    void ResetFeedbacks();
    // Flips the direction and plays.
    void RevertFeedbacks();
    bool IsPlaying() const { return m_Playing; }
    // Latest end among the active feedbacks, in seconds.
    float TotalDuration() const;
    // When the feedback at `index` starts, in seconds from the start of a forward play.
    double StartTime(size_t index) const;
    float ElapsedTime() const { return static_cast<float>(m_Elapsed); }

    Event<> OnPlay;
    Event<> OnComplete;

    // Advances a play by `dt` seconds (the frame loop does this; timing tests can too).
    void Advance(double dt);
    // Due every frame while playing.
    std::optional<double> UpdateDueIn() const override;

protected:
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    double Now() const;
    void Apply(double elapsed);

    std::vector<std::unique_ptr<Feedback>> m_Feedbacks;
    std::vector<bool> m_Started;
    bool m_Initialized = false;
    bool m_Playing = false;
    bool m_Backwards = false;
    double m_Elapsed = 0.0;
    double m_LastTick = 0.0;
};
// Authored switches; the feedbacks themselves are added by code (AddFeedback) or authored as the
// content's "feedbacks" list (platform/content/AuthoredFeedbacks.h).
DV_RECORD(FeedbackPlayer, useUnscaledTime, autoInitialization, direction)

}  // namespace Engine
