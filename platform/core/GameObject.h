#pragma once
// Game objects: a named node of a scene's hierarchy carrying a Transform and components.
//
// Created with GameObject::Create (in the active scene, or in the scene being built / loaded, or
// under a parent) and owned by the engine. Hierarchy (parent, ordered children, sibling index) is
// reached through the Transform. Active state: ActiveSelf is the object's own flag,
// ActiveInHierarchy also needs every ancestor active. Deactivating runs OnDisable on the enabled
// components of the subtree (parent first) and stops their routines; activating runs Awake (if
// never awoken) and OnEnable.
//
// Template objects (CreateTemplate) live outside every scene: their components are never awoken,
// updated or found; they are the originals that Instantiate copies.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace Engine {

class Scene;

class GameObject final : public Object {
public:
    // A new object in the active scene (or under `parent`). `active` false creates it inactive so that
    // its components can be set up before their Awake.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr, bool active = true);
    // A template object outside every scene (see above).
    static GameObject* CreateTemplate(std::string name);

    // First active object with this name / tag in the loaded scenes (null if none).
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

    const std::string& GetName() const override { return m_Name; }
    void SetName(std::string name) override { m_Name = std::move(name); }
    const std::string& GetTag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    // Layer number 0..31; names come from Layers (Layers.h).
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer);
    // The layer of this object and of every object below it (inactive ones too).
    void SetLayerRecursively(int layer);

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    Transform* GetTransform() const { return m_Transform; }
    // The scene the object belongs to (the template store for templates).
    Scene* GetScene() const;
    bool IsTemplate() const;

    // Constructs T (with `args`) on this object. Awake and OnEnable run at once when the object is
    // active in hierarchy in a loaded scene.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then descendants depth first in sibling order. Inactive objects (and,
    // for the single form, disabled components) are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // All components, the Transform first.
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }
    Component* AddComponentObject(std::unique_ptr<Component> component);

private:
    friend struct World;
    friend struct ObjectAccess;
    friend class Transform;
    friend class Component;
    GameObject(std::string name);

    void CollectInChildren(bool includeInactive, const std::function<bool(Component*)>& visit) const;
    GameObject* ParentObject() const;

    std::string m_Name;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    bool m_Destroying = false;
    Transform* m_Transform = nullptr;
    int m_SceneId = 0;
    size_t m_WorldIndex = 0;
    std::vector<std::unique_ptr<Component>> m_Components;
};


template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes component types");
    auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T* raw = component.get();
    static_cast<Component*>(raw)->m_Cloner = &Detail::CopyComponent<T>;
    AddComponentObject(std::move(component));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : m_Components) {
        if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : m_Components) {
        if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
    }
    return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    CollectInChildren(includeInactive, [&](Component* component) {
        auto* typed = dynamic_cast<T*>(component);
        if (typed && (includeInactive || component->IsEnabled())) {
            found = typed;
            return false;
        }
        return true;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectInChildren(includeInactive, [&](Component* component) {
        if (auto* typed = dynamic_cast<T*>(component)) found.push_back(typed);
        return true;
    });
    return found;
}

template <class T>
T* Component::GetComponent() const {
    return m_GameObject ? m_GameObject->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return m_GameObject ? m_GameObject->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_GameObject ? m_GameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_GameObject ? m_GameObject->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return m_GameObject ? m_GameObject->GetComponentInParent<T>(includeInactive) : nullptr;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* object = this; object; object = object->ParentObject()) {
        if (includeInactive || object->ActiveInHierarchy()) {
            if (T* found = object->GetComponent<T>()) return found;
        }
    }
    return nullptr;
}

}  // namespace Engine

#include "platform/core/Transform.h"
