#pragma once
// Extension operations of the tools library on integers and texts.

#include <cstdint>
#include <string_view>

#include "platform/core/Layers.h"

namespace QRV::Tools {

// True when bit `i` (taken modulo 32) is set in `l`.
bool IsInLayerMask(int i, Engine::LayerMask l);

// A hash that is the same on every device and run: two accumulators over pairs of 16-bit code units,
// 32-bit wrapping arithmetic; an empty text gives 0 and a code unit 0 ends the text.
int32_t GetStableHashCode(std::u16string_view str);
// The same over the UTF-16 code units of a UTF-8 text.
int32_t GetStableHashCode(std::string_view str);

}  // namespace QRV::Tools
