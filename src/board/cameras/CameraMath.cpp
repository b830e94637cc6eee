/*
 * Plain functions without state that turn angles, fields of view and positions into the values the
 * board cameras work with.
 */
#include "src/board/cameras/CameraMath.h"

#include <algorithm>
#include <cmath>

namespace DV::Cameras {

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

float CamBoardSettings::GetZoomValue(float fov) const {
    // Equal limits would divide by zero below. With limits 20 and 40, a field of view of 25 gives
    // 1 - 5/20 = 0.75.
    if (zoomMin == zoomMax || fov < zoomMin) return 1.0f;
    return 1.0f - Clamp01((fov - zoomMin) / (zoomMax - zoomMin));
}

float CamBoardSettings::TiltLerp(float angle) const {
    if (tiltAngleDown == tiltAngleUp) return 0.0f;
    return Clamp01((angle - tiltAngleUp) / (tiltAngleDown - tiltAngleUp));
}

float CamBoardSettings::TiltAngle(float lerp) const { return tiltAngleUp + (tiltAngleDown - tiltAngleUp) * Clamp01(lerp); }

// The clamp stops overshoot on long frames: dt 0.1 at speed 20 gives 2, cut to 1, which lands
// exactly on the target.
float Approach(float current, float target, float dt, float speed) { return current + (target - current) * Clamp01(dt * speed); }

glm::vec3 Approach(glm::vec3 current, glm::vec3 target, float dt, float speed) {
    return current + (target - current) * Clamp01(dt * speed);
}

glm::vec3 ClampToSphere(glm::vec3 point, float radius) {
    const float length = glm::length(point);
    if (length <= radius || length <= 0.0f) return point;
    return point * (radius / length);
}

float PitchOf(glm::vec3 forward) {
    const float length = glm::length(forward);
    if (length <= 0.0f) return 90.0f;
    const float cosine = std::clamp(glm::dot(forward / length, glm::vec3(0.0f, -1.0f, 0.0f)), -1.0f, 1.0f);
    return 90.0f - glm::degrees(std::acos(cosine));
}

std::optional<glm::vec3> MatchGroundPoint(glm::vec3 position, glm::vec3 forward, float pitchDegrees) {
    const float sine = std::sin(glm::radians(pitchDegrees));
    if (sine < 1e-3f) return std::nullopt;
    // Needs a forward of length 1, whose y is then -sine: from height 10 at 30 degrees the
    // distance is 10/0.5 = 20, ending at y = 0.
    return position + (position.y / sine) * forward;
}

}  // namespace DV::Cameras
