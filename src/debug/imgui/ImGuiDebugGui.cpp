/*
 * Draws the debug overlay with Dear ImGui and reports its button presses. Boxes, labels and text
 * fields are painted straight onto the background draw list, while a button opens a bare window of
 * its own, numbered by its place in the pass. A toggle is a button with a lit flag set around the
 * call. The commands panel at the end is an ordinary window that collects presses while drawing
 * and runs them after it has closed.
 */
#include "src/debug/imgui/ImGuiDebugGui.h"

#include <imgui.h>

#include <string>
#include <vector>

namespace DV::DevDebug {

namespace {

constexpr ImGuiWindowFlags kControlWindow = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                            ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                            ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;

ImU32 ToU32(const Engine::Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

Engine::Color Tinted(const Engine::Color& a, const Engine::Color& b) { return a * b; }

// Turns a wanted font size into a factor of the current one: 26 over a base of 13 gives 2. A style
// without a size keeps factor 1, and the fallback base avoids dividing by zero.
float Scale(const GuiStyle& style) {
    const float base = ImGui::GetFontSize() > 0 ? ImGui::GetFontSize() : 13.0f;
    return style.fontSize > 0 ? static_cast<float>(style.fontSize) / base : 1.0f;
}

}  // namespace

float ImGuiDebugGui::ScreenWidth() const { return ImGui::GetIO().DisplaySize.x; }
float ImGuiDebugGui::ScreenHeight() const { return ImGui::GetIO().DisplaySize.y; }

void ImGuiDebugGui::Box(const GuiRect& rect) {
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height),
                                                  ToU32(Engine::Color(0, 0, 0, 0.3f * color.a)));
}

void ImGuiDebugGui::Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
    const std::string line(text);
    const float size = static_cast<float>(style.fontSize > 0 ? style.fontSize : 13);
    ImFont* font = ImGui::GetFont();
    // Measuring stops at the rectangle's width, so a centred line that is too long starts near the
    // left edge instead of before it. The zero means no wrapping.
    const ImVec2 extent = font->CalcTextSizeA(size, rect.width > 0 ? rect.width : FLT_MAX, 0.0f, line.c_str());
    float x = rect.x;
    if (style.anchor == TextAnchor::MiddleCenter) x += (rect.width - extent.x) * 0.5f;
    // Vertical centring applies to both anchors: a text 14 high in a rectangle at y 10 with height
    // 30 starts at 18.
    const float y = rect.y + (rect.height - extent.y) * 0.5f;
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    // The dark shadow, one pixel right and down, goes first so that the text lies over it.
    list->AddText(font, size, ImVec2(x + 1, y + 1), IM_COL32(0, 0, 0, 200), line.c_str());
    list->AddText(font, size, ImVec2(x, y), ToU32(Tinted(color, contentColor)), line.c_str());
}

bool ImGuiDebugGui::Button(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
    // The number depends on call order, so a control keeps its window between frames while the
    // same controls are drawn in the same order. ImGui needs that stable id to match a press with
    // its release in a later frame.
    const std::string id = "##dbg" + std::to_string(m_Next++);
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // Lets the window be as small as its rectangle, below the style's usual minimum size.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    bool pressed = false;
    if (ImGui::Begin(id.c_str(), nullptr, kControlWindow)) {
        ImGui::SetWindowFontScale(Scale(style));
        // At rest an unlit button shows 55 percent of the colour and a lit one all of it. Hovering
        // gives 75 percent in both cases, and holding gives the full colour.
        const float shade = m_Lit ? 1.0f : 0.55f;
        const Engine::Color body = Engine::Color(color.r * shade, color.g * shade, color.b * shade, 0.9f);
        ImGui::PushStyleColor(ImGuiCol_Button, ToU32(body));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ToU32(Engine::Color(color.r * 0.75f, color.g * 0.75f, color.b * 0.75f, 1.0f)));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ToU32(color));
        ImGui::PushStyleColor(ImGuiCol_Text, ToU32(contentColor));
        // Text after "###" alone forms the id, so a changing caption does not make it a different
        // button. A disabled control is still drawn and takes the click, but reports no press.
        pressed = ImGui::Button((std::string(text) + "###b").c_str(), ImVec2(rect.width, rect.height)) && enabled;
        ImGui::PopStyleColor(4);
    }
    // ImGui requires End even when Begin returned false, so it stands outside the branch, as does
    // the pop of the three style variables pushed before it.
    ImGui::End();
    ImGui::PopStyleVar(3);
    return pressed;
}

bool ImGuiDebugGui::Toggle(const GuiRect& rect, bool value, std::string_view text, const GuiStyle& style) {
    // Drawn as a button that stays lit while on.
    m_Lit = value;
    const bool pressed = Button(rect, text, style);
    // Cleared again so that plain buttons drawn afterwards are not lit. The caller must store the
    // returned value, since no toggle state is kept here.
    m_Lit = false;
    return pressed ? !value : value;
}

void ImGuiDebugGui::TextArea(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
    // A dark field with the text from its top-left corner, line by line.
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    list->AddRectFilled(ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height),
                        ToU32(Engine::Color(0, 0, 0, 0.35f * color.a)));
    if (text.empty()) return;
    const std::string lines(text);
    const float size = static_cast<float>(style.fontSize > 0 ? style.fontSize : 13);
    // Cuts off lines that run below the field. The last argument intersects this clip with the one
    // already in force.
    list->PushClipRect(ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height), true);
    // The wrap width leaves the same 4 pixel margin on the right as on the left.
    list->AddText(ImGui::GetFont(), size, ImVec2(rect.x + 4, rect.y + 4), ToU32(Tinted(color, contentColor)), lines.c_str(),
                  nullptr, rect.width - 8);
    list->PopClipRect();
}

}  // namespace DV::DevDebug

#include "src/debug/cheats/DeveloperCommands.h"

namespace DV::DevDebug {

void DrawDeveloperCommandsPanel() {
    ImGui::SetNextWindowPos(ImVec2(320, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(210, 300), ImGuiCond_FirstUseEver);
    ImGui::Begin("Commands");
    std::string owner;
    // A copy of the labels: a command may change the list.
    std::vector<std::string> pressed;
    for (const auto& command : DeveloperCommands::All()) {
        // A heading appears whenever the owner differs from the previous command's, so an owner
        // whose commands are not adjacent in the list gets more than one.
        if (command.owner != owner) {
            owner = command.owner;
            ImGui::Separator();
            ImGui::TextUnformatted(owner.c_str());
        }
        // The token keeps buttons with equal labels apart for ImGui.
        ImGui::PushID(command.token);
        if (ImGui::Button(command.label.c_str())) pressed.push_back(command.label);
        ImGui::PopID();
    }
    ImGui::End();
    for (const auto& label : pressed) DeveloperCommands::Run(label);
}

}  // namespace DV::DevDebug
