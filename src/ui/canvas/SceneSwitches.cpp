/*
 * Switches multi-touch off at start and raises authored events by index, rejecting negatives
 * before the unsigned cast.
 */
#include "src/ui/canvas/SceneSwitches.h"

#include "platform/input/Input.h"

void MultiTouchDisabler::Start() { Engine::Input::SetMultiTouchEnabled(false); }

void EventsOnDemand::TriggerEvent(int i) {
    if (i < 0 || i >= static_cast<int>(events.size())) return;
    events[static_cast<size_t>(i)].Invoke();
}
