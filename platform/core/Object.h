#pragma once
// Base of every engine object (game objects and components) and the weak handle `Ref<T>`.
//
// Objects are owned by the engine: game objects by the world (through their scene), components by
// their game object. Game code keeps raw pointers only for the moment and stores `Ref<T>` for later:
// a `Ref` reads as null once its target has been destroyed ("a destroyed engine object counts as
// absent"). All object operations are main-thread only.
//
// Destruction: `Destroy` marks the object and destroys it in the end-of-frame phase (it stays usable
// until then; `IsPendingDestroy` tells); `DestroyImmediate` destroys at once (tests, tools).
// Destroying a game object destroys its children and components; a component's OnDisable and
// OnDestroy run before it goes.
//
// Instantiate: a deep copy of a game object tree (all descendants and components). Components are
// copied with their copy constructor (see Component::Clone). `Ref` members that point inside the
// copied tree are re-pointed to the matching copies; references to anything outside stay as they
// were. Raw pointers are copied unchanged. The copy's root is named "<name>(Clone)".

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

class GameObject;
class Component;
class Transform;
class RefBase;

class Object {
public:
    virtual ~Object();

    int GetInstanceID() const { return m_InstanceID; }
    virtual const std::string& GetName() const = 0;
    virtual void SetName(std::string name) = 0;
    // True between Destroy and the end-of-frame phase that carries it out.
    bool IsPendingDestroy() const { return m_PendingDestroy; }

    // Game objects or components. A delay (scaled seconds) postpones the destruction.
    static void Destroy(Object* object, float delaySeconds = 0.0f);
    static void DestroyImmediate(Object* object);
    // Keeps the object's root across single scene loads.
    static void DontDestroyOnLoad(Object* object);

    // Deep copy of `original` under `parent` (top level of the active scene when null).
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    // Deep copy placed at a world position and rotation.
    static GameObject* Instantiate(const GameObject* original, glm::vec3 position, glm::quat rotation,
                                   Transform* parent = nullptr);
    // Copies the component's whole game object and returns the copy's matching component.
    template <class T>
    static T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false);

    // Components (or game objects) of type T in the loaded scenes, in scene then hierarchy order.
    // Active only: game objects active in hierarchy and the components on them (disabled ones too).
    // Objects waiting for Destroy are still found; template objects never are.
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);

protected:
    Object();
    Object(const Object& other);  // a copy is a new object with its own identity
    Object& operator=(const Object&) = delete;
    using Visitor = bool (*)(Object* object, void* context);  // return false to stop
    static void VisitLoaded(bool includeInactive, Visitor visitor, void* context);

private:
    friend class RefBase;
    friend struct ObjectAccess;
    friend struct CloneContext;
    static Object* InstantiateAny(const Object* original, Transform* parent, bool worldPositionStays);

    int m_InstanceID = 0;
    uint32_t m_Slot = 0;
    uint32_t m_Generation = 0;
    bool m_PendingDestroy = false;
};

// Untyped weak handle; see Ref<T>.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* object);
    RefBase(const RefBase& other);
    RefBase(RefBase&& other) noexcept;
    RefBase& operator=(const RefBase& other);
    RefBase& operator=(RefBase&& other) noexcept;
    ~RefBase();

    // The target, or null once it has been destroyed (or if never set).
    Object* GetObject() const;
    bool IsAlive() const { return GetObject() != nullptr; }
    void Reset();

protected:
    friend struct CloneContext;
    Object* m_Object = nullptr;
    uint32_t m_Slot = 0;
    uint32_t m_Generation = 0;
};

// Weak handle to an engine object: null once the target is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : RefBase(object) {}
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& other) : RefBase(other) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return GetObject() != nullptr; }

    Ref& operator=(T* object) {
        RefBase::operator=(RefBase(object));
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
};

template <class T>
T* Object::Instantiate(const T* original, Transform* parent, bool worldPositionStays) {
    static_assert(std::is_base_of_v<Object, T>, "Instantiate copies engine objects");
    return static_cast<T*>(InstantiateAny(original, parent, worldPositionStays));
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> found;
    VisitLoaded(
        includeInactive,
        [](Object* object, void* context) {
            if (auto* typed = dynamic_cast<T*>(object)) static_cast<std::vector<T*>*>(context)->push_back(typed);
            return true;
        },
        &found);
    return found;
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    VisitLoaded(
        includeInactive,
        [](Object* object, void* context) {
            if (auto* typed = dynamic_cast<T*>(object)) {
                *static_cast<T**>(context) = typed;
                return false;
            }
            return true;
        },
        &found);
    return found;
}

}  // namespace Engine
