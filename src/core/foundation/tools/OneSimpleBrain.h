#pragma once
// Runs one state machine: enters the initial state at start, updates the current state each frame
// while the AI is active and moves between states when a transition (or a forced state) says so.

#include <cstdint>

#include "platform/core/Component.h"
#include "src/core/foundation/tools/OneSimpleState.h"

namespace QRV::Tools::AI {

class OneSimpleAIData;
class EventListener;

class OneSimpleBrain : public Engine::Component {
public:
    // Authored.
    OneSimpleState* m_InitialState = nullptr;
    bool aiActive = true;

    // Run-time.
    OneSimpleState* currentState = nullptr;
    Engine::Ref<EventListener> eventListener;
    bool usingEventListener = false;
    int32_t currentStateID = 0;
    OneSimpleState* m_InterruptingState = nullptr;
    bool m_ShouldInterrupt = false;
    Engine::Ref<OneSimpleAIData> aiData;

    // Leaves the current state for `nextState` (or for the pending forced state, which is then
    // cleared); nothing when that is the current state.
    void TransitionToState(OneSimpleState* nextState);
    // Makes the next transition go to `state` instead.
    void ForceState(OneSimpleState* state);
    void ClearForcedState();
    // When the object is active: back to the initial state, AI switched on.
    void ActivateEnemy();

    virtual void OnExitState();
    // Due every frame while a state runs (states poll their conditions).
    std::optional<double> UpdateDueIn() const override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace QRV::Tools::AI
