/*
 * Pairs a list of capo ids with portrait slots by position, collecting the slots from the children
 * when none are authored.
 */
#include "src/board/worldpopup/PageIconsComp.h"

#include "platform/core/GameObject.h"

namespace DV::ViewController {

void PageIconsComp::Awake() {
    if (!slots.empty()) return;
    for (CapoIconSlot* slot : GetGameObject()->GetComponentsInChildren<CapoIconSlot>(true)) slots.emplace_back(slot);
}

void PageIconsComp::FillPage(const std::vector<std::optional<std::string>>& capoIds, bool) {
    for (size_t i = 0; i < slots.size(); ++i) {
        CapoIconSlot* slot = slots[i].Get();
        if (i < capoIds.size()) {
            if (!capoIds[i]) return;
            // A missing slot still uses up its id: with slot 1 gone, id 2 goes to slot 2.
            if (!slot) continue;
            slot->GetGameObject()->SetActive(true);
            slot->FillData(*capoIds[i], false, false, true);
        } else if (slot) {
            slot->OnlyShowCustomBackground();
        }
    }
}

}  // namespace DV::ViewController
