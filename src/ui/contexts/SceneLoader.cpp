/*
 * Loads the scene named in the component's data, and logs an error when that fails.
 */
#include "src/ui/contexts/SceneLoader.h"

#include "platform/core/Debug.h"
#include "platform/core/SceneManager.h"

void SceneLoader::LoadScene() {
    if (!Engine::SceneManager::LoadScene(m_SceneName, Engine::LoadSceneMode::Single))
        Engine::Debug::LogError("SceneLoader: the scene \"" + m_SceneName + "\" could not be loaded");
}
