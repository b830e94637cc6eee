#pragma once
// Scenes by name: registered builders create a scene's authored objects.
//
// Loading (LoadSceneAsync is a routine; LoadScene does the same at once):
//  - the operation waits one frame, then activates:
//  - a new scene is created and its builder runs; objects created meanwhile go into it; their
//    Awake/OnEnable run once the builder returns (Start in the next frame's start phase);
//  - a builder that returns false or throws fails the load: the new scene and what the builder made
//    are discarded, the scenes loaded before stay loaded and active, an error is logged, and the
//    operation ends as failed;
//  - on success, Single destroys every object of the scenes loaded before that is not kept across
//    loads (OnDisable, OnDestroy) and unloads those scenes, then makes the new scene active
//    (Additive leaves the active scene as it is); the new objects awake, SceneLoaded fires and the
//    operation is done.
// An unknown name logs an error and ends the operation as failed. Objects created outside builders
// go into the active scene (an empty "Untitled" scene exists until the first load).
// Unloading destroys the scene's objects at once and removes the scene; the active scene moves to
// another loaded scene when it was the one unloaded.
// Build indices: a scene name may be given a build index (the first scene 0, the next 1, ...); a
// scene made under that name reports it (-1 when it has none).
// Operations call their completion callbacks once, when they are done (success or failure).
// Tests can make the asynchronous operations of one scene name take a number of frames (progress
// rising meanwhile), or never complete; immediate loads are never delayed. Cleared with the world.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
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
    // Runs `callback` once the operation is done (at once when it already is).
    void OnCompleted(std::function<void(SceneOperation&)> callback);

private:
    friend struct World;
    friend class SceneManager;
    friend struct SceneOperationControl;
    void Complete(bool succeeded);
    std::string m_Name;
    bool m_Done = false;
    bool m_Succeeded = false;
    float m_Progress = 0.0f;
    Scene* m_Scene = nullptr;
    std::vector<std::function<void(SceneOperation&)>> m_Completed;
};

class SceneManager {
public:
    // Builds a scene's objects; false when the scene could not be built.
    using Builder = std::function<bool(Scene& scene)>;
    static void RegisterBuilder(std::string name, Builder builder);
    // A builder that cannot fail (returns nothing).
    template <class F>
        requires std::is_void_v<std::invoke_result_t<F&, Scene&>>
    static void RegisterBuilder(std::string name, F builder) {
        RegisterBuilder(std::move(name), Builder([builder = std::move(builder)](Scene& scene) mutable {
                            builder(scene);
                            return true;
                        }));
    }
    static bool HasBuilder(std::string_view name);
    // The build index of scenes made under `name` (-1: none).
    static void SetBuildIndex(std::string name, int buildIndex);
    static int BuildIndexOf(std::string_view name);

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

    // Test control of the asynchronous operations of one scene name (see the top of this file).
    static void SimulateLoadFrames(std::string name, int frames);
    static void SimulateUnloadFrames(std::string name, int frames);
    static void SimulateLoadNeverCompletes(std::string name);
    static void ClearSimulation();

    static Event<Scene*, LoadSceneMode>& SceneLoaded();
    static Event<Scene*>& SceneUnloaded();
    static Event<Scene*, Scene*>& ActiveSceneChanged();  // (previous, next)
};

}  // namespace Engine
