#pragma once
// The gameplay scene's camera hub: at most one of its virtual cameras is on; the brain blends the
// main camera to it over the blend time set before the switch. It also sets the outline effect,
// shakes the live virtual camera and hides layers from the main camera while full-screen windows
// (or the pub's reward) are up.

#include <memory>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Layers.h"
#include "src/board/cameras/BoardCameras.h"
#include "src/board/gestures/CameraShake.h"
#include "src/core/foundation/SingletonAsComponent.h"

namespace DV::Cameras {

enum class CamType : int {
    Board = 0,
    Focus = 1,
    Casino = 2,
    MobHit = 3,
    BattleAction = 4,
    BattleFormation = 5,
    FTUE_FocusHousing = 6,
    FTUE_FocusAllBoard = 7,
    Guardians = 8,
};
DV_ENUM(CamType, Board, Focus, Casino, MobHit, BattleAction, BattleFormation, FTUE_FocusHousing, FTUE_FocusAllBoard,
        Guardians)

class CameraController : public SingletonAsComponent<CameraController> {
public:
    bool initialized = false;
    Engine::LayerMask originalLayerMask = Engine::LayerMask::Everything();
    CameraBoard* cameraBoard = nullptr;
    CameraFocus* cameraFocus = nullptr;
    std::vector<Engine::GameObject*> cameraFTUE_Housings;
    Engine::GameObject* cameraFTUE_FocusAllBoard = nullptr;
    Engine::CameraBrain* cineBrain = nullptr;
    Engine::GameObject* vCamBattleFormation = nullptr;
    Engine::GameObject* vCamBattleExecution = nullptr;
    Engine::GameObject* vCamBsnsGuardians = nullptr;
    Engine::Camera* m_CameraMain = nullptr;
    Engine::CameraOutline* m_OutlinerMain = nullptr;
    float defaultBlendTime = 0.5f;
    float noBlendTime = 0.0f;
    Gestures::CameraShakeController m_ShakeController;
    CamType focusOrBoardUsed = CamType::Board;

    bool camInTransition() const { return cineBrain && cineBrain->IsBlending(); }
    void CustomAwake();
    void CustomStart();
    void Clean();

    void EnableCamBoard(const Engine::Transform* match);
    void EnableCamFocus(Engine::Transform* target);
    void setFocusActive(bool active) {
        if (cameraFocus) cameraFocus->_focusIsActive = active;
    }
    void EnableCamGuardians();
    void EnableCamBattleAction();
    void EnableCamBattleFormation();
    void EnableCamFTUE(CamType type, int housingIndex);
    void EnableCamera(CamType type);
    void EnableCamera_FTUE(CamType type, int index);
    void SetCameraBlend(float blendTime);
    void SetCameraOutliner(bool on);
    static void SetActiveGO(Engine::GameObject* object, bool active);
    void EnableCamDrag(bool enabled) {
        if (cameraBoard) cameraBoard->SetEnabled(enabled);
    }
    bool CamDragEnabled() const { return cameraBoard && cameraBoard->IsEnabled(); }
    void Shake(const Gestures::ShakeData& data);
    void LayerMaskOnlyUI();
    void LayerMaskDisableOverUI();
    void LayerMaskRestore();
    Engine::Camera* GetCamera() const { return m_CameraMain; }

private:
    bool IsOn(const Engine::Component* camera) const;
    Engine::EventToken m_WindowOpen = 0, m_WindowClose = 0;
};

}  // namespace DV::Cameras
