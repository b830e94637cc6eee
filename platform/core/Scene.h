#pragma once
// A scene: a named set of top-level game objects. Scenes are created by the SceneManager from
// registered builders. A `Scene*` stays valid for the life of the player even after the scene is
// unloaded (IsLoaded then reads false and it has no objects).

#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Transform;

class Scene {
public:
    const std::string& GetName() const { return m_Name; }
    int GetHandle() const { return m_Handle; }
    // The build index of its name (SceneManager::SetBuildIndex); -1 when it has none.
    int GetBuildIndex() const { return m_BuildIndex; }
    bool IsLoaded() const { return m_Loaded; }
    int RootCount() const { return static_cast<int>(m_Roots.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend struct World;
    friend class Object;
    friend class Transform;
    friend class GameObject;
    std::string m_Name;
    int m_Handle = 0;
    int m_BuildIndex = -1;
    bool m_Loaded = false;
    bool m_Template = false;  // the store of template objects
    std::vector<Transform*> m_Roots;
};

}  // namespace Engine
