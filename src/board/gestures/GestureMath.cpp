/*
 * Turns rays, finger distances and finger directions into plain gesture amounts, without any
 * state.
 */
#include "src/board/gestures/GestureMath.h"

#include <cmath>

namespace DV::Gestures {

std::optional<glm::vec3> GroundPoint(const Engine::Ray& ray) {
    const Engine::Plane ground(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f));
    float enter = 0.0f;
    if (!ground.Raycast(ray, enter)) return std::nullopt;
    return ray.GetPoint(enter);
}

float EffectiveDpi(float screenDpi, float fallbackDpi) {
    if (screenDpi > 0.0f) return screenDpi;
    // A fallback of 0 or below gives 96, so PinchAmount never divides by zero with this result.
    return fallbackDpi > 0.0f ? fallbackDpi : 96.0f;
}

float PinchAmount(float lastDistance, float currentDistance, float dpi) {
    // From 200 to 300 pixels at 200 dpi is half an inch, giving 0.2.
    return (currentDistance - lastDistance) / dpi * 0.4f;
}

float CircleAmount(glm::vec2 previous, glm::vec2 current) {
    if (glm::length(previous) < 1e-6f || glm::length(current) < 1e-6f) return 0.0f;
    // Cross and dot together give a signed angle: (1, 0) to (0, 1) has cross 1 and dot 0, so 90
    // degrees and a result of 900.
    const float cross = previous.x * current.y - previous.y * current.x;
    const float dot = glm::dot(previous, current);
    return glm::degrees(std::atan2(cross, dot)) * 10.0f;
}

}  // namespace DV::Gestures
