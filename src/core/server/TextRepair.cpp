#include "src/core/server/TextRepair.h"

#include <cstdint>
#include <optional>

namespace DV::Utils {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kReplacementEscape = "\\ufffd";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of a "\uXXXX" escape at `at`, or nothing when there is none (a malformed escape is
// left for the reader to refuse).
std::optional<uint32_t> EscapeAt(std::string_view text, size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
    uint32_t unit = 0;
    for (size_t i = at + 2; i < at + 6; ++i) {
        const int digit = HexValue(text[i]);
        if (digit < 0) return std::nullopt;
        unit = unit * 16 + static_cast<uint32_t>(digit);
    }
    return unit;
}

bool IsHigh(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at `at` (1 to 4), or 0 when the byte there starts none.
size_t SequenceAt(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80;   // the range allowed for the second byte (no overlongs, no surrogates,
    unsigned char high = 0xBF;  // nothing past U+10FFFF)
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = at + 2; i < at + length; ++i) {
        if (!IsContinuation(byte(i))) return 0;
    }
    return length;
}

}  // namespace

size_t MendTexts(std::string_view json, std::string& mended) {
    size_t count = 0;
    std::string out;
    size_t copiedUpTo = 0;  // json[copiedUpTo, at) still has to be copied into `out`
    const auto replace = [&](size_t at, size_t length, std::string_view with) {
        if (count == 0) out.reserve(json.size() + 16);
        out.append(json.substr(copiedUpTo, at - copiedUpTo));
        out.append(with);
        copiedUpTo = at + length;
        ++count;
    };

    bool inText = false;
    size_t at = 0;
    while (at < json.size()) {
        const char c = json[at];
        if (!inText) {
            if (c == '"') inText = true;
            ++at;
            continue;
        }
        if (c == '"') {
            inText = false;
            ++at;
            continue;
        }
        if (c == '\\') {
            const std::optional<uint32_t> unit = EscapeAt(json, at);
            if (!unit) {
                at += at + 1 < json.size() ? 2 : 1;  // any other escape, sound or not, is the reader's
                continue;
            }
            if (IsHigh(*unit)) {
                const std::optional<uint32_t> next = EscapeAt(json, at + 6);
                if (next && IsLow(*next)) {
                    at += 12;
                    continue;
                }
                replace(at, 6, kReplacementEscape);
            } else if (IsLow(*unit)) {
                replace(at, 6, kReplacementEscape);
            }
            at += 6;
            continue;
        }
        const size_t length = SequenceAt(json, at);
        if (length == 0) {
            replace(at, 1, kReplacementUtf8);
            ++at;
            continue;
        }
        at += length;
    }
    if (count == 0) return 0;
    out.append(json.substr(copiedUpTo));
    mended = std::move(out);
    return count;
}

}  // namespace DV::Utils
