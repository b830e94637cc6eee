/*
 * Edits the wallet and dice in the tab's copy of the game state, or deletes the whole state. Two
 * toggles choose which zone is drawn, and at most one is open. Presses in the edit zone change
 * only the copy until the save button is used; after a successful upload the state is loaded again
 * and the change event is forced. A delete goes straight to the server instead, and a flag keeps
 * the progress message up while it runs.
 */
#include "src/debug/tabs/DebugView_CheatsGS1.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/Application.h"
#include "src/core/foundation/tools/QRVDebug.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/dialogs/CustomMessageService.h"

namespace DV::DevDebug {

using QRV::Debug;
using U = DebugViewUtils;

namespace {

// The sum arrives as 64 bits, so adding to a large int cannot overflow before the clamp. A
// negative maximum counts as 0, since std::clamp needs its bounds in order. With a maximum of
// 1000, 950 + 100 gives 1000.
int Clamped(int64_t value, int maximum) { return static_cast<int>(std::clamp<int64_t>(value, 0, std::max(0, maximum))); }

// One group of buttons: each sets the value from its caption's rule.
struct Step {
    const char* caption;
    int64_t add;     // added when `set` is absent
    int set = -1;    // the value set, when not negative
};

void DrawGroup(AlignmentData& align, const Engine::Color& tint, const std::string& label, int& value, int maximum,
               std::initializer_list<Step> steps) {
    const GuiStyle labelStyle = U::GetStyle_Label(align.data->LabelFontSize, TextAnchor::MiddleCenter);
    const GuiStyle button = U::GetStyle_Button(align.data->BtnFontSize);
    U::SetColor(tint);
    align.HeaderSize();
    U::NextLine(align, true);
    U::DrawLabel(align, label, labelStyle);
    U::NextLine(align, true);
    align.SetSize(0.75f * align.data->BtnWidth, align.data->BtnHeight);
    bool first = true;
    for (const Step& step : steps) {
        if (!first) U::NextTab(align, 1);
        first = false;
        if (!U::DrawButton(align, step.caption, button)) continue;
        // A `set` value is stored unclamped, so callers must pass one already in range. Zero is a
        // real value here and only a negative `set` means absent, which is why "ZERO" passes 0 and
        // "+100" leaves it out.
        value = step.set >= 0 ? step.set : Clamped(static_cast<int64_t>(value) + step.add, maximum);
    }
}

}  // namespace

void DebugView_CheatsGS1::Show() {
    m_AllowedToWorkInFTUE = true;
    m_Flag_DEL = false;
    m_Flag_PUT = false;
    DebugView_Cheats::Show();
}

// After a successful delete the flag is never cleared, so the final message stays up; only a
// failed delete clears it.
bool DebugView_CheatsGS1::DrawInterlude(AlignmentData& align) {
    if (!m_DeletingData) return false;
    U::NextLine(align, true);
    U::DrawErrorLabel(align, m_DeleteDataMessage, U::GetStyle_Label(align.data->LabelFontSize, TextAnchor::MiddleCenter));
    return true;
}

void DebugView_CheatsGS1::Draw(const DebugViewData& data) {
    AlignmentData align(data);
    if (!DrawFrame(align, "OVERALL EDITOR")) return;
    const GuiStyle button = U::GetStyle_Button(data.BtnFontSize);
    U::NextLine(align, true);
    align.ButtonSize();
    U::SetColor(Debug::COLOR_RED);
    if (U::DrawButton(align, "DEL", button)) {
        // Opening one zone closes the other, and a second press on the same button closes its own.
        m_Flag_DEL = !m_Flag_DEL;
        m_Flag_PUT = false;
    }
    U::SetColor(Debug::COLOR_PEACH);
    U::NextTab(align, 1);
    if (U::DrawButton(align, "PUT", button)) {
        m_Flag_PUT = !m_Flag_PUT;
        m_Flag_DEL = false;
    }
    if (m_Flag_DEL) DrawDeleteZone(align);
    if (m_Flag_PUT) DrawOverrideZone(align);
}

void DebugView_CheatsGS1::DrawDeleteZone(AlignmentData& align) {
    U::SetColor(Debug::COLOR_RED);
    U::NextLine(align, true);
    align.HeaderSize();
    if (!U::DrawButton(align, "DELETE GAME STATE", U::GetStyle_Button(align.data->BtnFontSize))) return;
    // Message and flag are set before the request, so an answer that came at once could still
    // overwrite them.
    m_DeleteDataMessage = "Deleting Game State...";
    m_DeletingData = true;
    U::DeleteGameState(WhileAlive([this](ServerCom::ServerError outcome) {
        if (!outcome.IsSuccessful()) {
            // Nothing was deleted: say so and let the tab be used again.
            m_DeletingData = false;
            ShowWriteFailure(outcome);
            return;
        }
        m_DeleteDataMessage = "Data is gone!";
        CustomMessageService::ShowError(CustomMessageData("Game State Deleted", "Please restart the app!.", {"Close"}),
                                        [] { Engine::Application::Quit(0); });
    }));
}

void DebugView_CheatsGS1::DrawOverrideZone(AlignmentData& align) {
    Debug_GameStateBody& copy = m_GameStateBody;
    using ServerMediation::ConfigMediationService;
    // These are fallbacks: the board's own limit replaces the copy's, and the configured dice
    // stack replaces the constant, when the configs can be read.
    int maxSc = copy.maxSc;
    int maxDice = MaxDice;
    if (ConfigMediationService::IsAlive()) {
        const ConfigMediationService* configs = ConfigMediationService::Instance();
        if (copy.boardId)
            if (auto board = configs->GetBoardConfig(*copy.boardId)) maxSc = board->MaxSC;
        if (auto game = configs->GameConfig()) maxDice = game->MaxRefillableDiceStack;
    }
    U::SetColor(Debug::COLOR_PEACH);
    if (copy.currencies) {
        int& soft = copy.currencies->SoftCurrency;
        DrawGroup(align, Debug::COLOR_YELLOW, "[SOFT CURRENCY]: " + std::to_string(soft), soft, maxSc,
                  {{"ZERO", 0, 0}, {"+100", 100}, {"+1000", 1000}, {"+10000", 10000}, {"MAX", 0, std::max(0, maxSc)}});
        int& hard = copy.currencies->HardCurrency;
        DrawGroup(align, Debug::COLOR_CYAN, "[HARD CURRENCY]: " + std::to_string(hard), hard, MaxHardCurrency,
                  {{"ZERO", 0, 0}, {"+100", 100}, {"+1000", 1000}, {"+10000", 10000}, {"MAX", 0, MaxHardCurrency}});
    } else {
        U::NextLine(align, true);
        U::DrawErrorLabel(align, "The state has no wallet", U::GetStyle_Label(align.data->LabelFontSize, TextAnchor::MiddleCenter));
    }
    // The plus steps stop at MaxDice, not at the configured stack. With a stack of 50 and 45 dice,
    // "+10" gives 55, "MAX" gives 50 and "MAX+" gives 1000.
    DrawGroup(align, Debug::COLOR_SILVER, "[DICE]: " + std::to_string(copy.diceAmount), copy.diceAmount, MaxDice,
              {{"ZERO", 0, 0}, {"+1", 1}, {"+10", 10}, {"+100", 100}, {"MAX", 0, std::clamp(maxDice, 0, MaxDice)}, {"MAX+", 0, MaxDice}});
    DrawSaveGameStateButton(align, U::GetStyle_Button(align.data->BtnFontSize));
}

void DebugView_CheatsGS1::OnGameStateUploaded(ServerCom::ServerError response) {
    // Cleared before the outcome is looked at, so a failed upload does not leave the tab marked as
    // updating.
    m_UpdatingServer = false;
    if (!Settle(response)) return;
    ServerMediation::ClientAPIService::Instance()->LoadGameState(
        [] {
            if (ServerMediation::GameStateService::IsAlive()) ServerMediation::GameStateService::Instance()->DEBUG_ForceOnGameStateChangeEvent();
        },
        [] {});
}

}  // namespace DV::DevDebug
