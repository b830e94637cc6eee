#pragma once
// The pure parts of the board cameras: smoothing, the zoom and tilt maps, the bounding sphere and
// the pose a camera takes over from another.

#include <optional>

#include <glm/glm.hpp>

#include "platform/anim/AnimationCurve.h"
#include "platform/json/JsonRules.h"

namespace DV::Cameras {

struct CamBoardSettings {
    float boundingRadius = 6.0f;
    float panningSpeed = 10.0f;
    float rotationSpeed = 0.3f;
    float rotationSmoothFac = 8.0f;
    float tiltSpeed = 8.0f;
    float tiltAngleUp = 35.0f;
    float tiltAngleDown = 65.0f;
    float zoomMin = 20.0f;
    float zoomMax = 40.0f;
    float zoomSpeed = 20.0f;
    // Authored falling from 1 to 0, so that a zoom value of 1 (what Match gives for zoomMin) shows zoomMin.
    Engine::AnimationCurve zoomCurve = Engine::AnimationCurve::Linear(0, 1, 1, 0);

    float GetZoomFov(float t) const { return zoomMin + zoomCurve.Evaluate(t) * (zoomMax - zoomMin); }
    // 1 at (or below) zoomMin, 0 at zoomMax; 1 when the two are equal.
    float GetZoomValue(float fov) const;
    float ZoomDelta() const { return zoomMax - zoomMin; }
    // The tilter's angle as 0..1 between tiltAngleUp and tiltAngleDown (0 when they are equal).
    float TiltLerp(float angle) const;
    float TiltAngle(float lerp) const;
};
DV_RECORD(CamBoardSettings, boundingRadius, panningSpeed, rotationSpeed, rotationSmoothFac, tiltSpeed, tiltAngleUp,
          tiltAngleDown, zoomMin, zoomMax, zoomSpeed, zoomCurve)

struct CameraConfig {
    CamBoardSettings camBoardSettings;
    int speed_cam = 4;         // the focus camera's turn speed
    float defaultBlendTime = 0.5f;
    float noBlendTime = 0.0f;
    float cameraDistance = 30.0f;  // of the free camera behind its tilter
};
DV_RECORD(CameraConfig, camBoardSettings, speed_cam, defaultBlendTime, noBlendTime, cameraDistance)

// current + (target - current) x clamp01(dt x speed).
float Approach(float current, float target, float dt, float speed);
glm::vec3 Approach(glm::vec3 current, glm::vec3 target, float dt, float speed);
// The point pulled back onto the sphere of `radius` about the origin when it lies outside.
glm::vec3 ClampToSphere(glm::vec3 point, float radius);
// 90 degrees minus the angle between straight down and the forward direction (0 without length).
float PitchOf(glm::vec3 forward);
// The ground point a camera at `position` looking along `forward` with pitch `pitchDegrees` sees;
// none when the pitch is too flat for the ground to be in view (the sine below a small epsilon).
std::optional<glm::vec3> MatchGroundPoint(glm::vec3 position, glm::vec3 forward, float pitchDegrees);

}  // namespace DV::Cameras
