#pragma once
// The shared action button: enabled and disabled looks, an amount label and a currency icon.
// EnableButton(false) without a disabled look hides the whole button.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace DV::ViewController {

class ButtonComp : public Engine::Component {
public:
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::GameObject> imgViewEnable;
    Engine::Ref<Engine::GameObject> imgViewDisable;  // optional
    Engine::Ref<Engine::Text> txtAmount;             // optional
    Engine::Ref<Engine::Image> iconCurrentType;      // optional
    int amount = 0;

    void EnableButton(bool active);
    void EnableButton() { EnableButton(true); }
    void DisableButton() { EnableButton(false); }
    bool IsBntEnable() const { return button && button->GetInteractable(); }
    // Only the interactable flag; the looks stay.
    void FTUE_Interactible(bool interactable);
    void SetAmount(int value, bool convertToFormat);
    void SetSpecificText(const std::string& text);
    void SetIconCurrency(std::shared_ptr<Engine::Sprite> sprite);
    int GetAmount() const { return amount; }
};
DV_RECORD(ButtonComp, button, imgViewEnable, imgViewDisable, txtAmount, iconCurrentType)

}  // namespace DV::ViewController
