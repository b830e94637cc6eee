/*
 * Keeps the screen's size, density and optional safe area in one shared state that the setters
 * write and the getters read.
 */
#include "platform/core/Screen.h"

#include <optional>

namespace Engine {

namespace {
struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 440.0f;
    std::optional<ScreenRect> safeArea;
};
ScreenState g_Screen;
}  // namespace

int Screen::Width() { return g_Screen.width; }
int Screen::Height() { return g_Screen.height; }
float Screen::Dpi() { return g_Screen.dpi; }

ScreenRect Screen::SafeArea() {
    if (g_Screen.safeArea) return *g_Screen.safeArea;
    // Built from the current size on each call, so it follows SetSize until an area is set.
    return ScreenRect{0.0f, 0.0f, static_cast<float>(g_Screen.width), static_cast<float>(g_Screen.height)};
}

void Screen::SetSize(int width, int height) {
    // Never below 1, so code dividing by a side meets no zero.
    g_Screen.width = width > 0 ? width : 1;
    g_Screen.height = height > 0 ? height : 1;
}

void Screen::SetDpi(float dpi) { g_Screen.dpi = dpi; }
void Screen::SetSafeArea(ScreenRect area) { g_Screen.safeArea = area; }
void Screen::ClearSafeArea() { g_Screen.safeArea.reset(); }
void Screen::Reset() { g_Screen = ScreenState{}; }

}  // namespace Engine
