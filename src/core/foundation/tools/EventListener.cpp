/*
 * Forwards a state's enter, stay and exit notices to the authored events whose name hashes to the
 * same id. Awake computes the ids, and the last matched entry is remembered so that later notices
 * for it need no search.
 */
#include "src/core/foundation/tools/EventListener.h"

#include "src/core/foundation/tools/Extensions.h"

namespace QRV::Tools::AI {

void EventListener::Awake() {
    for (StateEvents& entry : stateEvents) entry.stateID = GetStableHashCode(entry.stateName);
}

StateEvents* EventListener::Current() {
    // Covers the starting index of -1 and a list that has become shorter since the index was
    // stored.
    if (_currentStateIndex < 0 || static_cast<size_t>(_currentStateIndex) >= stateEvents.size()) return nullptr;
    return &stateEvents[static_cast<size_t>(_currentStateIndex)];
}

void EventListener::OnEnterState(int32_t stateID) {
    for (size_t i = 0; i < stateEvents.size(); ++i) {
        if (stateEvents[i].stateID != stateID) continue;
        _currentStateIndex = static_cast<int>(i);
        _currentStateID = stateID;
        stateEvents[i].OnEnterStateEvent.Invoke();
        return;
    }
}

void EventListener::OnStayState(int32_t stateID) {
    if (stateID == _currentStateID) {
        if (StateEvents* current = Current()) current->OnStayStateEvent.Invoke();
        return;
    }
    // There is no return on a match, so with entries 0 and 2 sharing the id the index ends at 2.
    for (size_t i = 0; i < stateEvents.size(); ++i) {
        if (stateEvents[i].stateID != stateID) continue;
        _currentStateIndex = static_cast<int>(i);
        _currentStateID = stateID;
    }
}

void EventListener::OnExitState(int32_t stateID) {
    if (stateID == _currentStateID) {
        // The entry stays current after its exit, so a repeated exit notice runs these events
        // again.
        if (StateEvents* current = Current()) current->OnExitStateEvent.Invoke();
        return;
    }
    for (StateEvents& entry : stateEvents) {
        if (entry.stateID == stateID) entry.OnExitStateEvent.Invoke();
    }
}

}  // namespace QRV::Tools::AI
