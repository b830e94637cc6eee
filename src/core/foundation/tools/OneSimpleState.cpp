/*
 * Runs the actions of a state and decides when to leave it. Entering fills the cached flags on
 * first use, runs the enter actions and then notifies the in-state actions; an update runs the
 * in-state actions and afterwards tests the transitions, which call back into the brain. The
 * elapsed time and the brain come from the AI data passed in, because one state can serve several
 * brains.
 */
#include "src/core/foundation/tools/OneSimpleState.h"

#include "platform/core/Debug.h"
#include "src/core/foundation/tools/Extensions.h"
#include "src/core/foundation/tools/OneSimpleAIData.h"
#include "src/core/foundation/tools/OneSimpleBrain.h"

namespace QRV::Tools::AI {

void OneSimpleState::OnEnable() {
    // Makes the next entry rebuild the cached flags; a list filled or emptied while the state
    // stays initialised does not change them.
    isInitialized = false;
    stateID = GetStableHashCode(GetName());
}

void OneSimpleState::InitializeState(OneSimpleAIData&) {
    isInitialized = true;
    actionsLength = static_cast<int>(inStateActions.size());
    transitionsLength = static_cast<int>(transitions.size());
    usingEnterActions = !enterStateActions.empty();
    usingExitActions = !exitStateActions.empty();
    usingActions = actionsLength != 0;
}

void OneSimpleState::OnEnterState(OneSimpleAIData& aiData) {
    if (!isInitialized) InitializeState(aiData);
    if (usingEnterActions) {
        for (OneSimpleAction* action : enterStateActions) {
            if (action) action->Act(aiData);
        }
    }
    for (OneSimpleAction* action : inStateActions) {
        if (action) action->OnEnterState(aiData);
    }
}

// In-state actions are notified first, then the exit actions act. A respawn filters only the
// in-state actions; the exit actions run either way.
void OneSimpleState::OnExitState(OneSimpleAIData& aiData, bool exitByRespawn) {
    if (usingActions) {
        for (OneSimpleAction* action : inStateActions) {
            if (action && (!exitByRespawn || action->ExitByRespawn)) action->OnExitState(aiData);
        }
    }
    if (usingExitActions) {
        for (OneSimpleAction* action : exitStateActions) {
            if (action) action->Act(aiData);
        }
    }
}

void OneSimpleState::UpdateState(OneSimpleAIData& aiData) {
    if (usingActions) {
        for (OneSimpleAction* action : inStateActions) {
            if (action) action->Act(aiData);
        }
    }
    CheckTransitions(aiData);
}

void OneSimpleState::CheckTransitions(OneSimpleAIData& aiData) {
    OneSimpleBrain* brain = aiData.Brain.Get();
    if (brain == nullptr) {
        ::Engine::Debug::LogError("OneSimpleState " + GetName() + ": the AI data has no brain");
        return;
    }
    // Taken by index: a transition may change the brain's state while the check runs.
    bool decided = false;
    for (size_t t = 0; t < transitions.size(); ++t) {
        const OneSimpleTransition& transition = transitions[t];
        // The delay must be exceeded, not just reached: with a delay of 2.0, a time of 2.0 is
        // skipped and 2.1 is tested. A delay of 0 is likewise skipped while the time is still 0.
        if (transition.delay >= aiData.stateTimeElapsed) continue;

        bool refused = false;
        for (OneSimpleDecision* decision : transition.decisions) {
            if (decision && decision->Decide(aiData)) {
                decided = true;
                continue;
            }
            // One false or null decision refuses the whole transition, and the decisions after it
            // are not asked.
            decided = false;
            refused = true;
            if (transition.falseState) brain->TransitionToState(transition.falseState);
            break;
        }
        if (refused) continue;
        if (decided && transition.trueState) {
            brain->TransitionToState(transition.trueState);
            return;
        }
    }
}

}  // namespace QRV::Tools::AI
