/*
 * Changes the case of UTF-8 text one character at a time: Convert decodes a code point, passes it
 * through Upper or Lower, and encodes the result. Both maps are fixed range tests that ignore the
 * system locale and give one character for one, so ß has no upper case here. A byte that does not
 * decode is copied alone and decoding resumes at the next one.
 */
#include "src/ui/localization/TextCase.h"

#include <cstdint>

namespace TextCase {

namespace {

// Decodes one code point at `i`; false (and nothing read) for an invalid or truncated sequence.
bool Decode(std::string_view text, size_t i, char32_t& cp, size_t& length) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        cp = lead;
        length = 1;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) length = 2;
    else if ((lead & 0xF0) == 0xE0) length = 3;
    else if ((lead & 0xF8) == 0xF0) length = 4;
    else return false;
    if (i + length > text.size()) return false;
    // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. For é (C3 A9) that gives 3, then (3 << 6) | 0x29 = 0xE9.
    cp = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    return true;
}

void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

char32_t Upper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;           // à..þ except ÷
    if (c == 0xFF) return 0x178;                                        // ÿ
    // In this block capitals are even and their small letters follow, while from 0x139 and from
    // 0x179 the parity is reversed. Dotless ı (0x131) is left out because subtracting 1 would give
    // İ, not I.
    if (c >= 0x100 && c <= 0x137 && c != 0x131 && (c & 1)) return c - 1;  // Latin Extended-A, even upper
    if (c >= 0x139 && c <= 0x148 && !(c & 1)) return c - 1;             //   odd upper
    if (c >= 0x14A && c <= 0x177 && (c & 1)) return c - 1;
    if (c >= 0x179 && c <= 0x17E && !(c & 1)) return c - 1;
    // Final sigma (0x3C2) stays, since 32 below it lies 0x3A2, which is no letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;         // Greek
    if (c >= 0x430 && c <= 0x44F) return c - 32;                        // Cyrillic а..я
    if (c >= 0x450 && c <= 0x45F) return c - 80;                        // ѐ..џ
    return c;
}

char32_t Lower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;           // À..Þ except ×
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x137 && c != 0x130 && !(c & 1)) return c + 1;
    if (c >= 0x139 && c <= 0x148 && (c & 1)) return c + 1;
    if (c >= 0x14A && c <= 0x177 && !(c & 1)) return c + 1;
    if (c >= 0x179 && c <= 0x17E && (c & 1)) return c + 1;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

template <class Map>
std::string Convert(std::string_view text, Map map) {
    std::string out;
    // The mapped letters keep their encoded length, one byte for ASCII and two for the rest, so
    // the input size is enough room.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        size_t length = 0;
        if (!Decode(text, i, cp, length)) {
            out.push_back(text[i]);
            ++i;
            continue;
        }
        Encode(map(cp), out);
        i += length;
    }
    return out;
}

}  // namespace

std::string ToUpper(std::string_view text) { return Convert(text, Upper); }
std::string ToLower(std::string_view text) { return Convert(text, Lower); }

}  // namespace TextCase
