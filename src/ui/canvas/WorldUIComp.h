#pragma once
// A UI element placed over a point of the 3D world (tile and building pop-ups, combatant bars,
// reward particles). The WorldUIController moves it to the screen point of its world point late in
// every frame. A destroyed target leaves the element at its last cached point.

#include <glm/vec3.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"

class WorldUIComp : public Engine::Component {
public:
    bool scaleAlwaysOne = false;
    bool setCanvasDestination = false;  // stays under its authored parent
    bool keepInsideScreen = false;      // its rectangle is moved back inside the screen where it would leave it
    Engine::Ref<Engine::Transform> worldTarget;
    bool wasMoved = false;
    bool wasAdded = false;
    bool wasRemoved = false;
    glm::vec3 lastCachedTarget{0.0f};
    Engine::Ref<Engine::Camera> m_CachedCamera;

    void SetWorldTarget(Engine::Transform* target);
    void SetWorldTarget(glm::vec3 position);
    void CastOverTarget();
    void TravelUp();
    bool buttonIsDisplayed() const;
    bool WasAdded() const { return wasAdded; }
    glm::vec3 WorldTargetPosition() const;

    static constexpr float TravelHeight = 2.0f;
    static constexpr float TravelRate = 0.8f;  // of the way per second

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class WorldUIController;
    void Register();
    // The screen point moved so that the element's rectangle (without its own scale) lies inside the screen.
    glm::vec3 InsideScreen(glm::vec3 point) const;
    Engine::Routine TravelUpRoutine();
};
DV_RECORD(WorldUIComp, scaleAlwaysOne, setCanvasDestination, keepInsideScreen, worldTarget)
