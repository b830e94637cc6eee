#pragma once
// The skills' shared pool of scene objects, keyed by template: skill views, effect particles and
// projectiles are copies taken from here and given back when their skill is released.
//
// A copy is free while inactive. Spawn hands out a free copy of the template (making one when none is
// free), placed and activated; Release deactivates it for the next spawn. Warm makes copies ahead
// of time, so a battle's turns spawn without making objects. Copies are held by weak handles: one
// destroyed by someone else is forgotten. Main thread only.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class SkillObjectPool {
public:
    // Copies are made under `parent` (none: the scene's top).
    explicit SkillObjectPool(Engine::Transform* parent = nullptr) : m_Parent(parent) {}
    ~SkillObjectPool();
    SkillObjectPool(const SkillObjectPool&) = delete;
    SkillObjectPool& operator=(const SkillObjectPool&) = delete;

    // Free copies of `original` until there are `count` of them; false when there is no template.
    bool Warm(Engine::GameObject* original, int count);
    // An active copy of `original` at the position and rotation (under `parent`, else the pool's
    // parent); null without a template.
    Engine::GameObject* Spawn(Engine::GameObject* original, glm::vec3 position, glm::quat rotation,
                              Engine::Transform* parent = nullptr);
    // Back to the pool: deactivated and put under the pool's parent. Objects of no pool are left alone.
    void Release(Engine::GameObject* copy);
    void ReleaseAll();

    int CountOf(const Engine::GameObject* original) const;  // copies made, free or in use
    int InUse() const;
    int InUseOf(const Engine::GameObject* original) const;
    // Deactivates and destroys every copy (end of frame).
    void Clear();

private:
    struct Entry {
        Engine::Ref<Engine::GameObject> original;
        std::vector<Engine::Ref<Engine::GameObject>> copies;
    };
    Entry* Find(const Engine::GameObject* original);
    const Entry* Find(const Engine::GameObject* original) const;
    Engine::GameObject* Make(Entry& entry);

    Engine::Ref<Engine::Transform> m_Parent;
    std::vector<Entry> m_Entries;
};
