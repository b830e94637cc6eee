#pragma once
// The free board camera and the focus camera.
//
// CameraBoard, late in every frame: pans its container on the ground (one-finger drag), turns it
// about the vertical axis (rotation), tilts its tilter (two-finger drag) and zooms its virtual camera
// (pinch), each value approaching its target; the bounding sphere keeps the panning near the board.
// Nothing moves while a loading curtain or an overlapping UI panel is up. Match takes over another
// camera's pose.
//
// CameraFocus turns towards its target during a move and hands back to the free camera on the next
// touch (once the focus has ended).

#include <memory>

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "src/board/cameras/CameraMath.h"
#include "src/board/gestures/Gestures.h"
#include "src/ui/contexts/GameContext.h"

namespace DV::Cameras {

class CameraBoard : public Engine::Component {
public:
    std::shared_ptr<CameraConfig> cameraConfig;
    CamBoardSettings settings;
    Engine::Transform* container = nullptr;
    Engine::Transform* tilter = nullptr;
    Engine::Transform* virtCam = nullptr;
    Engine::VirtualCamera* _vcam = nullptr;
    Gestures::Gestures gestures;
    glm::vec3 targPanningPosition{0.0f}, currPanningPosition{0.0f};
    float targRotateAngle = 0.0f, currRotateAngle = 0.0f;
    float targTiltLerpT = 0.0f, currTiltLerpT = 0.0f;
    float targZoomLerpT = 0.5f, currZoomLerpT = 0.5f;
    glm::vec3 newTilt{0.0f};
    bool firstExec = true;

    void Setup(std::shared_ptr<CameraConfig> config);
    void Match(const Engine::Transform* match, float fov);
    void Handle_GameContextChange(GameContext context);
    // One late-frame step with the frame time (the late update calls it).
    void Step(float dt);
    // Due while a value is still approaching its target.
    std::optional<double> UpdateDueIn() const override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Panning(float dt, glm::vec3 drag);
    void Rotation(float dt, float circle);
    void Tilt(float dt, float twoFinger);
    void Zoom(float dt, float pinch);
    Engine::EventToken m_ContextListener = 0;
};

class CameraFocus : public Engine::Component {
public:
    std::shared_ptr<CameraConfig> config;
    Gestures::Gestures gestures;
    Engine::Ref<Engine::Transform> focusTarget;
    int speed_cam = 4;
    bool _focusIsActive = false;

    void FocusAt(const Engine::Transform* from, Engine::Transform* to);
    bool IsTargetInFrontOfPoint(glm::vec3 point) const;
    glm::vec3 GetGroundPointOfView() const;
    void Step(float dt);
    // Due while it is still turning towards its target.
    std::optional<double> UpdateDueIn() const override;

protected:
    void LateUpdate() override;

private:
    static Engine::Routine WaitFocusEnd(CameraFocus* self);
    Engine::RoutineHandle m_HandBack;
    bool m_Turning = false;
};

}  // namespace DV::Cameras
