/*
 * Keeps the bytes of a TrueType font and answers metric questions from them, scaling unrounded
 * font units to em sizes in pixels on every call. Text is decoded from UTF-8 one code point at a
 * time, mapped to a glyph index through two caches, and measured by adding advances and kerning.
 * On first request the Latin range is also baked into a coverage atlas with smaller averaged
 * levels for drawing. The caches and the atlas are filled inside const methods without a lock, so
 * callers on several threads must take turns.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace Engine {

struct FontDetail {
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {

// Glyph quads are stored in pixels at this size, so whoever draws at another size scales them by
// size / kBakeSize.
constexpr float kBakeSize = 48.0f;
constexpr int kAtlasSide = 1024;
// Smaller levels of the atlas, and the empty texels between two glyphs: a sample of the last
// level reads at most 2^kLevels texels around its point, which stays inside this gap.
constexpr int kLevels = 4;
// Two neighbouring quads take kQuadMargin = 2 texels each out of the gap: 20 - 2 * 2 = 16 = 2^4
// texels stay between them, one whole texel of level 4.
constexpr int kPadding = 20;
// Texels of the empty gap each glyph's quad takes in on every side.
constexpr float kQuadMargin = 2.0f;

// A function-local static is built on first use, so the slot works even when it is reached during
// the start-up of other globals. It shares ownership of the font until it is replaced.
std::shared_ptr<Font>& DefaultSlot() {
    static std::shared_ptr<Font> font;
    return font;
}

}  // namespace

// Needs i < text.size(). Every path moves `i` forward, which is what ends the callers' loops. The
// bytes E2 82 AC give 0x02, then 0x82, then 0x20AC, and `i` grows by 3.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t first = byte(i);
    int extra = 0;
    uint32_t cp = 0;
    if (first < 0x80) {
        ++i;
        return first;
    } else if ((first & 0xE0) == 0xC0) {
        extra = 1;
        cp = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        extra = 2;
        cp = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        extra = 3;
        cp = first & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence that runs past the end of the text uses up the rest of it as a single U+FFFD.
    if (i + static_cast<size_t>(extra) >= text.size()) {
        i = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Steps over the lead byte only, so the byte that broke the sequence is decoded
            // afresh: C3 41 reads as U+FFFD and then 'A'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// The table starts at code point 32, so 'A' (65) is entry 33. The result refers into the atlas and
// lives as long as it does.
const AtlasGlyph& FontAtlas::Glyph(uint32_t codePoint) const {
    if (codePoint >= 32 && codePoint < 256 && !latin.empty()) return latin[codePoint - 32];
    return missing;
}

// -1 marks a code point not looked up yet. Zero cannot serve, because it is the index of the
// missing glyph and so a real answer worth caching.
Font::Font() : m_Detail(std::make_unique<FontDetail>()) { m_LatinGlyphs.fill(-1); }

// Defined here, where FontDetail is complete; the unique_ptr to it could not be destroyed from the
// header.
Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFile(std::string name, const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the font file " + path;
        return nullptr;
    }
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBytes(std::move(name), std::move(bytes), error);
}

std::shared_ptr<Font> Font::FromBytes(std::string name, std::vector<uint8_t> bytes, std::string* error) {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<Font> font(new Font());
    font->m_Name = std::move(name);
    FontDetail& d = *font->m_Detail;
    // The bytes must reach their final place before stbtt_InitFont: the font info keeps a pointer
    // into this buffer, which therefore must not be resized or freed while the font lives.
    d.bytes = std::move(bytes);
    const int offset = d.bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(d.bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&d.info, d.bytes.data(), offset)) {
        if (error) *error = "not a TrueType font: " + font->m_Name;
        return nullptr;
    }
    stbtt_GetFontVMetrics(&d.info, &d.ascent, &d.descent, &d.lineGap);
    return font;
}

// Looks a code point up in the font once and remembers the index, in a flat array below 256 and in
// a map above. Index 0, for a code point without a glyph, is cached like the others.
int Font::GlyphIndex(uint32_t codePoint) const {
    if (codePoint < 256) {
        int& slot = m_LatinGlyphs[codePoint];
        if (slot < 0) slot = stbtt_FindGlyphIndex(&m_Detail->info, static_cast<int>(codePoint));
        return slot;
    }
    auto it = m_OtherGlyphs.find(codePoint);
    if (it != m_OtherGlyphs.end()) return it->second;
    const int index = stbtt_FindGlyphIndex(&m_Detail->info, static_cast<int>(codePoint));
    m_OtherGlyphs.emplace(codePoint, index);
    return index;
}

// With 2048 units per em and size 32 the scale is 1/64, so an advance of 1280 units is 20 pixels.
float Font::Advance(uint32_t codePoint, float size) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&m_Detail->info, GlyphIndex(codePoint), &advance, &bearing);
    return static_cast<float>(advance) * stbtt_ScaleForMappingEmToPixels(&m_Detail->info, size);
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
    const int k = stbtt_GetGlyphKernAdvance(&m_Detail->info, GlyphIndex(left), GlyphIndex(right));
    return static_cast<float>(k) * stbtt_ScaleForMappingEmToPixels(&m_Detail->info, size);
}

float Font::LineWidth(std::string_view utf8, float size) const {
    float width = 0.0f;
    uint32_t previous = 0;
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = NextCodePoint(utf8, i);
        if (cp == '\n') break;
        // Zero stands for "no character before this one", so the first character gets no kerning.
        if (previous) width += Kerning(previous, cp, size);
        width += Advance(cp, size);
        previous = cp;
    }
    return width;
}

float Font::Ascent(float size) const {
    return static_cast<float>(m_Detail->ascent) * stbtt_ScaleForMappingEmToPixels(&m_Detail->info, size);
}

// Font files give the descent as a negative number below the baseline; the sign is turned to
// return a positive distance.
float Font::Descent(float size) const {
    return static_cast<float>(-m_Detail->descent) * stbtt_ScaleForMappingEmToPixels(&m_Detail->info, size);
}

float Font::LineHeight(float size) const {
    // The descent is negative, so subtracting it adds its depth: 1900 - (-500) + 0 = 2400 units,
    // or 37.5 pixels at size 32 with 2048 units per em.
    const int units = m_Detail->ascent - m_Detail->descent + m_Detail->lineGap;
    return static_cast<float>(units) * stbtt_ScaleForMappingEmToPixels(&m_Detail->info, size);
}

const FontAtlas& Font::Atlas() const {
    if (m_Atlas) return *m_Atlas;
    auto atlas = std::make_unique<FontAtlas>();
    atlas->bakeSize = kBakeSize;
    // Entries 0..223 are code points 32..255 and entry 224 is the missing glyph.
    std::vector<stbtt_packedchar> packed(224 + 1);
    // Taller atlases until every glyph fits (the first fits the default font).
    for (int height = kAtlasSide; height <= 4 * kAtlasSide; height *= 2) {
        atlas->width = kAtlasSide;
        atlas->height = height;
        // Also wipes what a shorter attempt has already drawn.
        atlas->alpha.assign(static_cast<size_t>(atlas->width) * static_cast<size_t>(height), 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, atlas->alpha.data(), atlas->width, height, 0, kPadding, nullptr)) break;
        const float em = -kBakeSize;  // negative: the size is an em size, as the metrics use
        bool fits = stbtt_PackFontRange(&pack, m_Detail->bytes.data(), 0, em, 32, 224, packed.data()) != 0;
        // The missing glyph: a code point no font maps, drawn as the font's box.
        fits = stbtt_PackFontRange(&pack, m_Detail->bytes.data(), 0, em, 0x10FFFD, 1, packed.data() + 224) != 0 && fits;
        stbtt_PackEnd(&pack);
        if (fits) break;
    }
    // The smaller levels: each texel the average of the 2 x 2 texels under it.
    int w = atlas->width, h = atlas->height;
    const std::vector<uint8_t>* above = &atlas->alpha;
    for (int level = 1; level <= kLevels; ++level) {
        const int lw = w / 2, lh = h / 2;
        std::vector<uint8_t> next(static_cast<size_t>(lw) * static_cast<size_t>(lh));
        for (int y = 0; y < lh; ++y)
            for (int x = 0; x < lw; ++x) {
                const auto at = [&](int xx, int yy) { return static_cast<int>((*above)[static_cast<size_t>(yy) * w + xx]); };
                const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                // Adding 2 rounds to the nearest value: a sum of 255 gives 64 rather than 63. Four
                // full texels give 1022 / 4 = 255, which still fits the byte.
                next[static_cast<size_t>(y) * lw + x] = static_cast<uint8_t>((sum + 2) / 4);
            }
        atlas->levels.push_back(std::move(next));
        // The push may have moved the vectors inside `levels`, so the pointer is taken again
        // before the next round reads through it.
        above = &atlas->levels.back();
        w = lw;
        h = lh;
    }
    const float aw = static_cast<float>(atlas->width), ah = static_cast<float>(atlas->height);
    // The same margin widens the texture rectangle and the quad, so the glyph itself is neither
    // stretched nor shifted.
    const auto toGlyph = [&](const stbtt_packedchar& p) {
        AtlasGlyph g;
        g.u0 = (p.x0 - kQuadMargin) / aw;
        g.v0 = (p.y0 - kQuadMargin) / ah;
        g.u1 = (p.x1 + kQuadMargin) / aw;
        g.v1 = (p.y1 + kQuadMargin) / ah;
        g.x0 = p.xoff - kQuadMargin;
        g.y0 = p.yoff - kQuadMargin;
        g.x1 = p.xoff2 + kQuadMargin;
        g.y1 = p.yoff2 + kQuadMargin;
        return g;
    };
    atlas->latin.reserve(224);
    for (int i = 0; i < 224; ++i) atlas->latin.push_back(toGlyph(packed[static_cast<size_t>(i)]));
    atlas->missing = toGlyph(packed[224]);
    m_Atlas = std::move(atlas);
    return *m_Atlas;
}

const std::shared_ptr<Font>& Font::Default() { return DefaultSlot(); }

// A null font clears the default; texts without a font of their own then fall back to the
// estimated sizes in TextGraphic.
void Font::SetDefault(std::shared_ptr<Font> font) { DefaultSlot() = std::move(font); }

}  // namespace Engine
