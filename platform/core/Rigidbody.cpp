/*
 * Gathers forces and torques between frames and turns them into motion of the transform once per
 * Update. Force and Acceleration add to sums that wait for the frame time, while Impulse and
 * VelocityChange alter the velocities at once.
 */
#include "platform/core/Rigidbody.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Engine {

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    switch (mode) {
        // The sum holds accelerations, as the mass is divided out here: a force of 10 on mass 2
        // adds 5. A mass of 0 or less counts as 1.
        case ForceMode::Force: m_Force += force / (mass > 0.0f ? mass : 1.0f); break;
        case ForceMode::Acceleration: m_Force += force; break;
        case ForceMode::Impulse: velocity += force / (mass > 0.0f ? mass : 1.0f); break;
        case ForceMode::VelocityChange: velocity += force; break;
    }
    m_Sleeping = false;
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    switch (mode) {
        // Mass also takes the place of a moment of inertia, so shape plays no part.
        case ForceMode::Force: m_Torque += torque / (mass > 0.0f ? mass : 1.0f); break;
        case ForceMode::Acceleration: m_Torque += torque; break;
        case ForceMode::Impulse: angularVelocity += torque / (mass > 0.0f ? mass : 1.0f); break;
        case ForceMode::VelocityChange: angularVelocity += torque; break;
    }
    m_Sleeping = false;
}

std::optional<double> Rigidbody::UpdateDueIn() const {
    if (isKinematic || m_Sleeping) return std::nullopt;
    return 0.0;
}

void Rigidbody::Update() {
    const float dt = Time::DeltaTime();
    if (isKinematic || m_Sleeping || dt <= 0.0f) {
        // Dropped, so that pushes do not pile up and burst out later.
        m_Force = m_Torque = glm::vec3(0.0f);
        return;
    }
    // Semi-implicit Euler: accelerations first, then motion with the new velocities.
    velocity += (m_Force + (useGravity ? s_Gravity : glm::vec3(0.0f))) * dt;
    angularVelocity += m_Torque * dt;
    m_Force = m_Torque = glm::vec3(0.0f);
    Transform* transform = GetTransform();
    transform->SetPosition(transform->GetPosition() + velocity * dt);
    const float speed = glm::length(angularVelocity);
    // Without spin there is no axis to divide out.
    if (speed > 0.0f) {
        const glm::quat turn = glm::angleAxis(speed * dt, angularVelocity / speed);
        transform->SetRotation(turn * transform->GetRotation());
    }
}

}  // namespace Engine
