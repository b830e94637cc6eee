#pragma once
// The arena's grid slots: made from the combat tile's templates when an arena is staged, placed on
// the layout's pivots (team A for attack slots, team B for defense slots), told which capo stands on
// each, found under the pointer and taken down again.
//
// Every slot, free or held, accepts every capo. Slots come from a pool of 6 instances of the slot
// template, which grows when more are needed.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/physics/Geometry.h"
#include "src/battle/slots/ArenaLayout.h"
#include "src/battle/slots/Slot.h"
#include "src/startup/containers/ContentRef.h"
#include "src/ui/pool/TemplatePool.h"

// The first slot, in the given order, whose centre lies strictly closer than `radius` to where the
// ray meets the horizontal plane through that centre; null when none does.
Slot* FindHoveredSlot(const Engine::Ray& ray, const std::vector<Slot*>& slots, float radius);

class SlotsController : public Engine::Component {
public:
    static constexpr const char* kDefaultTemplate = "battle/P_Slot";
    static constexpr int kPoolSize = 6;

    ArenaLayout m_ArenaLayout;
    DV::Data::TemplateRef m_SlotTemplate{kDefaultTemplate};
    Engine::Ref<Engine::Transform> m_ContainerSlots;
    float m_SlotRadius = 0.5f;

    // The slots of the staged arena by cell, in creation order.
    using SlotList = std::vector<std::pair<Engine::Vector2Int, Engine::Ref<Slot>>>;
    const SlotList& CurrentSlots() const { return m_CurrentSlots; }

    // A slot for the cell on the layout's pivot (the zero pivot when it has none); a second slot for
    // a cell already held replaces it in the map.
    Slot* SpawnSlot(Engine::Vector2Int cell, bool attack);
    Slot* GetSlotByPosition(Engine::Vector2Int cell) const;
    // The slot under the pointer (through the main camera); false when none.
    bool GetSlotHovered(Slot*& slot) const;
    bool GetSlotHovered(glm::vec2 screenPosition, Slot*& slot) const;
    void CapoAdded(Engine::Vector2Int cell, std::string_view capoId);
    void CapoDeleted(std::string_view capoId);
    void EndDrag();
    void EndBattleFormation();
    void CleanSlots();
    // Where the tutorial's pointer aims at the slot of the cell (logged with the slot's name);
    // absent when the cell has no slot.
    std::optional<glm::vec3> GetSlotPositionByCapoRequirets(Engine::Vector2Int cell) const;

    // A template object used in place of the named template.
    void SetSlotTemplate(Engine::GameObject* original) { m_TemplateObject = original; }
    int PoolSize() const { return m_PoolSlots ? m_PoolSlots->LenghtPool() : 0; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool EnsurePool();
    Engine::GameObject* SlotOriginal() const;

    Engine::Ref<Engine::GameObject> m_TemplateObject;
    // The pool of the instance; a copy of the controller makes its own.
    struct Pool {
        std::unique_ptr<TemplatePool<Slot>> slots;
        Pool() = default;
        Pool(const Pool&) {}
        Pool& operator=(const Pool&) { return *this; }
        TemplatePool<Slot>* operator->() const { return slots.get(); }
        explicit operator bool() const { return slots != nullptr; }
    };
    Pool m_PoolSlots;
    SlotList m_CurrentSlots;
};
DV_RECORD(SlotsController, m_ArenaLayout, m_SlotTemplate, m_ContainerSlots, m_SlotRadius)
