/*
 * Gives every engine object an identity and lets weak handles tell whether their target still
 * exists. Constructing an object takes a slot and its generation from a shared table, and
 * destroying it advances that generation, so handles holding the old one read as null. While a
 * clone context is set on the thread, handles that are built or assigned register with it, and
 * Apply later re-points them from the originals to the copies. Destruction and instantiation are
 * passed on to World.
 */
#include "platform/core/Object.h"

#include <memory>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/World.h"

namespace Engine {

namespace {

// Generation per slot: a handle is alive while its generation matches its slot's.
class LifeTable {
public:
    // Slots are split into a page number and an entry of 4096: slot 5000 is page 1, entry 904.
    // Growth adds a page without copying existing counters.
    static constexpr uint32_t PageBits = 12;
    static constexpr uint32_t PageSize = 1u << PageBits;

    uint32_t Acquire(uint32_t& generation) {
        uint32_t slot;
        // The most recently freed slot is reused first; Release has already advanced its
        // generation.
        if (!m_Free.empty()) {
            slot = m_Free.back();
            m_Free.pop_back();
        } else {
            slot = m_Next++;
            if ((slot >> PageBits) >= m_Pages.size()) {
                m_Pages.push_back(std::make_unique<uint32_t[]>(PageSize));
                // Generations start at 1, so a cleared handle with generation 0 doesn't match a
                // fresh slot.
                for (uint32_t i = 0; i < PageSize; ++i) m_Pages.back()[i] = 1;
            }
        }
        generation = At(slot);
        return slot;
    }
    void Release(uint32_t slot) {
        // This ends every handle to the old object at once. If slot 7 was at generation 1, its
        // next object gets 2, and handles still holding 1 read as null.
        ++At(slot);
        m_Free.push_back(slot);
    }
    bool Alive(uint32_t slot, uint32_t generation) const {
        return (slot >> PageBits) < m_Pages.size() && m_Pages[slot >> PageBits][slot & (PageSize - 1)] == generation;
    }

private:
    uint32_t& At(uint32_t slot) { return m_Pages[slot >> PageBits][slot & (PageSize - 1)]; }
    std::vector<std::unique_ptr<uint32_t[]>> m_Pages;
    std::vector<uint32_t> m_Free;
    uint32_t m_Next = 1;
};

LifeTable& Lives() {
    // Never deleted, so objects and handles destroyed during program exit can still reach the
    // table.
    static LifeTable* table = new LifeTable();
    return *table;
}

int g_NextInstanceId = 0;
// Per thread: only handles built or changed on the thread that set the context register with it.
thread_local CloneContext* t_Clone = nullptr;

}  // namespace

// ---------------------------------------------------------------- Object

Object::Object() : m_InstanceID(++g_NextInstanceId) { m_Slot = Lives().Acquire(m_Generation); }

// Nothing is taken from the source. Sharing its slot would release that slot twice and tie the
// copy's handles to the original's life.
Object::Object(const Object&) : Object() {}

// Runs after the derived destructor bodies, so handles to the object still read as non-null inside
// those.
Object::~Object() { Lives().Release(m_Slot); }

void Object::Destroy(Object* object, float delaySeconds) {
    if (object) World::Get().DestroyLater(object, delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        World::Get().DestroyObjectNow(gameObject);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        World::Get().DestroyComponentNow(component);
    }
}

// A component stands for its game object. A child is refused with a warning, not swapped for its
// root; null, templates and objects already kept are left alone.
void Object::DontDestroyOnLoad(Object* object) {
    GameObject* gameObject = dynamic_cast<GameObject*>(object);
    if (!gameObject) {
        if (auto* component = dynamic_cast<Component*>(object)) gameObject = component->GetGameObject();
    }
    if (!gameObject) return;
    World& world = World::Get();
    if (gameObject->GetTransform()->GetParent()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects (" + gameObject->GetName() + ")");
        return;
    }
    if (gameObject->IsTemplate()) return;
    Scene* kept = world.KeptScene();
    if (gameObject->GetScene() == kept) return;
    world.DetachFromParentOrScene(gameObject->GetTransform());
    world.AttachRoot(gameObject->GetTransform(), kept);
}

GameObject* Object::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return static_cast<GameObject*>(World::Get().Instantiate(original, parent, worldPositionStays, nullptr, nullptr));
}

GameObject* Object::Instantiate(const GameObject* original, glm::vec3 position, glm::quat rotation, Transform* parent) {
    // The pointers refer to this function's own parameters and are valid only during the call.
    return static_cast<GameObject*>(World::Get().Instantiate(original, parent, true, &position, &rotation));
}

