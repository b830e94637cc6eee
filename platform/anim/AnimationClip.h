#pragma once
// Animation clips: a length, curves bound to properties of an object tree, and events at times.
//
// A binding names an object by its path below the animated object ("" is the object itself,
// "Body/Arm" a descendant) and a property:
//   localPosition.x|y|z, localEulerAngles.x|y|z, localScale.x|y|z  the object's Transform
//   active                                                         its active flag (value > 0.5)
//   any other name                                                 offered to the object's
//                                                                  AnimatedPropertyReceiver components
// Events name a handler; the clip players deliver them to the AnimationEventReceiver components
// of the animated object (see below).

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/json/JsonRules.h"

namespace Engine {

class GameObject;

struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
};
DV_RECORD(AnimationEvent, time, functionName, stringParameter, floatParameter, intParameter)

struct AnimationBinding {
    std::string path;
    std::string property;
    AnimationCurve curve;
};
DV_RECORD(AnimationBinding, path, property, curve)

// The authored form of a clip. A length of 0 takes the end of the longest curve.
struct AnimationClipData {
    std::string name;
    float length = 0.0f;
    WrapMode wrapMode = WrapMode::Default;
    std::vector<AnimationEvent> events;
    std::vector<AnimationBinding> curves;
};
DV_RECORD(AnimationClipData, name, length, wrapMode, events, curves)

class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length) : name(std::move(name)), m_Length(length) {}
    static std::shared_ptr<AnimationClip> FromData(const AnimationClipData& data);

    std::string name;
    WrapMode wrapMode = WrapMode::Default;

    float length() const { return m_Length; }
    void SetLength(float length) { m_Length = length < 0.0f ? 0.0f : length; }

    // Events stay sorted by time (equal times keep the order they were added in).
    const std::vector<AnimationEvent>& events() const { return m_Events; }
    void AddEvent(AnimationEvent event);
    void SetEvents(std::vector<AnimationEvent> events);

    const std::vector<AnimationBinding>& curves() const { return m_Curves; }
    // Adds or replaces the curve of (path, property); the length grows to cover the curve.
    void SetCurve(std::string path, std::string property, AnimationCurve curve);
    void ClearCurves() { m_Curves.clear(); }

    // Poses `root` and its descendants as the clip is at `time` (no events are sent).
    void SampleAnimation(GameObject* root, float time) const;

private:
    float m_Length = 0.0f;
    std::vector<AnimationEvent> m_Events;
    std::vector<AnimationBinding> m_Curves;
};

// Components that take clip events implement this. The clip players call every receiver on the
// animated object, in component order; an event that no receiver takes is logged as an error.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // Runs the handler named by event.functionName; false when this component has none.
    virtual bool ReceiveAnimationEvent(const AnimationEvent& event) = 0;
};

// Components with animatable values of their own (a material's float, an image's fill...).
class AnimatedPropertyReceiver {
public:
    virtual ~AnimatedPropertyReceiver() = default;
    // Applies the sampled value; false when the property is not this component's.
    virtual bool SetAnimatedProperty(std::string_view property, float value) = 0;
};

// Helper for ReceiveAnimationEvent: a table of handler names and member functions.
//   bool ReceiveAnimationEvent(const AnimationEvent& e) override {
//       return DispatchAnimationEvent(this, e, {{"AnimEvent_Done", &Housing::AnimEvent_Done}});
//   }
template <class T>
bool DispatchAnimationEvent(T* self, const AnimationEvent& event,
                            std::initializer_list<std::pair<std::string_view, void (T::*)()>> handlers) {
    for (const auto& [name, method] : handlers) {
        if (name == event.functionName) {
            (self->*method)();
            return true;
        }
    }
    return false;
}
template <class T>
bool DispatchAnimationEvent(T* self, const AnimationEvent& event,
                            std::initializer_list<std::pair<std::string_view, void (T::*)(const AnimationEvent&)>> handlers) {
    for (const auto& [name, method] : handlers) {
        if (name == event.functionName) {
            (self->*method)(event);
            return true;
        }
    }
    return false;
}

// Indices of the clip's events passed when its play head moves from `from` to `to` (unwrapped
// seconds; `to` below `from` plays backwards), in the order they are passed; an event at `from`
// counts only with includeFrom. Loop and PingPong repeat the events every cycle (a huge step
// delivers the last thousand cycles); other modes pass each event once within [0, length].
void CollectPassedEvents(const AnimationClip& clip, WrapMode mode, double from, double to, bool includeFrom,
                         std::vector<size_t>& out);

// Sends `event` to the receivers on `target`; logs an error naming the clip when none takes it.
void SendAnimationEvent(GameObject* target, const AnimationEvent& event, std::string_view clipName);

}  // namespace Engine
