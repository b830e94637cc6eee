// Text metrics from the TrueType font: the layout's sizes come from the font's own advances, the
// same headless as in a window, and the layout places lines by alignment and runs by rich tags.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

using namespace Engine;

namespace {

std::shared_ptr<Font> LoadDejaVu() {
    std::string error;
    auto font = Font::LoadFile("DejaVu Sans", Font::DefaultFontPath, &error);
    EXPECT_TRUE(font) << error;
    return font;
}

}  // namespace

// With a font, a text's preferred size is the font's measure (not half the size per character);
// without one the approximate metrics stay.
TEST(FontMetrics, TextMeasuresWithTheFont) {
    Player player;
    auto font = LoadDejaVu();
    ASSERT_TRUE(font);
    auto* text = GameObject::Create("Label")->AddComponent<Text>();
    text->SetText("Sample line");
    text->SetFontSize(40);
    EXPECT_FLOAT_EQ(11 * 20.0f, text->preferredWidth()) << "approximate without a font";
    text->SetFont(font);
    const float width = text->preferredWidth();
    EXPECT_FLOAT_EQ(font->LineWidth("Sample line", 40), width);
    EXPECT_NE(11 * 20.0f, width);
    EXPECT_GT(width, 100.0f);
    EXPECT_LT(width, 300.0f);
    // Two lines: the longer one's width, two line heights.
    text->SetText("ab\nSample line");
    EXPECT_FLOAT_EQ(font->LineWidth("Sample line", 40), text->preferredWidth());
    EXPECT_FLOAT_EQ(2 * font->LineHeight(40), text->preferredHeight());
    // Sizes scale linearly; a wider glyph measures wider.
    EXPECT_NEAR(2 * font->Advance('W', 20), font->Advance('W', 40), 1e-4f);
    EXPECT_GT(font->Advance('W', 40), font->Advance('i', 40));
}

// Rich tags colour and size their runs and are not measured; closing tags restore the outer run.
TEST(FontMetrics, RichTagsMakeRuns) {
    auto font = LoadDejaVu();
    ASSERT_TRUE(font);
    TextLayoutResult out;
    TextLayoutInput input;
    input.text = "a<color=#00FF00>b<size=20>c</size></color>d";
    input.size = 10;
    input.color = Color{1, 1, 1, 1};
    LayoutText(*font, input, out);
    ASSERT_EQ(4u, out.glyphs.size());
    EXPECT_EQ(Color(1, 1, 1, 1), out.glyphs[0].color);
    EXPECT_EQ(Color(0, 1, 0, 1), out.glyphs[1].color);
    EXPECT_FLOAT_EQ(20, out.glyphs[2].size);
    EXPECT_EQ(Color(0, 1, 0, 1), out.glyphs[2].color);
    EXPECT_FLOAT_EQ(10, out.glyphs[3].size);
    EXPECT_EQ(Color(1, 1, 1, 1), out.glyphs[3].color);
    // Not rich: the tags are text.
    input.rich = false;
    LayoutText(*font, input, out);
    EXPECT_EQ(input.text.size(), out.glyphs.size());
    // Max visible characters cut the parsed text.
    input.rich = true;
    input.maxVisible = 2;
    LayoutText(*font, input, out);
    EXPECT_EQ(2u, out.glyphs.size());
}

// Each line is placed in the rectangle by the alignment: left, centred or right; top, middle or bottom.
TEST(FontMetrics, AlignmentPlacesLines) {
    auto font = LoadDejaVu();
    ASSERT_TRUE(font);
    const float w = font->LineWidth("Hi", 30), lineHeight = font->LineHeight(30), ascent = font->Ascent(30);
    struct Case { TextAnchor anchor; float x; float baseline; };
    const Rect rect{0, 0, 200, 100};
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 100 - ascent},
        {TextAnchor::MiddleCenter, (200 - w) / 2, 100 - (100 - lineHeight) / 2 - ascent},
        {TextAnchor::LowerRight, 200 - w, lineHeight - ascent},
    };
    for (const auto& c : cases) {
        TextLayoutResult out;
        TextLayoutInput input;
        input.text = "Hi";
        input.size = 30;
        input.alignment = c.anchor;
        input.rect = rect;
        LayoutText(*font, input, out);
        ASSERT_EQ(2u, out.glyphs.size());
        EXPECT_NEAR(c.x, out.glyphs[0].x, 1e-3f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(c.baseline, out.glyphs[0].y, 1e-3f) << static_cast<int>(c.anchor);
    }
}

