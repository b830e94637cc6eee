#include "platform/core/SceneManager.h"

#include "platform/core/Debug.h"
#include "platform/core/World.h"
#include "platform/routines/Wait.h"

namespace Engine {

namespace {
Routine LoadRoutine(std::shared_ptr<SceneOperation> operation, LoadSceneMode mode) {
    co_await Wait::Frame();
    World::Get().LoadNow(operation, mode);
}

}  // namespace

void SceneManager::RegisterBuilder(std::string name, Builder builder) {
    World::Get().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasBuilder(std::string_view name) { return World::Get().builders.count(std::string(name)) > 0; }

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto operation = std::make_shared<SceneOperation>();
    operation->m_Name = std::string(name);
    operation->m_Progress = 0.1f;
    Routines::Start(LoadRoutine(operation, mode));
    return operation;
}

Scene* SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    auto operation = std::make_shared<SceneOperation>();
    operation->m_Name = std::string(name);
    World::Get().LoadNow(operation, mode);
    return operation->m_Scene;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    auto operation = std::make_shared<SceneOperation>();
    operation->m_Name = std::string(name);
    Scene* scene = GetSceneByName(name);
    if (!scene) {
        Debug::LogError("Scene '" + std::string(name) + "' can't be unloaded: it is not loaded");
        operation->m_Done = true;
        return operation;
    }
    operation->m_Scene = scene;
    Routines::Start([](std::shared_ptr<SceneOperation> op, Scene* target) -> Routine {
        co_await Wait::Frame();
        World::Get().UnloadNow(target);
        op->m_Succeeded = true;
        op->m_Done = true;
    }(operation, scene));
    return operation;
}

bool SceneManager::UnloadScene(Scene* scene) {
    World& world = World::Get();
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