Object* Object::InstantiateAny(const Object* original, Transform* parent, bool worldPositionStays) {
    return World::Get().Instantiate(original, parent, worldPositionStays, nullptr, nullptr);
}

// Visits each object, then its components, then its children, with the kept scene last. The
// visitor must not add or remove components on the visited object, because that vector is iterated
// in place.
void Object::VisitLoaded(bool includeInactive, Visitor visitor, void* context) {
    World& world = World::Get();
    std::vector<Scene*> scenes = world.loaded;
    if (world.keptScene) scenes.push_back(world.keptScene);
    // A return leaves only one level of the recursion; this flag makes the outer levels stop too.
    bool go = true;
    std::function<void(Transform*)> walk = [&](Transform* transform) {
        GameObject* object = transform->GetGameObject();
        // Skips the whole subtree, since nothing below an inactive object is active in hierarchy.
        if (!includeInactive && !object->ActiveInHierarchy()) return;
        if (!visitor(object, context)) {
            go = false;
            return;
        }
        for (const auto& component : object->Components()) {
            if (!visitor(component.get(), context)) {
                go = false;
                return;
            }
        }
        for (Transform* child : transform->Children()) {
            walk(child);
            if (!go) return;
        }
    };
    for (Scene* scene : scenes) {
        for (Transform* root : scene->m_Roots) {
            walk(root);
            if (!go) return;
        }
    }
}

// ---------------------------------------------------------------- RefBase

RefBase::RefBase(const Object* object) {
    if (!object) return;
    // The handle reads the target's slot and generation here, so the object must still be alive.
    m_Object = const_cast<Object*>(object);
    m_Slot = object->m_Slot;
    m_Generation = object->m_Generation;
    if (t_Clone) t_Clone->Note(this);
}

RefBase::RefBase(const RefBase& other) : m_Object(other.m_Object), m_Slot(other.m_Slot), m_Generation(other.m_Generation) {
    // A component's copy constructor runs this for each of its handle members, which is how a
    // clone finds them without a list of fields.
    if (t_Clone && m_Object) t_Clone->Note(this);
}

RefBase::RefBase(RefBase&& other) noexcept
    : m_Object(other.m_Object), m_Slot(other.m_Slot), m_Generation(other.m_Generation) {
    // Registration goes by address, so a handle moved to new storage must register again. The
    // source keeps its target.
    if (t_Clone && m_Object) t_Clone->Note(this);
}

RefBase& RefBase::operator=(const RefBase& other) {
    m_Object = other.m_Object;
    m_Slot = other.m_Slot;
    m_Generation = other.m_Generation;
    if (t_Clone) {
        // The old registration goes first, because the new target may lie outside the copied tree.
        t_Clone->Forget(this);
        if (m_Object) t_Clone->Note(this);
    }
    return *this;
}

RefBase& RefBase::operator=(RefBase&& other) noexcept { return *this = static_cast<const RefBase&>(other); }

RefBase::~RefBase() {
    // Otherwise Apply would write through a pointer to a destroyed handle.
    if (t_Clone) t_Clone->Forget(this);
}

Object* RefBase::GetObject() const {
    // Compares table entries only and never dereferences m_Object, whose memory may already be
    // freed.
    return m_Object && Lives().Alive(m_Slot, m_Generation) ? m_Object : nullptr;
}

void RefBase::Reset() {
    m_Object = nullptr;
    m_Slot = 0;
    m_Generation = 0;
    if (t_Clone) t_Clone->Forget(this);
}

// ---------------------------------------------------------------- CloneContext

void CloneContext::Note(RefBase* ref) {
    // Handles to objects outside the copied tree aren't recorded and so keep their target.
    if (ref->m_Object && sources.count(ref->m_Object)) fixups.insert(ref);
}

void CloneContext::Apply() {
    for (RefBase* ref : fixups) {
        auto found = copies.find(ref->m_Object);
        // An original without a copy leaves the handle null instead of pointing back into the
        // source tree.
        if (found == copies.end()) {
            ref->m_Object = nullptr;
            ref->m_Slot = 0;
            ref->m_Generation = 0;
            continue;
        }
        ref->m_Object = found->second;
        // Slot and generation must change with the pointer; the original's pair would tie the
        // handle to the original's life.
        ref->m_Slot = found->second->m_Slot;
        ref->m_Generation = found->second->m_Generation;
    }
    fixups.clear();
}

// The context stays the caller's; it must be replaced or set to null before it is destroyed, as
// later handle operations on this thread use it.
void SetActiveCloneContext(CloneContext* context) { t_Clone = context; }

}  // namespace Engine
