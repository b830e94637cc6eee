#pragma once
// Named variables that are stand-alone authored assets. When enabled, the runtime value goes back to
// the default and the id becomes the stable hash of the asset's name.

#include <cstdint>

#include "platform/core/Layers.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "src/core/foundation/tools/AuthoredAsset.h"
#include "src/core/foundation/tools/Extensions.h"

namespace QRV::Tools::ScriptableVariables {

class BaseVariable : public AuthoredAsset {
public:
    int32_t variableID = 0;
};

template <class T>
class Variable : public BaseVariable {
public:
    T DefaultValue{};
    T RuntimeValue{};

    void OnEnable() override {
        RuntimeValue = DefaultValue;
        variableID = GetStableHashCode(GetName());
    }
};

class FloatVariable : public Variable<float> {};
class IntVariable : public Variable<int32_t> {};
class LayerMaskVariable : public Variable<Engine::LayerMask> {};
class TransformVariable : public Variable<Engine::Ref<Engine::Transform>> {};

}  // namespace QRV::Tools::ScriptableVariables
