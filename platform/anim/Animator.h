#pragma once
// The animator: a state machine over clips whose states, parameters and transitions are authored data.
//
// Parameters are triggers, bools, ints and floats. A transition goes from a state (or from any
// state) to another when all its conditions hold and, with an exit time, once the current state has
// played that fraction of its clip. Transitions are taken at once: when a parameter is set, when a
// state is played by name, and in every frame after the state's time has advanced — so right after
// SetTrigger the new state's clip is the current one. One transition is taken per check (transitions
// from any state first, then the current state's, in authored order). A trigger stays set until a
// transition uses it (or ResetTrigger).
//
// Time: the current state advances by the frame's scaled delta time (unscaled with UnscaledTime)
// times the animator's and the state's speeds, in the late-update phase; the frame in which a state
// is entered does not advance it. The state's clip poses the object and delivers its events as the
// legacy player does. A state that does not loop holds its last pose; its normalised time goes past 1.
// Unknown parameter and state names are logged as warnings and change nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"

namespace Engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
DV_ENUM(AnimatorControllerParameterType, Float, Int, Bool, Trigger)

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };
DV_ENUM(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)

struct AnimatorParameterData {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Trigger;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};
DV_RECORD(AnimatorParameterData, name, type, defaultFloat, defaultInt, defaultBool)

// If / IfNot test a bool or trigger; Greater, Less, Equals, NotEqual compare an int or float with threshold.
struct AnimatorConditionData {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};
DV_RECORD(AnimatorConditionData, mode, parameter, threshold)

// `from` empty or "Any State" means from every state (a transition back into the current state
// from any state is skipped unless canTransitionToSelf).
struct AnimatorTransitionData {
    std::string from;
    std::string to;
    std::vector<AnimatorConditionData> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised
    bool canTransitionToSelf = false;
};
DV_RECORD(AnimatorTransitionData, from, to, conditions, hasExitTime, exitTime, canTransitionToSelf)

// A state plays the clip named `clip`; without one, `length` stands for its clip's length.
struct AnimatorStateData {
    std::string name;
    std::string clip;
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;
    std::string tag;
};
DV_RECORD(AnimatorStateData, name, clip, length, speed, loop, tag)

struct AnimatorControllerData {
    std::string name;
    std::vector<AnimatorParameterData> parameters;
    std::vector<AnimatorStateData> states;
    std::vector<AnimatorTransitionData> transitions;
    std::string defaultState;  // empty: the first state
};
DV_RECORD(AnimatorControllerData, name, parameters, states, transitions, defaultState)

// The shared, read-only controller asset: its data with the states' clips resolved.
class AnimatorController {
public:
    using ClipResolver = std::function<std::shared_ptr<AnimationClip>(std::string_view name)>;
    // Builds the controller. Clips named by states are looked up with `resolve` (when given); a
    // missing clip, a transition to an unknown state or a condition on an unknown parameter is
    // logged as an error naming the controller and leaves that piece out.
    static std::shared_ptr<AnimatorController> Create(const AnimatorControllerData& data,
                                                      const ClipResolver& resolve = {});

    struct State {
        AnimatorStateData data;
        std::shared_ptr<AnimationClip> clip;
        float length() const { return clip ? clip->length() : data.length; }
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        AnimatorTransitionData data;
    };

    const std::string& name() const { return m_Data.name; }
    const std::vector<State>& states() const { return m_States; }
    const std::vector<Transition>& transitions() const { return m_Transitions; }
    const std::vector<AnimatorParameterData>& parameters() const { return m_Data.parameters; }
    int defaultState() const { return m_Default; }
    int FindState(std::string_view name) const;
    const AnimatorParameterData* FindParameter(std::string_view name) const;

private:
    AnimatorControllerData m_Data;
    std::vector<State> m_States;
    std::vector<Transition> m_Transitions;
    int m_Default = -1;
};

struct AnimatorStateInfo {
    std::string name;
    std::string tag;
    float length = 0.0f;           // of the state's clip, at speed 1
    float normalizedTime = 0.0f;   // grows past 1 (a looping state counts its loops)
    float speed = 1.0f;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
    bool IsTag(std::string_view t) const { return tag == t; }
};

struct AnimatorClipInfo {
    std::shared_ptr<AnimationClip> clip;
    float weight = 1.0f;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
public:
    Animator() = default;
    Animator(const Animator& other);

    // The controller (authored, or set at run time). A new controller resets the parameters to their
    // defaults and enters its default state, at the next use of the animator.
    std::shared_ptr<AnimatorController> controller;
    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller; }
    void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> c);

    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Enters the state now (from its start, or at `normalizedTime` when given). Only layer 0 exists.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = -1.0f);
    bool HasState(int layer, std::string_view stateName) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    // Name of the current state (empty without a controller).
    std::string CurrentStateName() const;

    // Advances the current state by `dt` seconds (the frame loop does this; timing tests can too).
    void Advance(double dt);
    // Due every frame while its state plays a looping clip, has not reached its clip's end or waits
    // for an exit time; a state held at its end waits for a parameter, set in some frame.
    std::optional<double> UpdateDueIn() const override;

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Value {
        AnimatorControllerParameterType type;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    Value* FindValue(std::string_view name, AnimatorControllerParameterType wanted, const char* operation);
    const Value* FindValue(std::string_view name, AnimatorControllerParameterType wanted, const char* operation) const;
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    bool CheckTransitions();
    void Enter(int state, double normalizedTime);
    double Now() const;
    // Takes up `controller` when it differs from the one in use (components are never const objects,
    // so the const readers may do this too).
    void Sync() const;
    void Apply(std::shared_ptr<AnimatorController> c);

    std::shared_ptr<AnimatorController> m_Controller;  // the controller in use
    std::map<std::string, Value, std::less<>> m_Values;
    int m_State = -1;
    double m_Time = 0.0;   // seconds into the current state (unwrapped)
    bool m_IncludeStart = true;
    double m_LastTick = 0.0;
    uint64_t m_Generation = 0;
};
DV_ENUM(AnimatorUpdateMode, Normal, UnscaledTime)
DV_RECORD(Animator, controller, speed, updateMode)

}  // namespace Engine
