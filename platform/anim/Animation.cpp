/*
 * Plays an object's clips one at a time: it moves the playing state's time on, sends the clip
 * events passed on the way and poses the object. LateUpdate measures the clock step since
 * m_LastTick and hands it to Advance, which runs FireEvents before it samples the clip. Changes
 * made by Play, Stop, Rewind or replacing and removing clips bump m_Generation. Advance and
 * FireEvents compare that counter around callbacks and let go of a state that a handler has
 * changed. State times stay unwrapped and are folded into the clip only for sampling.
 */
#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Engine {
namespace {

bool Clamps(WrapMode mode) { return mode != WrapMode::Loop && mode != WrapMode::PingPong; }

}  // namespace

void AnimationState::SetTime(float time) {
    m_Time = time;
    m_IncludeStart = true;
}

// Not folded to 0..1: a looping 2 s clip at time 5 gives 2.5. A state without length gives 0
// instead of dividing by zero.
float AnimationState::normalizedTime() const {
    const float len = length();
    return len > 0.0f ? static_cast<float>(m_Time / len) : 0.0f;
}

void AnimationState::SetNormalizedTime(float t) { SetTime(t * length()); }

// States are copied one by one, so the copy has its own play heads, but the clips themselves stay
// shared. m_LastTick and m_Generation start at 0; OnEnable sets the tick before time is measured.
Animation::Animation(const Animation& other)
    : Component(other),
      clip(other.clip),
      clips(other.clips),
      playAutomatically(other.playAutomatically),
      wrapMode(other.wrapMode),
      useUnscaledTime(other.useUnscaledTime) {
    for (const auto& state : other.m_States) m_States.push_back(std::make_unique<AnimationState>(*state));
}

double Animation::Now() const { return useUnscaledTime ? Time::UnscaledTime() : Time::ScaledTime(); }

// The player's own wrapMode was already folded in when the clip was added, so a state still at
// Default plays as Once.
WrapMode Animation::EffectiveWrap(const AnimationState& state) const {
    return state.wrapMode == WrapMode::Default ? WrapMode::Once : state.wrapMode;
}

// Callers rule out a null clip and a name already in use. The returned pointer survives growth of
// m_States, since the vector holds owning pointers and not the states.
AnimationState* Animation::AddState(std::shared_ptr<AnimationClip> c, std::string name) {
    auto state = std::make_unique<AnimationState>();
    state->m_Name = std::move(name);
    state->wrapMode = c->wrapMode != WrapMode::Default ? c->wrapMode : wrapMode;
    state->m_Clip = std::move(c);
    m_States.push_back(std::move(state));
    return m_States.back().get();
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string name) {
    if (!c) {
        Debug::LogError("[ANIM] AddClip: no clip given for '" + name + "' on '" + GetName() + "'");
        return;
    }
    for (auto& state : m_States) {
        if (state->m_Name == name) {
            // A replaced state keeps its speed and enabled flag, so a playing one goes on with the
            // new clip from time 0.
            state->m_Clip = c;
            state->wrapMode = c->wrapMode != WrapMode::Default ? c->wrapMode : wrapMode;
            state->m_Time = 0.0;
            state->m_IncludeStart = true;
            ++m_Generation;
            return;
        }
    }
    AddState(std::move(c), std::move(name));
}

// Destroys the state, so pointers obtained from GetState for this name dangle afterwards. The bump
// keeps a running Advance from touching it again.
void Animation::RemoveClip(std::string_view name) {
    const auto before = m_States.size();
    std::erase_if(m_States, [&](const auto& s) { return s->m_Name == name; });
    if (m_States.size() != before) ++m_Generation;
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view name) const {
    AnimationState* state = GetState(name);
    return state ? state->m_Clip : nullptr;
}

AnimationState* Animation::GetState(std::string_view name) const {
    for (const auto& state : m_States)
        if (state->m_Name == name) return state.get();
    return nullptr;
}

bool Animation::Play() {
    if (!clip) return false;
    // Lookup is by the clip's name: a state already holding that name is played, whichever clip it
    // has.
    if (!GetState(clip->name)) AddState(clip, clip->name);
    return Play(clip->name);
}

// Leaves at most one state enabled, which PlayingState relies on. The target's time is not reset,
// so a SetTime made before Play chooses the starting point.
bool Animation::Play(std::string_view name) {
    AnimationState* target = GetState(name);
    if (!target) {
        Debug::LogWarning("[ANIM] Play: no clip named '" + std::string(name) + "' on '" + GetName() + "'");
        return false;
    }
    bool changed = false;
    for (auto& state : m_States) {
        if (state.get() != target && state->m_Enabled) {
            state->m_Enabled = false;
            state->m_Time = 0.0;
            state->m_IncludeStart = true;
            changed = true;
        }
    }
    if (!target->m_Enabled) {
        target->m_Enabled = true;
        target->m_IncludeStart = true;
        changed = true;
    }
    // The tick may be stale after an idle spell, so a real change restarts it and the next step
    // counts from now. Playing the state that already plays leaves it alone, otherwise repeated
    // calls would swallow elapsed time.
    if (changed) {
        ++m_Generation;
        m_LastTick = Now();
    }
    return true;
}

void Animation::Stop() {
    for (auto& state : m_States) {
        state->m_Enabled = false;
        state->m_Time = 0.0;
        state->m_IncludeStart = true;
    }
    ++m_Generation;
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* state = GetState(name)) {
        state->m_Enabled = false;
        state->m_Time = 0.0;
        state->m_IncludeStart = true;
        ++m_Generation;
    }
}

