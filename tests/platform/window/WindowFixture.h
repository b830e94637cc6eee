#pragma once
// A hidden window on software OpenGL (SDL's off-screen EGL driver when there is no display) with a
// manual-clock player, and pixel reads by screen point.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Color.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/ui/Font.h"
#include "platform/window/Window.h"

namespace Engine::WindowTesting {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Within `tolerance` on every channel.
inline ::testing::AssertionResult Near(Rgb expected, Rgb actual, int tolerance = 12) {
    if (std::abs(expected.r - actual.r) <= tolerance && std::abs(expected.g - actual.g) <= tolerance &&
        std::abs(expected.b - actual.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ") got (" << actual.r << ", " << actual.g << ", " << actual.b << ")";
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Input::Reset();
        std::string error;
        WindowOptions options;
        options.width = 270;
        options.height = 480;
        options.hidden = true;
        options.vsync = false;
        ASSERT_TRUE(window.Open(options, &error)) << error;
        ASSERT_EQ(1920, Screen::Height());
    }
    void TearDown() override {
        window.Close();
        Screen::Reset();
        Input::Reset();
        Font::SetDefault(nullptr);
    }

    // Draws one frame (renderer only: nothing is swapped, so the pixels can be read).
    void Frame() {
        if (!window.Renderer().IsAttached()) window.Renderer().Attach();
        player.Step();
        window.Renderer().ReadPixels(pixels);
    }
    // The colour at a screen point (units from the bottom-left).
    Rgb At(float x, float y) const {
        const int px = static_cast<int>(x * window.Scale());
        const int py = window.DrawableHeight() - 1 - static_cast<int>(y * window.Scale());
        const size_t i = (static_cast<size_t>(py) * static_cast<size_t>(window.DrawableWidth()) + static_cast<size_t>(px)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Pixels in a screen rectangle brighter than `threshold` on every channel.
    int CountBright(float x0, float y0, float x1, float y1, int threshold = 200) const {
        int n = 0;
        for (float y = y0; y < y1; y += 1.0f / window.Scale())
            for (float x = x0; x < x1; x += 1.0f / window.Scale()) {
                const Rgb c = At(x, y);
                if (c.r > threshold && c.g > threshold && c.b > threshold) ++n;
            }
        return n;
    }

    Player player{ClockMode::Manual};
    Window window;
    std::vector<uint8_t> pixels;
};

}  // namespace Engine::WindowTesting
