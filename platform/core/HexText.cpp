/*
 * Writes each byte as two lowercase hex digits and reads such text back, giving null for the whole
 * text when any part is malformed.
 */
#include "platform/core/HexText.h"

namespace Engine {

std::string HexEncode(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Unsigned, so that a byte above 0x7f can't become a negative index: 0xe9 gives 14 and 9,
    // "e9".
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

std::optional<std::string> HexDecode(std::string_view hex, bool acceptUpper) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto nibble = [acceptUpper](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (acceptUpper && c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    // The even length keeps i + 1 in range. "4f" gives 4 * 16 + 15 = 79; empty text gives an empty
    // string, not null.
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = nibble(hex[i]), low = nibble(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

}  // namespace Engine
