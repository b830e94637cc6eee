/*
 * Keeps two tables of 32 layer names: a kept one that lasts the whole run, and a live one that the
 * lookups read. Define changes only the live table, DefineKept changes both, and Reset copies the
 * kept table over the live one, which drops what Define added. Masks are built by looking names up
 * in the live table.
 */
#include "platform/core/Layers.h"

#include <array>

#include "platform/core/Debug.h"

namespace Engine {

namespace {
std::array<std::string, Layers::Count> BuiltInNames() {
    std::array<std::string, Layers::Count> names;
    names[0] = "Default";
    names[5] = "UI";
    return names;
}
std::array<std::string, Layers::Count>& KeptNames() {
    static std::array<std::string, Layers::Count> names = BuiltInNames();
    return names;
}
std::array<std::string, Layers::Count> DefaultNames() { return KeptNames(); }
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
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int layer = 0; layer < Count; ++layer) {
        if (Names()[layer] == name) return layer;
    }
    return -1;
}

std::string Layers::LayerToName(int layer) { return layer >= 0 && layer < Count ? Names()[layer] : std::string(); }

void Layers::Reset() { Names() = DefaultNames(); }

// Giving a layer the name it already has succeeds. With the built-in names, (5, "UI") passes and
// (6, "UI") fails. Names from Define count as taken too.
bool Layers::DefineKept(int layer, std::string name, std::string* error) {
    std::string why;
    if (layer < 0 || layer >= Count) {
        why = "layer " + std::to_string(layer) + " is out of the range [0...31]";
    } else if (name.empty()) {
        why = "layer " + std::to_string(layer) + " needs a name";
    } else if (const int taken = NameToLayer(name); taken >= 0 && taken != layer) {
        why = "the name \"" + name + "\" is already layer " + std::to_string(taken);
    } else if (!Names()[layer].empty() && Names()[layer] != name) {
        why = "layer " + std::to_string(layer) + " is already \"" + Names()[layer] + "\"";
    }
    if (!why.empty()) {
        if (error) *error = why;
        return false;
    }
    // Copied here and moved on the next line; the other order would keep a moved-from string.
    KeptNames()[layer] = name;
    Names()[layer] = std::move(name);
    return true;
}

void Layers::ForgetKept() {
    // The kept table goes first because Reset copies from it.
    KeptNames() = BuiltInNames();
    Reset();
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names) {
        const int layer = Layers::NameToLayer(name);
        // "Default" and "UI" set bits 0 and 5, giving 1 + 32 = 33.
        if (layer >= 0) mask = mask.With(layer);
    }
    return mask;
}

}  // namespace Engine
