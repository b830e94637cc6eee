/*
 * Stores position, rotation and scale relative to the parent and works out world values by walking
 * up the parents on each call, with no cache to keep fresh. World setters convert back to local
 * values through the current parent. The hierarchy half keeps parent links, child lists and scene
 * roots in step, with World doing the detaching and the attaching of roots.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/World.h"

namespace Engine {

// Copies the local pose only; parent and child links are left out, so two transforms never claim
// the same children.
Transform::Transform(const Transform& other)
    : Component(other),
      m_LocalPosition(other.m_LocalPosition),
      m_LocalRotation(other.m_LocalRotation),
      m_LocalScale(other.m_LocalScale) {}

glm::mat4 Transform::LocalToWorldMatrix() const {
    // Applied right to left: scale, rotation, translation. With scale 2 and position (5, 0, 0),
    // the local point (1, 0, 0) lands at (7, 0, 0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), m_LocalPosition) * glm::mat4_cast(m_LocalRotation) *
                      glm::scale(glm::mat4(1.0f), m_LocalScale);
    return m_Parent ? m_Parent->LocalToWorldMatrix() * local : local;
}

// Needs a nonzero scale on each axis up the chain, since otherwise the matrix has no inverse.
glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::GetPosition() const { return m_Parent ? m_Parent->TransformPoint(m_LocalPosition) : m_LocalPosition; }

void Transform::SetPosition(glm::vec3 position) {
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(position) : position;
}

glm::quat Transform::GetRotation() const {
    // Normalized at each level, so rounding does not build up along a long chain.
    return m_Parent ? glm::normalize(m_Parent->GetRotation() * m_LocalRotation) : m_LocalRotation;
}

void Transform::SetRotation(glm::quat rotation) {
    rotation = glm::normalize(rotation);
    // Solves parent * local = world for local, which puts the parent's inverse on the left.
    m_LocalRotation = m_Parent ? glm::normalize(glm::inverse(m_Parent->GetRotation()) * rotation) : rotation;
}

glm::vec3 Transform::GetEulerAngles() const { return Math::ToEuler(GetRotation()); }
void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(Math::Euler(degrees)); }

void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

// Multiplies axis by axis and ignores rotation, so it is exact only while the axes line up. A
// child turned 90 degrees about z under a parent scaled (2, 1, 1) is stretched along its own y,
// yet this reports the 2 on x.
glm::vec3 Transform::GetLossyScale() const { return m_Parent ? m_Parent->GetLossyScale() * m_LocalScale : m_LocalScale; }

void Transform::SetLocalRotation(glm::quat rotation) { m_LocalRotation = glm::normalize(rotation); }
glm::vec3 Transform::GetLocalEulerAngles() const { return Math::ToEuler(m_LocalRotation); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) { m_LocalRotation = Math::Euler(degrees); }

glm::vec3 Transform::Forward() const { return GetRotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return GetRotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return GetRotation() * glm::vec3(0, 1, 0); }
void Transform::SetForward(glm::vec3 direction) { SetRotation(Math::LookRotation(direction)); }

void Transform::Translate(glm::vec3 translation, Space relativeTo) {
    // Self turns the offset but does not scale it, so a length of 1 stays one world unit.
    SetPosition(GetPosition() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space relativeTo) {
    const glm::quat turn = Math::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; the world case below
        // multiplies on the left.
        m_LocalRotation = glm::normalize(m_LocalRotation * turn);
    } else {
        SetRotation(turn * GetRotation());
    }
}

void Transform::Rotate(glm::vec3 axis, float degrees, Space relativeTo) {
    const glm::quat turn = Math::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) {
        m_LocalRotation = glm::normalize(m_LocalRotation * turn);
    } else {
        SetRotation(turn * GetRotation());
    }
}

void Transform::RotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
    const glm::quat turn = Math::AngleAxis(degrees, axis);
    // Turns the offset from the point: at (2, 0, 0), half a turn about y around the origin leads
    // to (-2, 0, 0).
    SetPosition(point + turn * (GetPosition() - point));
    SetRotation(turn * GetRotation());
}

void Transform::LookAt(glm::vec3 worldPosition, glm::vec3 worldUp) {
    const glm::vec3 direction = worldPosition - GetPosition();
    // A target closer than about 1e-6 gives no usable direction, so the rotation is kept.
    if (glm::dot(direction, direction) > 1e-12f) SetRotation(Math::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, glm::vec3 worldUp) { LookAt(target.GetPosition(), worldUp); }

// The 1 in w brings in the translation. TransformVector passes 0 to leave it out but keep scale,
// and TransformDirection applies rotation alone.
glm::vec3 Transform::TransformPoint(glm::vec3 point) const { return glm::vec3(LocalToWorldMatrix() * glm::vec4(point, 1.0f)); }
glm::vec3 Transform::InverseTransformPoint(glm::vec3 point) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(point, 1.0f));
}
glm::vec3 Transform::TransformDirection(glm::vec3 direction) const { return GetRotation() * direction; }
glm::vec3 Transform::InverseTransformDirection(glm::vec3 direction) const {
    return glm::inverse(GetRotation()) * direction;
}
glm::vec3 Transform::TransformVector(glm::vec3 vector) const { return glm::vec3(LocalToWorldMatrix() * glm::vec4(vector, 0.0f)); }
glm::vec3 Transform::InverseTransformVector(glm::vec3 vector) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(vector, 0.0f));
}

// ---------------------------------------------------------------- hierarchy

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* object = GetGameObject();
    if (parent == m_Parent || !object || object->m_Destroying) return;
    // IsChildOf counts the transform itself, so this also catches parent == this. A cycle would
    // make the walks up the parents endless.
    if (parent && parent->IsChildOf(this)) {
        Debug::LogError("Can't make '" + object->GetName() + "' a child of itself or of its own descendant '" +
                        parent->GetName() + "'");
        return;
    }
    World& world = World::Get();
    if (parent && (parent->GetGameObject()->m_Destroying)) return;
    if (parent && parent->GetGameObject()->IsTemplate() != object->IsTemplate()) {
        Debug::LogError("Can't move '" + object->GetName() + "' between template objects and scene objects");
        return;
    }
    // The world pose and the scene are read before detaching, while the old links still hold.
    const glm::vec3 position = GetPosition();
    const glm::quat rotation = GetRotation();
    const glm::vec3 scale = GetLossyScale();
    Scene* scene = object->GetScene();
    world.DetachFromParentOrScene(this);
    if (parent) {
        parent->m_Children.push_back(this);
        m_Parent = parent;
        // The new parent may be in another scene, so the whole subtree takes over its scene.
        world.SetSceneRecursive(object, parent->GetGameObject()->m_SceneId);
    } else {
        // An object that loses its parent stays in its own scene when it has one.
        world.AttachRoot(this, scene ? scene : world.CreationScene());
    }
    if (worldPositionStays) {
        // Done after relinking, because the setters convert through the new parent.
        SetPositionAndRotation(position, rotation);
        glm::vec3 local = scale;
        if (m_Parent) {
            const glm::vec3 parentScale = m_Parent->GetLossyScale();
            for (int axis = 0; axis < 3; ++axis) {
                // World scale 6 under a parent scale of 2 becomes local 3. Where the parent's
                // scale is 0 there is no quotient, and the world value is used as it is.
                if (parentScale[axis] != 0.0f) local[axis] = scale[axis] / parentScale[axis];
            }
        }
        m_LocalScale = local;
    }
    // Comes last, when links, scene and pose are final.
    world.RefreshActive(object);
}

Transform* Transform::GetRoot() const {
    const Transform* current = this;
    while (current->m_Parent) current = current->m_Parent;
    return const_cast<Transform*>(current);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        Debug::LogError("Transform child out of bounds: " + std::to_string(index) + " of '" + GetName() + "'");
        return nullptr;
    }
    return m_Children[index];
}

// Gives the live list, not a copy, so SetSiblingIndex can reorder it in place. The shared empty
// list stands for a transform with neither parent nor scene, and nothing is ever inserted there
// because the search in it fails first.
std::vector<Transform*>& Transform::SiblingList() const {
    static std::vector<Transform*> none;
    if (m_Parent) return m_Parent->m_Children;
    Scene* scene = GetGameObject() ? GetGameObject()->GetScene() : nullptr;
    return scene ? scene->m_Roots : none;
}

int Transform::GetSiblingIndex() const {
    auto& list = SiblingList();
    auto found = std::find(list.begin(), list.end(), this);
    // A transform missing from its list reads 0, the same as the first sibling.
    return found == list.end() ? 0 : static_cast<int>(found - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    auto found = std::find(list.begin(), list.end(), this);
    if (found == list.end()) return;
    list.erase(found);
    // Clamped after the erase, when the list is one shorter: among 3 siblings, index 5 becomes 2,
    // the last place.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size())); }

bool Transform::IsChildOf(const Transform* ancestor) const {
    // A null ancestor gives false, as the loop ends before comparing null.
    for (const Transform* current = this; current; current = current->m_Parent) {
        if (current == ancestor) return true;
    }
    return false;
}

// Follows one name per path part through direct children. The first match is taken without going
// back, so "a/b" fails when the first "a" has no "b", even if a second one does. An empty path
// gives null, and "a/" gives the same as "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->m_Children) {
            if (child->GetName() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

void Transform::DetachChildren() {
    // Goes through a copy, because SetParent takes each child out of m_Children during the loop.
    std::vector<Transform*> children = m_Children;
    for (Transform* child : children) child->SetParent(nullptr, true);
}

}  // namespace Engine
