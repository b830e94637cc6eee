/*
 * Reads touches or the mouse and returns the change since the previous call. Each public gesture
 * checks the shared switch, then picks the touch or mouse variant by whether a finger is down. The
 * variants that remember a position first move the current value into the last one, so a second
 * call in the same frame would find no movement. A new press or second finger sets both values
 * equal, which keeps an old position from showing up as a jump.
 */
#include "src/board/gestures/Gestures.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/prefs/Settings.h"
#include "src/board/gestures/GestureMath.h"

namespace DV::Gestures {

using Engine::Input;
using Engine::TouchPhase;

bool Gestures::gesturesEnabled = true;

float Gestures::Dpi() {
    // Declared on first use, so the setting can be read even if nothing else has declared it.
    if (!Engine::Settings::IsDeclared(kFallbackDpiSetting))
        Engine::Settings::Declare(kFallbackDpiSetting, Engine::SettingType::Float, "96");
    return EffectiveDpi(Engine::Screen::Dpi(), static_cast<float>(Engine::Settings::GetFloat(kFallbackDpiSetting)));
}

bool Gestures::TouchPath() { return Input::touchCount() > 0; }

Engine::Camera* Gestures::MainCamera() {
    // Looked up again when the remembered camera is missing or has been destroyed.
    if (!m_MainCamera) m_MainCamera = Engine::Camera::main();
    return m_MainCamera.Get();
}

Engine::Camera* Gestures::AuxCamera() {
    if (!m_AuxCam) {
        Engine::GameObject* object = Engine::GameObject::Create("rayCam");
        auto* camera = object->AddComponent<Engine::Camera>();
        // This camera is only used to compute rays, so it is disabled and does not draw.
        camera->SetEnabled(false);
        m_AuxCam = camera;
    }
    return m_AuxCam.Get();
}

glm::vec3 Gestures::GroundDrag(glm::vec2 screenPoint, bool restart) {
    Engine::Camera* main = MainCamera();
    Engine::Camera* aux = AuxCamera();
    if (!main || !aux) return glm::vec3(0.0f);
    // a camera at the main camera's height and pitch, without its yaw
    const glm::vec3 euler = main->GetTransform()->GetEulerAngles();
    aux->GetTransform()->SetEulerAngles({euler.x, 0.0f, 0.0f});
    // Only the height is copied. With x and z held at 0, sliding the main camera over the board
    // does not shift the measured points, so a drag that moves the camera does not feed back into
    // itself. As yaw is left out too, the drag is relative to the view and not in world axes.
    aux->GetTransform()->SetPosition({0.0f, main->GetTransform()->GetPosition().y, 0.0f});
    aux->fieldOfView = main->fieldOfView;
    auxCamRay = aux->ScreenPointToRay(screenPoint);
    const std::optional<glm::vec3> hit = GroundPoint(auxCamRay);
    // A miss leaves the stored points alone, so the next hit is measured from the last point that
    // did reach the ground.
    if (!hit) return glm::vec3(0.0f);
    lastGroundPoint = currGroundPoint;
    currGroundPoint = *hit;
    // Last minus current points against the finger: moving the ground point from x = 1 to x = 3
    // gives -2. Added to a camera position, this keeps the ground under the finger. On a restart
    // the new point is still stored, and only the result is zero.
    groundDragAxis = restart ? glm::vec3(0.0f) : lastGroundPoint - currGroundPoint;
    return groundDragAxis;
}

glm::vec3 Gestures::DragOnGround() {
    if (!gesturesEnabled) return glm::vec3(0.0f);
    return TouchPath() ? DragOnGround_Mobile() : DragOnGround_Editor();
}

glm::vec3 Gestures::DragOnGround_Mobile() {
    const int count = Input::touchCount();
    if (count == 0) return glm::vec3(0.0f);
    const Engine::Touch first = Input::GetTouch(0);
    glm::vec2 point = first.position;
    // When the first finger lifts while another is down, this sum is simply the second finger's
    // position. The stored ground point moves over to the finger that stays, so the drag goes on
    // from there without a jump.
    if (count >= 2 && first.phase == TouchPhase::Ended) point += Input::GetTouch(1).position - first.position;
    const glm::vec3 drag = GroundDrag(point, first.phase == TouchPhase::Began);
    // With two or more fingers the ground point was still updated above, but no drag is reported;
    // a return to one finger then starts from a fresh point.
    return count == 1 ? drag : glm::vec3(0.0f);
}

glm::vec3 Gestures::DragOnGround_Editor() {
    const bool pressed = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    if (!pressed && !held) return glm::vec3(0.0f);
    const glm::vec3 drag = GroundDrag(Input::mousePosition(), pressed);
    return pressed ? glm::vec3(0.0f) : drag;
}

float Gestures::Pinch() {
    if (!gesturesEnabled) return 0.0f;
    return TouchPath() ? Pinch_Mobile() : Pinch_Editor();
}

float Gestures::Pinch_Mobile() {
    if (Input::touchCount() < 2) return 0.0f;
    const Engine::Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    lastFingerDist = currFingerDist;
    currFingerDist = glm::length(b.position - a.position);
    // Nothing is tracked with fewer than two fingers, so the stored distance is from an earlier
    // pinch. Making both equal gives 0 for the first frame.
    if (b.phase == TouchPhase::Began) lastFingerDist = currFingerDist;
    deltFingerDist = currFingerDist - lastFingerDist;
    return PinchAmount(lastFingerDist, currFingerDist, Dpi());
}

// One wheel step of 1 counts as 0.1; the dpi plays no part here.
float Gestures::Pinch_Editor() const { return Input::mouseScrollDelta().y * 0.1f; }

glm::vec3 Gestures::TwoFingerDrag() {
    if (!gesturesEnabled) return glm::vec3(0.0f);
    return TouchPath() ? TwoFingerDrag_Mobile() : TwoFingerDrag_Editor();
}

glm::vec3 Gestures::TwoFingerDrag_Mobile() {
    if (Input::touchCount() < 2) return glm::vec3(0.0f);
    const Engine::Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    lastPointerPos = currPointerPos;
    // The midpoint is tracked, so fingers moving apart evenly cause no drag.
    currPointerPos = glm::vec3((a.position + b.position) * 0.5f, 0.0f);
    if (b.phase == TouchPhase::Began) lastPointerPos = currPointerPos;
    // Pixels become inches: 80 pixels at 160 dpi give 0.5.
    deltPointerPos = (currPointerPos - lastPointerPos) / Dpi();
    return deltPointerPos;
}

glm::vec3 Gestures::TwoFingerDrag_Editor() {
    lastPointerPos = currPointerPos;
    // The mouse is followed on every call, even with no button down, but movement is returned only
    // while the middle button is held.
    currPointerPos = glm::vec3(Input::mousePosition(), 0.0f);
    if (Input::GetMouseButtonDown(1) || Input::GetMouseButtonDown(2)) lastPointerPos = currPointerPos;
    deltPointerPos = (currPointerPos - lastPointerPos) / Dpi();
    return Input::GetMouseButton(2) ? deltPointerPos : glm::vec3(0.0f);
}

float Gestures::Circle() {
    if (!gesturesEnabled) return 0.0f;
    return TouchPath() ? Circle_Mobile() : Circle_Editor();
}

float Gestures::Circle_Mobile() {
    if (Input::touchCount() < 2) return 0.0f;
    const Engine::Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    lastFingerVect = currFingerVect;
    currFingerVect = glm::vec3(b.position - a.position, 0.0f);
    // The direction between the fingers restarts with the second finger, so the first angle is 0
    // and does not depend on how the fingers land.
    if (b.phase == TouchPhase::Began) lastFingerVect = currFingerVect;
    angle = CircleAmount(glm::vec2(lastFingerVect), glm::vec2(currFingerVect));
    return angle;
}

float Gestures::Circle_Editor() {
    lastMousePos = currMousePos;
    currMousePos = glm::vec3(Input::mousePosition(), 0.0f);
    if (Input::GetMouseButtonDown(1)) lastMousePos = currMousePos;
    deltMousePos = currMousePos - lastMousePos;
    // Reached through Circle the touch count is 0, so the right button alone decides.
    if (!Input::GetMouseButton(1) && Input::touchCount() <= 1) return 0.0f;
    // Here the amount is the sideways mouse movement in pixels, not an angle as on the touch side.
    angle = deltMousePos.x;
    return angle;
}

bool Gestures::InteractionBegin() const {
    if (!gesturesEnabled) return false;
    return TouchPath() ? InteractionBegin_Touch() : InteractionBegin_Editor();
}

bool Gestures::InteractionBegin_Touch() {
    for (const Engine::Touch& touch : Input::touches())
        if (touch.phase == TouchPhase::Began) return true;
    return false;
}

bool Gestures::InteractionBegin_Editor() {
    return Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1) || Input::GetMouseButtonDown(2);
}

}  // namespace DV::Gestures