// Enabled flags stay as they are: a playing state carries on from 0, and its events at 0 fire
// again.
void Animation::Rewind() {
    for (auto& state : m_States) {
        state->m_Time = 0.0;
        state->m_IncludeStart = true;
    }
    ++m_Generation;
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* state = GetState(name)) {
        state->m_Time = 0.0;
        state->m_IncludeStart = true;
        ++m_Generation;
    }
}

bool Animation::isPlaying() const { return PlayingState() != nullptr; }

bool Animation::IsPlaying(std::string_view name) const {
    AnimationState* state = GetState(name);
    return state && state->m_Enabled;
}

AnimationState* Animation::PlayingState() const {
    for (const auto& state : m_States)
        if (state->m_Enabled) return state.get();
    return nullptr;
}

void Animation::Sample() {
    AnimationState* state = PlayingState();
    if (!state || !state->m_Clip) return;
    const float len = state->length();
    const WrapMode mode = EffectiveWrap(*state);
    const float time = static_cast<float>(state->m_Time);
    const float t = Clamps(mode) ? std::clamp(time, 0.0f, len) : WrapTime(time, 0.0f, len, mode);
    state->m_Clip->SampleAnimation(GetGameObject(), t);
}

// Handlers can call back into this player, so the counter is compared after each one. On false the
// state may be stopped or destroyed, and the caller must not touch it.
bool Animation::FireEvents(AnimationState& state, double from, double to, bool includeFrom) {
    if (state.m_Clip->events().empty()) return true;
    thread_local std::vector<size_t> passed;
    passed.clear();
    CollectPassedEvents(*state.m_Clip, EffectiveWrap(state), from, to, includeFrom, passed);
    const uint64_t generation = m_Generation;
    const std::shared_ptr<AnimationClip> keep = state.m_Clip;  // a handler may remove the clip
    for (size_t index : passed) {
        SendAnimationEvent(GetGameObject(), keep->events()[index], keep->name);
        if (m_Generation != generation) return false;
    }
    return true;
}

void Animation::Advance(double dt) {
    AnimationState* state = PlayingState();
    if (!state || !state->m_Clip) return;
    // Frame steps are sums of floats; an end this close counts as reached.
    constexpr double kEndTolerance = 1e-5;
    const uint64_t generation = m_Generation;
    const double len = state->length();
    const WrapMode mode = EffectiveWrap(*state);
    const double from = state->m_Time;
    const double to = from + dt * state->speed;
    const bool includeFrom = state->m_IncludeStart;
    // Cleared before any handler runs, so that a handler's seek or rewind can set it again without
    // being overwritten.
    state->m_IncludeStart = false;

    // Loop and PingPong clips of zero length come here too, as they have no period to fold into;
    // played forwards, they end on their first step.
    if (Clamps(mode) || len <= 0.0) {
        const bool forward = state->speed >= 0.0f;
        // Playing backwards ends at 0, so a state with negative speed must first be moved to a
        // later time or it stops on its first step. Speed 0 counts as forward.
        const bool ended = forward ? to >= len - kEndTolerance : to <= kEndTolerance;
        // Snapping to the exact end lets events placed there fire: with length 2, a step from 1.9
        // to 2.1 is cut to 2.0, and so is one that reaches only 1.999995.
        const double clamped = ended ? (forward ? len : 0.0) : std::clamp(to, 0.0, len);
        if (!FireEvents(*state, from, clamped, includeFrom)) return;
        if (ended && mode != WrapMode::ClampForever) {
            // The end pose is applied before the time goes back to 0, so the object rests at the
            // end of the clip and not at its start. Sampling can also run component code, hence
            // the second check of the counter.
            state->m_Clip->SampleAnimation(GetGameObject(), static_cast<float>(clamped));
            if (m_Generation != generation) return;
            state->m_Enabled = false;
            state->m_Time = 0.0;
            state->m_IncludeStart = true;
            ++m_Generation;
            return;
        }
        state->m_Time = clamped;
        state->m_Clip->SampleAnimation(GetGameObject(), static_cast<float>(clamped));
        return;
    }
    // Events get the unwrapped span, which shows where a cycle was crossed: in a 2 s loop a step
    // from 1.9 to 2.1 passes the event at 0, then samples at 0.1.
    if (!FireEvents(*state, from, to, includeFrom)) return;
    state->m_Time = to;
    state->m_Clip->SampleAnimation(GetGameObject(), WrapTime(static_cast<float>(to), 0.0f, static_cast<float>(len), mode));
}

// The first clip to claim a name keeps it; later ones with the same name are skipped, as are names
// that already have a state.
void Animation::Awake() {
    for (const auto& c : clips)
        if (c && !GetState(c->name)) AddState(c, c->name);
    if (clip && !GetState(clip->name)) AddState(clip, clip->name);
}

void Animation::OnEnable() {
    // Without this, a state left enabled while the component was off would jump by the whole
    // pause, since Play does not reset the tick for a state already playing.
    m_LastTick = Now();
    if (playAutomatically && clip) Play();
}

std::optional<double> Animation::UpdateDueIn() const {
    if (isPlaying()) return 0.0;
    return std::nullopt;
}

void Animation::LateUpdate() {
    const double now = Now();
    const double dt = now - m_LastTick;
    // Stored before Advance because a handler may call Play, which sets the tick itself.
    m_LastTick = now;
    Advance(dt);
}

}  // namespace Engine
