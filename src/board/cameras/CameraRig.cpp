/*
 * Builds the camera objects in code from one configuration and fills in the hub's pointers last,
 * when the objects behind them are set up.
 */
#include "src/board/cameras/CameraRig.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

namespace DV::Cameras {

BoardCameraRig MakeBoardCameraRig() {
    auto* hub = CameraController::Instance();
    // All three pointers must be set for the hub's rig to be reused; with one missing, a whole new
    // rig is made.
    if (hub->cameraBoard && hub->cameraFocus && hub->m_CameraMain) return {hub->m_CameraMain, hub->cameraBoard, hub->cameraFocus};
    std::string error;
    auto config = Engine::Catalogue::Data<CameraConfig>(kCameraConfigAsset, &error);
    if (!config) {
        Engine::Debug::LogError("The board cameras' configuration is missing: " + error);
        // The defaults in CameraConfig stand in, so the scene still gets its cameras.
        config = std::make_shared<CameraConfig>();
    }
    Engine::GameObject* mainObject = Engine::GameObject::Create("Main Camera");
    mainObject->SetTag("MainCamera");
    auto* camera = mainObject->AddComponent<Engine::Camera>();
    camera->clearFlags = Engine::CameraClearFlags::SolidColor;
    auto* brain = mainObject->AddComponent<Engine::CameraBrain>();
    brain->defaultBlendTime = config->defaultBlendTime;
    auto* outline = mainObject->AddComponent<Engine::CameraOutline>();
    outline->SetEnabled(false);

    Engine::GameObject* containerObject = Engine::GameObject::Create("CamBoard");
    Engine::GameObject* tilterObject = Engine::GameObject::Create("Tilter", containerObject->GetTransform());
    // With the default limits of 35 and 65 degrees this is 35 + 30 x 0.7 = 56.
    tilterObject->GetTransform()->SetLocalEulerAngles({config->camBoardSettings.TiltAngle(0.7f), 0.0f, 0.0f});
    Engine::GameObject* vcamObject = Engine::GameObject::Create("VCamBoard", tilterObject->GetTransform());
    // Behind the tilter on its local z axis, so turning the tilter swings the camera round it at a
    // constant distance.
    vcamObject->GetTransform()->SetLocalPosition({0.0f, 0.0f, -config->cameraDistance});
    auto* vcam = vcamObject->AddComponent<Engine::VirtualCamera>();
    vcam->lens.fieldOfView = config->camBoardSettings.GetZoomFov(0.0f);
    auto* noise = vcamObject->AddComponent<Engine::CameraNoise>();
    // Zero gain keeps the picture still, but the component has to exist: CameraController::Shake
    // skips a virtual camera without noise.
    noise->amplitudeGain = 0.0f;
    auto* board = containerObject->AddComponent<CameraBoard>();
    board->container = containerObject->GetTransform();
    board->tilter = tilterObject->GetTransform();
    board->virtCam = vcamObject->GetTransform();
    board->_vcam = vcam;
    board->Setup(config);
    // Target and current are equal, so no zoom movement is pending at the start. It also agrees
    // with the lens set above: the default curve gives 1 at 0, hence 20 + 1 x 20 = 40 degrees.
    board->targZoomLerpT = board->currZoomLerpT = 0.0f;  // the whole board in view

    Engine::GameObject* focusObject = Engine::GameObject::Create("VCamFocus");
    focusObject->AddComponent<Engine::VirtualCamera>()->lens = vcam->lens;
    focusObject->AddComponent<Engine::CameraNoise>()->amplitudeGain = 0.0f;
    auto* focus = focusObject->AddComponent<CameraFocus>();
    focus->config = config;
    focus->speed_cam = config->speed_cam;
    // The free camera is the one that starts on; EnableCamera turns this object on when the focus
    // is wanted.
    focusObject->SetActive(false);

    hub->cameraBoard = board;
    hub->cameraFocus = focus;
    hub->cineBrain = brain;
    hub->m_CameraMain = camera;
    hub->m_OutlinerMain = outline;
    hub->defaultBlendTime = config->defaultBlendTime;
    hub->noBlendTime = config->noBlendTime;
    // CustomAwake can save the mask only if the main camera exists by then. Saving it here gives
    // LayerMaskRestore the new camera's own mask.
    hub->originalLayerMask = camera->cullingMask;
    return {camera, board, focus};
}

}  // namespace DV::Cameras
