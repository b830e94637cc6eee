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
