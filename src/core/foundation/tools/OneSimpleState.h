#pragma once
// The authored pieces of the simple state-machine AI: states, the actions they run, the decisions
// their transitions ask and the transitions themselves. States and actions are assets shared by
// every brain that uses them; the per-brain values live in OneSimpleAIData.

#include <cstdint>
#include <vector>

#include "platform/render/Color.h"
#include "src/core/foundation/tools/AuthoredAsset.h"

namespace QRV::Tools::AI {

class OneSimpleAIData;
class OneSimpleState;

class OneSimpleAction : public AuthoredAsset {
public:
    // Whether the action's exit runs when the state is left because of a respawn.
    bool ExitByRespawn = true;

    virtual void Act(OneSimpleAIData& aiData) = 0;
    virtual void OnEnterState(OneSimpleAIData& aiData) {}
    virtual void OnExitState(OneSimpleAIData& aiData) {}
};

class OneSimpleDecision : public AuthoredAsset {
public:
    virtual bool Decide(OneSimpleAIData& aiData) = 0;
};

// Authored value; the assets it names are owned by the content that authored them.
struct OneSimpleTransition {
    std::vector<OneSimpleDecision*> decisions;
    float delay = 0.0f;
    OneSimpleState* trueState = nullptr;
    OneSimpleState* falseState = nullptr;
};

class OneSimpleState : public AuthoredAsset {
public:
    float stateDuration = 0.0f;
    std::vector<OneSimpleAction*> enterStateActions;
    std::vector<OneSimpleAction*> exitStateActions;
    std::vector<OneSimpleAction*> inStateActions;
    std::vector<OneSimpleTransition> transitions;
    Engine::Color sceneGizmoColor{0.5f, 0.5f, 0.5f, 1.0f};

    // Run-time.
    bool isInitialized = false;
    int actionsLength = 0;
    int transitionsLength = 0;
    bool usingEnterActions = false;
    bool usingExitActions = false;
    bool usingActions = false;
    int32_t stateID = 0;

    // Clears the initialised mark and takes the stable hash of the asset's name as id.
    void OnEnable() override;

    virtual void OnEnterState(OneSimpleAIData& aiData);
    virtual void OnExitState(OneSimpleAIData& aiData, bool exitByRespawn);
    virtual void UpdateState(OneSimpleAIData& aiData);
    virtual void InitializeState(OneSimpleAIData& aiData);

private:
    void CheckTransitions(OneSimpleAIData& aiData);
};

}  // namespace QRV::Tools::AI
