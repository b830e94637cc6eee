#pragma once
// A TrueType font: metrics for text layout and a glyph atlas for drawing, both read from the font
// file by stb_truetype, so a text measures the same headless and in a window.
//
// Sizes are em sizes in pixels (a font size of 32 makes the em square 32 px high). Advances and
// kerning are exact (unscaled font units times the scale), never rounded. Code points the font has
// no glyph for measure and draw as its missing-glyph box.
//
// The default font is what texts without a font of their own use; when none is set, texts keep the
// approximate metrics of TextGraphic (half the size per character).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {

struct FontDetail;

// One glyph in an atlas: its rectangle in the atlas (pixels) and the quad to draw it at, relative to
// the pen on the baseline (pixels at the atlas's bake size, y down).
struct AtlasGlyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // normalised atlas coordinates
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad at bake size
};

// Coverage pixels (one byte per pixel, rows from the top) of the glyphs baked at one size, with
// its smaller levels (each half the size of the one before, a 2 x 2 average) so that a glyph drawn
// much smaller than the bake size is sampled from a level near its own size and thin strokes keep
// their ink. Glyphs lie far enough apart that no level mixes two of them, and each glyph's quad
// reaches a little into the empty space around it, so a glyph narrower than a pixel still covers one.
struct FontAtlas {
    int width = 0;
    int height = 0;
    float bakeSize = 0.0f;
    std::vector<uint8_t> alpha;
    std::vector<std::vector<uint8_t>> levels;  // level 1, 2, ...: (width >> n) x (height >> n)
    // The glyph of a code point, or the missing-glyph entry.
    const AtlasGlyph& Glyph(uint32_t codePoint) const;

    std::vector<AtlasGlyph> latin;  // code points 32..255
    AtlasGlyph missing;
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads a .ttf file; null with `error` set when it cannot be read or is not a font.
    static std::shared_ptr<Font> LoadFile(std::string name, const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<Font> FromBytes(std::string name, std::vector<uint8_t> bytes, std::string* error = nullptr);

    const std::string& name() const { return m_Name; }

    // Horizontal advance of a code point, and the kerning between two, at `size`.
    float Advance(uint32_t codePoint, float size) const;
    float Kerning(uint32_t left, uint32_t right, float size) const;
    // Width of one line of UTF-8 text (advances plus kerning; a line feed ends the line).
    float LineWidth(std::string_view utf8, float size) const;
    float Ascent(float size) const;    // above the baseline, positive
    float Descent(float size) const;   // below the baseline, positive
    float LineHeight(float size) const;  // baseline to baseline

    // Bakes code points 32..255 (and the missing glyph) at `bakeSize` into an atlas of `side` x `side`.
    // Built once on first use and kept.
    const FontAtlas& Atlas() const;

    static const std::shared_ptr<Font>& Default();
    static void SetDefault(std::shared_ptr<Font> font);
    // The font file the client uses by default (a Debian font package's DejaVu Sans).
    static constexpr const char* DefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

private:
    Font();
    int GlyphIndex(uint32_t codePoint) const;

    std::string m_Name;
    std::unique_ptr<FontDetail> m_Detail;
    mutable std::unique_ptr<FontAtlas> m_Atlas;
    mutable std::array<int, 256> m_LatinGlyphs{};
    mutable std::unordered_map<uint32_t, int> m_OtherGlyphs;
};

// Decodes the UTF-8 code point at `i` and moves `i` past it (an invalid byte reads as U+FFFD).
uint32_t NextCodePoint(std::string_view text, size_t& i);

}  // namespace Engine
