#pragma once
// Components: behaviour attached to a game object.
//
// Lifecycle, in this fixed order (see also the frame phases in Player.h):
//  1. Awake: once, when the component first sits on an object that is active in hierarchy in a loaded
//     scene (at AddComponent, or later when the object is activated). Objects built together (a scene
//     builder, an Instantiate) first get all their components, then Awake and OnEnable run object by
//     object in hierarchy order, each object's components in the order they were added.
//  2. OnEnable: right after Awake, and each time the component becomes enabled and active again.
//  3. Start: once, in the start phase of the next frame (so after every Awake of the frame in which
//     it was created), before its first Update. Skipped if the component is disabled at that point
//     (it runs when it is first enabled).
//  4. Update, then LateUpdate, once per frame while enabled and active in hierarchy, in the order
//     the components began updating (first start, or re-enabling, puts a component at the end).
//  5. OnDisable: when disabled, deactivated (its object or an ancestor) or before destruction.
//  6. OnDestroy: at destruction, only for components that were awoken.
//  Application events go to every awoken component: OnApplicationPause(bool), OnApplicationFocus(bool),
//  OnApplicationQuit (at quit, before the scenes are torn down).
//
// Routines started on a component stop when its object is deactivated or the component destroyed;
// delayed calls (Invoke) stop only on destruction. Disabling the component stops neither.
// Use Destroy, not DestroyImmediate, on your own object from inside its hooks or routines: the
// memory goes at once with DestroyImmediate.
//
// Copies: Instantiate copies each component with the copy constructor of its type, registered by
// AddComponent<T>. A type that is not copyable (or should copy differently) overrides Clone().
// Component types may also be registered by name (ComponentTypes) so that content can add them.

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/routines/Routine.h"

namespace Engine {

class Component : public Object, public RoutineOwner {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    GameObject* GetGameObject() const { return m_GameObject; }
    Transform* GetTransform() const;
    const std::string& GetName() const override;
    void SetName(std::string name) override;
    const std::string& GetTag() const;
    bool CompareTag(std::string_view tag) const;

    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Delayed calls: run `call` after `seconds` of scaled time, in the delayed-call phase.
    // Cancelled when the component is destroyed. Returns an id for CancelInvoke.
    int Invoke(std::function<void()> call, float seconds);
    template <class T>
    int Invoke(void (T::*method)(), float seconds) {
        return Invoke([this, method] { (static_cast<T*>(this)->*method)(); }, seconds);
    }
    void CancelInvoke(int id);
    void CancelInvoke();
    bool IsInvoking() const;

    // For the idle frame loop: unscaled seconds until this component's Update or LateUpdate next has
    // something to do; 0: the next frame. None (the default): nothing until its state changes, which
    // happens in a frame (a call on it, input read in a frame) or comes with a wake-up of the loop. A
    // component that moves something on its own from frame to frame (an animation, a smoothing, a
    // state that polls the clock) says so here, or the loop may sleep through its motion.
    virtual std::optional<double> UpdateDueIn() const { return std::nullopt; }

    // The copy used by Instantiate; null when the type cannot be copied (the copy then lacks it).
    virtual std::unique_ptr<Component> Clone() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();      // not overriding it costs nothing per frame
    virtual void LateUpdate();  // likewise
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

    bool CanStartRoutines() const override;
    std::string_view RoutineOwnerName() const override;

private:
    friend class GameObject;
    friend class ComponentTypes;
    friend struct World;
    friend struct ObjectAccess;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    GameObject* m_GameObject = nullptr;
    Cloner m_Cloner = nullptr;
    bool m_Enabled = true;
    // Lifecycle bookkeeping (World).
    bool m_Awoken = false;
    bool m_EnableDelivered = false;  // OnEnable delivered and OnDisable not yet
    bool m_Started = false;
    bool m_StartPending = false;
    bool m_NoUpdate = false;
    bool m_NoLateUpdate = false;
    bool m_Destroyed = false;
    int m_UpdateIndex = -1;
    int m_LateUpdateIndex = -1;
    int m_InvokeCount = 0;
};

namespace Detail {
template <class T>
std::unique_ptr<Component> CopyComponent(const Component& source) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::unique_ptr<Component>(new T(static_cast<const T&>(source)));
    } else {
        return nullptr;
    }
}
}  // namespace Detail

// Component types by name, for content that names the components of its objects.
class ComponentTypes {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
        RegisterFactory(std::move(name), [] {
            auto component = std::unique_ptr<Component>(new T());
            component->m_Cloner = &Detail::CopyComponent<T>;
            return component;
        });
    }
    static void RegisterFactory(std::string name, Factory factory);
    static bool IsRegistered(std::string_view name);
    // Adds a new component of the named type to `object`; null (with an error log) if unknown.
    static Component* Add(GameObject* object, std::string_view name);
};

}  // namespace Engine

#include "platform/core/GameObject.h"
