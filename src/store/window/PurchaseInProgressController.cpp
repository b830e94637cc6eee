/*
 * Plays one animation forward to show the blocking pop-up and backward to hide it, and reads its
 * open or closed state from that animation's progress. Hiding runs as a routine that first lets
 * the opening finish.
 */
#include "src/store/window/PurchaseInProgressController.h"

#include "platform/routines/Wait.h"

namespace DV::Store {

void PopupPurchaseInProgress::PopInVisuals() {
    if (player) player->PlayForward();
}

void PopupPurchaseInProgress::PopOutVisuals() {
    if (player) player->PlayBackwards();
}

// Strictly between 0 and 1 the pop-up is neither closable nor closed; without a player it counts
// as both.
bool PopupPurchaseInProgress::CanBeClosed() { return !player || player->GetProgress01() == 1.0f; }

bool PopupPurchaseInProgress::IsClosed() { return !player || player->GetProgress01() == 0.0f; }

void PurchaseInProgressController::ShowPopup() {
    // A hide still waiting from an earlier purchase would otherwise close the pop-up opened here.
    m_Hide.Stop();
    if (popup) popup->Open();
}

void PurchaseInProgressController::HidePopup() {
    if (!popup) return;
    m_Hide.Run(this, HideWhenOpen(), Engine::RoutineMode::Replace);
}

Engine::Routine PurchaseInProgressController::HideWhenOpen() {
    // The wait also ends when the pop-up is gone or was closed elsewhere, so the next line tests
    // both again.
    co_await Engine::Wait::Until([this] { return !popup || !popup->openCalled || popup->CanBeClosed(); });
    if (popup && popup->openCalled) popup->Close();
}

bool PurchaseInProgressController::IsOpen() const { return popup && !popup->IsClosed(); }

bool PurchaseInProgressController::CanBeClosed() const { return popup && popup->CanBeClosed(); }

}  // namespace DV::Store
