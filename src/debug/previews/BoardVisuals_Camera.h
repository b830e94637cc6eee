#pragma once
// The free board camera of the preview scenes, driven by touch gestures late in each frame: the drag
// pans within the bounding sphere, the circle turns, the two-finger drag tilts (all three glide), the
// pinch zooms the virtual camera's field of view at once. Match puts it where another camera looks.

#include <functional>

#include <glm/glm.hpp>

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/json/JsonRules.h"
#include "src/board/cameras/CameraMath.h"
#include "src/board/gestures/Gestures.h"

namespace DV::DevDebug {

// One frame's gestures.
struct FreeCameraInput {
    glm::vec3 dragOnGround{0.0f};
    float circle = 0;
    glm::vec3 twoFingerDrag{0.0f};
    float pinch = 0;
};

class BoardVisuals_Camera : public Engine::Component {
public:
    // --- Authored ---
    Cameras::CameraConfig cameraConfig;
    Engine::Ref<Engine::Transform> container, tilter, virtCam;
    Engine::Ref<Engine::VirtualCamera> _vcam;
    glm::vec3 newTilt{0.0f};

    Cameras::CamBoardSettings settings;
    glm::vec3 targPanningPosition{0.0f}, currPanningPosition{0.0f};
    float targRotateAngle = 0, currRotateAngle = 0;
    float targZoomLerpT = 0;
    float targTiltLerpT = 0, currTiltLerpT = 0;
    bool firstExec = true;

    // Where the gestures come from (the board's gestures by default).
    void SetInput(std::function<FreeCameraInput()> input) { m_Input = std::move(input); }
    // One late frame with these gestures and delta time.
    void Step(const FreeCameraInput& input, float dt);
    void Match(const Engine::Transform& match, float fov);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Pan(glm::vec3 drag, float dt);
    void Rotate(float circle, float dt);
    void Tilt(float delta, float dt);
    void Zoom(float pinch);

    std::function<FreeCameraInput()> m_Input;
    Gestures::Gestures m_Gestures;
};
DV_RECORD(BoardVisuals_Camera, cameraConfig, container, tilter, virtCam, _vcam, newTilt)

}  // namespace DV::DevDebug
