/*
 * Holds the list of registered world-anchored elements and drives them once per frame. LateUpdate
 * records the camera position, drops dead entries, has each active element place itself, and
 * re-sorts the siblings when the camera has moved far enough. Adding and removing also set the
 * element's wasAdded and wasRemoved flags, which the element reads to decide whether to register
 * again.
 */
#include "src/ui/canvas/WorldUIController.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"

using namespace Engine;

void WorldUIController::Awake() {
    SingletonAsComponent::Awake();
    m_MainCamera = Camera::main();
}

void WorldUIController::AddWorldUIComp(WorldUIComp* element) {
    if (!element) return;
    if (!element->setCanvasDestination) {
        // The element is re-parented before its scale is reset, so the local scale of one is
        // relative to the new canvas.
        if (Transform* canvas = canvasBelowEverything.Get()) element->GetTransform()->SetParent(canvas, true);
        if (element->scaleAlwaysOne) element->GetTransform()->SetLocalScale(glm::vec3(1.0f));
    }
    // The list is not searched for duplicates; WorldUIComp checks wasAdded before it registers.
    worldUIs.emplace_back(element);
    if (const Transform* target = element->worldTarget.Get()) element->lastCachedTarget = target->GetPosition();
    element->wasAdded = true;
    element->wasRemoved = false;
}

void WorldUIController::RemoveWorldUIComp(WorldUIComp* element) {
    if (!element) return;
    // Entries whose element has been destroyed are swept out in the same pass.
    worldUIs.erase(std::remove_if(worldUIs.begin(), worldUIs.end(),
                                  [element](const Ref<WorldUIComp>& entry) {
                                      return !entry || entry.Get() == element;
                                  }),
                   worldUIs.end());
    element->wasAdded = false;
    element->wasRemoved = true;
}

void WorldUIController::LateUpdate() {
    // The transform is looked up when the cached one is empty; until a camera exists, no element
    // is placed or sorted.
    if (!m_CachedMainCameraTransform) {
        if (Camera* camera = m_MainCamera.Get()) m_CachedMainCameraTransform = camera->GetTransform();
    }
    const Transform* cameraTransform = m_CachedMainCameraTransform.Get();
    if (!cameraTransform) return;
    // Both positions start at the origin, so the first frame counts the camera's distance from
    // there as travel.
    lastCamPos = currCamPos;
    currCamPos = cameraTransform->GetPosition();

    // Elements destroyed without being removed are dropped.
    worldUIs.erase(std::remove_if(worldUIs.begin(), worldUIs.end(), [](const Ref<WorldUIComp>& e) { return !e; }),
                   worldUIs.end());
    for (size_t i = 0; i < worldUIs.size(); ++i) {
        WorldUIComp* element = worldUIs[i].Get();
        if (element && element->GetGameObject()->ActiveInHierarchy()) element->CastOverTarget();
    }
    const glm::vec3 moved = currCamPos - lastCamPos;
    // Travel is compared squared, which saves a square root: the limit of about 1e-10 stands for
    // roughly 0.00001 units.
    if (glm::dot(moved, moved) >= MovedEnough) Reorder(currCamPos);
}

// Ranks by squared distance, which sorts the same as distance. Squared distances of 9, 25 and 4
// get sibling indexes 1, 0 and 2. Equal distances keep their list order because the sort is
// stable, so such elements do not swap places. The raw pointers in m_Ranks are used only within
// this call.
void WorldUIController::Reorder(glm::vec3 cameraPosition) {
    m_Ranks.clear();
    for (auto& entry : worldUIs) {
        WorldUIComp* element = entry.Get();
        if (!element) continue;
        const glm::vec3 d = cameraPosition - element->WorldTargetPosition();
        m_Ranks.emplace_back(glm::dot(d, d), element);
    }
    // Farthest first: rank 0 draws first, nearer elements draw over it.
    std::stable_sort(m_Ranks.begin(), m_Ranks.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t rank = 0; rank < m_Ranks.size(); ++rank) {
        m_Ranks[rank].second->GetTransform()->SetSiblingIndex(static_cast<int>(rank));
    }
}
