/*
 * Creates game objects, finds them by name, path or tag, and manages their components, layers and
 * active state. An object owns its components, while the World creates the objects, knows their
 * scenes and carries out activation. Changes are recorded on the object first and then handed to
 * the World, which acts on the new state. Adding a component either activates it at once or queues
 * the object while a batch is open. Searches below an object follow the transform hierarchy.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/Hierarchy.h"
#include "platform/core/World.h"

namespace Engine {

GameObject::GameObject(std::string name) : m_Name(std::move(name)) {}

GameObject::~GameObject() {
    // Last added first, the Transform last: components may still reach their transform.
    while (!m_Components.empty()) m_Components.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent, bool active) {
    World& world = World::Get();
    // An object under destruction takes no new children; the new object becomes a root in the
    // creation scene instead.
    if (parent && parent->GetGameObject()->m_Destroying) parent = nullptr;
    return world.NewObject(std::move(name), parent, parent ? nullptr : world.CreationScene(), active);
}

GameObject* GameObject::CreateTemplate(std::string name) {
    World& world = World::Get();
    return world.NewObject(std::move(name), nullptr, world.TemplateScene(), true);
}

uint64_t HierarchyVersion() { return World::Get().hierarchyVersion; }

GameObject* GameObject::Find(std::string_view name) {
    // A leading slash is skipped when looking for the first separator. For "/A/B/C" the separator
    // is at index 2, the root name is "A" and the rest, "B/C", is looked up below that root. "A/B"
    // splits into "A" and "B".
    const size_t slash = name.find('/', name.starts_with('/') ? 1 : 0);
    if (slash != std::string_view::npos) {
        std::string_view rootName = name.substr(name.starts_with('/') ? 1 : 0, slash - (name.starts_with('/') ? 1 : 0));
        for (GameObject* root : FindObjectsOfType<GameObject>()) {
            if (root->GetTransform()->GetParent() || root->GetName() != rootName) continue;
            if (Transform* found = root->GetTransform()->Find(name.substr(slash + 1))) {
                // An inactive match does not end the search, because another root of the same name
                // may hold an active one.
                if (found->GetGameObject()->ActiveInHierarchy()) return found->GetGameObject();
            }
        }
        return nullptr;
    }
    struct Context {
        std::string_view name;
        GameObject* found = nullptr;
    } context{name};
    VisitLoaded(
        false,
        [](Object* object, void* raw) {
            auto* ctx = static_cast<Context*>(raw);
            auto* gameObject = dynamic_cast<GameObject*>(object);
            if (gameObject && gameObject->GetName() == ctx->name) {
                ctx->found = gameObject;
                // False ends the visit at the first match, so a later object of the same name does
                // not replace it.
                return false;
            }
            return true;
        },
        &context);
    return context.found;
}

// With several matches, the first in the order of FindObjectsOfType wins.
GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* object : FindObjectsOfType<GameObject>()) {
        if (object->CompareTag(tag)) return object;
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    for (GameObject* object : FindObjectsOfType<GameObject>()) {
        if (object->CompareTag(tag)) found.push_back(object);
    }
    return found;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogError("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_Layer = layer;
}

void GameObject::SetLayerRecursively(int layer) {
    // Checked before the walk, so a bad layer such as 32 logs one error and not one for each
    // descendant.
    if (layer < 0 || layer > 31) {
        SetLayer(layer);  // the same error, and nothing changes
        return;
    }
    m_Layer = layer;
    for (Transform* child : m_Transform->Children()) child->GetGameObject()->SetLayerRecursively(layer);
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    // Stored before the refresh, which works from the object's new state.
    m_ActiveSelf = active;
    World::Get().RefreshActive(this);
}

Scene* GameObject::GetScene() const { return World::Get().SceneById(m_SceneId); }

bool GameObject::IsTemplate() const {
    // An object without a scene does not count as a template.
    Scene* scene = GetScene();
    return scene && scene->m_Template;
}

Component* GameObject::AddComponentObject(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    // A refused component is destroyed on return, since this method already owns it.
    if (dynamic_cast<Transform*>(component.get())) {
        Debug::LogError("'" + m_Name + "' already has a Transform; an object has exactly one");
        return nullptr;
    }
    Component* raw = component.get();
    // Set before activation, so that Awake and OnEnable can reach the object and its other
    // components.
    raw->m_GameObject = this;
    m_Components.push_back(std::move(component));
    World& world = World::Get();
    ++world.hierarchyVersion;
    if (!m_Destroying && world.IsLive(this)) {
        if (world.batchDepth > 0) {
            // During a batch the object is queued, not the component, so hooks wait until the
            // whole group is built. Adding three components queues the object three times.
            world.batched.emplace_back(this);
        } else {
            world.ActivateComponent(raw);
        }
    }
    return raw;
}

// Walks depth first, each object's components before its children, starting with this object.
// Without includeInactive, an inactive object cuts off its whole subtree.
void GameObject::CollectInChildren(bool includeInactive, const std::function<bool(Component*)>& visit) const {
    bool go = true;
    auto walk = [&](auto& self, const GameObject* object) -> void {
        if (!includeInactive && !object->m_ActiveInHierarchy) return;
        for (const auto& component : object->m_Components) {
            if (!visit(component.get())) {
                // Returning leaves only this level of the recursion; the flag makes the callers
                // above stop as well.
                go = false;
                return;
            }
        }
        for (Transform* child : object->m_Transform->Children()) {
            self(self, child->GetGameObject());
            if (!go) return;
        }
    };
    walk(walk, this);
}

GameObject* GameObject::ParentObject() const {
    Transform* parent = m_Transform->GetParent();
    return parent ? parent->GetGameObject() : nullptr;
}

// Returns a snapshot in root order, so the caller may add or remove roots while walking it.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(m_Roots.size());
    for (Transform* root : m_Roots) roots.push_back(root->GetGameObject());
    return roots;
}

}  // namespace Engine
