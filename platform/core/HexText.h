#pragma once
// Bytes as lowercase hexadecimal text and back.

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

std::string HexEncode(std::string_view bytes);
// Null for an odd length or a character that is not a hex digit. `acceptUpper`: "A" to "F" count too;
// otherwise only the text HexEncode writes is read, so one byte string has one text.
std::optional<std::string> HexDecode(std::string_view hex, bool acceptUpper = false);

}  // namespace Engine
