#pragma once
// A rigid body stand-in: velocity and angular velocity integrated each frame (in its Update, on
// scaled time) with optional gravity; a kinematic or sleeping body does not move by itself.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace Engine {

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

class Rigidbody : public Component {
public:
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};  // radians per second, world axes
    float mass = 1.0f;
    bool useGravity = true;
    bool isKinematic = false;

    static glm::vec3 Gravity() { return s_Gravity; }
    static void SetGravity(glm::vec3 gravity) { s_Gravity = gravity; }

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    void Sleep() { m_Sleeping = true; }
    void WakeUp() { m_Sleeping = false; }
    bool IsSleeping() const { return m_Sleeping; }

    // Due every frame while it moves.
    std::optional<double> UpdateDueIn() const override;

protected:
    void Update() override;

private:
    glm::vec3 m_Force{0.0f};
    glm::vec3 m_Torque{0.0f};
    bool m_Sleeping = false;
    static inline glm::vec3 s_Gravity{0.0f, -9.81f, 0.0f};
};

}  // namespace Engine
