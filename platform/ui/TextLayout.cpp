/*
 * Turns a string into placed glyphs in two passes. The first walks the text, keeps a stack of
 * colour and size runs for the tags, and puts glyphs at x positions counted from their line's
 * start, recording each line as a span of glyph indexes. The second moves each span to its aligned
 * place in the rectangle. For best fit the whole layout runs again at other scales, chosen by a
 * binary search. The run stack and the spans are thread-local and reset at the start of each pass,
 * so nothing carries over between calls.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/ui/Font.h"

namespace Engine {
namespace {

struct RunState {
    Color color;
    float size;
};

// The match is exact and case-sensitive; `out` is written only when the name is known.
bool NamedColor(std::string_view name, Color& out) {
    struct Named { const char* name; Color color; };
    static const Named names[] = {
        {"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}}, {"red", {1, 0, 0, 1}}, {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}}, {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.5f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const auto& n : names)
        if (name == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

// Takes '#' and 6 or 8 hex digits, two per channel: "#FF8000" gives 255, 128 and 0, so about (1,
// 0.502, 0), with alpha left at 1. `out` is written only once every channel has parsed.
bool HexColor(std::string_view hex, Color& out) {
    if (hex.empty() || hex[0] != '#') return false;
    hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    float channels[4] = {0, 0, 0, 1};
    for (size_t c = 0; c < hex.size() / 2; ++c) {
        unsigned value = 0;
        const char* first = hex.data() + c * 2;
        auto [end, ec] = std::from_chars(first, first + 2, value, 16);
        // from_chars succeeds after one digit, as in "1G", so the end pointer must also show that
        // both characters were used.
        if (ec != std::errc() || end != first + 2) return false;
        channels[c] = static_cast<float>(value) / 255.0f;
    }
    out = Color{channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// The same tag test as TextGraphic::GetParsedText: '<' then a letter, '/' or '#', closed by '>'
// on the same line with no '<' in between. Returns the tag's end, or npos.
size_t TagEnd(std::string_view text, size_t i) {
    const size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos || close <= i + 1) return std::string_view::npos;
    // When neither character is found the result is npos, which is larger than `close`, so the
    // test passes.
    if (text.find_first_of("<\n", i + 1) < close) return std::string_view::npos;
    const unsigned char first = static_cast<unsigned char>(text[i + 1]);
    if (!std::isalpha(first) && first != '/' && first != '#') return std::string_view::npos;
    return close;
}

void ApplyTag(std::string_view tag, std::vector<RunState>& stack, float scale) {
    if (!tag.empty() && tag[0] == '/') {
        const std::string_view name = tag.substr(1);
        // A closing tag pops the top run whichever of the two names it carries. The base run at
        // the bottom stays, so stack.back() is valid even after surplus closing tags.
        if ((name == "color" || name == "size") && stack.size() > 1) stack.pop_back();
        return;
    }
    RunState next = stack.back();
    if (tag.starts_with("color=")) {
        std::string_view value = tag.substr(6);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
        // An unknown colour still pushes a run with the enclosing colour, so that its closing tag
        // pops this run and not the one around it.
        if (!HexColor(value, next.color) && !NamedColor(value, next.color)) next.color = stack.back().color;
        stack.push_back(next);
    } else if (tag.starts_with("size=")) {
        float size = 0.0f;
        const std::string_view value = tag.substr(5);
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
        // Sizes in tags follow the pass's scale, so best fit shrinks them together with the base
        // size. A bad or non-positive number keeps the enclosing size.
        if (ec == std::errc() && size > 0.0f) next.size = size * scale;
        stack.push_back(next);
    }
}

// One layout at `scale` times the input's sizes.
void LayoutPass(const Font& font, const TextLayoutInput& input, float scale, TextLayoutResult& out) {
    out.glyphs.clear();
    out.width = 0.0f;
    out.height = 0.0f;
    out.lines = 0;
    const float size = input.size * scale;
    out.size = size;
    const RunState base{input.color, size};
    static thread_local std::vector<RunState> stack;  // reused: a steady layout allocates nothing
    stack.assign(1, base);
    const bool wrap = input.wrap && input.rect.width > 0.0f;
    // The small tolerance keeps a line that measures exactly the rectangle's width from wrapping
    // through rounding.
    const float lineLimit = input.rect.width + 1e-3f;
    // First pass: glyphs at pen positions with the line's start at x = 0 and each line's width.
    float pen = 0.0f;
    // 0 means there is no glyph to kern against, as at the start of the text or after a line feed.
    uint32_t previous = 0;
    int line = 0;
    int visible = 0;
    size_t lineStart = 0;  // index in out.glyphs
    constexpr size_t kNoBreak = static_cast<size_t>(-1);
    size_t lastSpace = kNoBreak;  // the current line's last space, where a wrap breaks it
    struct LineSpan { size_t first, last; float width; };
    static thread_local std::vector<LineSpan> spans;
    spans.clear();
    const std::string_view text = input.text;
    for (size_t i = 0; i < text.size();) {
        if (input.rich && text[i] == '<') {
            const size_t end = TagEnd(text, i);
            // Recognised tags are skipped before the visible count, and those other than color and
            // size change no run. A '<' that opens no tag falls through and is laid out as a
            // character.
            if (end != std::string_view::npos) {
                ApplyTag(text.substr(i + 1, end - i - 1), stack, scale);
                i = end + 1;
                continue;
            }
        }
        const uint32_t cp = NextCodePoint(text, i);
        // Line feeds count towards maxVisible as well, while tags do not.
        if (input.maxVisible >= 0 && visible >= input.maxVisible) break;
        ++visible;
        if (cp == '\n') {
            spans.push_back({lineStart, out.glyphs.size(), pen});
            lineStart = out.glyphs.size();
            pen = 0.0f;
            previous = 0;
            lastSpace = kNoBreak;
            ++line;
            continue;
        }
        const RunState& run = stack.back();
        float kern = previous ? font.Kerning(previous, cp, run.size) : 0.0f;
        const float advance = font.Advance(cp, run.size);
        // A space never starts a wrap, so trailing spaces may run past the limit. The last
        // condition puts a glyph wider than the whole line on the line it starts, instead of
        // leaving an empty line before it.
        if (wrap && cp != ' ' && pen + kern + advance > lineLimit && out.glyphs.size() > lineStart) {
            if (lastSpace != kNoBreak) {
                // Break at the last space: the space goes, the word after it starts the next line.
                const float width = out.glyphs[lastSpace].x;
                // With advances of 10, no kerning and a limit of 50, "abc defg" breaks when 'e'
                // arrives at pen 50: the space is at 30, which becomes the line's width, and 'd'
                // at 40 is the shift. So 'd' moves to 0 and the pen to 10, where 'e' goes.
                const float shift = lastSpace + 1 < out.glyphs.size() ? out.glyphs[lastSpace + 1].x : pen;
                spans.push_back({lineStart, lastSpace, width});
                out.glyphs.erase(out.glyphs.begin() + static_cast<std::ptrdiff_t>(lastSpace));
                ++line;
                for (size_t g = lastSpace; g < out.glyphs.size(); ++g) {
                    out.glyphs[g].x -= shift;
                    out.glyphs[g].y = static_cast<float>(line);
                }
                pen -= shift;
                // Erasing the space moved the next word down by one, so this index is now its
                // first glyph, or the end of the vector if no glyph followed the space.
                lineStart = lastSpace;
            } else {
                // One word wider than the line: it breaks before this glyph.
                spans.push_back({lineStart, out.glyphs.size(), pen});
                ++line;
                lineStart = out.glyphs.size();
                pen = 0.0f;
            }
            lastSpace = kNoBreak;
            // A glyph that opens a line has no neighbour on it to kern with.
            if (out.glyphs.size() == lineStart) kern = 0.0f;
        }
        pen += kern;
        if (cp == ' ') lastSpace = out.glyphs.size();
        out.glyphs.push_back({cp, pen, static_cast<float>(line), run.size, run.color});
        pen += advance;
        previous = cp;
    }
    // The last line has no line feed or wrap to close it, so it is recorded here; even an empty
    // text gets one empty span.
    spans.push_back({lineStart, out.glyphs.size(), pen});
    // Line spacing comes from the base size alone; size tags do not change it.
    const float lineHeight = font.LineHeight(size);
    if (input.truncate && input.rect.height > 0.0f) {
        // Only whole lines count: a height of 50 with lines of 20 keeps 2. Glyphs are cut at the
        // end of the last kept span, so spans and glyphs still agree.
        const size_t fit = static_cast<size_t>(std::max(0.0f, std::floor((input.rect.height + 1e-3f) / lineHeight)));
        if (spans.size() > fit) {
            out.glyphs.resize(fit > 0 ? spans[fit - 1].last : 0);
            spans.resize(fit);
        }
    }
    out.lines = static_cast<int>(spans.size());
    if (input.text.empty()) out.lines = 0;
    for (const auto& s : spans) out.width = std::max(out.width, s.width);
    out.height = static_cast<float>(out.lines) * lineHeight;

    // Second pass: place each line in the rectangle by the alignment.
    const int a = static_cast<int>(input.alignment);
    // Relies on TextAnchor being numbered row by row from the upper left: 5 gives column 2 and row
    // 1, the middle right.
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const Rect& r = input.rect;
    const float top = r.y + r.height;
    float blockTop = top;
    if (row == 1) blockTop = top - (r.height - out.height) * 0.5f;
    if (row == 2) blockTop = r.y + out.height;
    for (size_t l = 0; l < spans.size(); ++l) {
        const auto& s = spans[l];
        float x = r.x;
        if (column == 1) x = r.x + (r.width - s.width) * 0.5f;
        if (column == 2) x = r.x + r.width - s.width;
        // y points up, so later lines subtract. This also replaces the line number that y held
        // during the first pass.
        const float baseline = blockTop - static_cast<float>(l) * lineHeight - font.Ascent(size);
        for (size_t g = s.first; g < s.last; ++g) {
            out.glyphs[g].x += x;
            out.glyphs[g].y = baseline;
        }
    }
}

bool Fits(const TextLayoutInput& input, const TextLayoutResult& out) {
    // With wrap on, only the height decides, since the width has already been used to break the
    // lines.
    return out.height <= input.rect.height + 1e-3f && (input.wrap || out.width <= input.rect.width + 1e-3f);
}

}  // namespace

void LayoutText(const Font& font, const TextLayoutInput& input, TextLayoutResult& out) {
    LayoutPass(font, input, 1.0f, out);
    const Rect& r = input.rect;
    if (!input.bestFit || r.width <= 0.0f || r.height <= 0.0f || input.size <= 0.0f || Fits(input, out)) return;
    // The largest whole size from minSize up that fits (or minSize when none does).
    int low = static_cast<int>(std::ceil(std::max(1.0f, std::min(input.minSize, input.size))));
    // The full size has just failed, so the search stops below it: 14 gives 13, and 14.5 gives 14.
    // With a minSize of 10 and size 14 it tries 11, then 12; if 11 fits and 12 does not, `best` is
    // 11. The search relies on smaller sizes fitting whenever a larger one does.
    int high = static_cast<int>(std::ceil(input.size)) - 1;
    int best = low;
    while (low <= high) {
        const int mid = (low + high) / 2;
        LayoutPass(font, input, static_cast<float>(mid) / input.size, out);
        if (Fits(input, out)) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    // The last size tried may not be the best one, so `out` is filled again.
    LayoutPass(font, input, static_cast<float>(best) / input.size, out);
}

}  // namespace Engine
