/*
 * Reuses copies of skill objects instead of instantiating one for each use. Each original has an
 * entry listing its copies, and a copy's own active flag is the only record of whether it is in
 * use. Warm makes free copies ahead of time, Spawn activates one, and Release deactivates it and
 * puts it back under the pool's parent. Code that deactivates a copy directly therefore also frees
 * it for the next Spawn.
 */
#include "src/battle/skills/SkillObjectPool.h"

#include <algorithm>

SkillObjectPool::~SkillObjectPool() { Clear(); }

// The result points into m_Entries, so use it before entries are added or cleared.
SkillObjectPool::Entry* SkillObjectPool::Find(const Engine::GameObject* original) {
    for (Entry& entry : m_Entries)
        if (entry.original.Get() == original) return &entry;
    return nullptr;
}

const SkillObjectPool::Entry* SkillObjectPool::Find(const Engine::GameObject* original) const {
    for (const Entry& entry : m_Entries)
        if (entry.original.Get() == original) return &entry;
    return nullptr;
}

Engine::GameObject* SkillObjectPool::Make(Entry& entry) {
    Engine::GameObject* copy = Engine::Object::Instantiate(entry.original.Get(), m_Parent.Get());
    if (!copy) return nullptr;
    // A new copy starts inactive, which marks it as free.
    copy->SetActive(false);
    entry.copies.emplace_back(copy);
    return copy;
}

bool SkillObjectPool::Warm(Engine::GameObject* original, int count) {
    if (!original) return false;
    Entry* entry = Find(original);
    if (!entry) {
        m_Entries.push_back({Engine::Ref<Engine::GameObject>(original), {}});
        entry = &m_Entries.back();
    }
    // Copies destroyed elsewhere leave empty references; they must go first, as the count below
    // dereferences each one.
    std::erase_if(entry->copies, [](const Engine::Ref<Engine::GameObject>& copy) { return !copy.Get(); });
    int free = 0;
    for (const auto& copy : entry->copies)
        if (!copy.Get()->ActiveSelf()) ++free;
    // Tops up to count free copies: with 1 free and a count of 3 it makes 2. Copies in use do not
    // count, and those made before a failure stay in the pool.
    for (; free < count; ++free)
        if (!Make(*entry)) return false;
    return true;
}

Engine::GameObject* SkillObjectPool::Spawn(Engine::GameObject* original, glm::vec3 position, glm::quat rotation,
                                           Engine::Transform* parent) {
    if (!original) return nullptr;
    Entry* entry = Find(original);
    if (!entry) {
        m_Entries.push_back({Engine::Ref<Engine::GameObject>(original), {}});
        entry = &m_Entries.back();
    }
    Engine::GameObject* picked = nullptr;
    for (const auto& copy : entry->copies) {
        Engine::GameObject* live = copy.Get();
        // A copy already marked for destruction is passed over, as it would vanish while in use.
        if (live && !live->ActiveSelf() && !live->IsPendingDestroy()) {
            picked = live;
            break;
        }
    }
    // The pool has no upper limit: when no copy is free, it grows by one.
    if (!picked) picked = Make(*entry);
    if (!picked) return nullptr;
    Engine::Transform* transform = picked->GetTransform();
    Engine::Transform* under = parent ? parent : m_Parent.Get();
    if (transform->GetParent() != under) transform->SetParent(under, false);
    // Placed before activation, so the copy does not appear at its previous spot.
    transform->SetPositionAndRotation(position, rotation);
    picked->SetActive(true);
    return picked;
}

void SkillObjectPool::Release(Engine::GameObject* copy) {
    if (!copy) return;
    for (const Entry& entry : m_Entries) {
        for (const auto& held : entry.copies) {
            // An object that is not one of the pool's copies matches nothing and is left
            // untouched.
            if (held.Get() != copy) continue;
            copy->SetActive(false);
            if (copy->GetTransform()->GetParent() != m_Parent.Get()) copy->GetTransform()->SetParent(m_Parent.Get(), false);
            return;
        }
    }
}

void SkillObjectPool::ReleaseAll() {
    // Release changes no list, so calling it inside these loops is fine.
    for (const Entry& entry : m_Entries)
        for (const auto& held : entry.copies)
            if (Engine::GameObject* copy = held.Get()) Release(copy);
}

int SkillObjectPool::CountOf(const Engine::GameObject* original) const {
    const Entry* entry = Find(original);
    if (!entry) return 0;
    return static_cast<int>(std::count_if(entry->copies.begin(), entry->copies.end(), [](const auto& copy) { return copy.Get() != nullptr; }));
}

int SkillObjectPool::InUse() const {
    int count = 0;
    for (const Entry& entry : m_Entries)
        for (const auto& held : entry.copies)
            if (const Engine::GameObject* copy = held.Get(); copy && copy->ActiveSelf()) ++count;
    return count;
}

int SkillObjectPool::InUseOf(const Engine::GameObject* original) const {
    const Entry* entry = Find(original);
    if (!entry) return 0;
    return static_cast<int>(std::count_if(entry->copies.begin(), entry->copies.end(), [](const auto& copy) {
        const Engine::GameObject* live = copy.Get();
        return live && live->ActiveSelf();
    }));
}

void SkillObjectPool::Clear() {
    for (Entry& entry : m_Entries) {
        for (auto& held : entry.copies) {
            if (Engine::GameObject* copy = held.Get()) {
                // Hidden at once, even if the destruction itself takes effect later.
                copy->SetActive(false);
                Engine::Object::Destroy(copy);
            }
        }
    }
    // The originals are forgotten too; a later Warm or Spawn registers them again.
    m_Entries.clear();
}
