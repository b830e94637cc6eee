#pragma once
// The arbiter of gameplay pop-ups: one per context on screen. A newcomer of the same context as the
// current one closes it first (through its normal close, so its queue turn ends and it can open
// again) and pops in once it has closed; CanOpenSecondPopup allows one overlap. Pop-ups of other
// contexts overlap freely. A newer report replaces an older one still waiting; the pop-up of the
// replaced report never pops in, and its queue turn ends, so no queue waits on it for ever.

#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/popups/PopUp.h"

class PopUpController : public SingletonAsComponent<PopUpController> {
public:
    static constexpr bool KeepAcrossSceneLoads = true;  // so the current pop-up is one for the whole program

    Engine::Ref<PopUp> currentPopupOpen;
    bool canOpenSecondPopup = false;

    void ReportPopupOpen(PopUp* popUp);
    void ReportPopupClose(PopUp* popUp);
    void CanOpenSecondPopup();

private:
    Engine::Routine OpenAndOverride(Engine::Ref<PopUp> popUp);
    Engine::RoutineHandle handleOpenAndOverridePopup;
    Engine::Ref<PopUp> m_Waiting;  // reported open, not popped in yet
};
DV_RECORD(PopUpController)
