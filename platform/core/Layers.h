#pragma once
// Named layers 0..31 and layer masks. Layer 0 is "Default" and layer 5 "UI"; the game names the rest
// (Layers::Define) at start-up. Unknown names give -1 and unnamed numbers an empty name.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

class Layers {
public:
    static constexpr int Count = 32;
    static void Define(int layer, std::string name);
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static void Reset();  // back to the two built-in names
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
