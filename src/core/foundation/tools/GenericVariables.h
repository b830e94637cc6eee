#pragma once
// Named variables authored inside a component: a name, the id the AI data gives it (the stable hash
// of the name) and, for the typed kinds, a default value copied into the runtime value at set-up.

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Layers.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace QRV::Tools::GenericVariables {

class BaseVariable {
public:
    virtual ~BaseVariable() = default;

    std::string variableName;
    int32_t VariableID = 0;

    virtual void Initialize() {}
    // A copy of the same kind (components holding variables copy them one by one).
    virtual std::unique_ptr<BaseVariable> Clone() const { return std::make_unique<BaseVariable>(*this); }
};

template <class T>
class Variable : public BaseVariable {
public:
    T DefaultValue{};
    T RuntimeValue{};

    void Initialize() override { RuntimeValue = DefaultValue; }
    std::unique_ptr<BaseVariable> Clone() const override { return std::make_unique<Variable>(*this); }
};

// The kinds. Each is its own type so that the authoring tools can name it.
#define QRV_GENERIC_VARIABLE(Name, Type)                                                          \
    class Name : public Variable<Type> {                                                          \
    public:                                                                                       \
        std::unique_ptr<BaseVariable> Clone() const override { return std::make_unique<Name>(*this); } \
    };
QRV_GENERIC_VARIABLE(IntVariable, int32_t)
QRV_GENERIC_VARIABLE(FloatVariable, float)
QRV_GENERIC_VARIABLE(BoolVariable, bool)
QRV_GENERIC_VARIABLE(TransformVariable, Engine::Ref<Engine::Transform>)
QRV_GENERIC_VARIABLE(Vector2Variable, glm::vec2)
QRV_GENERIC_VARIABLE(Vector3Variable, glm::vec3)
QRV_GENERIC_VARIABLE(LayerMaskVariable, Engine::LayerMask)
#undef QRV_GENERIC_VARIABLE

}  // namespace QRV::Tools::GenericVariables
