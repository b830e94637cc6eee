#pragma once
// Base of the scene singletons: one component of type T on one scene object, reached through
// T::Instance(). The instance is found or created on demand; IsAlive() tells, without creating
// anything, whether it still exists (code that may run while the game shuts down asks it first).
//
// Usage:
//   class ConfigMediationService : public SingletonAsComponent<ConfigMediationService>, public IMediationService {
//   public:
//       static constexpr bool KeepAcrossSceneLoads = true;   // omit (or false) to live and die with the scene
//   protected:
//       void Awake() override { SingletonAsComponent::Awake(); ... }
//   };
//
// A deriving class that overrides Awake, OnDestroy or OnApplicationQuit calls the base's version
// first: Awake applies the keep-across-scene-loads choice, the other two clear `_alive`.
// Main thread only; the stored instance is not locked.

#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/core/foundation/TypeName.h"

template <class T>
class SingletonAsComponent : public Engine::Component {
public:
    // The one instance, found or created (see _Instance).
    static T* Instance() { return _Instance(); }

    // An instance is stored, the engine has not destroyed it, and it has not been marked dead by its
    // destruction or the application's quit. Never searches and never creates.
    static bool IsAlive() {
        T* stored = __Instance.Get();
        return stored != nullptr && static_cast<const SingletonAsComponent*>(stored)->_alive;
    }

    // Whether T asked to keep its object across scene loads.
    static constexpr bool KeepsObjectAcrossSceneLoads() {
        if constexpr (requires { T::KeepAcrossSceneLoads; }) {
            return static_cast<bool>(T::KeepAcrossSceneLoads);
        } else {
            return false;
        }
    }

protected:
    SingletonAsComponent() : _alive(true) {}
    SingletonAsComponent(const SingletonAsComponent&) : Engine::Component(), _alive(true) {}

    // The stored instance while the engine still holds it; otherwise the one active T in the loaded
    // scenes; otherwise (none, or several, which are all destroyed) a new object named after T.
    static T* _Instance() {
        if (T* stored = __Instance.Get()) return stored;

        std::vector<T*> found = Engine::Object::FindObjectsOfType<T>();
        if (found.size() == 1) {
            __Instance = found.front();
            return found.front();
        }
        if (found.size() > 1) {
            Engine::Debug::LogError("You have more than one " + DV::Foundation::SimpleTypeName<T>() +
                                    " in the sceme. You only need 1, it's a singleton!");
            for (T* duplicate : found) Engine::Object::Destroy(duplicate->GetGameObject());
        }

        Engine::GameObject* object = Engine::GameObject::Create(DV::Foundation::SimpleTypeName<T>());
        T* created = object->AddComponent<T>();
        __Instance = created;
        return created;
    }

    static void _Instance(T* value) { __Instance = value; }

    void Awake() override {
        if constexpr (KeepsObjectAcrossSceneLoads()) Engine::Object::DontDestroyOnLoad(GetGameObject());
    }
    void OnDestroy() override { _alive = false; }
    void OnApplicationQuit() override { _alive = false; }

private:
    static inline Engine::Ref<T> __Instance;
    bool _alive = false;
};
