#pragma once
// Raw touches (or, with no touch down, the mouse) turned into the inputs the board cameras read once
// per frame: a one-finger drag measured on the ground plane, a pinch (the wheel), a two-finger drag
// (the middle button), a rotation (the right button) and whether an interaction has just begun.
// One static switch turns them all off (the tutorial). A screen reporting no dpi uses the setting
// "board.gestures.fallbackDpi" (96 unless set).

#include <glm/glm.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Object.h"
#include "platform/physics/Geometry.h"

namespace DV::Gestures {

class Gestures {
public:
    static constexpr const char* kFallbackDpiSetting = "board.gestures.fallbackDpi";
    static bool gesturesEnabled;
    static void EnableGestures() { gesturesEnabled = true; }
    static void DisableGestures() { gesturesEnabled = false; }
    static float Dpi();

    glm::vec3 DragOnGround();
    float Pinch();
    glm::vec3 TwoFingerDrag();
    float Circle();
    bool InteractionBegin() const;
    Engine::Camera* MainCamera();

    glm::vec3 DragOnGround_Mobile();
    glm::vec3 DragOnGround_Editor();
    float Pinch_Mobile();
    float Pinch_Editor() const;
    glm::vec3 TwoFingerDrag_Mobile();
    glm::vec3 TwoFingerDrag_Editor();
    float Circle_Mobile();
    float Circle_Editor();
    static bool InteractionBegin_Touch();
    static bool InteractionBegin_Editor();

    glm::vec3 lastGroundPoint{0.0f}, currGroundPoint{0.0f}, groundDragAxis{0.0f};
    float lastFingerDist = 0.0f, currFingerDist = 0.0f, deltFingerDist = 0.0f;
    glm::vec3 lastPointerPos{0.0f}, currPointerPos{0.0f}, deltPointerPos{0.0f};
    glm::vec3 lastMousePos{0.0f}, currMousePos{0.0f}, deltMousePos{0.0f};
    glm::vec3 lastFingerVect{0.0f}, currFingerVect{0.0f};
    float angle = 0.0f;
    Engine::Ray auxCamRay;

private:
    static bool TouchPath();
    // Ground drag at a screen point; zero the first time or when the ray misses the ground.
    glm::vec3 GroundDrag(glm::vec2 screenPoint, bool restart);
    Engine::Camera* AuxCamera();
    Engine::Ref<Engine::Camera> m_MainCamera;
    Engine::Ref<Engine::Camera> m_AuxCam;
};

}  // namespace DV::Gestures
