/*
 * Moves the two board cameras. CameraBoard adds gesture input to target values for pan, turn, tilt
 * and zoom, and lets the current values approach them; Match sets both at once to take over the
 * pose of another view. CameraFocus turns towards a target and, when an interaction begins, hands
 * its transform to the board camera through CameraController. Both tell through UpdateDueIn
 * whether another frame is needed, so that check must change along with the motion it describes.
 */
#include "src/board/cameras/BoardCameras.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"
#include "src/board/cameras/CameraController.h"
#include "src/board/gestures/GestureMath.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/widgets/ScreenAdapters.h"

namespace DV::Cameras {

void CameraBoard::Awake() {
    firstExec = true;
    auto* transitions = TransitionController::Instance();
    m_ContextListener = transitions->OnChangeGameContext.Add(this, [this](GameContext context) { Handle_GameContextChange(context); });
}

void CameraBoard::Setup(std::shared_ptr<CameraConfig> config) {
    cameraConfig = std::move(config);
    if (cameraConfig) settings = cameraConfig->camBoardSettings;
    // Both positions start at the container's own, so the first frame does not pull it away from
    // where it stands. The container must therefore be set before Setup.
    if (container) targPanningPosition = currPanningPosition = container->GetPosition();
}

void CameraBoard::Handle_GameContextChange(GameContext context) {
    SetEnabled(context == GameContext::board || context == GameContext::raid || context == GameContext::guardians);
}

void CameraBoard::LateUpdate() { Step(Engine::Time::DeltaTime()); }

void CameraBoard::Step(float dt) {
    if (TransitionController::IsAlive() && TransitionController::Instance()->CurtainInProgress()) return;
    if (UIOverlap::IsOverlapping()) return;
    if (!container || !tilter) return;
    Panning(dt, gestures.DragOnGround());
    Rotation(dt, gestures.Circle());
    Tilt(dt, gestures.TwoFingerDrag().y);
    Zoom(dt, gestures.Pinch());
    firstExec = false;
}

std::optional<double> CameraBoard::UpdateDueIn() const {
    if (!container || !tilter) return std::nullopt;
    // Gaps below these limits count as arrived, so tiny remainders of the approach ask for no more
    // frames: 0.0005 of panning is settled, 0.002 is not.
    const bool settled = glm::length(currPanningPosition - targPanningPosition) < 1e-3f &&
                         std::abs(currRotateAngle - targRotateAngle) < 1e-2f &&
                         std::abs(currTiltLerpT - targTiltLerpT) < 1e-4f && std::abs(currZoomLerpT - targZoomLerpT) < 1e-4f;
    if (firstExec || !settled) return 0.0;
    return std::nullopt;
}

void CameraBoard::Panning(float dt, glm::vec3 drag) {
    // The drag is measured along the container's own axes: with Right at (0, 0, -1), a drag of 2
    // in x moves the target by -2 in z.
    targPanningPosition += drag.x * container->Right() + drag.z * container->Forward();
    targPanningPosition = ClampToSphere(targPanningPosition, settings.boundingRadius);
    currPanningPosition = Approach(currPanningPosition, targPanningPosition, dt, settings.panningSpeed);
    container->SetPosition(currPanningPosition);
}

void CameraBoard::Rotation(float dt, float circle) {
    if (firstExec) targRotateAngle = currRotateAngle = container->GetEulerAngles().y;
    // The angle is not wrapped: 350 plus 20 gives 370, so the approach runs 20 forward rather than
    // 340 back to 10.
    targRotateAngle += circle * settings.rotationSpeed;
    currRotateAngle = Approach(currRotateAngle, targRotateAngle, dt, settings.rotationSmoothFac);
    container->SetEulerAngles({0.0f, currRotateAngle, 0.0f});
}

void CameraBoard::Tilt(float dt, float twoFinger) {
    if (firstExec) targTiltLerpT = currTiltLerpT = settings.TiltLerp(tilter->GetLocalEulerAngles().x);
    // The target itself is limited: 0.9 with 0.3 added stops at 1, so pushing past the end stores
    // nothing that must be undone later.
    targTiltLerpT = std::clamp(targTiltLerpT + twoFinger, 0.0f, 1.0f);
    currTiltLerpT = Approach(currTiltLerpT, targTiltLerpT, dt, settings.tiltSpeed);
    newTilt = {settings.TiltAngle(currTiltLerpT), 0.0f, 0.0f};
    tilter->SetLocalEulerAngles(newTilt);
}

void CameraBoard::Zoom(float dt, float pinch) {
    targZoomLerpT = std::clamp(targZoomLerpT + pinch, 0.0f, 1.0f);
    currZoomLerpT = Approach(currZoomLerpT, targZoomLerpT, dt, settings.zoomSpeed);
    if (_vcam) _vcam->lens.fieldOfView = settings.GetZoomFov(currZoomLerpT);
}

void CameraBoard::Match(const Engine::Transform* match, float fov) {
    if (!match || !container || !tilter) return;
    const glm::vec3 forward = match->Forward();
    const float c = PitchOf(forward);
    tilter->SetLocalEulerAngles({c, 0.0f, 0.0f});
    // Current and target are set together, here and for the other values below, so the camera
    // takes the pose at once instead of gliding to it.
    targTiltLerpT = currTiltLerpT = settings.TiltLerp(c);
    // a match too flat to see the ground keeps the current panning
    if (auto ground = MatchGroundPoint(match->GetPosition(), glm::normalize(forward), c)) {
        container->SetPosition(*ground);
        targPanningPosition = currPanningPosition = *ground;
    }
    container->SetLocalEulerAngles({0.0f, match->GetEulerAngles().y, 0.0f});
    targRotateAngle = currRotateAngle = container->GetEulerAngles().y;
    if (virtCam) virtCam->SetRotation(match->GetRotation());
    targZoomLerpT = currZoomLerpT = settings.GetZoomValue(fov);
    Panning(0.0f, glm::vec3(0.0f));
    const bool first = firstExec;
    // Cleared for these calls, because Rotation and Tilt would otherwise read their start values
    // from the transforms again, over the matched ones. The earlier value is put back afterwards.
    firstExec = false;
    Rotation(0.0f, 0.0f);
    Tilt(0.0f, 0.0f);
    Zoom(0.0f, 0.0f);
    firstExec = first;
}

void CameraFocus::FocusAt(const Engine::Transform* from, Engine::Transform* to) {
    if (from) GetTransform()->SetPositionAndRotation(from->GetPosition(), from->GetRotation());
    focusTarget = to;
    m_Turning = true;
}

std::optional<double> CameraFocus::UpdateDueIn() const {
    if (m_Turning && focusTarget.Get()) return 0.0;
    return std::nullopt;
}

bool CameraFocus::IsTargetInFrontOfPoint(glm::vec3 point) const {
    Engine::Transform* target = focusTarget.Get();
    if (!target) return false;
    glm::vec3 direction = target->GetPosition() - point;
    // Height is left out: a target at (0, 5, 10) seen from the origin gives (0, 0, 10), which is
    // in front for a forward of (0, 0, 1). A target straight above or below gives zero and does
    // not count as in front.
    direction.y = 0.0f;
    if (glm::length(direction) < 0.00001f) direction = glm::vec3(0.0f);
    return glm::dot(direction, GetTransform()->Forward()) > 0.0f;
}

glm::vec3 CameraFocus::GetGroundPointOfView() const {
    const Engine::Ray ray(GetTransform()->GetPosition(), GetTransform()->Forward());
    return Gestures::GroundPoint(ray).value_or(GetTransform()->GetPosition());
}

Engine::Routine CameraFocus::WaitFocusEnd(CameraFocus* self) {
    co_await Engine::Wait::Until([self] { return !self->_focusIsActive; });
    CameraController::Instance()->EnableCamBoard(self->GetTransform());
}

void CameraFocus::LateUpdate() { Step(Engine::Time::DeltaTime()); }

void CameraFocus::Step(float dt) {
    if (gestures.InteractionBegin()) {
        // While a focus is active the hand-over waits for its end; Replace keeps repeated
        // interactions from piling up several waits.
        if (_focusIsActive) m_HandBack.Run(this, WaitFocusEnd(this), Engine::RoutineMode::Replace);
        else CameraController::Instance()->EnableCamBoard(GetTransform());
    }
    m_Turning = false;
    Engine::Transform* target = focusTarget.Get();
    if (!target || !IsTargetInFrontOfPoint(GetTransform()->GetPosition())) return;
    const glm::vec3 toTarget = target->GetPosition() - GetTransform()->GetPosition();
    if (glm::length(toTarget) < 1e-6f) return;
    const glm::quat before = GetTransform()->GetRotation();
    const glm::quat look = Engine::Math::LookRotation(glm::normalize(toTarget));
    // A frame of 0.02 at a speed of 5 makes a tenth of the remaining turn; the limit of 1 stops a
    // long frame from overshooting.
    const glm::quat turned = glm::slerp(GetTransform()->GetRotation(), look, std::clamp(dt * static_cast<float>(speed_cam), 0.0f, 1.0f));
    GetTransform()->SetRotation(turned);
    glm::vec3 euler = GetTransform()->GetLocalEulerAngles();
    const CamBoardSettings settings = config ? config->camBoardSettings : CamBoardSettings{};
    // Angles above 180 stand for negative ones: 350 becomes -10, which can then be compared with
    // the tilt limits.
    float pitch = euler.x > 180.0f ? euler.x - 360.0f : euler.x;
    // std::clamp needs the lower limit first, so min and max order the two settings whichever is
    // greater.
    pitch = std::clamp(pitch, std::min(settings.tiltAngleDown, settings.tiltAngleUp), std::max(settings.tiltAngleDown, settings.tiltAngleUp));
    GetTransform()->SetLocalEulerAngles({pitch, euler.y, 0.0f});
    // The absolute value is needed because a quaternion and its negative are the same rotation. A
    // turn that the pitch limit cancels also counts as finished, so no further frames are asked
    // for.
    m_Turning = std::abs(glm::dot(before, GetTransform()->GetRotation())) < 0.9999999f;
}

}  // namespace DV::Cameras
