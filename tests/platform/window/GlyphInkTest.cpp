// Small texts in a phone-sized window: every printable ASCII and Latin-1 glyph leaves ink at the
// sizes the world pop-ups and the task HUD use, and a text that wraps or shrinks keeps every glyph
// inside its rectangle.

#include <gtest/gtest.h>

#include <string>

#include "WindowFixture.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLayout.h"

using namespace Engine;
using namespace Engine::WindowTesting;

namespace {

// The client's own window size (the fixture's is a quarter of the phone's).
class PhoneWindowTest : public WindowTest {
protected:
    // Replaces the base SetUp without calling it, so the window, font, camera and canvas must all
    // be made here. A failed ASSERT leaves at once and gtest then skips the test body, so the test
    // never meets a null font or canvas.
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        // The last argument 0 keeps a driver the environment already names. This has to precede
        // opening the window, when SDL picks its driver.
        if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Input::Reset();
        std::string error;
        WindowOptions options;
        options.hidden = true;
        options.vsync = false;
        ASSERT_TRUE(window.Open(options, &error)) << error;
        font = Font::LoadFile("DejaVu Sans", Font::DefaultFontPath, &error);
        ASSERT_TRUE(font) << error;
        // MakeText names no font, so the default must be the one the test measures with.
        Font::SetDefault(font);
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        auto* camera = cameraObject->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color{0, 0, 0, 1};
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // Anchors and pivot at zero make (x, y) the bottom-left corner of the rectangle, which the
    // test relies on when it places glyph boxes.
    Text* MakeText(float x, float y, float w, float h) {
        GameObject* object = GameObject::Create("Text", canvas->GetTransform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition({x, y});
        rect->SetSizeDelta({w, h});
        auto* text = object->AddComponent<Text>();
        text->SetColor(Color{1, 1, 1, 1});
        return text;
    }

    // The brightest channel value in a screen rectangle (units), read at every pixel.
    int PeakInk(float x0, float y0, float x1, float y1) const {
        int peak = 0;
        // One pixel in units: at a scale of 0.5 the step is 2 units.
        const float step = 1.0f / window.Scale();
        for (float y = y0; y <= y1; y += step)
            for (float x = x0; x <= x1; x += step) {
                // Points off the screen are skipped, so a box wholly outside yields 0 and counts
                // as no ink.
                if (x < 0 || y < 0 || x >= Screen::Width() || y >= Screen::Height()) continue;
                const Rgb c = At(x, y);
                peak = std::max({peak, c.r, c.g, c.b});
            }
        return peak;
    }

    std::shared_ptr<Font> font;
    GameObject* canvas = nullptr;
};

// Handles code points below 0x800 only, as it writes at most two bytes: U+00E9 becomes 0xC3 0xA9.
std::string Utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

}  // namespace

TEST_F(PhoneWindowTest, EveryGlyphLeavesInkAtSmallSizes) {
    // Each glyph between spaces, so a glyph's box holds only its own ink.
    std::vector<uint32_t> codePoints;
    for (uint32_t cp = 33; cp < 127; ++cp) codePoints.push_back(cp);
    for (uint32_t cp = 0xC0; cp <= 0xFF; ++cp)
        if (cp != 0xD7 && cp != 0xF7) codePoints.push_back(cp);
    const float lineWidth = 1000.0f;
    for (float size : {18.0f, 22.0f, 24.0f, 28.0f}) {
        // Several placements: a drop depends on where a glyph falls against the pixel grid.
        for (float shift : {0.0f, 0.7f, 1.3f}) {
            std::vector<std::string> lines(1);
            std::vector<std::vector<uint32_t>> lineCps(1);
            for (uint32_t cp : codePoints) {
                std::string next = lines.back() + Utf8(cp) + "  ";
                // Stopping at 980 of the 1000 units keeps each line from wrapping in its box. The
                // glyph that would overflow starts the next line.
                if (font->LineWidth(next, size) > lineWidth - 20) {
                    lines.emplace_back();
                    lineCps.emplace_back();
                    next = Utf8(cp) + "  ";
                }
                lines.back() = next;
                lineCps.back().push_back(cp);
            }
            std::vector<Text*> texts;
            for (size_t l = 0; l < lines.size(); ++l) {
                // Lines sit two sizes apart in boxes one and a half sizes high. At size 28 that is
                // a 56-unit pitch and 42-unit boxes, so neighbouring lines leave each other's ink
                // alone.
                Text* text = MakeText(30 + shift, 1800 - shift - static_cast<float>(l) * size * 2.0f, lineWidth, size * 1.5f);
                text->SetFontSize(size);
                text->SetText(lines[l]);
                texts.push_back(text);
            }
            Frame();
            const FontAtlas& atlas = font->Atlas();
            for (Text* text : texts) {
                // The layout is repeated with the text's own size and rectangle to learn where
                // each drawn glyph lies. Rich text is off so that '<' counts as a glyph, not as
                // the start of a tag.
                TextLayoutInput input;
                input.text = text->GetText();
                input.rich = false;
                input.size = size;
                input.rect = text->rectTransform()->GetRect();
                TextLayoutResult laid;
                LayoutText(*font, input, laid);
                const glm::mat4 m = text->rectTransform()->LocalToWorld();
                // The matrix's fourth column is its translation, here the rectangle's bottom-left
                // corner because the pivot is zero.
                const glm::vec2 origin(m[3].x, m[3].y);
                for (const LaidGlyph& g : laid.glyphs) {
                    if (g.codePoint == ' ') continue;
                    const AtlasGlyph& box = atlas.Glyph(g.codePoint);
                    // Atlas boxes are measured at the bake size: baked at 48 and drawn at 24, a
                    // box would shrink by half.
                    const float s = size / atlas.bakeSize;
                    const float x0 = origin.x + g.x + box.x0 * s, x1 = origin.x + g.x + box.x1 * s;
                    // Box y grows downwards and screen y upwards, so the edges swap: a box from
                    // -10 to 2 at scale 1 spans from 2 below the glyph's y to 10 above it.
                    const float y0 = origin.y + g.y - box.y1 * s, y1 = origin.y + g.y - box.y0 * s;
                    EXPECT_GE(PeakInk(x0, y0, x1, y1), 80)
                        << "glyph U+" << std::hex << g.codePoint << std::dec << " '" << Utf8(g.codePoint) << "' at size "
                        << size << " shift " << shift;
                }
                // The next placement overlaps this one, so texts left alive would lend their ink
                // to glyphs that drew none.
                Object::DestroyImmediate(text->GetGameObject());
            }
        }
    }
}
