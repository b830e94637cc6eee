/*
 * Keeps world objects aligned with the main camera, which both components look up once in Awake.
 * The billboard turns a step per late update until it matches its target rotation, while the
 * attached object is reparented once from Start and then moves with the camera's transform.
 */
#include "src/ui/particles/CameraFacing.h"

#include <glm/glm.hpp>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"

using namespace Engine;

// --- Billboard ---

void Billboard::Awake() { m_Camera = Camera::main(); }

std::optional<double> Billboard::UpdateDueIn() const {
    if (!m_Facing && m_Camera.Get()) return 0.0;
    return std::nullopt;
}

void Billboard::LateUpdate() {
    const Camera* camera = m_Camera.Get();
    if (!camera) return;
    Transform* transform = GetTransform();
    glm::vec3 d = camera->GetTransform()->GetPosition() - transform->GetPosition();
    const float length = glm::length(d);
    // A billboard sitting at the camera's position gets a zero direction instead of a division by
    // zero.
    d = length > 0.00001f ? d / length : glm::vec3(0.0f);
    const glm::vec3 look(d.x, 0.0f, d.z);
    const glm::quat target = Math::LookRotation(look, glm::vec3(0.0f, -1.0f, 0.0f)) * Math::Euler(glm::vec3(90.0f, 0.0f, 0.0f));
    // The dot product is compared by absolute value because a quaternion and its negative describe
    // the same rotation.
    const glm::quat current = transform->GetRotation();
    // Close enough: take the target exactly instead of creeping toward it.
    if (std::abs(glm::dot(current, target)) > 0.999999f) {
        transform->SetRotation(target);
        m_Facing = true;
        return;
    }
    m_Facing = false;
    // At a frame time of 0.02 s the step covers 0.1 of the remaining turn; from 0.2 s upwards the
    // cap makes it the whole turn, never past it.
    transform->SetRotation(Math::Slerp(current, target, std::min(1.0f, 5.0f * Time::DeltaTime())));
}

void Billboard::OnDisable() { GetTransform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)); }

// --- Attach in front of the camera ---

void AttachInFrontOfCam::Awake() { m_Camera = Camera::main(); }

void AttachInFrontOfCam::Start() { StartRoutine(Attach()); }

Routine AttachInFrontOfCam::Attach() {
    Camera* camera = m_Camera.Get();
    if (!camera) {
        Debug::LogError("AttachInFrontOfCam on \"" + GetName() + "\": no main camera");
        co_return;
    }
    Transform* transform = GetTransform();
    transform->SetParent(camera->GetTransform(), false);
    transform->SetLocalPosition(glm::vec3(0.0f));
    transform->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    m_AttachedTo = camera->GetTransform();
    co_await Wait::Frame();
}
