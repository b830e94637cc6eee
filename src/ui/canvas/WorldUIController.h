#pragma once
// Keeps the world-anchored UI elements over their world points: late in every frame each active
// element is moved to its point's screen position, and when the main camera has moved the elements
// are re-ordered so that nearer ones draw over farther ones.

#include <vector>

#include <glm/vec3.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Transform.h"
#include "platform/json/JsonRules.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/canvas/WorldUIComp.h"

class WorldUIController : public SingletonAsComponent<WorldUIController> {
public:
    Engine::Ref<Engine::Transform> canvasBelowEverything;
    glm::vec3 lastCamPos{0.0f};
    glm::vec3 currCamPos{0.0f};
    std::vector<Engine::Ref<WorldUIComp>> worldUIs;
    bool ShowBtns = true;
    Engine::Ref<Engine::Transform> m_CachedMainCameraTransform;

    // Squared camera travel below which the draw order is left alone.
    static constexpr float MovedEnough = 9.9999994e-11f;

    void AddWorldUIComp(WorldUIComp* element);
    void RemoveWorldUIComp(WorldUIComp* element);
    Engine::Camera* MainCamera() const { return m_MainCamera.Get(); }
    void SetMainCamera(Engine::Camera* camera) { m_MainCamera = camera; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Reorder(glm::vec3 cameraPosition);

    Engine::Ref<Engine::Camera> m_MainCamera;
    std::vector<std::pair<float, WorldUIComp*>> m_Ranks;  // reused every re-order
};
DV_RECORD(WorldUIController, canvasBelowEverything, ShowBtns)
