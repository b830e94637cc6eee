#pragma once
// Scenes by name: registered builders create a scene's authored objects.
//
// Loading (LoadSceneAsync is a routine; LoadScene does the same at once):
//  - the operation waits one frame, then activates: in Single mode every object of the loaded scenes
//    that is not kept across loads is destroyed (OnDisable, OnDestroy) and those scenes are unloaded;
//  - a new scene is created and its builder runs; objects created meanwhile go into it; their
//    Awake/OnEnable run once the builder returns (Start in the next frame's start phase);
//  - Single makes it the active scene (Additive leaves the active scene as it is); SceneLoaded fires
//    and the operation is done.
// An unknown name logs an error and ends the operation as failed. Objects created outside builders
// go into the active scene (an empty "Untitled" scene exists until the first load).
// Unloading destroys the scene's objects at once and removes the scene; the active scene moves to
// another loaded scene when it was the one unloaded.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Scene.h"

namespace Engine {

enum class LoadSceneMode { Single, Additive };

class SceneOperation {
public:
    bool IsDone() const { return m_Done; }
    bool Succeeded() const { return m_Succeeded; }
    float Progress() const { return m_Done ? 1.0f : m_Progress; }
    Scene* GetScene() const { return m_Scene; }
    const std::string& SceneName() const { return m_Name; }

private:
    friend struct World;
    friend class SceneManager;
    std::string m_Name;
    bool m_Done = false;
    bool m_Succeeded = false;
    float m_Progress = 0.0f;
    Scene* m_Scene = nullptr;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene& scene)>;
    static void RegisterBuilder(std::string name, Builder builder);
    static bool HasBuilder(std::string_view name);

    static std::shared_ptr<SceneOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Immediate load; null on an unknown name.
    static Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<SceneOperation> UnloadSceneAsync(std::string_view name);
    static bool UnloadScene(Scene* scene);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    // Loaded scenes in load order, without the store of objects kept across loads.
    static std::vector<Scene*> LoadedScenes();
    static int SceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(std::string_view name);  // a loaded one, null if none
    // The scene holding objects kept across loads.
    static Scene* DontDestroyOnLoadScene();

    static Event<Scene*, LoadSceneMode>& SceneLoaded();
    static Event<Scene*>& SceneUnloaded();
    static Event<Scene*, Scene*>& ActiveSceneChanged();  // (previous, next)
};

}  // namespace Engine
