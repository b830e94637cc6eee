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
