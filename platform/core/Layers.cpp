#include "platform/core/Layers.h"

#include <array>

#include "platform/core/Debug.h"

namespace Engine {

namespace {
std::array<std::string, Layers::Count> DefaultNames() {
    std::array<std::string, Layers::Count> names;
    names[0] = "Default";
    names[5] = "UI";
    return names;
}
std::array<std::string, Layers::Count>& Names() {
    static std::array<std::string, Layers::Count> names = DefaultNames();
    return names;
}
}  // namespace

void Layers::Define(int layer, std::string name) {
    if (layer < 0 || layer >= Count) {
        Debug::LogError("Layer " + std::to_string(layer) + " is out of the range [0...31]");
        return;
    }
    Names()[layer] = std::move(name);
}

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int layer = 0; layer < Count; ++layer) {
        if (Names()[layer] == name) return layer;
    }
    return -1;
}

std::string Layers::LayerToName(int layer) { return layer >= 0 && layer < Count ? Names()[layer] : std::string(); }

void Layers::Reset() { Names() = DefaultNames(); }

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names) {
        const int layer = Layers::NameToLayer(name);
        if (layer >= 0) mask = mask.With(layer);
    }
    return mask;
}

}  // namespace Engine
