#pragma once
// The immediate-mode drawing layer the debug overlay draws with: every control is drawn (and its press
// read) anew in each pass, at a pixel rectangle (top-left origin) with a font size. `color` tints what
// follows, `contentColor` tints texts, `enabled` off makes controls read-only. The window draws it with Dear ImGui; headless runs and tests
// use the recording form, which keeps what was drawn and presses controls by caption.

#include <string>
#include <string_view>

#include "platform/render/Color.h"

namespace DV::DevDebug {

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const GuiRect&) const = default;
};

enum class TextAnchor { MiddleCenter, MiddleLeft };

struct GuiStyle {
    int fontSize = 12;
    TextAnchor anchor = TextAnchor::MiddleCenter;
};

class IDebugGui {
public:
    virtual ~IDebugGui() = default;

    // Screen size in pixels.
    virtual float ScreenWidth() const = 0;
    virtual float ScreenHeight() const = 0;

    // An empty box (each one over the whole screen darkens it further).
    virtual void Box(const GuiRect& rect) = 0;
    virtual void Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) = 0;
    // True when pressed in this pass.
    virtual bool Button(const GuiRect& rect, std::string_view text, const GuiStyle& style) = 0;
    // The new value.
    virtual bool Toggle(const GuiRect& rect, bool value, std::string_view text, const GuiStyle& style) = 0;
    // A multi-line text field (each one darkens its rectangle); it takes no typing while `enabled` is off.
    virtual void TextArea(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
        Box(rect);
        if (!text.empty()) Label(rect, text, style);
    }

    Engine::Color color{1, 1, 1, 1};
    Engine::Color contentColor{1, 1, 1, 1};
    // Off: controls are drawn but take no press (read-only).
    bool enabled = true;
};

}  // namespace DV::DevDebug
