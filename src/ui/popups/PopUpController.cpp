#include "src/ui/popups/PopUpController.h"

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"

using namespace Engine;

void PopUpController::CanOpenSecondPopup() {
    Debug::Log("[QUEUE] -> CanOpenSecondPopup");
    canOpenSecondPopup = true;
}

void PopUpController::ReportPopupOpen(PopUp* popUp) {
    handleOpenAndOverridePopup.Run(this, OpenAndOverride(popUp), RoutineMode::Replace);
}

void PopUpController::ReportPopupClose(PopUp* popUp) {
    currentPopupOpen = nullptr;
    if (popUp) popUp->PopOutVisuals();
}

Routine PopUpController::OpenAndOverride(Ref<PopUp> popUp) {
    Ref<PopUp> current = currentPopupOpen;
    if (current && current != popUp && !canOpenSecondPopup && popUp && current->Context == popUp->Context) {
        // The displaced pop-up closes as if its own close had been called: its queue turn ends and
        // it can be opened again. The newcomer waits until it has closed.
        current->Close();
        co_await Wait::Until([current] { return !current || current->IsClosed(); });
    }
    canOpenSecondPopup = false;
    if (!popUp) co_return;
    currentPopupOpen = popUp;
    popUp->PopInVisuals();
    co_await Wait::Frame();
}
