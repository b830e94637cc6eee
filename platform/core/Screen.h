#pragma once
// Screen geometry in pixels, set by the window (or by tests). Safe area: the part of the screen free
// of notches and bars, origin bottom-left; the whole screen unless set.

namespace Engine {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
    static ScreenRect SafeArea();
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(ScreenRect area);
    static void ClearSafeArea();
    static void Reset();  // 1080 x 1920, 440 dpi, no safe area
};

}  // namespace Engine
