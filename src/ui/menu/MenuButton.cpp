/*
 * Presents one menu button by switching its authored object groups, moving its icon and playing
 * its notification. A press goes to MenuController, which decides whether it counts and sets the
 * highlights of the whole bar; the icon moves just when the press is accepted.
 */
#include "src/ui/menu/MenuButton.h"

#include "platform/core/Transform.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/menu/MenuSeams.h"

namespace DV::ViewController {

namespace {
void SetAll(const std::vector<Engine::Ref<Engine::GameObject>>& objects, bool active) {
    for (const auto& object : objects)
        if (object) object->SetActive(active);
}
}  // namespace

void MenuButton::Awake() {
    Dim();
    if (button) button->onClick.Add(this, [this] { OnButtonPressed(); });
}

void MenuButton::OnButtonPressed() {
    // The icon moves after the controller has run, because highlighting dims the other buttons and
    // so returns their icons to rest. Highlight itself leaves the icon alone.
    if (MenuController::Instance()->OnMenuButtonPressed(this)) SetIconPosition(true);
}

void MenuButton::Highlight() {
    SetAll(elementsOnlyOnHighlight, true);
    SetAll(elementsOnlyOnDim, false);
    statusHighlight = true;
    // Comes after statusHighlight is set, since that flag decides whether the notification shows.
    // Passing hasNotification back keeps the flag and refreshes the view.
    NotificationIcon(hasNotification);
}

void MenuButton::Dim() {
    SetAll(elementsOnlyOnHighlight, false);
    SetAll(elementsOnlyOnDim, true);
    SetIconPosition(false);
    statusHighlight = false;
    NotificationIcon(hasNotification);
}

void MenuButton::Dim(MenuCategory ownCategory) {
    if (ownCategory == MenuCategory::capos) {
        // Without a collection the flag keeps its last value.
        if (auto* capos = MenuNeighbours().capos) hasNotification = capos->allowedUpgrade();
    }
    Dim();
}

void MenuButton::NotificationIcon(bool active) {
    hasNotification = active;
    if (!iconNotification) return;
    const bool show = hasNotification && !statusHighlight;
    iconNotification->GetGameObject()->SetActive(show);
    if (show) iconNotification->PlayForward();
}

void MenuButton::LockMenu(bool lock) { SetAll(elementsOnlyOnLock, lock); }

void MenuButton::SetInteraction_BtnMenu(bool allow) {
    if (!button) return;
    // Each call replaces the remembered state, so a reset undoes just the latest call.
    originalInteractionState = button->GetInteractable();
    button->SetInteractable(allow);
}

void MenuButton::ResetInteractionState() {
    if (button) button->SetInteractable(originalInteractionState);
}

void MenuButton::SetIconPosition(bool pressed) {
    if (icon) icon->GetTransform()->SetLocalPosition(pressed ? posB : posA);
}

}  // namespace DV::ViewController
