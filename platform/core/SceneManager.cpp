/*
 * Loads and unloads scenes by name, at once or over several frames. The asynchronous calls make a
 * shared SceneOperation and start a routine, which waits the frames set for that name and then
 * lets World do the same work as the immediate calls. Builders, indices, delays and the list of
 * loaded scenes all live in World, so this code keeps no state of its own.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/World.h"
#include "platform/routines/Wait.h"

namespace Engine {

// A friend of SceneOperation, through which the free routines below reach its private members.
struct SceneOperationControl {
    static void SetProgress(SceneOperation& operation, float progress) { operation.m_Progress = progress; }
    static void Complete(SceneOperation& operation, bool succeeded) { operation.Complete(succeeded); }
    static const std::string& Name(const SceneOperation& operation) { return operation.m_Name; }
};

namespace {

// Waits the frames a test asked for (one by default), with the progress rising meanwhile; a
// negative count never ends.
Routine DelayRoutine(std::shared_ptr<SceneOperation> operation, int frames) {
    if (frames < 0) {
        // The condition never turns true, so a routine awaiting this one never reaches its load or
        // unload step.
        co_await Wait::Until([] { return false; });
        co_return;
    }
    frames = std::max(1, frames);
    for (int frame = 1; frame <= frames; ++frame) {
        co_await Wait::Frame();
        // With 4 frames the progress reads 0.3, 0.5 and 0.7; the last frame sets none, since the
        // awaiting routine then goes on to finish the work.
        if (frame < frames) {
            SceneOperationControl::SetProgress(*operation, 0.1f + 0.8f * static_cast<float>(frame) / static_cast<float>(frames));
        }
    }
}

int DelayOf(const std::unordered_map<std::string, int>& delays, const std::string& name) {
    auto found = delays.find(name);
    return found == delays.end() ? 1 : found->second;
}

// The operation is taken by value, so the coroutine keeps it alive even when the caller drops the
// returned pointer.
Routine LoadRoutine(std::shared_ptr<SceneOperation> operation, LoadSceneMode mode, int frames) {
    co_await DelayRoutine(operation, frames);
    World::Get().LoadNow(operation, mode);
}

Routine UnloadRoutine(std::shared_ptr<SceneOperation> operation, Scene* target, int frames) {
    co_await DelayRoutine(operation, frames);
    // Another call may have unloaded the scene during the wait. The pointer can still be read,
    // because a Scene outlives its unloading.
    if (!target->IsLoaded()) {
        Debug::LogError("Scene '" + SceneOperationControl::Name(*operation) + "' can't be unloaded: it is not loaded any more");
        SceneOperationControl::Complete(*operation, false);
        co_return;
    }
    World::Get().UnloadNow(target);
    // Completed after the unload, so callbacks find the scene already gone.
    SceneOperationControl::Complete(*operation, true);
}

}  // namespace

void SceneOperation::OnCompleted(std::function<void(SceneOperation&)> callback) {
    if (!callback) return;
    // Complete has already run its list by now, so a stored callback would never be called.
    if (m_Done) {
        callback(*this);
        return;
    }
    m_Completed.push_back(std::move(callback));
}

void SceneOperation::Complete(bool succeeded) {
    // The first result stands; later calls change nothing and run no callbacks.
    if (m_Done) return;
    m_Succeeded = succeeded;
    m_Progress = 1.0f;
    // Set before the callbacks run, so they see a finished operation, and one that calls
    // OnCompleted again gets its new callback run at once.
    m_Done = true;
    // Moving the list out also frees the callbacks when this call ends, so one that captured the
    // operation's shared pointer does not keep it alive.
    auto callbacks = std::move(m_Completed);
    m_Completed.clear();
    for (auto& callback : callbacks) callback(*this);
}

void SceneManager::SetBuildIndex(std::string name, int buildIndex) {
    World::Get().buildIndices[std::move(name)] = buildIndex;
}

int SceneManager::BuildIndexOf(std::string_view name) {
    auto& indices = World::Get().buildIndices;
    auto found = indices.find(std::string(name));
    return found == indices.end() ? -1 : found->second;
}

// At least 1, because a negative count in this map means a load that never ends.
void SceneManager::SimulateLoadFrames(std::string name, int frames) { World::Get().loadFrames[std::move(name)] = std::max(1, frames); }
void SceneManager::SimulateUnloadFrames(std::string name, int frames) {
    World::Get().unloadFrames[std::move(name)] = std::max(1, frames);
}
void SceneManager::SimulateLoadNeverCompletes(std::string name) { World::Get().loadFrames[std::move(name)] = -1; }
void SceneManager::ClearSimulation() {
    World::Get().loadFrames.clear();
    World::Get().unloadFrames.clear();
}

void SceneManager::RegisterBuilder(std::string name, Builder builder) {
    World::Get().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasBuilder(std::string_view name) { return World::Get().builders.count(std::string(name)) > 0; }

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto operation = std::make_shared<SceneOperation>();
    operation->m_Name = std::string(name);
    // The same 0.1 that DelayRoutine counts up from, so progress does not jump back.
    operation->m_Progress = 0.1f;
    // The delay is read now; changing the simulation later does not affect a load already started.
    Routines::Start(LoadRoutine(operation, mode, DelayOf(World::Get().loadFrames, operation->m_Name)));
    return operation;
}

Scene* SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    auto operation = std::make_shared<SceneOperation>();
    operation->m_Name = std::string(name);
    // No routine is involved, so simulated delays have no effect here. The result stays null
    // unless the load sets the operation's scene.
    World::Get().LoadNow(operation, mode);
    return operation->m_Scene;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    auto operation = std::make_shared<SceneOperation>();
    operation->m_Name = std::string(name);
    // When several loaded scenes share the name, the first in the loaded list is taken.
    Scene* scene = GetSceneByName(name);
    if (!scene) {
        Debug::LogError("Scene '" + std::string(name) + "' can't be unloaded: it is not loaded");
        // Already done when returned, so a callback the caller adds afterwards runs immediately.
        operation->Complete(false);
        return operation;
    }
    operation->m_Scene = scene;
    Routines::Start(UnloadRoutine(operation, scene, DelayOf(World::Get().unloadFrames, operation->m_Name)));
    return operation;
}

bool SceneManager::UnloadScene(Scene* scene) {
    World& world = World::Get();
    // The scene of objects kept across loads can be neither unloaded here nor made active below.
    if (!scene || !scene->IsLoaded() || scene == world.keptScene) return false;
    world.UnloadNow(scene);
    return true;
}

Scene* SceneManager::GetActiveScene() { return World::Get().ActiveOrUntitled(); }

bool SceneManager::SetActiveScene(Scene* scene) {
    World& world = World::Get();
    if (!scene || !scene->IsLoaded() || scene == world.keptScene) return false;
    world.SetActiveScene(scene);
    return true;
}

// Returns a copy, so a caller can unload scenes while going through it.
std::vector<Scene*> SceneManager::LoadedScenes() { return World::Get().loaded; }
int SceneManager::SceneCount() { return static_cast<int>(World::Get().loaded.size()); }

Scene* SceneManager::GetSceneAt(int index) {
    auto& loaded = World::Get().loaded;
    return index >= 0 && index < static_cast<int>(loaded.size()) ? loaded[index] : nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (Scene* scene : World::Get().loaded) {
        if (scene->GetName() == name) return scene;
    }
    return nullptr;
}

Scene* SceneManager::DontDestroyOnLoadScene() { return World::Get().KeptScene(); }

Event<Scene*, LoadSceneMode>& SceneManager::SceneLoaded() { return World::Get().sceneLoaded; }
Event<Scene*>& SceneManager::SceneUnloaded() { return World::Get().sceneUnloaded; }
Event<Scene*, Scene*>& SceneManager::ActiveSceneChanged() { return World::Get().activeSceneChanged; }

}  // namespace Engine
