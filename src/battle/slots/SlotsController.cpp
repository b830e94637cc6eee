/*
 * Keeps the slots of one arena, from the pool that makes them to the list that maps cells to them.
 * SpawnSlot picks and resets an instance and enters it in m_CurrentSlots; the other operations
 * walk that list to find a slot by cell, by capo or under the pointer. The entries are references
 * that may come back empty, so each walk tests them. CleanSlots ends an arena's use by returning
 * the instances and emptying the list, and the pool stays for the next one.
 */
#include "src/battle/slots/SlotsController.h"

#include <fmt/format.h>

#include "platform/camera/Camera.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

Slot* FindHoveredSlot(const Engine::Ray& ray, const std::vector<Slot*>& slots, float radius) {
    for (Slot* slot : slots) {
        if (!slot) continue;
        const Engine::Plane plane(glm::vec3(0.0f, 1.0f, 0.0f), slot->position);
        float enter = 0.0f;
        // A ray that misses this slot's plane says nothing about the others, so the search goes
        // on.
        if (!plane.Raycast(ray, enter)) continue;
        if (glm::distance(ray.GetPoint(enter), slot->position) < radius) return slot;
    }
    return nullptr;
}

void SlotsController::Awake() {
    // Without a template yet, the pool is left to the first SpawnSlot, and no error is logged
    // here.
    if (SlotOriginal()) EnsurePool();
}

Engine::GameObject* SlotsController::SlotOriginal() const {
    // An object given through SetSlotTemplate goes before the named template. It must be set
    // before the pool exists, since EnsurePool doesn't look at the template again.
    if (Engine::GameObject* object = m_TemplateObject.Get()) return object;
    return m_SlotTemplate.Get();
}

void SlotsController::OnDestroy() {
    if (m_PoolSlots) m_PoolSlots->Clean();
    m_PoolSlots.slots.reset();
    m_CurrentSlots.clear();
}

bool SlotsController::EnsurePool() {
    if (m_PoolSlots) return true;
    Engine::GameObject* original = SlotOriginal();
    if (!original || !original->GetComponent<Slot>()) {
        Engine::Debug::LogError(fmt::format("[ARENA] the slot template \"{}\" is missing or has no Slot", m_SlotTemplate.name));
        return false;
    }
    // Without a container the slots become children of the controller itself.
    Engine::Transform* parent = m_ContainerSlots.Get() ? m_ContainerSlots.Get() : GetTransform();
    m_PoolSlots.slots = std::make_unique<TemplatePool<Slot>>(original, kPoolSize, parent);
    return true;
}

Slot* SlotsController::SpawnSlot(Engine::Vector2Int cell, bool attack) {
    if (!EnsurePool()) return nullptr;
    const DV::Data::SlotPivotData pivot = m_ArenaLayout.GetSlotPivotsData(cell, attack);
    Slot* slot = m_PoolSlots->Pick();
    if (!slot) return nullptr;
    // A pooled instance may still have a removal waiting from its last use, which would hide it in
    // its new cell.
    slot->StopRemoval();
    slot->GetTransform()->SetLocalScale(glm::vec3(1.0f));
    slot->GetGameObject()->SetName(fmt::format("P_Slot_({}, {}) - {}", cell.x, cell.y, attack ? "Attack" : "Defence"));
    slot->coords = cell;
    slot->position = pivot.posRot.position;
    slot->rotation = pivot.posRot.rotation.y;
    slot->capoId.clear();
    slot->GetTransform()->SetPosition(slot->position);
    slot->GetTransform()->SetEulerAngles({0.0f, slot->rotation, 0.0f});
    bool replaced = false;
    // A replaced entry keeps its place, so the creation order that the hover search follows
    // doesn't change.
    for (auto& [key, held] : m_CurrentSlots) {
        if (key == cell) {
            held = Engine::Ref<Slot>(slot);
            replaced = true;
        }
    }
    if (!replaced) m_CurrentSlots.emplace_back(cell, Engine::Ref<Slot>(slot));
    slot->SetSlotVisuals(false);
    return slot;
}

Slot* SlotsController::GetSlotByPosition(Engine::Vector2Int cell) const {
    for (const auto& [key, slot] : m_CurrentSlots) {
        if (key == cell) return slot.Get();
    }
    return nullptr;
}

bool SlotsController::GetSlotHovered(Slot*& slot) const { return GetSlotHovered(Engine::Input::mousePosition(), slot); }

bool SlotsController::GetSlotHovered(glm::vec2 screenPosition, Slot*& slot) const {
    // Cleared first, so that the caller gets null with each false result, the one without a camera
    // included.
    slot = nullptr;
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return false;
    std::vector<Slot*> slots;
    slots.reserve(m_CurrentSlots.size());
    // Empty references go in as null, which FindHoveredSlot skips.
    for (const auto& [key, held] : m_CurrentSlots) slots.push_back(held.Get());
    slot = FindHoveredSlot(camera->ScreenPointToRay(screenPosition), slots, m_SlotRadius);
    return slot != nullptr;
}

void SlotsController::CapoAdded(Engine::Vector2Int cell, std::string_view capoId) {
    Slot* slot = GetSlotByPosition(cell);
    if (!slot) {
        Engine::Debug::LogWarning(fmt::format("[ARENA] no slot at ({}, {}) for capo {}", cell.x, cell.y, capoId));
        return;
    }
    slot->capoId = std::string(capoId);
    slot->SetSlotVisuals(true);
}

void SlotsController::CapoDeleted(std::string_view capoId) {
    for (const auto& [key, held] : m_CurrentSlots) {
        Slot* slot = held.Get();
        if (slot && slot->capoId == capoId) {
            slot->SetSlotVisuals(false);
            slot->capoId.clear();
            // A capo holds one slot at most here: the search ends at the first match.
            return;
        }
    }
}

void SlotsController::EndDrag() {
    for (const auto& [key, held] : m_CurrentSlots) {
        Slot* slot = held.Get();
        if (!slot) continue;
        if (Engine::SpriteRenderer* outline = slot->slotLayers.thinOutline.Get()) outline->SetColor(slot->normalColor);
    }
}

// The slots stay in the list while their removals play; CleanSlots takes them out.
void SlotsController::EndBattleFormation() {
    for (const auto& [key, held] : m_CurrentSlots) {
        if (Slot* slot = held.Get()) slot->Anim_Destroy();
    }
}

void SlotsController::CleanSlots() {
    for (const auto& [key, held] : m_CurrentSlots) {
        if (Slot* slot = held.Get()) {
            // Stopped before the return to the pool, so that an old removal can't hide an instance
            // that has been handed out again.
            slot->StopRemoval();
            slot->capoId.clear();
        }
    }
    if (m_PoolSlots) m_PoolSlots->ReturnAllToPool();
    m_CurrentSlots.clear();
}

std::optional<glm::vec3> SlotsController::GetSlotPositionByCapoRequirets(Engine::Vector2Int cell) const {
    Slot* slot = GetSlotByPosition(cell);
    if (!slot) return std::nullopt;
    Engine::Debug::Log("Slot name:" + slot->GetGameObject()->GetName());
    // A slot without its own pointer reference is aimed at by its transform.
    Engine::Transform* anchor = slot->pointerReference.Get() ? slot->pointerReference.Get() : slot->GetTransform();
    return anchor->GetPosition();
}
