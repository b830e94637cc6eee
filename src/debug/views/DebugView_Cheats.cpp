/*
 * Carries a state tab from a fresh copy to a written and reloaded state. Show takes the copy,
 * DrawFrame decides in each pass whether the editor may appear, and the save button sends the
 * copy. m_UpdatingServer links these steps: it goes up before the upload, hides the editor while
 * set, and comes down on a failed write or after the reload. The completions that touch the tab go
 * through WhileAlive, as they may arrive after it is gone.
 */
#include "src/debug/views/DebugView_Cheats.h"

#include "platform/core/Application.h"
#include "src/core/foundation/tools/QRVDebug.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/dialogs/CustomMessageService.h"

namespace DV::DevDebug {

using ServerMediation::ClientAPIService;
using ServerMediation::GameStateService;

void DebugView_Cheats::Show() {
    // Replaces edits left unsaved from an earlier showing.
    m_GameStateBody = DebugViewUtils::CopyGameState();
    m_IsVisible = true;
}

void DebugView_Cheats::ShowWriteFailure(const ServerCom::ServerError& error) {
    std::string text = "The development server refused the write (status " + std::to_string(error.status) + ")";
    // Status 403 with the detail "bad key" ends in "(status 403): bad key"; with a null or empty
    // detail the text stops at the bracket.
    if (error.detail && !error.detail->empty()) text += ": " + *error.detail;
    CustomMessageService::ShowError(CustomMessageData("UPDATE FAILED", text, {"Close"}), [] { CustomMessageService::CloseError(); });
}

// A success leaves m_UpdatingServer set, because the reload still has to run.
bool DebugView_Cheats::Settle(const ServerCom::ServerError& response) {
    if (response.IsSuccessful()) return true;
    m_UpdatingServer = false;
    ShowWriteFailure(response);
    return false;
}

bool DebugView_Cheats::IsUpdating(AlignmentData& align) {
    if (!m_UpdatingServer) return false;
    DebugViewUtils::NextLine(align, true);
    DebugViewUtils::DrawErrorLabel(align, "UPDATING SERVER...",
                                   DebugViewUtils::GetStyle_Label(align.data->LabelFontSize, TextAnchor::MiddleCenter));
    return true;
}

void DebugView_Cheats::DrawSaveGameStateButton(AlignmentData& align, const GuiStyle& style) {
    const Engine::Color previous = DebugViewUtils::GetColor();
    DebugViewUtils::SetColor(Engine::Color(1, 0, 0, 1));
    // Moves down by the size still set, and only then takes the header size for the button.
    DebugViewUtils::NextLine(align, true);
    align.HeaderSize();
    if (DebugViewUtils::DrawButton(align, "OVERWRITE GAME STATE", style)) UploadGameState();
    DebugViewUtils::SetColor(previous);
}

void DebugView_Cheats::UploadGameState() {
    // Set before the call, so that a completion that runs at once can still clear it.
    m_UpdatingServer = true;
    DebugViewUtils::UploadGameState(m_GameStateBody, WhileAlive([this](ServerCom::ServerError response) { OnGameStateUploaded(response); }));
}

void DebugView_Cheats::OnGameStateUploaded(ServerCom::ServerError response) {
    if (!Settle(response)) return;
    ClientAPIService::Instance()->LoadGameState(WhileAlive([this] { m_UpdatingServer = false; }), [] {});
}

void DebugView_Cheats::DrawFTUEZone(AlignmentData& align) {
    const GuiStyle button = DebugViewUtils::GetStyle_Button(align.data->BtnFontSize);
    if (!m_AllowedToWorkInFTUE) {
        DebugViewUtils::SetColor(QRV::Debug::COLOR_SCARLET);
        DebugViewUtils::NextLine(align, true);
        DebugViewUtils::DrawErrorLabel(align, "DOES NOT WORK IN FTUE!", button);
        return;
    }
    DebugViewUtils::SetColor(QRV::Debug::COLOR_LIME);
    DebugViewUtils::NextLine(align, true);
    if (!DebugViewUtils::DrawButton(align, "SKIP FTUE", button)) return;
    // Skipping the tutorial is a developer switch: never in production.
    if (ServerCom::ServerComConstants::InProdEnv()) return;
    ClientAPIService::Instance()->LoadNextBoard([] {
        CustomMessageService::ShowError(CustomMessageData("FTUE Skipped", "Restart app to start in online mode.", {"Close"}),
                                        [] { Engine::Application::Quit(0); });
    });
}

// Each early false tells the tab to draw no editor. The updating line is tested first, so a tab
// that honours the result shows no save button while a write is under way.
bool DebugView_Cheats::DrawFrame(AlignmentData& align, std::string_view title) {
    DebugViewUtils::DrawDimmer(5);
    align.HeaderSize();
    DebugViewUtils::NextLine(align, true);
    DebugViewUtils::DrawLabel(align, title, DebugViewUtils::GetStyle_Label(align.data->LabelFontSize, TextAnchor::MiddleCenter));
    if (IsUpdating(align)) return false;
    if (DrawInterlude(align)) return false;
    // The state may be null here; the validations at the end then report it.
    const Model::GameState* live = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    if (live && live->InFTUE) {
        DrawFTUEZone(align);
        return false;
    }
    return DebugViewUtils::DrawGameStateEditionValidations(align, false);
}

}  // namespace DV::DevDebug
