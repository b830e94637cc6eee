#pragma once
// Internal to the engine core: the state behind objects, scenes and the frame phases.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace Engine {

// Instantiate's bookkeeping: `Ref`s copied while it runs that point into the source tree.
struct CloneContext {
    std::unordered_set<const Object*> sources;
    std::unordered_map<const Object*, Object*> copies;
    std::unordered_set<RefBase*> fixups;
    void Note(RefBase* ref);
    void Forget(RefBase* ref) { fixups.erase(ref); }
    void Apply();
};
// Makes `context` the one that `Ref` copies report to (null: none). Main thread.
void SetActiveCloneContext(CloneContext* context);

struct World {
    static World& Get();

    // Scenes.
    std::vector<std::unique_ptr<Scene>> scenes;  // every scene ever made, index = handle - 1
    std::vector<Scene*> loaded;                  // load order
    Scene* active = nullptr;
    Scene* keptScene = nullptr;
    Scene* templateScene = nullptr;
    Scene* buildTarget = nullptr;
    std::unordered_map<std::string, SceneManager::Builder> builders;
    std::unordered_map<std::string, int> buildIndices;
    // Test delays of asynchronous scene operations, in frames (-1: never completes).
    std::unordered_map<std::string, int> loadFrames;
    std::unordered_map<std::string, int> unloadFrames;
    Event<Scene*, LoadSceneMode> sceneLoaded;
    Event<Scene*> sceneUnloaded;
    Event<Scene*, Scene*> activeSceneChanged;

    // Objects.
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> updates;
    std::vector<Component*> lateUpdates;
    size_t updateHoles = 0;
    size_t lateUpdateHoles = 0;
    std::vector<Ref<Component>> pendingStarts;
    std::vector<RefBase> pendingDestroys;
    int batchDepth = 0;
    std::vector<Ref<GameObject>> batched;

    struct Delayed {
        int id;
        RefBase owner;
        Component* ownerRaw;
        double due;
        std::function<void()> call;
        bool done;
    };
    std::vector<Delayed> delayed;
    int nextDelayedId = 0;
    bool shuttingDown = false;
    // Moves on whenever an object changes parent or gains or loses a component.
    uint64_t hierarchyVersion = 1;

    Scene* NewScene(std::string name);
    Scene* SceneById(int id) const { return id > 0 && id <= static_cast<int>(scenes.size()) ? scenes[id - 1].get() : nullptr; }
    Scene* CreationScene();
    Scene* ActiveOrUntitled();
    Scene* KeptScene();
    Scene* TemplateScene();
    bool IsLiveScene(const Scene* scene) const { return scene && scene->m_Loaded && !scene->m_Template; }
    bool IsLive(const GameObject* object) const {
        return object->m_ActiveInHierarchy && IsLiveScene(SceneById(object->m_SceneId));
    }

    GameObject* NewObject(std::string name, Transform* parent, Scene* scene, bool active);
    void AttachRoot(Transform* transform, Scene* scene);
    void DetachFromParentOrScene(Transform* transform);
    void SetSceneRecursive(GameObject* object, int sceneId);
    void RefreshActive(GameObject* object);
    void ActivateComponent(Component* component);
    void ActivateObject(GameObject* object);  // every component of one object
    void DeliverDisable(Component* component);
    void ComponentEnabledChanged(Component* component);
    void ScheduleRunning(Component* component);  // Start pending, or updating when started
    void AddUpdating(Component* component);
    void RemoveUpdating(Component* component);

    void DestroyObjectNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void DestroyLater(Object* object, float delay);
    void CancelInvokes(Component* component);

    Object* Instantiate(const Object* original, Transform* parent, bool worldPositionStays, const glm::vec3* position,
                        const glm::quat* rotation);

    // Frame phases.
    void RunStartPhase();
    void RunUpdatePhase();
    void RunDelayedCalls();
    void RunLateUpdatePhase();
    void RunDestroyPhase();
    void Compact();
    // Idle checks of the frame loop: unscaled seconds until components next have work (0: the next
    // frame, for a pending start or destruction too; none: no component is waiting for time), and
    // the scaled time of the earliest delayed call still to run.
    std::optional<double> ComponentWorkDueIn() const;
    std::optional<double> NextDelayedDue() const;

    void BeginBatch() { ++batchDepth; }
    void EndBatch();

    // Scenes.
    void LoadNow(const std::shared_ptr<SceneOperation>& operation, LoadSceneMode mode);
    void UnloadNow(Scene* scene);
    // Removes a scene that never finished loading, without scene events.
    void DiscardScene(Scene* scene);
    void SetActiveScene(Scene* scene);

    void BroadcastQuit();
    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void ForEachAwoken(const std::function<void(Component*)>& visit);
    void Reset();
};

// Access to private members for the engine's own files.
struct ObjectAccess {
    static void SetPendingDestroy(Object* object, bool pending) { object->m_PendingDestroy = pending; }
};

}  // namespace Engine
