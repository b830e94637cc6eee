#pragma once
// One authored slot of the carousel's strip: its place, whether it is the centre (action) slot, and
// the card it holds; the carry value lets the strip turn one slot at a time.

#include <string>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/RectTransform.h"

namespace DV::Cards {

class Carousell_SlotComp : public Engine::Component {
public:
    bool m_IsActionSlot = false;  // authored
    bool m_HasCard = false;
    std::string m_LastCardId;
    std::string m_CurrCardId;
    int m_ImportancyIndex = -1;
    int m_OrderedIndex = -1;

    Engine::RectTransform* RectTransform() { return Engine::RectTransform::Of(GetGameObject()); }
    bool IsActionSlot() const { return m_IsActionSlot; }
    void SetAsEmptySlot() {
        m_HasCard = false;
        m_LastCardId.clear();
        m_CurrCardId.clear();
    }
    void SetAsFilledSlot(const std::string& cardId) {
        m_HasCard = true;
        m_CurrCardId = cardId;
    }
    bool IsNext(const std::string& newCardId) const { return m_CurrCardId == newCardId; }
};
DV_RECORD(Carousell_SlotComp, m_IsActionSlot)

// One authored (index, slot) pair of the strip's order or importance list.
struct DictionarySlots {
    int m_SlotIndex = 0;
    Engine::Ref<Carousell_SlotComp> m_SlotComp;
    void Add(int slotIndex, Carousell_SlotComp* slotComp) {
        m_SlotIndex = slotIndex;
        m_SlotComp = slotComp;
    }
};
DV_RECORD(DictionarySlots, m_SlotIndex, m_SlotComp)

}  // namespace DV::Cards
