/*
 * Ties an element to a world point, given either as a transform to follow or as a fixed position,
 * and places it at the matching screen point. Setting a target registers the element with
 * WorldUIController, whose late update then calls CastOverTarget while the element is active.
 * lastCachedTarget is the shared state: it is refreshed from a live target, and it stands in when
 * there is none. The wasAdded and wasRemoved flags are written by the controller and guard
 * registration here.
 */
#include "src/ui/canvas/WorldUIComp.h"

#include <algorithm>

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"
#include "platform/ui/RectTransform.h"
#include "src/ui/canvas/BoardCameraHub.h"
#include "src/ui/canvas/WorldUIController.h"

using namespace Engine;

void WorldUIComp::OnEnable() {
    // Only an element with a transform target registers here; one with a fixed point registers
    // through SetWorldTarget.
    if (worldTarget && !wasAdded) Register();
}

void WorldUIComp::OnDisable() {
    // The IsAlive check comes first so that teardown does not ask for a controller that is already
    // gone.
    if (wasAdded && WorldUIController::IsAlive()) WorldUIController::Instance()->RemoveWorldUIComp(this);
}

void WorldUIComp::OnDestroy() {
    // After OnDisable has removed the element, wasRemoved is set and this does nothing.
    if (!wasRemoved && WorldUIController::IsAlive()) WorldUIController::Instance()->RemoveWorldUIComp(this);
}

void WorldUIComp::Register() { WorldUIController::Instance()->AddWorldUIComp(this); }

void WorldUIComp::SetWorldTarget(Transform* target) {
    worldTarget = target;
    // A null target keeps the previous cached point, which the element then stays over.
    if (target) lastCachedTarget = target->GetPosition();
    wasMoved = false;
    if (!wasAdded) Register();
}

void WorldUIComp::SetWorldTarget(glm::vec3 position) {
    // Dropping the transform matters: CastOverTarget would otherwise overwrite the fixed position
    // with the transform's on the next frame.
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
    const glm::vec3 point = camera->WorldToScreenPoint(lastCachedTarget);
    GetTransform()->SetPosition(keepInsideScreen ? InsideScreen(point) : point);
    wasMoved = true;
}

glm::vec3 WorldUIComp::InsideScreen(glm::vec3 point) const {
    const RectTransform* rect = GetGameObject()->GetComponent<RectTransform>();
    if (!rect) return point;
    // The rectangle around the pivot, in screen units (the parents' scale, not the element's own,
    // which its show and bump clips animate).
    const Rect local = rect->GetRect();
    const Transform* parent = GetTransform()->GetParent();
    const glm::vec3 scale = parent ? parent->GetLossyScale() : glm::vec3(1.0f);
    // With edges at -100 and 100 around the pivot and a screen 1000 wide, the pivot may lie from
    // 100 to 900, so 950 becomes 900. Edges at -600 and 600 give 600 and 400, a reversed range
    // that std::clamp must not receive; the midpoint 500 is used.
    auto clampAxis = [](float at, float low, float high, float size) {
        const float lowest = -low, highest = size - high;
        if (lowest > highest) return (lowest + highest) * 0.5f;  // wider than the screen: centred
        return std::clamp(at, lowest, highest);
    };
    point.x = clampAxis(point.x, local.xMin() * scale.x, local.xMax() * scale.x, static_cast<float>(Screen::Width()));
    point.y = clampAxis(point.y, local.yMin() * scale.y, local.yMax() * scale.y, static_cast<float>(Screen::Height()));
    return point;
}

bool WorldUIComp::buttonIsDisplayed() const {
    return WorldUIController::IsAlive() && WorldUIController::Instance()->ShowBtns;
}

void WorldUIComp::TravelUp() { StartRoutine(TravelUpRoutine()); }

Routine WorldUIComp::TravelUpRoutine() {
    // Start and end are fixed once, because each SetWorldTarget below overwrites lastCachedTarget.
    const glm::vec3 from = lastCachedTarget;
    const glm::vec3 to = from + glm::vec3(0.0f, TravelHeight, 0.0f);
    float eta = 0.0f;
    while (eta < 1.0f) {
        SetWorldTarget(from + (to - from) * std::clamp(eta, 0.0f, 1.0f));
        // At 0.8 of the way per second the climb of 2 units lasts about 1.25 seconds, whatever the
        // frame rate.
        eta += TravelRate * Time::DeltaTime();
        co_await Wait::Frame();
    }
}
