#pragma once
// The drawing layer of headless runs and tests: each pass records what was drawn (kind, rectangle,
// caption, font size, tints); Press(caption) makes the first button or toggle with that caption in
// the next pass report a press.

#include <optional>
#include <string>
#include <vector>

#include "src/debug/views/DebugGui.h"

namespace DV::DevDebug {

class RecordingDebugGui final : public IDebugGui {
public:
    enum class Kind { Box, Label, Button, Toggle, TextArea };
    struct Element {
        Kind kind;
        GuiRect rect;
        std::string text;
        GuiStyle style;
        Engine::Color color;
        Engine::Color contentColor;
        bool value = false;  // a toggle's value as drawn
        bool enabled = true;
    };

    RecordingDebugGui(float width, float height) : m_Width(width), m_Height(height) {}

    // Starts a pass: forgets the last pass's elements (a pass may be drawn by several owners).
    void BeginPass();
    const std::vector<Element>& Drawn() const { return m_Drawn; }
    // The first element of the last pass with exactly this text, or null.
    const Element* Find(std::string_view text) const;
    bool Shows(std::string_view text) const { return Find(text) != nullptr; }
    // The texts of the last pass's buttons, in drawing order.
    std::vector<std::string> Buttons() const;
    // Presses the first button or toggle with this caption in the next pass; false after that pass when
    // none was drawn (see PressMissed).
    // `occurrence` counts controls with the same caption in drawing order (0: the first).
    void Press(std::string caption, int occurrence = 0) {
        m_Pending = std::move(caption);
        m_PendingOccurrence = occurrence;
    }
    // The caption of a press that found no control in the last pass.
    const std::optional<std::string>& PressMissed() const { return m_Missed; }
    void SetScreenSize(float width, float height) { m_Width = width; m_Height = height; }

    float ScreenWidth() const override { return m_Width; }
    float ScreenHeight() const override { return m_Height; }
    void Box(const GuiRect& rect) override;
    void Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) override;
    bool Button(const GuiRect& rect, std::string_view text, const GuiStyle& style) override;
    bool Toggle(const GuiRect& rect, bool value, std::string_view text, const GuiStyle& style) override;
    void TextArea(const GuiRect& rect, std::string_view text, const GuiStyle& style) override;

private:
    bool TakePress(std::string_view text);

    float m_Width, m_Height;
    std::vector<Element> m_Drawn;
    std::optional<std::string> m_Pending;  // waiting for the next pass
    std::optional<std::string> m_Armed;    // this pass's press
    std::optional<std::string> m_Missed;
    int m_PendingOccurrence = 0;
    int m_ArmedOccurrence = 0;
};

}  // namespace DV::DevDebug
