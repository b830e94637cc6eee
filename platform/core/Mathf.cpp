/*
 * Rotation, vector and scalar math on glm types, with angles taken and returned in degrees and
 * converted to radians only for the calls that need them. The functions keep no state. Degenerate
 * input such as a zero axis is caught before the division it would spoil and gives a fixed result,
 * for example the identity rotation. Clamped interpolation passes t through Clamp01, and angle
 * differences are built on Repeat.
 */
#include "platform/core/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

namespace Engine::Math {

namespace {
float Normalize360(float degrees) {
    // fmod keeps the sign, so -90 needs the added turn to become 270. Values within 1e-4 of either
    // end snap to 0, so that noise such as -0.00001 doesn't read as almost 360.
    float value = std::fmod(degrees, 360.0f);
    if (value < 0.0f) value += 360.0f;
    if (value >= 360.0f - 1e-4f || value < 1e-4f) value = 0.0f;
    return value;
}
}  // namespace

glm::quat Euler(glm::vec3 degrees) {
    const glm::quat x = glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
    const glm::quat y = glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0));
    const glm::quat z = glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
    // The rightmost factor acts first. ToEuler picks its matrix entries for this exact order, so
    // the two must change together.
    return glm::normalize(y * x * z);
}

glm::vec3 ToEuler(glm::quat rotation) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // Rounding can push the entry just past 1, where asin would give NaN.
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With X at 90 or -90 degrees, Y and Z turn about the same line and only their combination
        // is defined, so Z becomes 0 and Y carries the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return glm::vec3(Normalize360(glm::degrees(x)), Normalize360(glm::degrees(y)), Normalize360(glm::degrees(z)));
}

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
    const float length = glm::length(axis);
    if (length < 1e-12f) return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(glm::radians(degrees), axis / length);
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    const float length = glm::length(forward);
    if (length < 1e-12f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 z = forward / length;
    glm::vec3 x = glm::cross(up, z);
    // Here `up` is zero or parallel to forward and gives no sideways direction. World Y replaces
    // it, or -Z when forward is itself nearly vertical.
    if (glm::length(x) < 1e-6f) {
        const glm::vec3 other = std::abs(z.y) < 0.999f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -1);
        x = glm::cross(other, z);
    }
    x = glm::normalize(x);
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::quat FromToRotation(glm::vec3 from, glm::vec3 to) {
    const float lengths = glm::length(from) * glm::length(to);
    if (lengths < 1e-12f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 a = glm::normalize(from);
    const glm::vec3 b = glm::normalize(to);
    const float d = glm::dot(a, b);
    if (d > 0.999999f) return glm::quat(1, 0, 0, 0);
    // For opposite vectors the cross product vanishes and any perpendicular axis serves: one made
    // from X, or from Y when `a` lies along X.
    if (d < -0.999999f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const glm::vec3 axis = glm::cross(a, b);
    // (1 + cos, cross) has the direction of the half-angle quaternion, so no trigonometry is
    // needed. X to Y gives (1, 0, 0, 1), normalized to 90 degrees about Z.
    return glm::normalize(glm::quat(1.0f + d, axis.x, axis.y, axis.z));
}

glm::quat Slerp(glm::quat a, glm::quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

glm::quat SlerpUnclamped(glm::quat a, glm::quat b, float t) {
    // b and -b are the same rotation; the sign flip selects the shorter arc.
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees left and a step of 30, t is 1/3. The cap at 1 prevents overshooting.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(glm::quat a, glm::quat b) {
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Differences below about 0.16 degrees count as 0, which makes RotateTowards return its target
    // exactly.
    return d > 1.0f - 1e-6f ? 0.0f : glm::degrees(std::acos(d) * 2.0f);
}

float Angle(glm::vec3 from, glm::vec3 to) {
    const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) return 0.0f;
    return glm::degrees(std::acos(std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f)));
}

float SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis) {
    const float angle = Angle(from, to);
    // Only the sign of the dot product matters, so `axis` can have any length. Opposite vectors
    // have a zero cross product and give +180.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * Clamp01(t); }

glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDistance) {
    const glm::vec3 delta = target - current;
    const float distance = glm::length(delta);
    // Returning the target itself leaves no rounding error, so callers can compare for arrival.
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + delta / distance * maxDistance;
}

glm::vec3 ProjectOnPlane(glm::vec3 vector, glm::vec3 planeNormal) {
    const float squared = glm::dot(planeNormal, planeNormal);
    if (squared < 1e-15f) return vector;
    // Dividing by the squared length lets the normal have any length other than near zero.
    return vector - planeNormal * (glm::dot(vector, planeNormal) / squared);
}

glm::vec3 ClampMagnitude(glm::vec3 vector, float maxLength) {
    const float length = glm::length(vector);
    return length > maxLength && length > 0.0f ? vector / length * maxLength : vector;
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float value) { return a == b ? 0.0f : Clamp01((value - a) / (b - a)); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    // floor wraps negative values upward: Repeat(-30, 360) is 330. Rounding can make the result
    // equal to `length`, which must not be negative because std::clamp needs ordered bounds.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // For length 3 and t = 4, the result is 3 - |4 - 3| = 2, on the way back down.
    return length - std::abs(t - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350, Repeat gives 340, which becomes -20; from 350 to 10 it gives 20 directly.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 at 1000; the fixed floor just
    // under 1e-6 takes over near zero.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::epsilon() * 8.0f);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // Eases both ends: t = 0.25 becomes 0.15625, and 0.5 stays 0.5.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// nearbyint follows the current rounding mode, which is halves to even by default; std::round
// ignores that mode.
int RoundToInt(float value) { return static_cast<int>(std::nearbyint(value)); }

int RoundAwayFromZero(double value) { return static_cast<int>(std::round(value)); }

}  // namespace Engine::Math
