/*
 * Ties a component to its game object and to the World. Name, tag and transform are read through
 * the object, with fallbacks while the component is unattached. Enabling is passed on to the
 * World, and delayed calls are queued in its list, with a per-component count kept beside them. A
 * separate registry maps type names to factories, whose products are attached through the game
 * object.
 */
#include "platform/core/Component.h"

#include <map>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace Engine {

// Only the cloner and the enabled flag are carried over. The owner, lifecycle flags, update
// indices and invoke count take their defaults, so a copy starts unattached and not awoken.
Component::Component(const Component& other)
    : Object(other), RoutineOwner(other), m_Cloner(other.m_Cloner), m_Enabled(other.m_Enabled) {}

Component::~Component() = default;

Transform* Component::GetTransform() const { return m_GameObject ? m_GameObject->GetTransform() : nullptr; }

const std::string& Component::GetName() const {
    static const std::string none;
    return m_GameObject ? m_GameObject->GetName() : none;
}

void Component::SetName(std::string name) {
    if (m_GameObject) m_GameObject->SetName(std::move(name));
}

const std::string& Component::GetTag() const {
    static const std::string none = "Untagged";
    return m_GameObject ? m_GameObject->GetTag() : none;
}

bool Component::CompareTag(std::string_view tag) const { return GetTag() == tag; }

void Component::SetEnabled(bool enabled) {
    // A Transform cannot be disabled, and setting the current value again reports nothing to the
    // World.
    if (m_Enabled == enabled || dynamic_cast<Transform*>(this)) return;
    m_Enabled = enabled;
    if (m_GameObject) World::Get().ComponentEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const { return m_Enabled && m_GameObject && m_GameObject->ActiveInHierarchy(); }

// Reached when a type does not override the hook, which is how the flag gets set. An override that
// calls this base version sets it too.
void Component::Update() { m_NoUpdate = true; }
void Component::LateUpdate() { m_NoLateUpdate = true; }

int Component::Invoke(std::function<void()> call, float seconds) {
    // An id of 0 means nothing was queued.
    if (!call || m_Destroyed) return 0;
    World& world = World::Get();
    const int id = ++world.nextDelayedId;
    world.delayed.push_back(World::Delayed{id, RefBase(this), this, Time::ScaledTime() + seconds, std::move(call), false});
    ++m_InvokeCount;
    return id;
}

void Component::CancelInvoke(int id) {
    for (auto& entry : World::Get().delayed) {
        if (entry.id == id && entry.ownerRaw == this && !entry.done) {
            // Marked instead of erased, so the list keeps its shape for whoever is walking it. The
            // test of done above keeps the count from dropping twice for one call.
            entry.done = true;
            --m_InvokeCount;
        }
    }
}

void Component::CancelInvoke() { World::Get().CancelInvokes(this); }

bool Component::IsInvoking() const { return m_InvokeCount > 0; }

std::unique_ptr<Component> Component::Clone() const { return m_Cloner ? m_Cloner(*this) : nullptr; }

bool Component::CanStartRoutines() const {
    return m_GameObject && !m_Destroyed && !m_GameObject->m_Destroying && World::Get().IsLive(m_GameObject);
}

std::string_view Component::RoutineOwnerName() const {
    // The view points into a buffer that the next call on the same thread overwrites, so a caller
    // that keeps the text must copy it.
    thread_local std::string text;
    text = "game object '" + GetName() + "'";
    return text;
}

// ---------------------------------------------------------------- ComponentTypes

namespace {
// Created on first use, so types can be registered during static initialization. The transparent
// comparison lets a string_view be looked up without building a string.
std::map<std::string, ComponentTypes::Factory, std::less<>>& Factories() {
    static auto* factories = new std::map<std::string, ComponentTypes::Factory, std::less<>>();
    return *factories;
}
}  // namespace

// Registering a name again replaces its earlier factory.
void ComponentTypes::RegisterFactory(std::string name, Factory factory) { Factories()[std::move(name)] = std::move(factory); }

bool ComponentTypes::IsRegistered(std::string_view name) { return Factories().find(name) != Factories().end(); }

Component* ComponentTypes::Add(GameObject* object, std::string_view name) {
    if (!object) return nullptr;
    auto found = Factories().find(name);
    if (found == Factories().end()) {
        Debug::LogError("No component type is registered as '" + std::string(name) + "'");
        return nullptr;
    }
    // Null also comes back when the factory yields null or a Transform, since the object refuses
    // both.
    return object->AddComponentObject(found->second());
}

}  // namespace Engine
