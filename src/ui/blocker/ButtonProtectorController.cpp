/*
 * Switches the blocker canvas and the dimming of the registered buttons on and off together. Awake
 * fills in the canvas and material when none were authored; Protect and Unprotect then set the
 * flag, the buttons and the canvas in turn. Each dimmer fetches matDimmedButtons back from this
 * controller when it is told to dim.
 */
#include "src/ui/blocker/ButtonProtectorController.h"

#include <algorithm>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/ui/dialogs/CustomMessageService.h"

namespace DV::ViewController {

void ButtonProtectorController::Awake() {
    SingletonAsComponent::Awake();
    // Asking HasTemplate first lets a catalogue without the template pass without an error in the
    // log.
    if (!canvasWithBlocker && Engine::Catalogue::HasTemplate(BlockerTemplate)) {
        std::string error;
        if (Engine::GameObject* original = Engine::Catalogue::Template(BlockerTemplate, &error)) {
            Engine::GameObject* blocker = Engine::Object::Instantiate(original, GetTransform());
            canvasWithBlocker = blocker->GetComponentInChildren<Engine::Canvas>(true);
        } else {
            Engine::Debug::LogError("ButtonProtectorController: " + error);
        }
    }
    if (!matDimmedButtons) matDimmedButtons = Engine::Catalogue::Get<Engine::Material>(DimmedMaterial);
    // Protect takes an enabled canvas as the sign of a protection already running, so it has to
    // start disabled.
    if (canvasWithBlocker) canvasWithBlocker->SetEnabled(false);
}

void ButtonProtectorController::Protect() {
    if (canvasWithBlocker && canvasWithBlocker->IsEnabled()) {
        Engine::Debug::LogWarning("ButtonProtectorController: " + std::string(WarningBody));
        CustomMessageService::ShowError(CustomMessageData(std::string(WarningHeader), std::string(WarningBody), {}));
    }
    protecting = true;
    DimAll(true);
    if (canvasWithBlocker) canvasWithBlocker->SetEnabled(true);
}

void ButtonProtectorController::Unprotect() {
    protecting = false;
    DimAll(false);
    if (canvasWithBlocker) canvasWithBlocker->SetEnabled(false);
}

void ButtonProtectorController::SubscribeDimmeableButton(ButtonProtectorDimmer* button) { buttons.emplace_back(button); }

void ButtonProtectorController::DimAll(bool dim) {
    // Buttons do not unsubscribe, so references to destroyed ones are dropped here before the loop
    // dereferences them.
    if (std::any_of(buttons.begin(), buttons.end(), [](const auto& b) { return !b; }))
        std::erase_if(buttons, [](const auto& b) { return !b; });
    for (const auto& button : buttons) button->Dim(dim);
}

}  // namespace DV::ViewController
