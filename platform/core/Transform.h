#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy.
//
// Conventions: +Y is up, +Z is forward, +X is right. Rotations are unit quaternions; Euler angles
// are degrees applied Z, then X, then Y (roll, pitch, yaw) and read back normalised to [0, 360).
// World values are composed from the parents' local values (scale, then rotation, then position).
// Every game object has exactly one Transform, its first component; it cannot be removed.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

namespace Engine {

enum class Space { Self, World };

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);

    // World pose.
    glm::vec3 GetPosition() const;
    void SetPosition(glm::vec3 position);
    glm::quat GetRotation() const;
    void SetRotation(glm::quat rotation);
    glm::vec3 GetEulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);
    // World scale as far as it can be expressed without skew.
    glm::vec3 GetLossyScale() const;

    // Local pose (relative to the parent).
    glm::vec3 GetLocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(glm::vec3 position) { m_LocalPosition = position; }
    glm::quat GetLocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(glm::quat rotation);
    glm::vec3 GetLocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 GetLocalScale() const { return m_LocalScale; }
    void SetLocalScale(glm::vec3 scale) { m_LocalScale = scale; }

    // World axes of the object.
    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    // Turns the object so that Forward() points along `direction`.
    void SetForward(glm::vec3 direction);

    void Translate(glm::vec3 translation, Space relativeTo = Space::Self);
    void Rotate(glm::vec3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(glm::vec3 axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(glm::vec3 point, glm::vec3 axis, float degrees);
    void LookAt(glm::vec3 worldPosition, glm::vec3 worldUp = glm::vec3(0, 1, 0));
    void LookAt(const Transform& target, glm::vec3 worldUp = glm::vec3(0, 1, 0));

    // Local <-> world conversions: points (position, rotation, scale), directions (rotation only),
    // vectors (rotation and scale).
    glm::vec3 TransformPoint(glm::vec3 point) const;
    glm::vec3 InverseTransformPoint(glm::vec3 point) const;
    glm::vec3 TransformDirection(glm::vec3 direction) const;
    glm::vec3 InverseTransformDirection(glm::vec3 direction) const;
    glm::vec3 TransformVector(glm::vec3 vector) const;
    glm::vec3 InverseTransformVector(glm::vec3 vector) const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;

    // Hierarchy.
    Transform* GetParent() const { return m_Parent; }
    // worldPositionStays true keeps the world pose (local values recomputed); false keeps the local
    // values. A null parent moves the object to the top level of its scene. Refuses (error log) to
    // make an object its own ancestor, and to move objects between templates and scenes.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* GetRoot() const;
    int ChildCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const;  // null (error log) when out of range
    const std::vector<Transform*>& Children() const { return m_Children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;  // true for the object itself too
    // A descendant by name, or by a path of names separated by '/' ("Panel/Title").
    Transform* Find(std::string_view path) const;
    void DetachChildren();

private:
    friend struct World;
    friend class GameObject;
    std::vector<Transform*>& SiblingList() const;

    glm::vec3 m_LocalPosition{0.0f};
    glm::quat m_LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_LocalScale{1.0f};
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
};

}  // namespace Engine
