#pragma once
// The overlay's drawing layer in a window: runs inside the engine overlay's Dear ImGui frame. Boxes and
// labels go on the background draw list (over the game, under every control); each button or toggle
// is a small borderless window of its own at its rectangle, so that only the controls take the pointer.

#include "src/debug/views/DebugGui.h"

namespace DV::DevDebug {

class ImGuiDebugGui final : public IDebugGui {
public:
    // Starts a pass (control ids restart).
    void BeginPass() { m_Next = 0; }

    float ScreenWidth() const override;
    float ScreenHeight() const override;
    void Box(const GuiRect& rect) override;
    void Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) override;
    bool Button(const GuiRect& rect, std::string_view text, const GuiStyle& style) override;
    bool Toggle(const GuiRect& rect, bool value, std::string_view text, const GuiStyle& style) override;
    void TextArea(const GuiRect& rect, std::string_view text, const GuiStyle& style) override;

private:
    int m_Next = 0;
    bool m_Lit = false;  // the toggle being drawn is on
};

}  // namespace DV::DevDebug

namespace DV::DevDebug {

// The overlay's "Commands" panel (shown with F1): one button per developer command, by owner.
void DrawDeveloperCommandsPanel();

}  // namespace DV::DevDebug
