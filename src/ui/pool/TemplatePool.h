#pragma once
// A growing pool of copies of one authored template, handed out by the component T each copy carries.
//
// An instance is free while its object is inactive and in use while it is active. Pick hands out the
// first free one; when none is free it makes 5 more (under the pool's parent, if it has one) and
// hands out the last of them. The pool never shrinks, except that Clean destroys everything.
// Instances are held by weak handles: one destroyed by someone else is skipped, never handed out.

#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

template <class T>
class TemplatePool {
public:
    static constexpr int GrowthStep = 5;

    TemplatePool(Engine::GameObject* original, int amount) : m_Template(original) { Add(amount); }
    TemplatePool(Engine::GameObject* original, int amount, Engine::Transform* parent)
        : m_Template(original), m_CustomParent(parent), m_HasCustomParent(parent != nullptr) {
        Add(amount, parent);
    }

    void Add(int amount) { Add(amount, nullptr); }
    void Add(int amount, Engine::Transform* parent) {
        for (int i = 0; i < amount; ++i) Create(parent);
    }

    // A free instance, activated; null only when the template is gone or lacks T.
    T* Pick() {
        for (auto& instance : m_Instances) {
            T* live = instance.Get();
            if (live && !live->GetGameObject()->ActiveSelf() && !live->GetGameObject()->IsPendingDestroy()) {
                live->GetGameObject()->SetActive(true);
                return live;
            }
        }
        Engine::Transform* parent = m_HasCustomParent ? m_CustomParent.Get() : nullptr;
        Add(GrowthStep, parent);
        T* last = m_Last.Get();
        if (last) last->GetGameObject()->SetActive(true);
        return last;
    }

    void ReturnAllToPool() {
        for (auto& instance : m_Instances) {
            if (T* live = instance.Get()) live->GetGameObject()->SetActive(false);
        }
    }

    int LenghtPool() const { return static_cast<int>(m_Instances.size()); }
    std::vector<Engine::Ref<T>>& getList() { return m_Instances; }
    T* Last() const { return m_Last.Get(); }

    void Clean() {
        for (auto& instance : m_Instances) {
            if (T* live = instance.Get()) Engine::Object::Destroy(live->GetGameObject());
        }
        m_Instances.clear();
        m_Last = nullptr;
    }

private:
    void Create(Engine::Transform* parent) {
        Engine::GameObject* original = m_Template.Get();
        if (!original) {
            Engine::Debug::LogError("TemplatePool: the template was destroyed; no instance made");
            return;
        }
        Engine::GameObject* copy = Engine::Object::Instantiate(original, parent);
        if (!copy) return;
        copy->SetActive(false);
        T* component = copy->GetComponent<T>();
        if (!component) {
            Engine::Debug::LogError("TemplatePool: template \"" + original->GetName() + "\" has no component of the pooled type");
            Engine::Object::Destroy(copy);
            return;
        }
        m_Instances.emplace_back(component);
        m_Last = component;
    }

    Engine::Ref<Engine::GameObject> m_Template;
    Engine::Ref<Engine::Transform> m_CustomParent;
    bool m_HasCustomParent = false;
    std::vector<Engine::Ref<T>> m_Instances;
    Engine::Ref<T> m_Last;
};
