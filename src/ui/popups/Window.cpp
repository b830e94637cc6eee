/*
 * Windows pass opening and closing on to the WindowController, which calls back into their visuals
 * and polls their state; AnimatedWindow answers from its player's progress.
 */
#include "src/ui/popups/Window.h"

#include "src/ui/popups/WindowController.h"

void Window::Open(Window* windowToGetBack) {
    // Overwritten on each opening, so passing null clears an earlier return window.
    aWindowToGetBackWhenClosing = windowToGetBack;
    WindowController::Instance()->OpenAWindow(this);
}

void Window::Close() { WindowController::Instance()->CloseAWindow(this); }

void AnimatedWindow::Awake() {
    if (!player) player = GetComponent<UIAnimationPlayer>();
}

void AnimatedWindow::OpenVisuals() {
    if (UIAnimationPlayer* live = player.Get()) live->PlayForward();
}

void AnimatedWindow::CloseVisuals() {
    if (UIAnimationPlayer* live = player.Get()) live->PlayBackwards();
}

bool AnimatedWindow::CanBeClosed() {
    const UIAnimationPlayer* live = player.Get();
    // Without a player both state checks hold, so the controller's waits end at once.
    return !live || live->GetProgress01() == 1.0f;
}

bool AnimatedWindow::IsClosed() {
    const UIAnimationPlayer* live = player.Get();
    return !live || live->GetProgress01() == 0.0f;
}
