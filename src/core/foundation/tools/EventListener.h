#pragma once
// Authored events run when a brain enters, stays in or leaves a state, matched by the stable hash
// of the state's name.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace QRV::Tools::AI {

struct StateEvents {
    std::string stateName;
    int32_t stateID = 0;
    Engine::Event<> OnEnterStateEvent;
    Engine::Event<> OnExitStateEvent;
    Engine::Event<> OnStayStateEvent;
};

class EventListener : public Engine::Component {
public:
    std::vector<StateEvents> stateEvents;

    int _currentStateIndex = -1;
    int32_t _currentStateID = 0;

    // The first entry with this id becomes current and its enter events run.
    void OnEnterState(int32_t stateID);
    // For the current id, the current entry's stay events run; for another id, the entries with
    // that id become current (the last one wins) and nothing runs.
    void OnStayState(int32_t stateID);
    // For the current id, the current entry's exit events run; for another id, the exit events of
    // every entry with that id run.
    void OnExitState(int32_t stateID);

protected:
    void Awake() override;

private:
    StateEvents* Current();
};

}  // namespace QRV::Tools::AI
