/*
 * Drives one state machine per component. Awake picks the initial state and looks up the AI data
 * and listener, Start enters that state, and Update runs it while the AI is active. States call
 * back into TransitionToState from inside their own update, so the current state can change in the
 * middle of Update. The time spent in the state is kept in the AI data, where the states read it.
 */
#include "src/core/foundation/tools/OneSimpleBrain.h"

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "src/core/foundation/tools/EventListener.h"
#include "src/core/foundation/tools/OneSimpleAIData.h"

namespace QRV::Tools::AI {

void OneSimpleBrain::Awake() {
    currentState = m_InitialState;
    aiData = GetComponent<OneSimpleAIData>();
    eventListener = GetComponent<EventListener>();
    usingEventListener = static_cast<bool>(eventListener);
    // Id 0 stands in when there is no initial state; Start then logs and enters nothing.
    currentStateID = currentState ? currentState->stateID : 0;
}

void OneSimpleBrain::Start() {
    OneSimpleAIData* data = aiData.Get();
    if (currentState == nullptr || data == nullptr) {
        ::Engine::Debug::LogError("OneSimpleBrain on " + GetName() + ": needs an initial state and AI data");
        return;
    }
    currentState->OnEnterState(*data);
    if (usingEventListener && eventListener) eventListener->OnEnterState(currentStateID);
}

std::optional<double> OneSimpleBrain::UpdateDueIn() const {
    if (aiActive && currentState != nullptr && aiData.Get() != nullptr) return 0.0;
    return std::nullopt;
}

void OneSimpleBrain::Update() {
    if (!aiActive) return;
    OneSimpleAIData* data = aiData.Get();
    if (currentState == nullptr || data == nullptr) return;
    currentState->UpdateState(*data);
    if (usingEventListener && eventListener) eventListener->OnStayState(currentStateID);
    // Added after the state has run, so a transition made inside UpdateState, which zeroes the
    // time, leaves the new state already holding this frame's step.
    data->stateTimeElapsed += Engine::Time::DeltaTime();
}

void OneSimpleBrain::TransitionToState(OneSimpleState* nextState) {
    // A forced state replaces whatever target the caller passed, and is used up even when it is
    // already the current state.
    if (m_ShouldInterrupt) {
        nextState = m_InterruptingState;
        m_ShouldInterrupt = false;
    }
    if (nextState == currentState) return;
    OneSimpleAIData* data = aiData.Get();
    if (nextState == nullptr || data == nullptr) {
        ::Engine::Debug::LogError("OneSimpleBrain on " + GetName() + ": no state or AI data to transition with");
        return;
    }
    // The listener hears of the exit before the exit actions run, and the time is zeroed before
    // the next state is entered.
    if (usingEventListener && eventListener) eventListener->OnExitState(currentStateID);
    if (currentState) currentState->OnExitState(*data, false);
    OnExitState();
    currentState = nextState;
    nextState->OnEnterState(*data);
    currentStateID = nextState->stateID;
    if (usingEventListener && eventListener) eventListener->OnEnterState(currentStateID);
}

void OneSimpleBrain::ForceState(OneSimpleState* state) {
    m_InterruptingState = state;
    m_ShouldInterrupt = true;
}

void OneSimpleBrain::ClearForcedState() {
    m_InterruptingState = nullptr;
    m_ShouldInterrupt = false;
}

void OneSimpleBrain::ActivateEnemy() {
    if (!GetGameObject() || !GetGameObject()->ActiveInHierarchy()) return;
    currentState = m_InitialState;
    aiActive = true;
}

void OneSimpleBrain::OnExitState() {
    if (OneSimpleAIData* data = aiData.Get()) data->stateTimeElapsed = 0.0f;
}

}  // namespace QRV::Tools::AI
