/*
 * Turns short pointer taps into either a report of the tapped box or the closing of the last world
 * pop-up. While taps are allowed, Update times the press and hands a quick release to
 * CheckHitTile, which casts a ray and looks the struck object up among the boxes added through
 * AddComp. The permission follows the game context through an event listened to from Awake until
 * OnDestroy.
 */
#include "src/board/tapinfo/TileInfoController.h"

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/routines/Routine.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/ui/canvas/BoardCameraHub.h"
#include "src/ui/contexts/TransitionController.h"

namespace DV::ViewController {

void TileInfoController::Awake() {
    SingletonAsComponent::Awake();
    m_LayerInfo = Engine::LayerMask::GetMask({"TileInfo"});
    const bool transitions = TransitionController::IsAlive();
    // The event only reports later changes, so the starting value comes from the current context;
    // without a transition controller taps start out allowed.
    canClickOnTile = !transitions || TransitionController::Instance()->CurrentGameContext() == GameContext::board;
    if (transitions) {
        m_ContextToken = TransitionController::Instance()->OnChangeGameContext.Add(this, [this](GameContext context) { HandleCanClick(context); });
    }
}

void TileInfoController::OnDestroy() {
    if (m_ContextToken && TransitionController::IsAlive()) TransitionController::Instance()->OnChangeGameContext.Remove(m_ContextToken);
    SingletonAsComponent::OnDestroy();
}

void TileInfoController::AddComp(TileInfoComp* comp) {
    std::erase_if(m_TileInfoComps, [](const Engine::Ref<TileInfoComp>& known) { return !known; });
    if (comp) m_TileInfoComps.emplace_back(comp);
}

TileInfoComp* TileInfoController::GetTileInfo(int objectId) const {
    for (const auto& comp : m_TileInfoComps) {
        if (comp && comp->GetGameObject()->GetInstanceID() == objectId) return comp.Get();
    }
    return nullptr;
}

void TileInfoController::Update() {
    if (!canClickOnTile) return;
    const double now = Engine::Scheduler::Main().ScaledTime();
    if (!pressing && Engine::Input::PrimaryPressedThisFrame()) {
        pressing = true;
        m_BeginClick = now;
    }
    if (Engine::Input::PrimaryReleasedThisFrame()) {
        pressing = false;
        // With the default threshold of 0.3, a press at 10.0 released at 10.2 is a tap, while a
        // release at 10.5 does nothing.
        if (now - m_BeginClick < m_Threshold) CheckHitTile();
    }
}

bool TileInfoController::IsPointerOverUIObject() const {
    return !Engine::PointerOverUI::EventSystemExists() || Engine::PointerOverUI::IsOverUI(Engine::Input::PrimaryPosition());
}

void TileInfoController::CheckHitTile() {
    Engine::Camera* camera = BoardCameraHub::MainCamera();
    if (!camera) return;
    const Engine::Ray ray = camera->ScreenPointToRay(Engine::Input::PrimaryPosition());
    const bool overUI = IsPointerOverUIObject();
    Engine::RaycastHit hit;
    if (Engine::Physics::Raycast(ray, hit, Engine::Physics::Infinity, m_LayerInfo)) {
        // A hit on the layer ends the method either way: a box under UI, or a collider GetTileInfo
        // does not know, neither reports nor closes the pop-up.
        if (overUI || !hit.collider) return;
        if (TileInfoComp* comp = GetTileInfo(hit.collider->GetGameObject()->GetInstanceID())) OnColliderHit.Invoke(comp);
        return;
    }
    if (!overUI) BoardPopUpsController::Instance()->CloseLastPop();
}

void TileInfoController::Clean() {
    for (auto& comp : m_TileInfoComps) {
        if (comp) Engine::Object::Destroy(comp->GetGameObject());
    }
    m_TileInfoComps.clear();
}

}  // namespace DV::ViewController
