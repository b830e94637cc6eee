#pragma once
// Named layers 0..31 and layer masks. Layer 0 is "Default" and layer 5 "UI"; the others are named by
// the content's layer table (DefineKept, kept for the whole run: a new player keeps them) or by code
// (Define, forgotten when the player is torn down). Unknown names give -1 and unnamed numbers an
// empty name.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

class Layers {
public:
    static constexpr int Count = 32;
    static void Define(int layer, std::string name);
    // Names a layer for the whole run. False (and nothing changes) when the number is out of range,
    // the name is empty, or either is already taken by another layer.
    static bool DefineKept(int layer, std::string name, std::string* error = nullptr);
    // Drops the names given by DefineKept (tests).
    static void ForgetKept();
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static void Reset();  // back to the built-in and kept names
};

struct LayerMask {
    uint32_t value = 0;

    static LayerMask GetMask(std::initializer_list<std::string_view> names);  // unknown names ignored
    static constexpr LayerMask Everything() { return LayerMask{0xffffffffu}; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    constexpr LayerMask With(int layer) const { return LayerMask{value | (1u << layer)}; }
    constexpr LayerMask Without(int layer) const { return LayerMask{value & ~(1u << layer)}; }
    friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

}  // namespace Engine
