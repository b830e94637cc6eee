#pragma once
// Lays a text graphic's visible text out in its rectangle with a font: lines split at line feeds,
// each line placed by the alignment, glyphs advanced by the font's exact advances and kerning. Rich
// text tags <color=#RRGGBB[AA]> (or a few colour names), <size=N>, <b> and <i> (kept as runs; the
// one face draws them plain) and their closing tags set the runs. Both the layout's preferred sizes
// and the window's drawing come from here, so a text measures the same in tests and on screen.
// A text may wrap at its rectangle's width, drop the lines below it, or shrink until it fits.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/render/Color.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Rect.h"

namespace Engine {

class Font;

struct LaidGlyph {
    uint32_t codePoint = 0;
    float x = 0.0f;      // pen position on the baseline, in the rectangle's space (y up)
    float y = 0.0f;
    float size = 0.0f;   // em size of this glyph
    Color color{1.0f};   // the run's colour (the graphic's own colour where no tag sets one)
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    float size = 0.0f;    // the size used (below the input's when best fit shrank it)
    float width = 0.0f;   // the longest line
    float height = 0.0f;  // lines x line height
    int lines = 0;
};

struct TextLayoutInput {
    std::string_view text;       // the raw string (tags included when rich)
    bool rich = true;
    float size = 14.0f;
    Color color{1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    int maxVisible = -1;         // characters of the parsed text to place; -1 all
    Rect rect;                   // where to place it; an empty rect places from the origin
    bool wrap = false;           // break lines at the rect's width, at spaces (a longer word where it must)
    bool truncate = false;       // leave out the lines below the rect's bottom
    bool bestFit = false;        // shrink the size, down to minSize, until the text fits the rect
    float minSize = 1.0f;
};

// Fills `out` (its glyph vector is reused, so a steady layout allocates nothing).
void LayoutText(const Font& font, const TextLayoutInput& input, TextLayoutResult& out);

}  // namespace Engine
