/*
 * Switches the gameplay scene between its virtual cameras. The EnableCam methods share one path:
 * write the blend time into the brain, turn the camera objects on or off by type, then set the
 * outline. The focus and board cameras also hand poses to each other, and focusOrBoardUsed
 * remembers which of the two was asked for last. The main camera's layer mask is separate from
 * this: the window events hooked up in CustomAwake and dropped in Clean drive it.
 */
#include "src/board/cameras/CameraController.h"

#include "platform/core/Debug.h"
#include "src/core/model/Enums.h"
#include "src/ui/popups/WindowController.h"

namespace DV::Cameras {

namespace {
std::string Name(CamType type) { return Model::EnumName(type); }
std::string Bool(bool value) { return value ? "True" : "False"; }
// A name without a layer gives a negative index and leaves the mask unchanged.
Engine::LayerMask WithoutLayer(Engine::LayerMask mask, const char* name) {
    const int layer = Engine::Layers::NameToLayer(name);
    return layer >= 0 ? mask.Without(layer) : mask;
}
}  // namespace

void CameraController::CustomAwake() {
    auto* windows = WindowController::Instance();
    // Drops the subscriptions of an earlier awake first, so that running this twice does not leave
    // two handlers on each window event.
    if (m_WindowOpen) windows->OnOpen.Remove(m_WindowOpen);
    if (m_WindowClose) windows->OnClose.Remove(m_WindowClose);
    m_WindowOpen = windows->OnOpen.Add(this, [this] { LayerMaskOnlyUI(); });
    m_WindowClose = windows->OnClose.Add(this, [this] { LayerMaskRestore(); });
    if (m_CameraMain) originalLayerMask = m_CameraMain->cullingMask;
}

void CameraController::CustomStart() {
    // On the first start this runs while initialized is still false, so EnableCamBoard cannot
    // return early and takes over no pose.
    EnableCamBoard(nullptr);
    initialized = true;
}

void CameraController::Clean() {
    if (WindowController::IsAlive()) {
        WindowController::Instance()->OnOpen.Remove(m_WindowOpen);
        WindowController::Instance()->OnClose.Remove(m_WindowClose);
    }
    m_WindowOpen = m_WindowClose = 0;
}

bool CameraController::IsOn(const Engine::Component* camera) const {
    return camera && camera->GetGameObject()->ActiveSelf();
}

void CameraController::EnableCamBoard(const Engine::Transform* match) {
    Engine::Debug::LogVerbose("##### Enable Cam Board A");
    if (IsOn(cameraBoard) && initialized) return;
    SetCameraBlend(defaultBlendTime);
    EnableCamera(CamType::Board);
    SetCameraOutliner(false);
    // The guardians, battle and FTUE switches leave focusOrBoardUsed alone: after Focus,
    // BattleAction, Board it still says Focus here, and the board camera takes over the focus
    // camera's pose unless the caller gives another.
    if (initialized && focusOrBoardUsed == CamType::Focus && cameraBoard) {
        const Engine::Transform* pose = match ? match : (cameraFocus ? cameraFocus->GetTransform() : nullptr);
        const float fov = cineBrain ? cineBrain->CurrentFieldOfView() : (m_CameraMain ? m_CameraMain->fieldOfView : 60.0f);
        cameraBoard->Match(pose, fov);
    }
    focusOrBoardUsed = CamType::Board;
}

void CameraController::EnableCamFocus(Engine::Transform* target) {
    if (IsOn(cameraFocus) && !initialized) return;
    if (cameraFocus) {
        // A focus camera that is already on continues from its own pose; otherwise the free
        // camera's virtual camera gives the starting pose.
        const Engine::Transform* pose = IsOn(cameraFocus) ? cameraFocus->GetTransform()
                                        : (cameraBoard && cameraBoard->virtCam ? cameraBoard->virtCam : nullptr);
        cameraFocus->FocusAt(pose, target);
    }
    SetCameraBlend(defaultBlendTime);
    EnableCamera(CamType::Focus);
    SetCameraOutliner(false);
    focusOrBoardUsed = CamType::Focus;
}

void CameraController::EnableCamGuardians() {
    // With noBlendTime at its default of 0 the switch is a cut.
    SetCameraBlend(noBlendTime);
    EnableCamera(CamType::Guardians);
    SetCameraOutliner(true);
}

void CameraController::EnableCamBattleAction() {
    SetCameraBlend(defaultBlendTime);
    EnableCamera(CamType::BattleAction);
    SetCameraOutliner(false);
}

void CameraController::EnableCamBattleFormation() {
    SetCameraBlend(noBlendTime);
    EnableCamera(CamType::BattleFormation);
    SetCameraOutliner(true);
}

void CameraController::EnableCamFTUE(CamType type, int housingIndex) {
    SetCameraBlend(defaultBlendTime);
    // EnableCamera handles no FTUE type, so this call turns its five cameras off;
    // EnableCamera_FTUE then turns on the wanted one.
    EnableCamera(type);
    EnableCamera_FTUE(type, housingIndex);
    SetCameraOutliner(false);
}

void CameraController::EnableCamera(CamType type) {
    Engine::Debug::LogVerbose("CAM: EnableCamera -> camType: [" + Name(type) + "]");
    SetActiveGO(cameraBoard ? cameraBoard->GetGameObject() : nullptr, type == CamType::Board);
    SetActiveGO(cameraFocus ? cameraFocus->GetGameObject() : nullptr, type == CamType::Focus);
    SetActiveGO(vCamBattleExecution, type == CamType::BattleAction);
    SetActiveGO(vCamBattleFormation, type == CamType::BattleFormation);
    SetActiveGO(vCamBsnsGuardians, type == CamType::Guardians);
}

// For FTUE_FocusHousing with index 2 only the third housing camera ends up on; an index outside
// the list leaves them all off.
void CameraController::EnableCamera_FTUE(CamType type, int index) {
    Engine::Debug::LogVerbose("CAM: EnableCamera_FTUE -> camType: [" + Name(type) + "], houseIndex: [" + std::to_string(index) + "]");
    SetActiveGO(cameraFTUE_FocusAllBoard, type == CamType::FTUE_FocusAllBoard);
    for (size_t i = 0; i < cameraFTUE_Housings.size(); ++i)
        SetActiveGO(cameraFTUE_Housings[i], type == CamType::FTUE_FocusHousing && static_cast<int>(i) == index);
}

void CameraController::SetCameraBlend(float blendTime) {
    Engine::Debug::LogVerbose("CAM: SetCameraBlend ->  blendTime: [" + std::to_string(blendTime) + "]");
    if (cineBrain) cineBrain->defaultBlendTime = blendTime;
}

void CameraController::SetCameraOutliner(bool on) {
    Engine::Debug::LogVerbose("CAM: SetCameraOutliner -> outliner: [" + Bool(on) + "]");
    if (m_OutlinerMain) m_OutlinerMain->SetEnabled(on);
}

// Missing cameras are skipped, so callers need no null checks, and SetActive is called just on a
// change.
void CameraController::SetActiveGO(Engine::GameObject* object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}

void CameraController::Shake(const Gestures::ShakeData& data) {
    Engine::VirtualCamera* live = cineBrain ? cineBrain->ActiveVirtualCamera() : Engine::VirtualCamera::Live();
    if (!live) return;
    if (Engine::CameraNoise* noise = live->GetNoise()) m_ShakeController.Shake(data, noise);
}

void CameraController::LayerMaskOnlyUI() {
    // Built from Everything and not from the current mask, so repeated calls give the same result.
    if (m_CameraMain) m_CameraMain->cullingMask = WithoutLayer(WithoutLayer(Engine::LayerMask::Everything(), "Default"), "OverUI");
}

void CameraController::LayerMaskDisableOverUI() {
    if (m_CameraMain) m_CameraMain->cullingMask = WithoutLayer(Engine::LayerMask::Everything(), "OverUI");
}

void CameraController::LayerMaskRestore() {
    // One call undoes either reduction, however often it was applied.
    if (m_CameraMain) m_CameraMain->cullingMask = originalLayerMask;
}

}  // namespace DV::Cameras
