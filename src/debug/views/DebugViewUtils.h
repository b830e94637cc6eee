#pragma once
// What every tab draws with: the cursor moves, the drawing operations on the pass's drawing layer,
// the validations before an edit, and the copy, upload and delete of the player's state.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "src/core/server/ServerError.h"
#include "src/debug/admin/Debug_GameStateBody.h"
#include "src/debug/views/DebugGui.h"
#include "src/debug/views/DebugViewData.h"

namespace DV::DevDebug {

using Range = std::pair<int, int>;  // minimum, maximum

class DebugViewUtils {
public:
    // The drawing layer of the pass under way (set by the controller around each pass).
    static IDebugGui* Gui();
    class ScopedGui {
    public:
        explicit ScopedGui(IDebugGui& gui);
        ~ScopedGui();
        ScopedGui(const ScopedGui&) = delete;
        ScopedGui& operator=(const ScopedGui&) = delete;

    private:
        IDebugGui* m_Previous;
    };

    static Debug_GameStateBody CopyGameState();
    // How many copies were taken since start (the benchmarks check a tab copies once, not per frame).
    static long CopiesTaken();
    static void UploadGameState(const Debug_GameStateBody& copy, std::function<void(ServerCom::ServerError)> completion);
    static void DeleteGameState(std::function<void(ServerCom::ServerError)> completion);
    // The first failing check draws its message on the next line and gives false; nothing is drawn
    // when all pass.
    static bool DrawGameStateEditionValidations(AlignmentData& align, bool allowedInRaidMode);

    static GuiStyle GetStyle_Label(int fontSize, TextAnchor anchor) { return {fontSize, anchor}; }
    static GuiStyle GetStyle_Button(int fontSize) { return {fontSize, TextAnchor::MiddleCenter}; }

    static void NextLine(AlignmentData& align, bool clearXOffset = true);
    static void NextTab(AlignmentData& align, float scale = 1.0f);

    static void DrawLabel(const AlignmentData& align, std::string_view text, const GuiStyle& style, float wMult = 1, float hMult = 1);
    static bool DrawButton(const AlignmentData& align, std::string_view text, const GuiStyle& style, float wMult = 1, float hMult = 1);
    static bool DrawToggle(const AlignmentData& align, bool value, std::string_view text, const GuiStyle& style);
    static void DrawLabelTab(AlignmentData& align, std::string_view text, const GuiStyle& style, float scale);
    static void DrawErrorLabel(const AlignmentData& align, std::string_view text, const GuiStyle& style);
    static void DrawDimmer(int darkPasses);
    static int DrawLevelControl(AlignmentData& align, int source, Range range, const GuiStyle& style, int magnitude);
    static int DrawLevelControl(AlignmentData& align, int source, int midDefault, Range range, const GuiStyle& style, int magnitude);

    // The tint of what follows.
    static void SetColor(const Engine::Color& color);
    static Engine::Color GetColor();
};

}  // namespace DV::DevDebug
