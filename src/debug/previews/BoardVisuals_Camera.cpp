/*
 * Moves a free camera over the board from gesture input, once per late update. Panning and turning
 * act on the container, tilting on the tilter, and zooming on the virtual camera's field of view.
 * Input shifts target values; pan, turn and tilt then approach their targets over time, while zoom
 * is applied directly. Match takes over another camera's pose by setting targets and current
 * values together, so no glide follows.
 */
#include "src/debug/previews/BoardVisuals_Camera.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Time.h"

namespace DV::DevDebug {

void BoardVisuals_Camera::Awake() {
    settings = cameraConfig.camBoardSettings;
    // An input source that is already set is kept; the gesture reader is just the default.
    if (!m_Input)
        m_Input = [this] {
            if (!Gestures::Gestures::gesturesEnabled) return FreeCameraInput{};
            return FreeCameraInput{m_Gestures.DragOnGround(), m_Gestures.Circle(), m_Gestures.TwoFingerDrag(), m_Gestures.Pinch()};
        };
    // Target and current start at the container's place, so the first step does not pull it
    // elsewhere.
    if (Engine::Transform* t = container.Get()) targPanningPosition = currPanningPosition = t->GetPosition();
}

void BoardVisuals_Camera::LateUpdate() { Step(m_Input ? m_Input() : FreeCameraInput{}, Engine::Time::DeltaTime()); }

void BoardVisuals_Camera::Step(const FreeCameraInput& input, float dt) {
    Pan(input.dragOnGround, dt);
    Rotate(input.circle, dt);
    Tilt(input.twoFingerDrag.y, dt);
    Zoom(input.pinch);
    // Cleared after Rotate and Tilt, which both read it to take their starting angles from the
    // scene.
    firstExec = false;
}

void BoardVisuals_Camera::Pan(glm::vec3 drag, float dt) {
    Engine::Transform* box = container.Get();
    if (!box) return;
    // The drag is applied along the container's own axes, so it follows the current yaw. Its y
    // part is unused.
    targPanningPosition += box->Right() * drag.x + box->Forward() * drag.z;
    // Limits the target before smoothing, so the camera heads for a point within the radius.
    targPanningPosition = Cameras::ClampToSphere(targPanningPosition, settings.boundingRadius);
    currPanningPosition = Cameras::Approach(currPanningPosition, targPanningPosition, dt, settings.panningSpeed);
    box->SetPosition(currPanningPosition);
}

void BoardVisuals_Camera::Rotate(float circle, float dt) {
    Engine::Transform* box = container.Get();
    if (!box) return;
    if (firstExec) targRotateAngle = currRotateAngle = box->GetEulerAngles().y;
    // The target is not wrapped at a full turn: 350 plus 20 becomes 370, next to the current
    // angle, rather than 10.
    targRotateAngle += circle * settings.rotationSpeed;
    currRotateAngle = Cameras::Approach(currRotateAngle, targRotateAngle, dt, settings.rotationSmoothFac);
    box->SetEulerAngles({0.0f, currRotateAngle, 0.0f});
}

void BoardVisuals_Camera::Tilt(float delta, float dt) {
    Engine::Transform* tilt = tilter.Get();
    if (!tilt) return;
    if (firstExec) targTiltLerpT = currTiltLerpT = settings.TiltLerp(tilt->GetLocalEulerAngles().x);
    // Tilt is kept as a fraction between 0 and 1 and turned into an angle when applied: 0.9 plus
    // 0.3 stops at 1.
    targTiltLerpT = std::clamp(targTiltLerpT + delta, 0.0f, 1.0f);
    currTiltLerpT = Cameras::Approach(currTiltLerpT, targTiltLerpT, dt, settings.tiltSpeed);
    tilt->SetLocalEulerAngles({settings.TiltAngle(currTiltLerpT), newTilt.y, newTilt.z});
}

void BoardVisuals_Camera::Zoom(float pinch) {
    targZoomLerpT = std::clamp(targZoomLerpT + pinch, 0.0f, 1.0f);
    if (Engine::VirtualCamera* vcam = _vcam.Get()) vcam->lens.fieldOfView = cameraConfig.camBoardSettings.GetZoomFov(targZoomLerpT);
}

// Copies the pose of another camera: pitch goes to the tilter, yaw to the container, and the
// ground point it looks at becomes the panning position.
void BoardVisuals_Camera::Match(const Engine::Transform& match, float fov) {
    const glm::vec3 forward = match.Forward();
    const float pitch = Cameras::PitchOf(forward);
    if (Engine::Transform* tilt = tilter.Get()) tilt->SetLocalEulerAngles({pitch, 0.0f, 0.0f});
    targTiltLerpT = currTiltLerpT = settings.TiltLerp(pitch);
    // Too flat a camera sees no ground: the free camera keeps its place.
    if (const auto ground = Cameras::MatchGroundPoint(match.GetPosition(), forward, pitch)) targPanningPosition = currPanningPosition = *ground;
    const float yaw = match.GetEulerAngles().y;
    if (Engine::Transform* box = container.Get()) {
        box->SetPosition(currPanningPosition);
        box->SetLocalEulerAngles({0.0f, yaw, 0.0f});
    }
    // Setting both values leaves Rotate no difference to smooth out.
    targRotateAngle = currRotateAngle = yaw;
    if (Engine::Transform* cam = virtCam.Get()) cam->SetRotation(match.GetRotation());
    targZoomLerpT = settings.GetZoomValue(fov);
    // Applied at once, from the matched targets (not from the container's old angles).
    firstExec = false;
    // Empty input leaves the targets as matched, so this step writes them out, including the field
    // of view, which is not set above.
    Step({}, Engine::Time::DeltaTime());
}

}  // namespace DV::DevDebug
