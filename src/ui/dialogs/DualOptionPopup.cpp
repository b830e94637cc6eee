/*
 * Shows a message with two choices and reports the one pressed. Pop() stores the callback, fills
 * the texts and plays the animation forward; the handlers added in Awake() lead to Pressed(), and
 * Close() plays backwards and leaves the hiding to m_Closing.
 */
#include "src/ui/dialogs/DualOptionPopup.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/ui/dialogs/DialogClosing.h"

void DualOptionPopup::Awake() {
    if (btnLeft) btnLeft->onClick.Add(this, [this] { Pressed(true); });
    if (btnRight) btnRight->onClick.Add(this, [this] { Pressed(false); });
}

void DualOptionPopup::Pop(const CustomMessageData& data, std::function<void(bool)> onPressed) {
    OnBtnPressed = std::move(onPressed);
    // Too few labels are logged, yet the dialog opens: with {"OK"} the left button reads OK and
    // the right one is blank.
    if (data.btnContext.size() < 2)
        Engine::Debug::LogError("DualOptionPopup: \"" + data.header + "\" needs two button labels; it has " +
                                std::to_string(data.btnContext.size()));
    if (textHeader) textHeader->SetText(data.header);
    if (textDetails) textDetails->SetText(data.context);
    if (textBtnLeft) textBtnLeft->SetText(data.btnContext.size() > 0 ? data.btnContext[0] : std::string());
    if (textBtnRight) textBtnRight->SetText(data.btnContext.size() > 1 ? data.btnContext[1] : std::string());
    // Ends a hide still pending from an earlier Close(), which this opening overrides.
    m_Closing.Stop();
    if (animationPlayer) animationPlayer->PlayForward();
    if (btnLeft) btnLeft->SetInteractable(true);
    if (btnRight) btnRight->SetInteractable(true);
}

void DualOptionPopup::Close() {
    if (!animationPlayer) return;
    animationPlayer->PlayBackwards();
    m_Closing.Run(this, DialogClosing::HideWhenClosed(animationPlayer), Engine::RoutineMode::Replace);
}

bool DualOptionPopup::IsOpen() const { return animationPlayer && animationPlayer->GetGameObject()->ActiveInHierarchy(); }

void DualOptionPopup::Pressed(bool left) {
    if (btnLeft) btnLeft->SetInteractable(false);
    if (btnRight) btnRight->SetInteractable(false);
    // Calls a copy, since the callback may call Pop() and so replace OnBtnPressed while it runs.
    if (std::function<void(bool)> action = OnBtnPressed) action(left);
}
