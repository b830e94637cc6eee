/*
 * Lets automated UI runs play through a task claim with simulated clicks. The expected order is
 * ClaimableLayer, PressClaim with its index, CollectReady until it holds, PressCollect, then
 * InfoClosed. Everything is read afresh from the live TaskController, and nothing is kept between
 * calls.
 */
#include "src/board/tasks/TaskHudDriver.h"

#include "platform/ui/UITest.h"
#include "src/board/tasks/TaskController.h"

namespace DV::ViewController::TaskHudDriver {

namespace {

TaskUnique* SlotOf(int layer) {
    if (!TaskController::IsAlive() || layer < 0) return nullptr;
    const auto& slots = TaskController::Instance()->taskUniques;
    // With four slots, layers 0 to 3 are valid; an index outside the list gives null, and
    // PressClaim then returns false.
    if (static_cast<size_t>(layer) >= slots.size()) return nullptr;
    return slots[static_cast<size_t>(layer)].Get();
}

}  // namespace

int ClaimableLayer() {
    if (!TaskController::IsAlive()) return -1;
    const auto& slots = TaskController::Instance()->taskUniques;
    for (size_t i = 0; i < slots.size(); ++i) {
        const TaskUnique* slot = slots[i].Get();
        if (slot && slot->GetGameObject()->ActiveInHierarchy() && slot->isInClaimableView) return static_cast<int>(i);
    }
    return -1;
}

bool PressClaim(int layer) {
    TaskUnique* slot = SlotOf(layer);
    Engine::Button* button = slot && slot->taskViewClaim ? slot->taskViewClaim->btnClaim.Get() : nullptr;
    return button && Engine::UITest::Click(button).ReachedTarget();
}

bool CollectReady() {
    if (!TaskController::IsAlive()) return false;
    TaskInfoPopup* popup = TaskController::Instance()->InfoPopup();
    return popup && popup->CanBeClosed() && popup->btnCollect && popup->btnCollect->IsBntEnable();
}

bool PressCollect() {
    if (!CollectReady()) return false;
    Engine::Button* button = TaskController::Instance()->InfoPopup()->btnCollect->button.Get();
    // True means the click reached the button, not that the claim succeeded.
    return button && Engine::UITest::Click(button).ReachedTarget();
}

// Without a HUD this is true, so a waiting run does not hang.
bool InfoClosed() { return !TaskController::IsAlive() || TaskController::Instance()->taskInfoPopUpIsClosed(); }

}  // namespace DV::ViewController::TaskHudDriver
