/*
 * Switches an action button between its enabled and disabled looks and writes its amount label and
 * currency icon, skipping parts that are not authored.
 */
#include "src/board/worldpopup/ButtonComp.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/core/rules/Formulas.h"

namespace DV::ViewController {

void ButtonComp::EnableButton(bool active) {
    if (button) button->SetInteractable(active);
    if (imgViewEnable) imgViewEnable->SetActive(active);
    // With a disabled look the two views swap and the button's object stays active; without one
    // the object itself is shown or hidden.
    if (imgViewDisable) {
        imgViewDisable->SetActive(!active);
    } else if (button) {
        button->GetGameObject()->SetActive(active);
    }
}

void ButtonComp::FTUE_Interactible(bool interactable) {
    if (button) button->SetInteractable(interactable);
}

void ButtonComp::SetAmount(int value, bool convertToFormat) {
    Engine::Debug::LogVerbose(fmt::format("Parse: {} -- convert? {}", value, convertToFormat ? "True" : "False"));
    // Without a label the method stops here, so GetAmount keeps its earlier value. SetSpecificText
    // leaves amount alone too.
    if (!txtAmount) return;
    txtAmount->SetText(convertToFormat ? Utils::Formulas::ToAbbreviationFormatFraction(static_cast<float>(value)) : std::to_string(value));
    amount = value;
}

void ButtonComp::SetSpecificText(const std::string& text) {
    if (txtAmount) txtAmount->SetText(text);
}

void ButtonComp::SetIconCurrency(std::shared_ptr<Engine::Sprite> sprite) {
    if (iconCurrentType) iconCurrentType->SetSprite(std::move(sprite));
}

}  // namespace DV::ViewController
