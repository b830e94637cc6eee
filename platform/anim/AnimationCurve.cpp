/*
 * Evaluates keyframe curves by cubic interpolation and edits their key lists. Evaluate makes sure
 * the keys are in time order, SortedEvaluate folds times outside the key range through WrapTime,
 * and EvaluateInside blends the two keys around the result. The editing methods find positions by
 * binary search, so they need keys already sorted and keep them so. WrapTime also serves the clip
 * player, which folds its running time with it.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

float WrapTime(float time, float start, float length, WrapMode mode) {
    // An empty range has no cycle to fold into, and fmod by zero would give NaN.
    if (length <= 0.0f) return start;
    const float local = time - start;
    switch (mode) {
        case WrapMode::Loop: {
            float m = std::fmod(local, length);
            // fmod keeps the sign of its input, so negative times are moved up one cycle: with
            // length 2, -0.5 becomes 1.5. A time of exactly 2 folds to the start.
            if (m < 0.0f) m += length;
            return start + m;
        }
        case WrapMode::PingPong: {
            const float period = 2.0f * length;
            float m = std::fmod(local, period);
            if (m < 0.0f) m += period;
            // The second half of the period runs back: with length 2, time 3 gives 4 - 3 = 1.
            if (m > length) m = period - m;
            return start + m;
        }
        default:
            return start + std::clamp(local, 0.0f, length);
    }
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) { Sort(); }

// Sorting here lets Evaluate get an ordered curve just by copying; the stable sort keeps keys of
// equal time in their given order.
AnimationCurve::AnimationCurve(const AnimationCurve& other)
    : keys(other.keys), preWrapMode(other.preWrapMode), postWrapMode(other.postWrapMode) {
    Sort();
}

void AnimationCurve::Sort() {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Duration() const {
    if (keys.size() < 2) return 0.0f;
    return keys.back().time - keys.front().time;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    // Keys read straight from authored data may come in any order.
    const auto byTime = [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; };
    // This method is const and cannot reorder the keys, so an unordered curve is copied and sorted
    // on each call. Sort keys that are sampled often.
    if (!std::is_sorted(keys.begin(), keys.end(), byTime)) return AnimationCurve(*this).SortedEvaluate(time);
    return SortedEvaluate(time);
}

float AnimationCurve::SortedEvaluate(float time) const {
    if (keys.size() == 1) return keys.front().value;
    const float start = keys.front().time;
    const float end = keys.back().time;
    // Only times strictly outside the keys are wrapped, so a looping curve still gives its last
    // key's value at exactly the end time. With keys from 1 to 3 and a looping pre-wrap, time 0
    // reads the curve at 2.
    if (time < start) time = WrapTime(time, start, end - start, preWrapMode);
    else if (time > end) time = WrapTime(time, start, end - start, postWrapMode);
    return EvaluateInside(time);
}

// When several keys share a time, the search steps past them all, so the last one's value holds
// from that time on.
float AnimationCurve::EvaluateInside(float time) const {
    // First key whose time is greater than `time`; the segment ends there.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    // An infinite tangent marks a step: the left value holds until the next key. The formula below
    // would turn it into infinity or NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the segment. From 0 to 4 over dt
    // 2 with both tangents 2, the middle gives 0.5 + 2 - 0.5 = 2, on the straight line.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int AnimationCurve::AddKey(float time, float value) {
    // A key added by time and value gets tangents that follow its neighbours' line.
    Keyframe key(time, value);
    int index = AddKey(key);
    if (index < 0) return index;
    auto slope = [](const Keyframe& a, const Keyframe& b) {
        const float dt = b.time - a.time;
        return dt > 0.0f ? (b.value - a.value) / dt : 0.0f;
    };
    const size_t i = static_cast<size_t>(index);
    float tangent = 0.0f;
    // Between two neighbours the slope ignores the new key's value: between (0, 0) and (2, 4) it
    // is 2. At either end the line to the single neighbour is used, and a lone key gets 0. The
    // neighbours' own tangents stay unchanged.
    if (i > 0 && i + 1 < keys.size()) tangent = slope(keys[i - 1], keys[i + 1]);
    else if (i > 0) tangent = slope(keys[i - 1], keys[i]);
    else if (i + 1 < keys.size()) tangent = slope(keys[i], keys[i + 1]);
    keys[i].inTangent = tangent;
    keys[i].outTangent = tangent;
    return index;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto pos = std::lower_bound(keys.begin(), keys.end(), key.time,
                                [](const Keyframe& k, float t) { return k.time < t; });
    // One key per time: an exact match is refused with -1 and the old key stays.
    if (pos != keys.end() && pos->time == key.time) return -1;
    pos = keys.insert(pos, key);
    return static_cast<int>(pos - keys.begin());
}

// The key is taken out and put back in time order, so its index can change: with keys at 0, 1 and
// 2, moving index 0 to time 1.5 returns 1. Unlike AddKey, a time already in use is accepted.
int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    keys.erase(keys.begin() + index);
    auto pos = std::lower_bound(keys.begin(), keys.end(), key.time,
                                [](const Keyframe& k, float t) { return k.time < t; });
    pos = keys.insert(pos, key);
    return static_cast<int>(pos - keys.begin());
}

bool AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return false;
    keys.erase(keys.begin() + index);
    return true;
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float dt = timeEnd - timeStart;
    // With both tangents equal to the slope the cubic becomes a straight line. Times given in
    // reverse also work, since the slope is the same and the constructor sorts the keys.
    const float slope = dt != 0.0f ? (valueEnd - valueStart) / dt : 0.0f;
    return AnimationCurve({Keyframe(timeStart, valueStart, slope, slope), Keyframe(timeEnd, valueEnd, slope, slope)});
}

// Two keys, not one, so that Duration covers the given span.
AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({Keyframe(timeStart, value), Keyframe(timeEnd, value)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

}  // namespace Engine
