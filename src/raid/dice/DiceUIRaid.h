#pragma once
// The raid dice's panel: the roll button, shown and hidden with the panel.

#include "platform/core/GameObject.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Selectable.h"

namespace DV::ViewController {

class DiceUIRaid : public Engine::Component {
public:
    Engine::Ref<Engine::Button> btnDiceRoll;
    Engine::Ref<Engine::GameObject> panel;

    // Shows the panel (nothing when it is shown already).
    void ShowUI();
    void HideUI();
    bool Shown() const;
    void SetInteractable(bool interactable);
    bool Interactable() const;
};
DV_RECORD(DiceUIRaid, btnDiceRoll, panel)

}  // namespace DV::ViewController
