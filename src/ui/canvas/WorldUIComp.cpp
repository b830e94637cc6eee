#include "src/ui/canvas/WorldUIComp.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"
#include "src/ui/canvas/BoardCameraHub.h"
#include "src/ui/canvas/WorldUIController.h"

using namespace Engine;

void WorldUIComp::OnEnable() {
    if (worldTarget && !wasAdded) Register();
}

void WorldUIComp::OnDisable() {
    if (wasAdded && WorldUIController::IsAlive()) WorldUIController::Instance()->RemoveWorldUIComp(this);
}

void WorldUIComp::OnDestroy() {
    if (!wasRemoved && WorldUIController::IsAlive()) WorldUIController::Instance()->RemoveWorldUIComp(this);
}

void WorldUIComp::Register() { WorldUIController::Instance()->AddWorldUIComp(this); }

void WorldUIComp::SetWorldTarget(Transform* target) {
    worldTarget = target;
    if (target) lastCachedTarget = target->GetPosition();
    wasMoved = false;
    if (!wasAdded) Register();
}

void WorldUIComp::SetWorldTarget(glm::vec3 position) {
    worldTarget = nullptr;
    lastCachedTarget = position;
    wasMoved = false;
    if (!wasAdded) Register();
}

glm::vec3 WorldUIComp::WorldTargetPosition() const {
    if (const Transform* target = worldTarget.Get()) return target->GetPosition();
    return lastCachedTarget;
}

void WorldUIComp::CastOverTarget() {
    if (wasRemoved) return;
    if (const Transform* target = worldTarget.Get()) lastCachedTarget = target->GetPosition();
    if (!m_CachedCamera) m_CachedCamera = BoardCameraHub::MainCamera();
    const Camera* camera = m_CachedCamera.Get();
    if (!camera) return;
    GetTransform()->SetPosition(camera->WorldToScreenPoint(lastCachedTarget));
    wasMoved = true;
}

bool WorldUIComp::buttonIsDisplayed() const {
    return WorldUIController::IsAlive() && WorldUIController::Instance()->ShowBtns;
}

void WorldUIComp::TravelUp() { StartRoutine(TravelUpRoutine()); }

Routine WorldUIComp::TravelUpRoutine() {
    const glm::vec3 from = lastCachedTarget;
    const glm::vec3 to = from + glm::vec3(0.0f, TravelHeight, 0.0f);
    float eta = 0.0f;
    while (eta < 1.0f) {
        SetWorldTarget(from + (to - from) * std::clamp(eta, 0.0f, 1.0f));
        eta += TravelRate * Time::DeltaTime();
        co_await Wait::Frame();
    }
}
