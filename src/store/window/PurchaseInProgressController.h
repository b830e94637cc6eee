#pragma once
// The blocking purchase-in-progress pop-up that covers a purchase while it waits for the phone's
// store or the server, and its controller (a scene singleton of the gameplay scene).

#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/popups/PopUp.h"

namespace DV::Store {

// Open once its animation is fully forward, closed once it is fully back.
class PopupPurchaseInProgress : public PopUp {
public:
    Engine::Ref<UIAnimationPlayer> player;

    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override;
    bool IsClosed() override;
};
DV_RECORD(PopupPurchaseInProgress, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, player)

class PurchaseInProgressController : public SingletonAsComponent<PurchaseInProgressController> {
public:
    Engine::Ref<PopupPurchaseInProgress> popup;

    void ShowPopup();
    // Closes the pop-up, once its opening has played when it is still opening.
    void HidePopup();
    bool IsOpen() const;
    bool CanBeClosed() const;
    // Closed and no longer opening or closing.
    bool IsClosed() const { return !popup || (!popup->openCalled && popup->IsClosed()); }

private:
    Engine::Routine HideWhenOpen();
    Engine::RoutineHandle m_Hide;
};
DV_RECORD(PurchaseInProgressController, popup)

}  // namespace DV::Store
