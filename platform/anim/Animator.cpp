/*
 * Builds a controller's state graph from authored data, then runs it for one component. Create
 * turns state names into indices and drops transitions it cannot use, so the running code works on
 * checked indices. Public calls first go through Sync, which takes up a newly assigned controller.
 * Setters, Play and Advance then end in CheckTransitions, which may call Enter to switch state.
 * Each frame LateUpdate measures the elapsed time and Advance moves the state's time, sends
 * events, poses the object and checks transitions. A generation counter, raised by Apply and
 * Enter, lets Advance notice that an event handler has changed the state under it.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Engine {
namespace {

bool IsAnyState(std::string_view name) { return name.empty() || name == "Any State"; }

// True for the modes that need a number; If and IfNot give false and read the bool instead.
bool ComparesValue(AnimatorConditionMode mode) {
    return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less ||
           mode == AnimatorConditionMode::Equals || mode == AnimatorConditionMode::NotEqual;
}

}  // namespace

// States are built before transitions because FindState searches m_States. Each authored state is
// kept, even with an unknown clip, so its index equals its place in the data.
std::shared_ptr<AnimatorController> AnimatorController::Create(const AnimatorControllerData& data,
                                                               const ClipResolver& resolve) {
    auto controller = std::make_shared<AnimatorController>();
    controller->m_Data = data;
    const std::string prefix = "[ANIM] controller '" + data.name + "': ";
    for (const auto& s : data.states) {
        State state{s, nullptr};
        if (!s.clip.empty() && resolve) state.clip = resolve(s.clip);
        // This also reports a named clip when no resolver was given; the state then falls back to
        // its authored length below.
        if (!s.clip.empty() && !state.clip) Debug::LogError(prefix + "state '" + s.name + "' names the unknown clip '" + s.clip + "'");
        // A state without a clip of its own gets a clip that carries its authored length.
        if (!state.clip) state.clip = std::make_shared<AnimationClip>(s.name, s.length);
        // From here on the state has a clip, which Advance relies on when it uses the pointer
        // without a null test.
        controller->m_States.push_back(std::move(state));
    }
    for (const auto& t : data.transitions) {
        Transition transition{-1, -1, t};
        // FindState also answers -1 for an unknown name, the same value that means any state.
        // Testing for any state first keeps a misspelt source from turning into a transition that
        // applies everywhere.
        if (!IsAnyState(t.from)) {
            transition.from = controller->FindState(t.from);
            if (transition.from < 0) {
                Debug::LogError(prefix + "transition from the unknown state '" + t.from + "'");
                continue;
            }
        }
        transition.to = controller->FindState(t.to);
        if (transition.to < 0) {
            Debug::LogError(prefix + "transition to the unknown state '" + t.to + "'");
            continue;
        }
        // A flag rather than an early exit, so each bad condition of the transition gets its own
        // log line.
        bool usable = true;
        for (const auto& c : t.conditions) {
            const AnimatorParameterData* p = controller->FindParameter(c.parameter);
            if (!p) {
                Debug::LogError(prefix + "condition on the unknown parameter '" + c.parameter + "'");
                usable = false;
            } else if (ComparesValue(c.mode) != (p->type == AnimatorControllerParameterType::Float ||
                                                 p->type == AnimatorControllerParameterType::Int)) {
                Debug::LogError(prefix + "condition on '" + c.parameter + "' does not fit its type");
                usable = false;
            }
        }
        // With no conditions ConditionsHold returns true, so without an exit time such a
        // transition would fire at the first check.
        if (t.conditions.empty() && !t.hasExitTime) {
            Debug::LogError(prefix + "transition to '" + t.to + "' has neither conditions nor an exit time");
            usable = false;
        }
        if (usable) controller->m_Transitions.push_back(std::move(transition));
    }
    // Without states m_Default stays -1, which Apply takes as nothing to enter.
    if (!controller->m_States.empty()) {
        controller->m_Default = data.defaultState.empty() ? 0 : controller->FindState(data.defaultState);
        if (controller->m_Default < 0) {
            Debug::LogError(prefix + "unknown default state '" + data.defaultState + "'; the first state is used");
            controller->m_Default = 0;
        }
    }
    return controller;
}

// A linear search by exact name; with duplicate names the first state wins.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i].data.name == name) return static_cast<int>(i);
    return -1;
}

const AnimatorParameterData* AnimatorController::FindParameter(std::string_view name) const {
    for (const auto& p : m_Data.parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// The copy carries on in the same state, at the same time and with the same parameter values.
// m_Controller must be copied along with controller, or the first Sync would see a difference and
// reset it all. The tick and generation start fresh, and OnEnable sets the tick.
Animator::Animator(const Animator& other)
    : Component(other),
      controller(other.controller),
      speed(other.speed),
      updateMode(other.updateMode),
      m_Controller(other.m_Controller),
      m_Values(other.m_Values),
      m_State(other.m_State),
      m_Time(other.m_Time),
      m_IncludeStart(other.m_IncludeStart) {}

// Enter, OnEnable and LateUpdate all read this clock, so the differences between ticks come from
// one time source.
double Animator::Now() const {
    return updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledTime() : Time::ScaledTime();
}

// Takes effect at once instead of at the next Sync, and resets the animator even when the same
// controller is passed again.
void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> c) {
    controller = c;
    Apply(std::move(c));
}

void Animator::Sync() const {
    if (controller != m_Controller) const_cast<Animator*>(this)->Apply(controller);
}

void Animator::Apply(std::shared_ptr<AnimatorController> c) {
    m_Controller = std::move(c);
    m_Values.clear();
    m_State = -1;
    // Raised even for a null controller, so an Advance that is in the middle of sending events
    // stops.
    ++m_Generation;
    if (!m_Controller) return;
    for (const auto& p : m_Controller->parameters()) {
        Value v{p.type};
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // A trigger starts unset whatever its authored default says.
        v.b = p.type == AnimatorControllerParameterType::Trigger ? false : p.defaultBool;
        m_Values[p.name] = v;
    }
    if (m_Controller->defaultState() >= 0) Enter(m_Controller->defaultState(), 0.0);
}

Animator::Value* Animator::FindValue(std::string_view name, AnimatorControllerParameterType wanted,
                                     const char* operation) {
    return const_cast<Value*>(static_cast<const Animator*>(this)->FindValue(name, wanted, operation));
}

// Bool and Trigger parameters are interchangeable here, so SetBool works on a trigger. Int and
// Float are not: SetFloat on an Int parameter warns and yields null.
const Animator::Value* Animator::FindValue(std::string_view name, AnimatorControllerParameterType wanted,
                                           const char* operation) const {
    auto it = m_Values.find(name);
    if (it == m_Values.end()) {
        Debug::LogWarning(std::string("[ANIM] ") + operation + ": parameter '" + std::string(name) +
                          "' does not exist on '" + GetName() + "'");
        return nullptr;
    }
    const auto type = it->second.type;
    const bool boolLike = [](AnimatorControllerParameterType t) {
        return t == AnimatorControllerParameterType::Bool || t == AnimatorControllerParameterType::Trigger;
    }(type) && (wanted == AnimatorControllerParameterType::Bool || wanted == AnimatorControllerParameterType::Trigger);
    if (type != wanted && !boolLike) {
        Debug::LogWarning(std::string("[ANIM] ") + operation + ": parameter '" + std::string(name) + "' on '" +
                          GetName() + "' is of another type");
        return nullptr;
    }
    return &it->second;
}

// Sync has to come before the lookup in each setter; a controller applied later would reset the
// value just written.
void Animator::SetTrigger(std::string_view name) {
    Sync();
    if (Value* v = FindValue(name, AnimatorControllerParameterType::Trigger, "SetTrigger")) {
        v->b = true;
        CheckTransitions();
    }
}

// Does not check transitions itself, so an IfNot condition that now holds is noticed at the next
// check.
void Animator::ResetTrigger(std::string_view name) {
    Sync();
    if (Value* v = FindValue(name, AnimatorControllerParameterType::Trigger, "ResetTrigger")) v->b = false;
}

void Animator::SetBool(std::string_view name, bool value) {
    Sync();
    if (Value* v = FindValue(name, AnimatorControllerParameterType::Bool, "SetBool")) {
        v->b = value;
        CheckTransitions();
    }
}

// On a trigger this tells whether it is still waiting to be used. An unknown name or another type
// gives false.
bool Animator::GetBool(std::string_view name) const {
    Sync();
    const Value* v = FindValue(name, AnimatorControllerParameterType::Bool, "GetBool");
    return v && v->b;
}

void Animator::SetInteger(std::string_view name, int value) {
    Sync();
    if (Value* v = FindValue(name, AnimatorControllerParameterType::Int, "SetInteger")) {
        v->i = value;
        CheckTransitions();
    }
}

int Animator::GetInteger(std::string_view name) const {
    Sync();
    const Value* v = FindValue(name, AnimatorControllerParameterType::Int, "GetInteger");
    return v ? v->i : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    Sync();
    if (Value* v = FindValue(name, AnimatorControllerParameterType::Float, "SetFloat")) {
        v->f = value;
        CheckTransitions();
    }
}

float Animator::GetFloat(std::string_view name) const {
    Sync();
    const Value* v = FindValue(name, AnimatorControllerParameterType::Float, "GetFloat");
    return v ? v->f : 0.0f;
}

// Looks in the map directly, so probing for a name logs no warning.
bool Animator::HasParameter(std::string_view name) const {
    Sync();
    return m_Values.find(name) != m_Values.end();
}

// All conditions must hold, and an empty list holds. Ints are compared as floats, exact up to
// 16777216 in size, and Equals has no tolerance.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    for (const auto& c : t.data.conditions) {
        auto it = m_Values.find(c.parameter);
        if (it == m_Values.end()) return false;
        const Value& v = it->second;
        const float number = v.type == AnimatorControllerParameterType::Int ? static_cast<float>(v.i) : v.f;
        switch (c.mode) {
            case AnimatorConditionMode::If: if (!v.b) return false; break;
            case AnimatorConditionMode::IfNot: if (v.b) return false; break;
            case AnimatorConditionMode::Greater: if (!(number > c.threshold)) return false; break;
            case AnimatorConditionMode::Less: if (!(number < c.threshold)) return false; break;
            case AnimatorConditionMode::Equals: if (number != c.threshold) return false; break;
            case AnimatorConditionMode::NotEqual: if (number == c.threshold) return false; break;
        }
    }
    return true;
}

// Takes at most one transition and returns whether it did; the new state's own transitions wait
// for the next check.
bool Animator::CheckTransitions() {
    if (!m_Controller || m_State < 0) return false;
    const auto& state = m_Controller->states()[static_cast<size_t>(m_State)];
    const double len = state.length();
    // A state of zero length counts as fully played, so an exit time of 1 or less is met at once.
    const double normalized = len > 0.0 ? m_Time / len : 1.0;
    auto take = [&](const AnimatorController::Transition& t) {
        // Uses up the triggers this transition names; bools and numbers keep their values, and so
        // do triggers named only by other transitions.
        for (const auto& c : t.data.conditions) {
            auto it = m_Values.find(c.parameter);
            if (it != m_Values.end() && it->second.type == AnimatorControllerParameterType::Trigger) it->second.b = false;
        }
        Enter(t.to, 0.0);
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& t : m_Controller->transitions()) {
            // Pass 0 keeps the any-state transitions, pass 1 those that start in the current
            // state.
            if (pass == 0 ? t.from != -1 : t.from != m_State) continue;
            // Without this, a bool that stays true would restart the state at each check. A
            // transition authored from a state to itself comes in pass 1 and is not held back.
            if (pass == 0 && t.to == m_State && !t.data.canTransitionToSelf) continue;
            // The small margin absorbs rounding. With a 2 second clip and exit time 0.9, a time of
            // 1.7 gives 0.85 and waits, while 1.8 passes.
            if (t.data.hasExitTime && normalized + 1e-6 < t.data.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            take(t);
            return true;
        }
    }
    return false;
}

// Needs a controller in use and a valid state index; the callers check both.
void Animator::Enter(int state, double normalizedTime) {
    m_State = state;
    const double len = m_Controller->states()[static_cast<size_t>(state)].length();
    m_Time = std::max(0.0, normalizedTime) * len;
    // Makes the next Advance include events placed exactly at the entry time, which would
    // otherwise count as already passed.
    m_IncludeStart = true;
    // Time that went by before the entry must not be charged to the new state.
    m_LastTick = Now();
    ++m_Generation;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Sync();
    // The default of -1 passes as the base layer here, whereas HasState and the state queries
    // accept just 0.
    if (layer > 0) {
        Debug::LogWarning("[ANIM] Play: '" + GetName() + "' has only the base layer");
        return;
    }
    const int state = m_Controller ? m_Controller->FindState(stateName) : -1;
    if (state < 0) {
        Debug::LogWarning("[ANIM] Play: state '" + std::string(stateName) + "' does not exist on '" + GetName() + "'");
        return;
    }
    Enter(state, normalizedTime < 0.0f ? 0.0 : normalizedTime);
    // The state just entered may be left again at once if one of its transitions already holds.
    CheckTransitions();
}

bool Animator::HasState(int layer, std::string_view stateName) const {
    Sync();
    return layer == 0 && m_Controller && m_Controller->FindState(stateName) >= 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    Sync();
    AnimatorStateInfo info;
    if (layer != 0 || !m_Controller || m_State < 0) return info;
    const auto& state = m_Controller->states()[static_cast<size_t>(m_State)];
    info.name = state.data.name;
    info.tag = state.data.tag;
    info.length = state.length();
    // At 3 seconds into a 2 second clip this gives 1.5; a zero length reports 1.
    info.normalizedTime = info.length > 0.0f ? static_cast<float>(m_Time / info.length) : 1.0f;
    info.speed = state.data.speed;
    info.loop = state.data.loop;
    return info;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    Sync();
    if (layer != 0 || !m_Controller || m_State < 0) return {};
    return {AnimatorClipInfo{m_Controller->states()[static_cast<size_t>(m_State)].clip, 1.0f}};
}

std::string Animator::CurrentStateName() const {
    Sync();
    if (!m_Controller || m_State < 0) return {};
    return m_Controller->states()[static_cast<size_t>(m_State)].data.name;
}

// The time is stored before events go out, so a handler that queries the animator sees the new
// time.
void Animator::Advance(double dt) {
    Sync();
    if (!m_Controller || m_State < 0) return;
    const uint64_t generation = m_Generation;
    const auto& state = m_Controller->states()[static_cast<size_t>(m_State)];
    // Holds its own reference, so the clip outlives a handler that replaces the controller.
    const std::shared_ptr<AnimationClip> clip = state.clip;
    const double len = clip->length();
    const WrapMode mode = state.data.loop ? WrapMode::Loop : WrapMode::ClampForever;
    const double from = m_Time;
    const double to = from + dt * speed * state.data.speed;
    const bool includeFrom = m_IncludeStart;
    m_IncludeStart = false;
    m_Time = to;
    // A state that does not loop passes its events once, on its way to the end of its clip.
    const double eventTo = state.data.loop ? to : std::min(to, len);
    if (!clip->events().empty() && (state.data.loop || eventTo >= from)) {
        thread_local std::vector<size_t> passed;
        passed.clear();
        CollectPassedEvents(*clip, mode, from, eventTo, includeFrom, passed);
        for (size_t index : passed) {
            SendAnimationEvent(GetGameObject(), clip->events()[index], clip->name);
            // The handler entered a state or changed the controller, so the remaining events, the
            // pose and the reference to the old state no longer apply.
            if (m_Generation != generation) return;
        }
    }
    // Only the sampled time is wrapped: 5 seconds into a 2 second loop poses at 1, while m_Time
    // stays 5 for exit times and loop counts.
    const float t = state.data.loop ? WrapTime(static_cast<float>(to), 0.0f, static_cast<float>(len), WrapMode::Loop)
                                    : static_cast<float>(std::clamp(to, 0.0, len));
    clip->SampleAnimation(GetGameObject(), t);
    if (m_Generation != generation) return;
    CheckTransitions();
}

// Restarts the clock so that time spent disabled is not played; state and parameters are left as
// they were.
void Animator::OnEnable() { m_LastTick = Now(); }

std::optional<double> Animator::UpdateDueIn() const {
    // A waiting controller change asks for an update now, where Advance will take it up through
    // Sync.
    if (controller != m_Controller) return 0.0;
    if (!m_Controller || m_State < 0) return std::nullopt;
    const auto& state = m_Controller->states()[static_cast<size_t>(m_State)];
    // A state at zero speed is still due once after entry, so its first pose and entry events are
    // delivered.
    if (speed * state.data.speed == 0.0f && !m_IncludeStart) return std::nullopt;
    const double len = state.length();
    if (state.data.loop || m_IncludeStart || m_Time < len) return 0.0;
    // Exit times may lie beyond the clip's end: with length 2 and exit time 1.5, updates go on
    // until 3 seconds.
    for (const auto& t : m_Controller->transitions()) {
        if (t.from != -1 && t.from != m_State) continue;
        if (t.data.hasExitTime && len > 0.0 && m_Time < t.data.exitTime * len) return 0.0;
    }
    return std::nullopt;
}

void Animator::LateUpdate() {
    const double now = Now();
    const double dt = now - m_LastTick;
    m_LastTick = now;
    Advance(dt);
}

}  // namespace Engine
