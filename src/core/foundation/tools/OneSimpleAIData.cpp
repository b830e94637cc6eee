/*
 * Holds an AI's variables and component references and finds them by the stable hash of a name.
 * Awake builds two maps from hash to list position, and the lookups go through them, logging and
 * returning null for an unknown id. Because the maps store positions, reordering or shortening the
 * lists after Awake would break the lookups.
 */
#include "src/core/foundation/tools/OneSimpleAIData.h"

#include <string>
#include <typeinfo>

#include "platform/core/Debug.h"
#include "src/core/foundation/TypeName.h"
#include "src/core/foundation/tools/Extensions.h"
#include "src/core/foundation/tools/OneSimpleBrain.h"

namespace QRV::Tools::AI {

OneSimpleAIData::OneSimpleAIData(const OneSimpleAIData& other)
    : Engine::Component(other),
      components(other.components),
      stateTimeElapsed(other.stateTimeElapsed),
      extraTimeInState(other.extraTimeInState) {
    variables.reserve(other.variables.size());
    // Clone is virtual, so each copy keeps its kind and has its own runtime value. An empty entry
    // stays in place, which keeps the positions equal and lets Awake report it.
    for (const auto& variable : other.variables) variables.push_back(variable ? variable->Clone() : nullptr);
}

void OneSimpleAIData::Awake() {
    Brain = GetComponent<OneSimpleBrain>();
    _rigidbody = GetComponent<Engine::Rigidbody>();
    // Emptied first, because entries left from an earlier run would make the same ids look like
    // duplicates.
    varToIndex.clear();
    compToIndex.clear();
    m_SetUp = false;

    for (size_t index = 0; index < variables.size(); ++index) {
        GenericVariables::BaseVariable* variable = variables[index].get();
        if (variable == nullptr) {
            ::Engine::Debug::LogError("OneSimpleAIData: variable " + std::to_string(index) + " is empty");
            // Leaves m_SetUp false; variables before this one stay indexed, while later ones are
            // not initialized and no component is indexed.
            return;
        }
        variable->VariableID = GetStableHashCode(variable->variableName);
        variable->Initialize();
        // The emplace fails both for a repeated name and for two different names with the same
        // hash.
        if (!varToIndex.emplace(variable->VariableID, static_cast<int>(index)).second) {
            ::Engine::Debug::LogError("OneSimpleAIData: two variables share the id of \"" + variable->variableName + "\"");
            return;
        }
    }
    for (size_t index = 0; index < components.size(); ++index) {
        Engine::Component* component = components[index].Get();
        if (component == nullptr) {
            ::Engine::Debug::LogError("OneSimpleAIData: component " + std::to_string(index) + " is empty");
            return;
        }
        // Dereferencing gives the object's actual class, so a component is found under that name
        // and not under a base class's. Two components of one class therefore collide.
        const std::string typeName = DV::Foundation::SimpleTypeName(typeid(*component));
        if (!compToIndex.emplace(GetStableHashCode(typeName), static_cast<int>(index)).second) {
            ::Engine::Debug::LogError("OneSimpleAIData: two components share the id of " + typeName);
            return;
        }
    }
    m_SetUp = true;
}

GenericVariables::BaseVariable* OneSimpleAIData::FindVariable(int32_t id) const {
    auto found = varToIndex.find(id);
    if (found == varToIndex.end()) {
        ::Engine::Debug::LogError("OneSimpleAIData: no variable with id " + std::to_string(id));
        return nullptr;
    }
    return variables[static_cast<size_t>(found->second)].get();
}

void OneSimpleAIData::ReportWrongKind(int32_t id) const {
    ::Engine::Debug::LogError("OneSimpleAIData: the variable with id " + std::to_string(id) + " is of another kind");
}

Engine::Component* OneSimpleAIData::GetAIComponent(int32_t id) const {
    auto found = compToIndex.find(id);
    if (found == compToIndex.end()) {
        ::Engine::Debug::LogError("OneSimpleAIData: no component with id " + std::to_string(id));
        return nullptr;
    }
    return components[static_cast<size_t>(found->second)].Get();
}

bool OneSimpleAIData::IsTimeInStateOver() const {
    OneSimpleBrain* brain = Brain.Get();
    if (brain == nullptr || brain->currentState == nullptr) {
        ::Engine::Debug::LogError("OneSimpleAIData: no current state to measure");
        return false;
    }
    // With a duration of 3 and 0.5 extra, the state is over from 3.5 on, that value included.
    return stateTimeElapsed >= brain->currentState->stateDuration + extraTimeInState;
}

}  // namespace QRV::Tools::AI
