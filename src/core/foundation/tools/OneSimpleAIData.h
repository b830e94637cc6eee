#pragma once
// Per-brain values of the simple state-machine AI: the authored named variables and behaviours,
// found by the stable hash of their names, and the time spent in the current state.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Rigidbody.h"
#include "src/core/foundation/tools/GenericVariables.h"

namespace QRV::Tools::AI {

class OneSimpleBrain;

class OneSimpleAIData : public Engine::Component {
public:
    OneSimpleAIData() = default;
    OneSimpleAIData(const OneSimpleAIData& other);

    // Authored.
    std::vector<std::unique_ptr<GenericVariables::BaseVariable>> variables;
    std::vector<Engine::Ref<Engine::Component>> components;

    // Run-time.
    std::unordered_map<int32_t, int> varToIndex;
    std::unordered_map<int32_t, int> compToIndex;
    float stateTimeElapsed = 0.0f;
    float extraTimeInState = 0.0f;
    Engine::Ref<OneSimpleBrain> Brain;
    Engine::Ref<Engine::Rigidbody> _rigidbody;

    // The variable registered under `id` as a Variable<T>; null (logged) when none is, or it is of
    // another kind.
    template <class T>
    GenericVariables::Variable<T>* GetVariable(int32_t id) const {
        GenericVariables::BaseVariable* variable = FindVariable(id);
        auto* typed = dynamic_cast<GenericVariables::Variable<T>*>(variable);
        if (variable != nullptr && typed == nullptr) ReportWrongKind(id);
        return typed;
    }
    // The behaviour registered under the hash of its type's name; null (logged) when none is.
    Engine::Component* GetAIComponent(int32_t id) const;
    // Time in the current state has reached its duration plus the extra time.
    bool IsTimeInStateOver() const;

    // Whether the set-up registered every variable and behaviour (two with one hash stop it).
    bool IsSetUp() const { return m_SetUp; }

protected:
    void Awake() override;

private:
    GenericVariables::BaseVariable* FindVariable(int32_t id) const;
    void ReportWrongKind(int32_t id) const;
    bool m_SetUp = false;
};

}  // namespace QRV::Tools::AI
