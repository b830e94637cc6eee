/*
 * Owns the game objects and scenes and decides when component callbacks run. Creation and
 * activation lead through ActivateComponent to Awake and OnEnable, then through pendingStarts to
 * Start, and only then into the update lists that the frame phases walk. Callbacks may create,
 * disable or destroy things, so loops work on moved or copied lists of Ref handles and recheck
 * each entry after running outside code. Destruction and disabling leave null slots or done
 * entries behind, which Compact removes; it must therefore run between phases, not inside one.
 * Scene loading wraps the builder in a batch so that its objects activate together.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <deque>
#include <exception>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"

namespace Engine {

namespace {

// A list reused across calls: one per nesting level, since the handlers run from inside may call in
// again (an OnEnable that activates another object). A warm (de)activation allocates nothing.
template <class T>
class ScratchList {
public:
    // Takes the list at the current depth, creating it the first time that depth is reached. An
    // outer user holds list 0, so a nested one gets list 1 and the outer contents stay untouched.
    // The lists sit in a deque because adding one at the end leaves pointers to the existing ones
    // valid, which a vector would not guarantee.
    ScratchList() {
        if (Lists().size() <= Depth()) Lists().emplace_back();
        m_List = &Lists()[Depth()++];
        m_List->clear();
    }
    ~ScratchList() {
        // Clearing drops the held handles but keeps the capacity, which is what makes the next use
        // free of allocation.
        m_List->clear();
        --Depth();
    }
    // A copy would lower the depth a second time on destruction and hand a list that is still in
    // use to the next caller.
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;
    std::vector<T>& operator*() { return *m_List; }
    std::vector<T>* operator->() { return m_List; }

private:
    static std::deque<std::vector<T>>& Lists() {
        thread_local std::deque<std::vector<T>> lists;
        return lists;
    }
    static size_t& Depth() {
        thread_local size_t depth = 0;
        return depth;
    }
    std::vector<T>* m_List = nullptr;
};

// The state an object was switched to during the flag pass of RefreshActive, compared later with
// its current state to spot changes that a handler has since undone.
struct ActiveChange {
    Ref<GameObject> object;
    bool active;
};

}  // namespace

World& World::Get() {
    // Allocated once and not deleted at exit, so code running in static destructors can still
    // reach it.
    static World* world = new World();
    return *world;
}

// ---------------------------------------------------------------- scenes

Scene* World::NewScene(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->m_Name = std::move(name);
    // Handles start at 1 and follow the position in `scenes`: the third scene gets handle 3.
    // Unloading leaves the Scene in that list, so a handle is not given out again until Reset
    // empties it.
    scene->m_Handle = static_cast<int>(scenes.size()) + 1;
    scene->m_Loaded = true;
    if (auto index = buildIndices.find(scene->m_Name); index != buildIndices.end()) scene->m_BuildIndex = index->second;
    scenes.push_back(std::move(scene));
    return scenes.back().get();
}

// Guarantees a scene to create objects in. The untitled scene joins `loaded` like one made by a
// builder, so a later Single load unloads it.
Scene* World::ActiveOrUntitled() {
    if (!active) {
        Scene* untitled = NewScene("Untitled");
        loaded.push_back(untitled);
        SetActiveScene(untitled);
    }
    return active;
}

// While a builder runs, new top-level objects go to the scene being built, even though another
// scene is still the active one.
Scene* World::CreationScene() { return buildTarget ? buildTarget : ActiveOrUntitled(); }

// Created on first use and deliberately not put in `loaded`: a Single load unloads what that list
// holds, and this scene has to outlast it.
Scene* World::KeptScene() {
    if (!keptScene) keptScene = NewScene("DontDestroyOnLoad");
    return keptScene;
}

Scene* World::TemplateScene() {
    if (!templateScene) {
        templateScene = NewScene("Templates");
        // The template mark makes UnloadNow refuse this scene. It stays out of `loaded` too, so
        // ForEachAwoken does not visit its objects.
        templateScene->m_Template = true;
    }
    return templateScene;
}

void World::SetActiveScene(Scene* scene) {
    if (scene == active) return;
    Scene* previous = active;
    // Switched before the event is raised, so a listener that asks for the active scene already
    // sees the new one. Either argument of the event can be null: no scene before the first, or
    // none left after an unload.
    active = scene;
    activeSceneChanged.Invoke(previous, scene);
}

// ---------------------------------------------------------------- hierarchy

GameObject* World::NewObject(std::string name, Transform* parent, Scene* scene, bool activeSelf) {
    // Builds the object with its Transform and links it into the hierarchy, but runs no callbacks.
    // The caller activates it once it is complete; Instantiate relies on this to finish the whole
    // copied tree first.
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    auto transform = std::make_unique<Transform>();
    transform->m_GameObject = raw;
    // These flags keep the Transform out of both update lists, and the awoken mark makes
    // ActivateComponent skip Awake for it.
    transform->m_NoUpdate = true;
    transform->m_NoLateUpdate = true;
    transform->m_Awoken = true;
    raw->m_Transform = transform.get();
    raw->m_Components.push_back(std::move(transform));
    raw->m_ActiveSelf = activeSelf;
    // The object remembers its slot in `objects`, so DestroyObjectNow can remove it without
    // searching.
    raw->m_WorldIndex = objects.size();
    objects.push_back(std::move(object));
    if (parent) {
        parent->m_Children.push_back(raw->m_Transform);
        raw->m_Transform->m_Parent = parent;
        raw->m_SceneId = parent->m_GameObject->m_SceneId;
        // An object is active in the hierarchy when its own flag and its parent's hierarchy state
        // are both set: an active child under an inactive parent starts out inactive.
        raw->m_ActiveInHierarchy = activeSelf && parent->m_GameObject->m_ActiveInHierarchy;
    } else {
        AttachRoot(raw->m_Transform, scene ? scene : CreationScene());
        raw->m_ActiveInHierarchy = activeSelf;
    }
    return raw;
}

void World::AttachRoot(Transform* transform, Scene* scene) {
    ++hierarchyVersion;
    transform->m_Parent = nullptr;
    scene->m_Roots.push_back(transform);
    // The scene id is stored on each object rather than looked up through the root, so the whole
    // subtree has to be rewritten when it changes scene.
    SetSceneRecursive(transform->m_GameObject, scene->m_Handle);
}

// Unlinks the transform from the one list that holds it: the parent's children, or the scene's
// roots when there is no parent. The scene id is left as it was, so a caller that reattaches the
// object must set it.
void World::DetachFromParentOrScene(Transform* transform) {
    ++hierarchyVersion;
    if (Transform* parent = transform->m_Parent) {
        std::erase(parent->m_Children, transform);
        transform->m_Parent = nullptr;
    } else if (Scene* scene = SceneById(transform->m_GameObject->m_SceneId)) {
        std::erase(scene->m_Roots, transform);
    }
}

void World::SetSceneRecursive(GameObject* object, int sceneId) {
    object->m_SceneId = sceneId;
    for (Transform* child : object->m_Transform->m_Children) SetSceneRecursive(child->m_GameObject, sceneId);
}

// Works in two passes. The first updates the flags of the whole subtree, so that handlers see a
// consistent hierarchy; the second runs the callbacks, parents before children. In a scene that is
// not live the flags still change but no callbacks follow.
void World::RefreshActive(GameObject* object) {
    ScratchList<ActiveChange> scratch;
    std::vector<ActiveChange>& changes = *scratch;
    auto walk = [&](auto& self, GameObject* current, bool parentActive) -> void {
        const bool now = current->m_ActiveSelf && parentActive;
        // With P on, its child A off and A's child B on, turning P off changes P and stops at A,
        // which was inactive already. B was inactive through A and stays so.
        if (now == current->m_ActiveInHierarchy) return;  // nothing below changes either
        current->m_ActiveInHierarchy = now;
        changes.push_back(ActiveChange{Ref<GameObject>(current), now});
        for (Transform* child : current->m_Transform->m_Children) self(self, child->m_GameObject, now);
    };
    Transform* parent = object->m_Transform->m_Parent;
    walk(walk, object, parent ? parent->m_GameObject->m_ActiveInHierarchy : true);
    if (!IsLiveScene(SceneById(object->m_SceneId))) return;
    for (auto& change : changes) {
        GameObject* current = change.object.Get();
        // An earlier handler may have destroyed this object or switched it back. In the second
        // case the nested call has dealt with the newer state, and delivering the old change would
        // contradict it.
        if (!current || current->m_ActiveInHierarchy != change.active || current->m_Destroying) continue;
        if (change.active) {
            // Inside a batch the activation is queued for EndBatch. Deactivation is not queued and
            // takes effect at once.
            if (batchDepth > 0) {
                batched.push_back(change.object);
            } else {
                ActivateObject(current);
            }
        } else {
            // Handles are copied first because OnDisable may add or remove components and so
            // invalidate iteration over m_Components.
            ScratchList<Ref<Component>> components;
            for (auto& component : current->m_Components) components->emplace_back(component.get());
            for (auto& component : *components) {
                if (Component* c = component.Get()) {
                    DeliverDisable(c);
                    c->StopAllRoutines();
                }
            }
        }
    }
}

// Activates the components present at the time of the call, in their stored order. Components
// added by a callback are not in the copied list, and the loop stops as soon as a callback makes
// the object inactive or destroys it.
void World::ActivateObject(GameObject* object) {
    ScratchList<Ref<Component>> components;
    for (auto& component : object->m_Components) components->emplace_back(component.get());
    for (auto& component : *components) {
        Component* c = component.Get();
        if (!c || c->m_GameObject != object) continue;
        if (!IsLive(object) || object->m_Destroying) return;
        ActivateComponent(c);
    }
}

// Sends a component that has not started to pendingStarts, and one that has straight back to the
// update lists. This keeps Update from running before Start. The pending flag prevents a second
// entry when a component is disabled and enabled again before its Start.
void World::ScheduleRunning(Component* component) {
    if (!component->m_Started) {
        if (!component->m_StartPending) {
            component->m_StartPending = true;
            pendingStarts.emplace_back(component);
        }
    } else {
        AddUpdating(component);
    }
}

void World::ActivateComponent(Component* component) {
    if (component->m_Destroyed || component->m_GameObject->m_Destroying) return;
    // Awake and OnEnable can destroy the component they run on, so this handle is tested after
    // each call before the raw pointer is used again.
    Ref<Component> alive(component);
    if (!component->m_Awoken) {
        // Set before the call, so an activation triggered from inside Awake does not run Awake a
        // second time.
        component->m_Awoken = true;
        component->Awake();
        if (!alive || !IsLive(component->m_GameObject)) return;
    }
    // m_EnableDelivered records that OnEnable has run without a matching OnDisable. DeliverDisable
    // tests the same flag, which keeps the two calls paired however often the state flips.
    if (component->m_Enabled && !component->m_EnableDelivered) {
        component->m_EnableDelivered = true;
        component->OnEnable();
        if (!alive) return;
    }
    // Tested again because OnEnable may have disabled the component, in which case DeliverDisable
    // has cleared the flag and nothing should be scheduled.
    if (component->m_EnableDelivered) ScheduleRunning(component);
}

// Does nothing unless OnEnable was delivered, so callers need not check. The flag is cleared and
// the update slots are released before the handler runs, so a nested call returns at once.
void World::DeliverDisable(Component* component) {
    if (!component->m_EnableDelivered) return;
    component->m_EnableDelivered = false;
    RemoveUpdating(component);
    component->OnDisable();
}

void World::ComponentEnabledChanged(Component* component) {
    // A component that has not awoken needs nothing here: ActivateComponent reads m_Enabled when
    // its object becomes active.
    if (!component->m_Awoken || component->m_Destroyed || !IsLive(component->m_GameObject)) return;
    if (component->m_Enabled) {
        if (component->m_EnableDelivered) return;
        Ref<Component> alive(component);
        component->m_EnableDelivered = true;
        component->OnEnable();
        if (alive && component->m_EnableDelivered) ScheduleRunning(component);
    } else {
        DeliverDisable(component);
    }
}

// An index of -1 means the component is not in that list, so repeated calls add it once. New
// entries go to the end, past the count a running phase has fixed, and get their first call in the
// next phase.
void World::AddUpdating(Component* component) {
    if (!component->m_NoUpdate && component->m_UpdateIndex < 0) {
        component->m_UpdateIndex = static_cast<int>(updates.size());
        updates.push_back(component);
    }
    if (!component->m_NoLateUpdate && component->m_LateUpdateIndex < 0) {
        component->m_LateUpdateIndex = static_cast<int>(lateUpdates.size());
        lateUpdates.push_back(component);
    }
}

void World::RemoveUpdating(Component* component) {
    if (component->m_UpdateIndex >= 0) {
        // The slot is emptied, not erased. Erasing would shift later entries, breaking the indices
        // those components hold and making a running phase skip one.
        updates[component->m_UpdateIndex] = nullptr;
        component->m_UpdateIndex = -1;
        ++updateHoles;
    }
    if (component->m_LateUpdateIndex >= 0) {
        lateUpdates[component->m_LateUpdateIndex] = nullptr;
        component->m_LateUpdateIndex = -1;
        ++lateUpdateHoles;
    }
}

void World::EndBatch() {
    // Batches nest, and only the outermost end activates the queue: with depth 2, the first call
    // lowers it to 1 and returns, the second reaches 0 and goes on.
    if (--batchDepth > 0) return;
    batchDepth = 0;
    // Moved out before any callback runs, since activation may open a new batch and fill `batched`
    // again.
    auto list = std::move(batched);
    batched.clear();
    for (auto& entry : list) {
        // Entries that were destroyed or deactivated while they waited are dropped here.
        if (GameObject* object = entry.Get(); object && IsLive(object)) ActivateObject(object);
    }
}

// ---------------------------------------------------------------- destruction

void World::DestroyLater(Object* object, float delay) {
    if (delay > 0.0f) {
        RefBase target(object);
        // The entry has no owner, so CancelInvokes on a component cannot cancel it. It holds a
        // handle and not a pointer, so it does nothing if the object is gone by then. A delay of 2
        // requested at scaled time 10 falls due at 12.
        delayed.push_back(Delayed{++nextDelayedId, RefBase(), nullptr, Time::ScaledTime() + delay,
                                  [target] {
                                      if (Object* alive = target.GetObject()) Object::Destroy(alive);
                                  },
                                  false});
        return;
    }
    // An object is queued once, however many times its destruction is requested before the destroy
    // phase.
    if (object->IsPendingDestroy()) return;
    ObjectAccess::SetPendingDestroy(object, true);
    pendingDestroys.emplace_back(object);
}

void World::CancelInvokes(Component* component) {
    for (auto& entry : delayed) {
        // Entries are marked and not erased, because RunDelayedCalls may be walking `delayed` by
        // index when a callback gets here. Compact erases them later.
        if (entry.ownerRaw == component && !entry.done) entry.done = true;
    }
    component->m_InvokeCount = 0;
}

// Destroys an object and all its descendants at once. Callbacks run while the tree is still
// linked, so a handler can reach its parent and children; unlinking and freeing come afterwards.
void World::DestroyObjectNow(GameObject* object) {
    // Marked for the whole subtree below, this flag turns a nested request from OnDisable or
    // OnDestroy into a no-op.
    if (object->m_Destroying) return;
    std::vector<GameObject*> subtree;
    auto collect = [&](auto& self, GameObject* current) -> void {
        subtree.push_back(current);
        for (Transform* child : current->m_Transform->m_Children) self(self, child->m_GameObject);
    };
    collect(collect, object);
    std::vector<Ref<GameObject>> alive;
    for (GameObject* current : subtree) {
        current->m_Destroying = true;
        alive.emplace_back(current);
    }
    // OnDisable for the whole subtree, then OnDestroy, parent first.
    auto forEachComponent = [&](const std::function<void(Component*)>& visit) {
        for (auto& entry : alive) {
            GameObject* current = entry.Get();
            if (!current) continue;
            std::vector<Ref<Component>> components;
            for (auto& component : current->m_Components) components.emplace_back(component.get());
            for (auto& component : components) {
                if (Component* c = component.Get()) visit(c);
            }
        }
    };
    forEachComponent([&](Component* c) { DeliverDisable(c); });
    forEachComponent([&](Component* c) {
        c->m_Destroyed = true;
        c->StopAllRoutines();
        CancelInvokes(c);
        // OnDestroy goes to components that have awoken, so one on an object that was never
        // activated is removed without it. Clearing the flag first prevents a second call.
        if (c->m_Awoken) {
            c->m_Awoken = false;
            c->OnDestroy();
        }
    });
    // Children added by the hooks go with the rest.
    subtree.clear();
    collect(collect, object);
    DetachFromParentOrScene(object->m_Transform);
    // The list is parent first, so walking it backwards frees children before their parents.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* current = *it;
        for (auto& component : current->m_Components) {
            RemoveUpdating(component.get());
            component->m_Destroyed = true;
            component->StopAllRoutines();
            CancelInvokes(component.get());
        }
        const size_t index = current->m_WorldIndex;
        std::unique_ptr<GameObject> owned = std::move(objects[index]);
        // Fills the gap with the last object, so removal costs the same at any size. Removing slot
        // 1 of 5 moves the object from slot 4 to slot 1 and updates its index. The last slot needs
        // no move.
        if (index + 1 != objects.size()) {
            objects[index] = std::move(objects.back());
            objects[index]->m_WorldIndex = index;
        }
        objects.pop_back();
        // Freed after `objects` is consistent again, so code run by the destructors finds no
        // half-removed entry.
        owned.reset();
    }
}

void World::DestroyComponentNow(Component* component) {
    if (component->m_Destroyed) return;
    GameObject* object = component->m_GameObject;
    if (dynamic_cast<Transform*>(component)) {
        Debug::LogError("Can't destroy the Transform of '" + object->GetName() +
                        "'. Destroy the game object instead.");
        return;
    }
    // Both OnDisable and OnDestroy may lead to this component being freed, for instance with its
    // whole object, so the handle is checked after each of them.
    Ref<Component> alive(component);
    DeliverDisable(component);
    if (!alive) return;
    component->m_Destroyed = true;
    component->StopAllRoutines();
    CancelInvokes(component);
    if (component->m_Awoken) {
        component->m_Awoken = false;
        component->OnDestroy();
    }
    if (!alive) return;
    RemoveUpdating(component);
    auto& list = object->m_Components;
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& owned) { return owned.get() == component; });
    if (found != list.end()) {
        // Taken out of the list before it is erased, so the component is destroyed at the end of
        // this block, when the object no longer lists it.
        std::unique_ptr<Component> owned = std::move(*found);
        list.erase(found);
        ++hierarchyVersion;
    }
}

// ---------------------------------------------------------------- instantiate

Object* World::Instantiate(const Object* original, Transform* parent, bool worldPositionStays, const glm::vec3* position,
                           const glm::quat* rotation) {
    if (!original) {
        Debug::LogError("Instantiate: the object to copy is null");
        return nullptr;
    }
    const GameObject* sourceRoot = dynamic_cast<const GameObject*>(original);
    const Component* sourceComponent = nullptr;
    if (!sourceRoot) {
        sourceComponent = dynamic_cast<const Component*>(original);
        if (!sourceComponent || !sourceComponent->m_GameObject) return nullptr;
        sourceRoot = sourceComponent->m_GameObject;
    }
    // A parent that is being destroyed would take the copy with it, so the copy goes to the top
    // level of the creation scene.
    if (parent && parent->m_GameObject->m_Destroying) parent = nullptr;

    // The source tree is gathered before any copy exists: a parent inside it (a copy placed under
    // one of its own objects) must not see the copy as part of what it copies.
    struct SourceNode {
        const GameObject* object;
        int parent;  // index in `sources`, -1 for the root
    };
    std::vector<SourceNode> sources;
    auto gather = [&](auto& self, const GameObject* source, int parentIndex) -> void {
        const int index = static_cast<int>(sources.size());
        sources.push_back(SourceNode{source, parentIndex});
        for (Transform* child : source->m_Transform->m_Children) self(self, child->m_GameObject, index);
    };
    gather(gather, sourceRoot, -1);

    CloneContext context;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    pairs.reserve(sources.size());
    for (const SourceNode& node : sources) {
        const GameObject* source = node.object;
        const bool isRoot = node.parent < 0;
        // Sources are listed parent first, so the copy of the parent is already in `pairs` at the
        // same index. For a root, its child and a grandchild the parent indices are -1, 0 and 1.
        Transform* under = isRoot ? parent : pairs[node.parent].second->m_Transform;
        GameObject* copy = NewObject(isRoot ? source->m_Name + "(Clone)" : source->m_Name, under,
                                     under ? nullptr : CreationScene(), source->m_ActiveSelf);
        copy->m_Tag = source->m_Tag;
        copy->m_Layer = source->m_Layer;
        const Transform* from = source->m_Transform;
        Transform* to = copy->m_Transform;
        to->m_LocalPosition = from->m_LocalPosition;
        to->m_LocalRotation = from->m_LocalRotation;
        to->m_LocalScale = from->m_LocalScale;
        context.copies[source] = copy;
        context.copies[from] = to;
        for (const auto& component : source->m_Components) context.sources.insert(component.get());
        context.sources.insert(source);
        pairs.emplace_back(source, copy);
    }
    GameObject* root = pairs.front().second;

    SetActiveCloneContext(&context);
    for (auto& [source, copy] : pairs) {
        // Starts at 1 because component 0 is the Transform, which NewObject made and the loop
        // above filled in.
        for (size_t i = 1; i < source->m_Components.size(); ++i) {
            const Component* component = source->m_Components[i].get();
            std::unique_ptr<Component> cloned;
            try {
                cloned = component->Clone();
            } catch (const std::exception& error) {
                SetActiveCloneContext(nullptr);
                Debug::LogError("Instantiate: copying a component of '" + source->m_Name + "' failed: " + error.what());
                SetActiveCloneContext(&context);
            }
            // Covers both a Clone that threw and one that returned nothing. The remaining
            // components are still copied.
            if (!cloned) {
                SetActiveCloneContext(nullptr);
                Debug::LogError("Instantiate: a component of '" + source->m_Name +
                                "' cannot be copied; the copy goes without it");
                SetActiveCloneContext(&context);
                continue;
            }
            cloned->m_GameObject = copy;
            context.copies[component] = cloned.get();
            copy->m_Components.push_back(std::move(cloned));
            ++hierarchyVersion;
        }
    }
    SetActiveCloneContext(nullptr);
    // Runs after the last clone is registered, so the map from originals to copies is complete,
    // including objects that come later in the tree than those referring to them.
    context.Apply();

    Transform* rootTransform = root->m_Transform;
    // An explicit position takes precedence over worldPositionStays, and a missing rotation then
    // means identity. With neither a position nor worldPositionStays, a copy under a parent keeps
    // the local values taken from the source.
    if (position) {
        rootTransform->SetPositionAndRotation(*position, rotation ? *rotation : glm::quat(1, 0, 0, 0));
    } else if (!parent || worldPositionStays) {
        const Transform* from = sourceRoot->m_Transform;
        rootTransform->SetPositionAndRotation(from->GetPosition(), from->GetRotation());
        glm::vec3 scale = from->GetLossyScale();
        if (parent) {
            const glm::vec3 parentScale = parent->GetLossyScale();
            // Turns the world scale into a local one by dividing out the parent's: a world scale
            // of 6 under a parent scale of 2 gives 3. An axis where the parent's scale is 0 keeps
            // the world value, avoiding a division by zero.
            for (int axis = 0; axis < 3; ++axis) scale[axis] = parentScale[axis] != 0.0f ? scale[axis] / parentScale[axis] : scale[axis];
        }
        rootTransform->m_LocalScale = scale;
    }

    Object* result = root;
    if (sourceComponent) {
        auto found = context.copies.find(sourceComponent);
        result = found != context.copies.end() ? found->second : nullptr;
    }
    // Activation may destroy the new copy; the handle then makes the function return null and not
    // a dangling pointer.
    Ref<Object> keep(result);
    if (IsLiveScene(SceneById(root->m_SceneId))) {
        std::vector<Ref<GameObject>> copies;
        for (auto& pair : pairs) copies.emplace_back(pair.second);
        for (auto& copy : copies) {
            GameObject* object = copy.Get();
            if (!object || !IsLive(object)) continue;
            if (batchDepth > 0) {
                batched.push_back(copy);
            } else {
                ActivateObject(object);
            }
        }
    }
    return keep.Get();
}

// ---------------------------------------------------------------- frame phases

void World::RunStartPhase() {
    // Start may create or enable components that need their own Start, so the queue is drained
    // repeatedly within the same phase. The limit of 100 passes stops an endless chain from
    // hanging the frame; what is left stays queued.
    for (int pass = 0; pass < 100 && !pendingStarts.empty(); ++pass) {
        auto list = std::move(pendingStarts);
        pendingStarts.clear();
        for (auto& entry : list) {
            Component* component = entry.Get();
            if (!component) continue;
            // Cleared before the checks, so a component disabled while waiting, which is skipped
            // here, can be queued again when it is next enabled.
            component->m_StartPending = false;
            if (component->m_Started || !component->m_EnableDelivered) continue;
            component->m_Started = true;
            component->Start();
            // Start may have destroyed or disabled the component; otherwise it joins the update
            // lists now.
            if (entry && component->m_EnableDelivered) AddUpdating(component);
        }
    }
}

void World::RunUpdatePhase() {
    // The count is fixed up front, so components added during the phase wait for the next one.
    // Access is by index because additions may reallocate the vector.
    const size_t count = updates.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = updates[i];
        if (!component) continue;
        component->Update();
        // The slot is compared before the component is touched: if Update removed or destroyed it,
        // the slot is null by now. A component whose m_NoUpdate is set after the call gives up its
        // slot and costs nothing in later frames.
        if (updates[i] == component && component->m_NoUpdate) {
            updates[i] = nullptr;
            component->m_UpdateIndex = -1;
            ++updateHoles;
        }
    }
}

void World::RunLateUpdatePhase() {
    const size_t count = lateUpdates.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = lateUpdates[i];
        if (!component) continue;
        component->LateUpdate();
        if (lateUpdates[i] == component && component->m_NoLateUpdate) {
            lateUpdates[i] = nullptr;
            component->m_LateUpdateIndex = -1;
            ++lateUpdateHoles;
        }
    }
}

// Runs the calls that are due, in the order they were added and not by due time. Calls added
// meanwhile lie past the fixed count and wait for the next run, even with no delay.
void World::RunDelayedCalls() {
    const double now = Time::ScaledTime();
    const size_t count = delayed.size();
    for (size_t i = 0; i < count; ++i) {
        Delayed& entry = delayed[i];
        if (entry.done) continue;
        // A null ownerRaw means the call belongs to no component and is run regardless. Otherwise
        // the handle tells whether the raw pointer may still be used.
        if (entry.ownerRaw && !entry.owner.IsAlive()) {
            entry.done = true;
            continue;
        }
        if (entry.due > now + 1e-9) continue;  // slack for frame times that do not add up exactly
        // Marked before the call, so a CancelInvokes from inside it skips this entry.
        entry.done = true;
        if (entry.ownerRaw) --entry.ownerRaw->m_InvokeCount;
        std::function<void()> call = std::move(entry.call);
        call();  // may add delayed calls: `entry` is not used after this
    }
}

// Tells how long the component side can stay idle: 0 when starts or destructions are queued or an
// update is due, the smallest wait otherwise, and no value when no listed component asks for an
// update.
std::optional<double> World::ComponentWorkDueIn() const {
    if (!pendingStarts.empty() || !pendingDestroys.empty()) return 0.0;
    std::optional<double> due;
    for (const std::vector<Component*>* list : {&updates, &lateUpdates}) {
        for (const Component* component : *list) {
            if (component == nullptr) continue;
            const std::optional<double> in = component->UpdateDueIn();
            if (!in) continue;
            if (*in <= 0.0) return 0.0;
            due = due ? std::min(*due, *in) : *in;
        }
    }
    return due;
}

// Returns a point on the scaled clock, not a remaining wait as ComponentWorkDueIn does; subtract
// the current scaled time before comparing the two. Entries due at 12 and 9.5 give 9.5.
std::optional<double> World::NextDelayedDue() const {
    std::optional<double> due;
    for (const Delayed& entry : delayed) {
        if (entry.done || (entry.ownerRaw && !entry.owner.IsAlive())) continue;
        due = due ? std::min(*due, entry.due) : entry.due;
    }
    return due;
}

void World::RunDestroyPhase() {
    for (int pass = 0; pass < 100 && !pendingDestroys.empty(); ++pass) {
        // Destroy handlers may queue more objects, so the list is moved out and the new requests
        // are handled in a further pass of the same phase.
        auto list = std::move(pendingDestroys);
        pendingDestroys.clear();
        for (auto& entry : list) {
            if (Object* object = entry.GetObject()) Object::DestroyImmediate(object);
        }
    }
}

// Closes the gaps while keeping the order: [A, null, B] becomes [A, B], and B's index changes from
// 2 to 1. Must not run while a phase is walking these lists, since entries would move under its
// index.
void World::Compact() {
    auto compact = [](std::vector<Component*>& list, size_t& holes, int Component::*index) {
        if (holes == 0) return;
        size_t write = 0;
        for (size_t read = 0; read < list.size(); ++read) {
            if (Component* component = list[read]) {
                component->*index = static_cast<int>(write);
                list[write++] = component;
            }
        }
        list.resize(write);
        holes = 0;
    };
    compact(updates, updateHoles, &Component::m_UpdateIndex);
    compact(lateUpdates, lateUpdateHoles, &Component::m_LateUpdateIndex);
    std::erase_if(delayed, [](const Delayed& entry) { return entry.done; });
}

// ---------------------------------------------------------------- scene loading

void World::LoadNow(const std::shared_ptr<SceneOperation>& operation, LoadSceneMode mode) {
    auto found = builders.find(operation->m_Name);
    if (found == builders.end()) {
        Debug::LogError("Scene '" + operation->m_Name + "' couldn't be loaded: no scene is registered under that name");
        operation->Complete(false);
        return;
    }
    SceneManager::Builder builder = found->second;
    // The scene counts as loaded while it is being built, and the batch holds back the activation
    // of its objects until the builder has finished.
    Scene* scene = NewScene(operation->m_Name);
    loaded.push_back(scene);
    BeginBatch();
    // Saved and restored, so a load started from inside another builder returns to the outer
    // scene.
    Scene* previousTarget = buildTarget;
    buildTarget = scene;
    bool built = false;
    try {
        built = builder(*scene);
    } catch (const std::exception& error) {
        Debug::LogError("Scene '" + operation->m_Name + "' builder failed: " + error.what());
    } catch (...) {
        Debug::LogError("Scene '" + operation->m_Name + "' builder failed");
    }
    buildTarget = previousTarget;
    if (!built) {
        // Nothing of a failed scene stays, and the scenes loaded before are left as they were: the
        // player keeps what it was showing rather than being left with nothing.
        DiscardScene(scene);
        EndBatch();
        Debug::LogError("Scene '" + operation->m_Name + "' failed to load; the loaded scenes stay as they were");
        operation->Complete(false);
        return;
    }
    if (mode == LoadSceneMode::Single) {
        std::vector<Scene*> previous;
        for (Scene* other : loaded) {
            if (other != scene) previous.push_back(other);
        }
        SetActiveScene(scene);
        for (Scene* old : previous) UnloadNow(old);
    }
    EndBatch();
    operation->m_Scene = scene;
    sceneLoaded.Invoke(scene, mode);
    operation->Complete(true);
}

// Empties a scene whose builder failed. Unlike UnloadNow it raises no sceneUnloaded event, as
// sceneLoaded was not raised for it either.
void World::DiscardScene(Scene* scene) {
    for (int pass = 0; pass < 100 && !scene->m_Roots.empty(); ++pass) {
        std::vector<Ref<GameObject>> roots;
        for (Transform* root : scene->m_Roots) roots.emplace_back(root->m_GameObject);
        for (auto& root : roots) {
            if (GameObject* object = root.Get()) DestroyObjectNow(object);
        }
    }
    scene->m_Loaded = false;
    std::erase(loaded, scene);
}

void World::UnloadNow(Scene* scene) {
    if (!scene || !scene->m_Loaded || scene == keptScene || scene->m_Template) return;
    // Destroy handlers may create new top-level objects in this scene, so the roots are collected
    // again until none are left, within 100 passes. Handles are used because destroying one root
    // can destroy another.
    for (int pass = 0; pass < 100 && !scene->m_Roots.empty(); ++pass) {
        std::vector<Ref<GameObject>> roots;
        for (Transform* root : scene->m_Roots) roots.emplace_back(root->m_GameObject);
        for (auto& root : roots) {
            if (GameObject* object = root.Get()) DestroyObjectNow(object);
        }
    }
    scene->m_Loaded = false;
    std::erase(loaded, scene);
    // The first scene still loaded takes over, or none. The Scene object itself stays in `scenes`,
    // so the pointer passed to the listeners below is valid.
    if (active == scene) SetActiveScene(loaded.empty() ? nullptr : loaded.front());
    sceneUnloaded.Invoke(scene);
}

// ---------------------------------------------------------------- application events and reset

void World::ForEachAwoken(const std::function<void(Component*)>& visit) {
    std::vector<Scene*> live = loaded;
    if (keptScene) live.push_back(keptScene);
    std::vector<Ref<Component>> components;
    auto walk = [&](auto& self, Transform* transform) -> void {
        for (auto& component : transform->m_GameObject->m_Components) {
            if (component->m_Awoken && component.get() != transform) components.emplace_back(component.get());
        }
        for (Transform* child : transform->m_Children) self(self, child);
    };
    for (Scene* scene : live) {
        for (Transform* root : scene->m_Roots) walk(walk, root);
    }
    for (auto& component : components) {
        // Checked again because an earlier visit may have destroyed this component.
        if (Component* c = component.Get(); c && c->m_Awoken) visit(c);
    }
}

void World::BroadcastQuit() {
    ForEachAwoken([](Component* component) { component->OnApplicationQuit(); });
}
void World::BroadcastPause(bool paused) {
    ForEachAwoken([paused](Component* component) { component->OnApplicationPause(paused); });
}
void World::BroadcastFocus(bool focused) {
    ForEachAwoken([focused](Component* component) { component->OnApplicationFocus(focused); });
}

void World::Reset() {
    shuttingDown = true;
    // Teardown raises no scene events: their listeners may already be gone.
    sceneLoaded.Clear();
    sceneUnloaded.Clear();
    activeSceneChanged.Clear();
    Scheduler::Main().StopAll();
    // Each pass destroys the roots of all scenes, including the kept and template scenes that
    // UnloadNow refuses. Handlers may create objects or start routines, so it repeats until a pass
    // finds nothing, at most 10 times.
    for (int pass = 0; pass < 10; ++pass) {
        std::vector<Scene*> all = loaded;
        if (keptScene) all.push_back(keptScene);
        if (templateScene) all.push_back(templateScene);
        bool any = false;
        for (Scene* scene : all) {
            std::vector<Ref<GameObject>> roots;
            for (Transform* root : scene->m_Roots) roots.emplace_back(root->m_GameObject);
            for (auto& root : roots) {
                if (GameObject* object = root.Get()) {
                    DestroyObjectNow(object);
                    any = true;
                }
            }
        }
        Scheduler::Main().StopAll();
        if (!any) break;
    }
    // Walks a copy because UnloadNow erases from `loaded`.
    for (Scene* scene : std::vector<Scene*>(loaded)) UnloadNow(scene);
    objects.clear();
    updates.clear();
    lateUpdates.clear();
    updateHoles = lateUpdateHoles = 0;
    pendingStarts.clear();
    pendingDestroys.clear();
    batched.clear();
    batchDepth = 0;
    delayed.clear();
    loadFrames.clear();
    unloadFrames.clear();
    loaded.clear();
    scenes.clear();
    // The scenes these pointed to were freed just above; the next request creates new ones.
    active = keptScene = templateScene = buildTarget = nullptr;
    // Cleared a second time because destroy handlers may have subscribed during the teardown.
    sceneLoaded.Clear();
    sceneUnloaded.Clear();
    activeSceneChanged.Clear();
    shuttingDown = false;
}

}  // namespace Engine
