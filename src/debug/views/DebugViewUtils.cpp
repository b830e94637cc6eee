/*
 * Turns a tab's cursor into rectangles and passes them to the drawing layer installed for the
 * current pass, or to a silent one when none is installed. The draw operations read position and
 * size from AlignmentData, and NextLine and NextTab move it by the size it holds at that moment.
 * Beside the drawing, it clones the live player state for editing and sends the edited copy, or a
 * deletion, to the server under the live user's id.
 */
#include "src/debug/views/DebugViewUtils.h"

#include <algorithm>
#include <cctype>

#include "src/core/server/ServerComConstants.h"
#include "src/core/services/GameStateService.h"
#include "src/debug/admin/CheatsServerComAPI.h"
#include "src/debug/admin/ServiceKeyContainer.h"

namespace DV::DevDebug {

namespace {

// Not owned: ScopedGui points it at a layer and later puts the former one back, so the layer must
// outlive its scope.
IDebugGui* g_Gui = nullptr;

// A pass with no drawing layer (none set) draws nothing and presses nothing.
class NullGui final : public IDebugGui {
public:
    float ScreenWidth() const override { return 0; }
    float ScreenHeight() const override { return 0; }
    void Box(const GuiRect&) override {}
    void Label(const GuiRect&, std::string_view, const GuiStyle&) override {}
    bool Button(const GuiRect&, std::string_view, const GuiStyle&) override { return false; }
    bool Toggle(const GuiRect&, bool value, std::string_view, const GuiStyle&) override { return value; }
};
NullGui g_NullGui;

IDebugGui& G() { return g_Gui ? *g_Gui : g_NullGui; }

GuiRect At(const AlignmentData& align, float wMult = 1, float hMult = 1) {
    return {align.pivotX, align.pivotY, align.width * wMult, align.height * hMult};
}

// An empty text counts as blank, since all_of holds for an empty range. The unsigned char
// parameter keeps isspace defined for bytes above 127.
bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

IDebugGui* DebugViewUtils::Gui() { return g_Gui; }

// Scopes nest: each keeps the layer it found and restores it on leaving, so an inner pass does not
// cut off the outer one.
DebugViewUtils::ScopedGui::ScopedGui(IDebugGui& gui) : m_Previous(g_Gui) { g_Gui = &gui; }
DebugViewUtils::ScopedGui::~ScopedGui() { g_Gui = m_Previous; }

namespace {
long g_CopiesTaken = 0;
}  // namespace

long DebugViewUtils::CopiesTaken() { return g_CopiesTaken; }

Debug_GameStateBody DebugViewUtils::CopyGameState() {
    ++g_CopiesTaken;
    Debug_GameStateBody copy;
    using ServerMediation::GameStateService;
    if (GameStateService::IsAlive())
        if (const Model::GameState* state = GameStateService::Instance()->GameState()) copy.Clone(*state);
    return copy;
}

namespace {

// Gives an empty id when the service, the state or its UserID is absent.
std::string LiveUserId() {
    using ServerMediation::GameStateService;
    if (!GameStateService::IsAlive()) return {};
    const Model::GameState* state = GameStateService::Instance()->GameState();
    return state && state->UserID ? *state->UserID : std::string();
}

}  // namespace

// The id comes from the live state at the time of the call, not from the edited copy.
void DebugViewUtils::UploadGameState(const Debug_GameStateBody& copy, std::function<void(ServerCom::ServerError)> completion) {
    CheatsServerComAPI::PutPlayerGameState(LiveUserId(), copy, ServiceKeyContainer::ServiceKey(), std::move(completion));
}

void DebugViewUtils::DeleteGameState(std::function<void(ServerCom::ServerError)> completion) {
    CheatsServerComAPI::DelPlayerGameState(LiveUserId(), ServiceKeyContainer::ServiceKey(), std::move(completion));
}

// The order carries the null checks: the later tests read GameState() without a check because the
// readiness test has already ruled out null.
bool DebugViewUtils::DrawGameStateEditionValidations(AlignmentData& align, bool allowedInRaidMode) {
    using ServerCom::ServerComConstants;
    using ServerMediation::GameStateService;
    const char* failure = nullptr;
    if (!GameStateService::IsAlive()) failure = "GameStateMediationService not Alive!";
    else if (!GameStateService::Instance()->IsReady() || !GameStateService::Instance()->GameState())
        failure = "GameStateMediationService not Ready!";
    else if (!ServerComConstants::InDevEnv() && !ServerComConstants::InStagEnv()) failure = "Invalid Environment! Only works on [dev] & [stag]";
    else if (Blank(ServiceKeyContainer::ServiceKey())) failure = "Missing Service Key!";
    else if (GameStateService::Instance()->GameState()->InRaidMode && !allowedInRaidMode) failure = "Raid Mode not supported! (yet)";
    if (!failure) return true;
    NextLine(align, true);
    DrawErrorLabel(align, failure, GetStyle_Label(align.data->LabelFontSize, TextAnchor::MiddleCenter));
    return false;
}

// With pivotY 100, height 50 and LineSeparation 10 the cursor lands at 160. The height is that of
// the size now set, so changing the size first changes the step.
void DebugViewUtils::NextLine(AlignmentData& align, bool clearXOffset) {
    align.pivotY += align.height + align.data->LineSeparation;
    if (clearXOffset) align.pivotX = align.data->PivotLeft;
}

void DebugViewUtils::NextTab(AlignmentData& align, float scale) { align.pivotX += align.width * scale + align.data->LineSeparation; }

void DebugViewUtils::DrawLabel(const AlignmentData& align, std::string_view text, const GuiStyle& style, float wMult, float hMult) {
    G().Label(At(align, wMult, hMult), text, style);
}

bool DebugViewUtils::DrawButton(const AlignmentData& align, std::string_view text, const GuiStyle& style, float wMult, float hMult) {
    return G().Button(At(align, wMult, hMult), text, style);
}

bool DebugViewUtils::DrawToggle(const AlignmentData& align, bool value, std::string_view text, const GuiStyle& style) {
    return G().Toggle(At(align), value, text, style);
}

void DebugViewUtils::DrawLabelTab(AlignmentData& align, std::string_view text, const GuiStyle& style, float scale) {
    G().Label(At(align, scale, 1), text, style);
    NextTab(align, scale);
}

// The tint also colours what is drawn afterwards, so it is put back once the label is out.
void DebugViewUtils::DrawErrorLabel(const AlignmentData& align, std::string_view text, const GuiStyle& style) {
    const Engine::Color previous = G().color;
    G().color = Engine::Color(1, 0, 0, 1);
    G().Label(At(align), text, style);
    G().color = previous;
}

void DebugViewUtils::DrawDimmer(int darkPasses) {
    for (int i = 0; i < darkPasses; ++i) G().Box({0, 0, G().ScreenWidth(), G().ScreenHeight()});
}

int DebugViewUtils::DrawLevelControl(AlignmentData& align, int source, Range range, const GuiStyle& style, int magnitude) {
    return DrawLevelControl(align, source, source, range, style, magnitude);
}

// Splits the width 1:2:1, so a width of 100 gives 25 for minus, 50 for the value and 25 for plus.
// Pressing the value returns midDefault as given, without the clamp. A source of 98 with magnitude
// 5 and range 0 to 100 steps to 103 and comes back as 100.
int DebugViewUtils::DrawLevelControl(AlignmentData& align, int source, int midDefault, Range range, const GuiStyle& style,
                                     int magnitude) {
    const float quarter = align.width / 4;
    // Wide arithmetic, so that a step never wraps past the type's range before the clamp.
    int64_t value = source;
    bool mid = false;
    if (G().Button({align.pivotX, align.pivotY, quarter, align.height}, "-", style)) value -= magnitude;
    if (G().Button({align.pivotX + quarter, align.pivotY, quarter * 2, align.height}, std::to_string(source), style)) {
        value = midDefault;
        mid = true;
    }
    if (!mid && G().Button({align.pivotX + quarter * 3, align.pivotY, quarter, align.height}, "+", style)) value += magnitude;
    NextTab(align, 1);
    if (mid) return midDefault;
    // The upper bound is raised to the lower one when the range is reversed, because clamp is
    // undefined for such bounds: (10, 3) gives 10.
    return static_cast<int>(std::clamp<int64_t>(value, range.first, std::max(range.first, range.second)));
}

void DebugViewUtils::SetColor(const Engine::Color& color) { G().color = color; }
Engine::Color DebugViewUtils::GetColor() { return G().color; }

}  // namespace DV::DevDebug
