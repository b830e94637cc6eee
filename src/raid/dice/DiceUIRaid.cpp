/*
 * Switches the raid dice panel and its roll button, and treats a missing reference as hidden or
 * not interactable.
 */
#include "src/raid/dice/DiceUIRaid.h"

namespace DV::ViewController {

void DiceUIRaid::ShowUI() {
    if (Engine::GameObject* shown = panel.Get(); shown && !shown->ActiveSelf()) shown->SetActive(true);
}

void DiceUIRaid::HideUI() {
    if (Engine::GameObject* shown = panel.Get()) shown->SetActive(false);
}

// Looks at the whole hierarchy: an active panel under an inactive parent is not shown, although
// ShowUI would leave it as it is.
bool DiceUIRaid::Shown() const {
    const Engine::GameObject* shown = panel.Get();
    return shown && shown->ActiveInHierarchy();
}

void DiceUIRaid::SetInteractable(bool interactable) {
    if (Engine::Button* button = btnDiceRoll.Get()) button->SetInteractable(interactable);
}

bool DiceUIRaid::Interactable() const {
    const Engine::Button* button = btnDiceRoll.Get();
    return button && button->IsInteractable();
}

}  // namespace DV::ViewController
