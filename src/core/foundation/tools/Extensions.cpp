/*
 * Tests layer bits and computes text hashes that serve as ids. Both hash overloads end in the same
 * loop over 16-bit units; the UTF-8 one decodes non-ASCII text first, so the same text gives the
 * same id in either encoding. EventListener and OneSimpleAIData match by these ids, so a change in
 * the arithmetic changes them.
 */
#include "src/core/foundation/tools/Extensions.h"

#include <string>

namespace QRV::Tools {

bool IsInLayerMask(int i, Engine::LayerMask l) {
    // The mask keeps the shift within 0 to 31: 33 tests bit 1 and -1 tests bit 31.
    const uint32_t bit = 1u << (static_cast<uint32_t>(i) & 31u);
    return l.value == (l.value | bit);
}

namespace {
// Code units are taken as unsigned 16-bit values.
template <class Unit>
int32_t HashUnits(const Unit* str, size_t size) {
    if (size == 0) return 0;
    uint32_t first = 5381;
    uint32_t second = 5381;
    // Even positions feed first, odd ones second. For "a", first becomes (5381 * 33) ^ 97 = 177604
    // and second keeps 5381.
    for (size_t i = 0; i < size && str[i] != 0; i += 2) {
        first = (first * 33u) ^ static_cast<uint32_t>(static_cast<uint16_t>(str[i]));
        if (i + 1 == size || str[i + 1] == 0) break;
        second = (second * 33u) ^ static_cast<uint32_t>(static_cast<uint16_t>(str[i + 1]));
    }
    return static_cast<int32_t>(first + second * 1566083941u);
}

// UTF-8 to UTF-16 code units; a malformed byte becomes U+FFFD.
std::u16string ToUtf16(std::string_view text) {
    std::u16string units;
    units.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        uint32_t code = 0xFFFD;
        size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            length = 0;
        }
        // Checked before the loop below, which would otherwise read past the end of a truncated
        // sequence.
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
                code = (code << 6) | (next & 0x3F);
            }
        }
        static constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && code < smallest[length]) valid = false;  // overlong form
        if (!valid || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            units.push_back(u'\uFFFD');
            // Only one byte is skipped, so the following bytes are tried again as leads: E2 82
            // before "A" gives two U+FFFD and then "A".
            i += 1;
            continue;
        }
        if (code >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return units;
}
}  // namespace

int32_t GetStableHashCode(std::u16string_view str) { return HashUnits(str.data(), str.size()); }

int32_t GetStableHashCode(std::string_view str) {
    bool ascii = true;
    for (char c : str) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // ASCII bytes are their own code units.
    if (ascii) return HashUnits(reinterpret_cast<const unsigned char*>(str.data()), str.size());
    const std::u16string units = ToUtf16(str);
    return HashUnits(units.data(), units.size());
}

}  // namespace QRV::Tools
