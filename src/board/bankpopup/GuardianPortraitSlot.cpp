/*
 * Shows a capo's id as text in its slot or hides the text for an empty one, keeping shownCapo in
 * step even when txtCapo is absent.
 */
#include "src/board/bankpopup/GuardianPortraitSlot.h"

#include "platform/core/GameObject.h"

namespace DV::ViewController {

void GuardianPortraitSlot::FillData(const std::string& capoId, bool, bool, bool) {
    shownCapo = capoId;
    if (txtCapo) {
        txtCapo->GetGameObject()->SetActive(true);
        txtCapo->SetText(capoId);
    }
}

void GuardianPortraitSlot::OnlyShowCustomBackground() {
    shownCapo.clear();
    if (txtCapo) txtCapo->GetGameObject()->SetActive(false);
}

}  // namespace DV::ViewController
