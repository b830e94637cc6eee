#include "src/ui/popups/PopUpController.h"

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"

using namespace Engine;

void PopUpController::CanOpenSecondPopup() {
    Debug::Log("[QUEUE] -> CanOpenSecondPopup");
    canOpenSecondPopup = true;
}

void PopUpController::ReportPopupOpen(PopUp* popUp) {
    Ref<PopUp> cutOff = m_Waiting;
    m_Waiting = popUp;
    handleOpenAndOverridePopup.Run(this, OpenAndOverride(popUp), RoutineMode::Replace);
    // The report this one replaced never pops its pop-up in: that pop-up's turn ends here, so its
    // queue goes on and it can be opened again.
    PopUp* pending = cutOff.Get();
    if (!pending || pending == popUp) return;
    Debug::Log("[QUEUE] -> " + pending->GetName() + " was waiting to pop in and is cut off" +
               (popUp ? " by " + popUp->GetName() : std::string()));
    pending->FinishTurn();
}

void PopUpController::ReportPopupClose(PopUp* popUp) {
    currentPopupOpen = nullptr;
    if (popUp && popUp == m_Waiting.Get()) {
        // Closed before it popped in: it must not pop in afterwards.
        handleOpenAndOverridePopup.Stop();
        m_Waiting = nullptr;
    }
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
    if (m_Waiting == popUp) m_Waiting = nullptr;
    if (!popUp) co_return;
    currentPopupOpen = popUp;
    popUp->PopInVisuals();
    co_await Wait::Frame();
}
