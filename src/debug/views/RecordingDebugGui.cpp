/*
 * Keeps a list of what a pass draws and plays one scripted press into it. A press queued between
 * passes is armed by BeginPass, then offered to the buttons and toggles as they are drawn, and
 * TakePress uses it up on the matching one. What is still armed at the next BeginPass becomes the
 * missed press.
 */
#include "src/debug/views/RecordingDebugGui.h"

namespace DV::DevDebug {

void RecordingDebugGui::BeginPass() {
    // A press armed for the last pass that met no control is reported, then forgotten.
    m_Missed = m_Armed;
    m_Armed = std::move(m_Pending);
    m_ArmedOccurrence = m_PendingOccurrence;
    // A moved-from optional still holds a value, so without the reset the press would repeat in
    // the next pass.
    m_Pending.reset();
    m_Drawn.clear();
}

const RecordingDebugGui::Element* RecordingDebugGui::Find(std::string_view text) const {
    for (const Element& e : m_Drawn)
        if (e.text == text) return &e;
    return nullptr;
}

std::vector<std::string> RecordingDebugGui::Buttons() const {
    std::vector<std::string> out;
    for (const Element& e : m_Drawn)
        if (e.kind == Kind::Button) out.push_back(e.text);
    return out;
}

// With occurrence 2, the first two matching controls count it down to 0 and the third takes the
// press; disabled controls are not counted.
bool RecordingDebugGui::TakePress(std::string_view text) {
    if (!enabled) return false;
    if (!m_Armed || *m_Armed != text) return false;
    if (m_ArmedOccurrence-- > 0) return false;
    m_Armed.reset();
    return true;
}

void RecordingDebugGui::Box(const GuiRect& rect) { m_Drawn.push_back({Kind::Box, rect, {}, {}, color, contentColor}); }

void RecordingDebugGui::Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
    m_Drawn.push_back({Kind::Label, rect, std::string(text), style, color, contentColor});
}

bool RecordingDebugGui::Button(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
    m_Drawn.push_back({Kind::Button, rect, std::string(text), style, color, contentColor, false, enabled});
    return TakePress(text);
}

bool RecordingDebugGui::Toggle(const GuiRect& rect, bool value, std::string_view text, const GuiStyle& style) {
    m_Drawn.push_back({Kind::Toggle, rect, std::string(text), style, color, contentColor, value, enabled});
    return TakePress(text) ? !value : value;
}

void RecordingDebugGui::TextArea(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
    m_Drawn.push_back({Kind::TextArea, rect, std::string(text), style, color, contentColor, false, enabled});
}

}  // namespace DV::DevDebug