// Broken input: a file that is no font, invalid UTF-8 (measured as replacement characters, never
// read past the end).
TEST(FontMetrics, BadInputIsRefusedOrReplaced) {
    std::string error;
    EXPECT_FALSE(Font::FromBytes("junk", {1, 2, 3, 4, 5, 6, 7, 8}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Font::LoadFile("none", "/nonexistent/font.ttf", &error));
    auto font = LoadDejaVu();
    ASSERT_TRUE(font);
    const std::string cut = "ab\xE2\x82";  // a three-byte sequence cut short
    EXPECT_NEAR(font->LineWidth("ab", 10) + font->Kerning('b', 0xFFFD, 10) + font->Advance(0xFFFD, 10),
                font->LineWidth(cut, 10), 1e-4f);
    size_t i = 0;
    EXPECT_EQ(0x20ACu, NextCodePoint("\xE2\x82\xAC", i));
    EXPECT_EQ(3u, i);
}

namespace {

// The text of each laid line, in order (lines told apart by their baselines).
std::vector<std::string> LaidLines(const TextLayoutResult& out) {
    std::vector<std::string> lines;
    float baseline = 1e9f;
    for (const LaidGlyph& g : out.glyphs) {
        if (g.y != baseline) {
            lines.emplace_back();
            baseline = g.y;
        }
        lines.back() += static_cast<char>(g.codePoint);
    }
    return lines;
}

}  // namespace

// Wrapping breaks at the last space that keeps a line inside the width (a word wider than the line
// breaks where it must); truncation drops the lines below the rectangle; best fit shrinks the size
// until the text fits, never below its minimum.
TEST(FontMetrics, TextsWrapTruncateAndShrinkInsideTheirRectangle) {
    auto font = LoadDejaVu();
    ASSERT_TRUE(font);
    const float size = 20.0f;
    const float oneWord = font->LineWidth("business", size);
    TextLayoutResult out;
    TextLayoutInput input;
    input.size = size;
    input.wrap = true;
    input.text = "This business belongs to a rival.";
    input.rect = Rect{0, 0, font->LineWidth("This business", size) + 1, 500};
    LayoutText(*font, input, out);
    EXPECT_EQ((std::vector<std::string>{"This business", "belongs to a", "rival."}), LaidLines(out));
    EXPECT_EQ(3, out.lines);
    for (const LaidGlyph& g : out.glyphs) EXPECT_LE(g.x + font->Advance(g.codePoint, size), input.rect.width + 1e-3f);

    input.text = "abusinessbusiness x";
    input.rect = Rect{0, 0, oneWord + 1, 500};
    LayoutText(*font, input, out);
    const std::vector<std::string> lines = LaidLines(out);
    ASSERT_EQ(3u, lines.size()) << "a long word breaks";
    EXPECT_EQ("abusinessbusiness x", lines[0] + lines[1] + lines[2]);
    for (const LaidGlyph& g : out.glyphs) EXPECT_LE(g.x + font->Advance(g.codePoint, size), input.rect.width + 1e-3f);

    input.text = "This business belongs to a rival.";
    input.rect = Rect{0, 0, font->LineWidth("This business", size) + 1, font->LineHeight(size) * 2.5f};
    input.truncate = true;
    LayoutText(*font, input, out);
    EXPECT_EQ((std::vector<std::string>{"This business", "belongs to a"}), LaidLines(out)) << "the third line is cut";
    input.truncate = false;

    // Best fit on one line: the largest whole size whose line fits.
    input.wrap = false;
    input.bestFit = true;
    input.minSize = 8;
    input.text = "Upgrade 24 housings to level 5";
    input.rect = Rect{0, 0, 200, 100};
    LayoutText(*font, input, out);
    EXPECT_LT(out.size, size);
    EXPECT_LE(out.width, 200.0f);
    EXPECT_GT(font->LineWidth(input.text, out.size + 1), 200.0f);
    EXPECT_EQ(1, out.lines);
    // Wrapping and best fit: lines at the width, shrunk until they fit the height.
    input.wrap = true;
    input.rect = Rect{0, 0, 200, font->LineHeight(size) * 1.5f};
    LayoutText(*font, input, out);
    EXPECT_LE(out.height, input.rect.height);
    EXPECT_LT(out.size, size);
    // Never below the minimum, even when nothing fits; a text that fits keeps its size.
    input.rect = Rect{0, 0, 20, 5};
    LayoutText(*font, input, out);
    EXPECT_EQ(8.0f, out.size);
    input.text = "OK";
    input.rect = Rect{0, 0, 200, 100};
    LayoutText(*font, input, out);
    EXPECT_EQ(size, out.size);
}

// A wrapping text's preferred height is its lines at its own width.
TEST(FontMetrics, AWrappingTextMeasuresItsLinesAtItsWidth) {
    Player player;
    auto font = LoadDejaVu();
    ASSERT_TRUE(font);
    auto* text = GameObject::Create("Label")->AddComponent<Text>();
    text->SetFont(font);
    text->SetFontSize(20);
    text->SetText("This business belongs to a rival.");
    text->rectTransform()->SetSizeDelta({font->LineWidth("This business", 20) + 1, 40});
    EXPECT_FLOAT_EQ(font->LineHeight(20), text->preferredHeight());
    text->m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    EXPECT_FLOAT_EQ(3 * font->LineHeight(20), text->preferredHeight());
}
