/*
 * Converts colours between floats, bytes and HTML text. Parsing turns a name or hex digits into
 * bytes and then floats through FromColor32, while formatting goes the other way through
 * ToColor32, so both directions share the same 8-bit rounding. The functions keep no state.
 */
#include "platform/render/Color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace Engine {
namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColour {
    std::string_view name;
    uint32_t rgba;
};

// Packed as 0xRRGGBBAA. Names must be lower case, since only the input is lowered before
// comparing. Some differ from the Colors constants: "green" here is 0x008000, while Colors::green
// matches "lime".
constexpr std::array<NamedColour, 23> kNames{{
    {"red", 0xff0000ff},     {"cyan", 0x00ffffff},   {"blue", 0x0000ffff},    {"darkblue", 0x0000a0ff},
    {"lightblue", 0xadd8e6ff}, {"purple", 0x800080ff}, {"yellow", 0xffff00ff}, {"lime", 0x00ff00ff},
    {"fuchsia", 0xff00ffff}, {"white", 0xffffffff},  {"silver", 0xc0c0c0ff},  {"grey", 0x808080ff},
    {"gray", 0x808080ff},    {"black", 0x000000ff},  {"orange", 0xffa500ff},  {"brown", 0xa52a2aff},
    {"maroon", 0x800000ff},  {"green", 0x008000ff},  {"olive", 0x808000ff},   {"navy", 0x000080ff},
    {"teal", 0x008080ff},    {"aqua", 0x00ffffff},   {"magenta", 0xff00ffff},
}};

// Each cast keeps the low eight bits after the shift, so 0xffa500ff splits into 255, 165, 0 and
// 255.
Color FromRgba(uint32_t v) {
    return FromColor32({static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v)});
}

}  // namespace

Color32 ToColor32(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Color FromColor32(const Color32& c) { return Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
    auto parsed = ParseHtmlString(text);
    color = parsed ? *parsed : Colors::clear;
    return parsed.has_value();
}

std::optional<Color> ColorUtility::ParseHtmlString(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.front() != '#') {
        std::string lower(text);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const auto& n : kNames)
            if (n.name == lower) return FromRgba(n.rgba);
        return std::nullopt;
    }
    std::string_view hex = text.substr(1);
    // Must precede the loop, as it also keeps the index within the eight digits; a lone "#" fails
    // here too.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    std::array<int, 8> digits{};
    for (size_t i = 0; i < hex.size(); ++i) {
        digits[i] = HexDigit(hex[i]);
        if (digits[i] < 0) return std::nullopt;
    }
    // Alpha starts opaque, so the forms without alpha digits need no extra case.
    Color32 c{0, 0, 0, 255};
    if (hex.size() <= 4) {
        // Short form: each digit is doubled (#F80 is #FF8800).
        c.r = static_cast<uint8_t>(digits[0] * 17);
        // Times 17 is d * 16 + d, so 8 gives 136, which is 0x88.
        c.g = static_cast<uint8_t>(digits[1] * 17);
        c.b = static_cast<uint8_t>(digits[2] * 17);
        if (hex.size() == 4) c.a = static_cast<uint8_t>(digits[3] * 17);
    } else {
        c.r = static_cast<uint8_t>(digits[0] * 16 + digits[1]);
        c.g = static_cast<uint8_t>(digits[2] * 16 + digits[3]);
        c.b = static_cast<uint8_t>(digits[4] * 16 + digits[5]);
        if (hex.size() == 8) c.a = static_cast<uint8_t>(digits[6] * 16 + digits[7]);
    }
    return FromColor32(c);
}

std::string ColorUtility::ToHtmlStringRGB(const Color& color) {
    const Color32 c = ToColor32(color);
    // Six digits and the terminating zero fit. Callers must put "#" in front before
    // ParseHtmlString accepts the result.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

std::string ColorUtility::ToHtmlStringRGBA(const Color& color) {
    const Color32 c = ToColor32(color);
    char buf[10];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return buf;
}

}  // namespace Engine
