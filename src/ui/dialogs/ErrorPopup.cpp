/*
 * Shows an error with one button or none, through two Pop() overloads that share the texts, the
 * animation and m_Closing. A press goes from the handler added in Awake() to OnButtonPressed(),
 * and Close() reverses the animation before a routine hides the dialog.
 */
#include "src/ui/dialogs/ErrorPopup.h"

#include "platform/core/GameObject.h"
#include "src/ui/dialogs/DialogClosing.h"

void ErrorPopup::Awake() {
    if (button) button->onClick.Add(this, [this] { OnButtonPressed(); });
}

void ErrorPopup::WriteTexts(const std::string& header, const std::string& context) {
    if (textHeader) textHeader->SetText(header);
    if (textDetails) textDetails->SetText(context);
}

void ErrorPopup::Pop(const std::string& header, const std::string& context, const std::string& buttonLabel,
                     std::function<void()> callbackOnButton) {
    WriteTexts(header, context);
    SetButtonLabel(buttonLabel);
    // The overload without a button may have hidden it.
    if (button) button->GetGameObject()->SetActive(true);
    callback = std::move(callbackOnButton);
    m_Closing.Stop();
    if (animationPlayer) animationPlayer->PlayForward();
    if (button) button->SetInteractable(true);
}

void ErrorPopup::Pop(const std::string& header, const std::string& context) {
    WriteTexts(header, context);
    if (button) button->GetGameObject()->SetActive(false);
    m_Closing.Stop();
    if (animationPlayer) animationPlayer->PlayForward();
}

void ErrorPopup::Close() {
    if (!animationPlayer) return;
    // Started first, so the routine below finds a closing play under way and not an idle player.
    animationPlayer->PlayBackwards();
    m_Closing.Run(this, DialogClosing::HideWhenClosed(animationPlayer), Engine::RoutineMode::Replace);
}

void ErrorPopup::SetButtonLabel(const std::string& label) {
    if (textButtonLabel) textButtonLabel->SetText(label);
}

bool ErrorPopup::IsOpen() const { return animationPlayer && animationPlayer->GetGameObject()->ActiveInHierarchy(); }

void ErrorPopup::OnButtonPressed() {
    // Comes before the callback, so that a Pop() made inside it has the last word and leaves the
    // button pressable.
    if (button) button->SetInteractable(false);
    // A copy: the callback may show the dialog again and replace it.
    if (std::function<void()> action = callback) action();
}
