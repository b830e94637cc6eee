#pragma once
// World objects that follow the main camera: a billboard that turns toward it in the horizontal
// plane, and an object fixed in front of it.

#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"

// Late in every frame turns toward the camera (world down as its up, then a quarter turn about its
// x axis), easing at min(1, 5 x frame time); its local rotation goes back to zero when disabled.
class Billboard : public Engine::Component {
public:
    Engine::Ref<Engine::Camera> m_Camera;

    // Due while it is still turning towards the camera.
    std::optional<double> UpdateDueIn() const override;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    bool m_Facing = false;  // the last step reached the camera's direction
};
DV_RECORD(Billboard)

// When it starts, becomes a child of the main camera at its origin with no local rotation.
class AttachInFrontOfCam : public Engine::Component {
public:
    Engine::Ref<Engine::Camera> m_Camera;
    Engine::Ref<Engine::Transform> m_AttachedTo;

protected:
    void Awake() override;
    void Start() override;

private:
    Engine::Routine Attach();
};
DV_RECORD(AttachInFrontOfCam)
