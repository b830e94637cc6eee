#pragma once
// Keyed float curves: cubic Hermite segments between keys, and wrap modes that decide the value
// before the first key and after the last one.

#include <span>
#include <vector>

#include "platform/json/JsonRules.h"

namespace Engine {

// How a curve or a clip treats time outside its range. Once and Clamp hold the end value;
// ClampForever does too for curves, and keeps a clip playing at its last pose.
enum class WrapMode {
    Default = 0,
    Once = 1,
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,
};
DV_ENUM(WrapMode, Default, Once, Clamp, Loop, PingPong, ClampForever)

// One key: its time, value and the slopes on each side. An infinite tangent makes the segment a step.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    Keyframe() = default;
    Keyframe(float t, float v) : time(t), value(v) {}
    Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};
DV_RECORD(Keyframe, time, value, inTangent, outTangent)

class AnimationCurve {
public:
    std::vector<Keyframe> keys;
    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k);
    // Copies come out with their keys in time order.
    AnimationCurve(const AnimationCurve& other);
    AnimationCurve(AnimationCurve&&) = default;
    AnimationCurve& operator=(const AnimationCurve&) = default;
    AnimationCurve& operator=(AnimationCurve&&) = default;

    // The value at `time`; no keys gives 0, a single key its value everywhere.
    float Evaluate(float time) const;

    // Inserts a key in time order; a key already at that time is not replaced (returns -1).
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // Replaces key `index` and keeps the keys sorted; returns the key's new index (-1 when out of range).
    int MoveKey(int index, const Keyframe& key);
    bool RemoveKey(int index);
    int length() const { return static_cast<int>(keys.size()); }
    const Keyframe& operator[](int index) const { return keys[static_cast<size_t>(index)]; }

    // Time span covered by the keys (0 with fewer than two keys).
    float Duration() const;

    // A straight line through two keys, tangents equal to its slope.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // Flat tangents at both ends: a smooth start and stop.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // The default curve of authored fields: linear from (0, 0) to (1, 1).
    static AnimationCurve Default() { return Linear(0.0f, 0.0f, 1.0f, 1.0f); }

private:
    void Sort();
    float SortedEvaluate(float time) const;
    float EvaluateInside(float time) const;
};
DV_RECORD(AnimationCurve, keys, preWrapMode, postWrapMode)

// Maps a time into [start, start + length] following a wrap mode (clamping modes clamp).
float WrapTime(float time, float start, float length, WrapMode mode);

}  // namespace Engine
