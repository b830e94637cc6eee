#pragma once
// The base of every state-editing tab: a fresh copy of the player state each time the tab is shown,
// the write of that copy ("OVERWRITE GAME STATE", "UPDATING SERVER..." while it is under way), the
// reload after a successful write, and the tutorial zone. A failed write shows the error dialog and
// keeps the copy as edited.

#include <memory>
#include <string>
#include <utility>

#include "src/core/server/ServerError.h"
#include "src/debug/admin/Debug_GameStateBody.h"
#include "src/debug/views/DebugViewUtils.h"
#include "src/debug/views/IDebugView.h"

namespace DV::DevDebug {

class DebugView_Cheats : public IDebugView {
public:
    bool IsVisible() const override { return m_IsVisible; }
    void SetVisible(bool visible) override { m_IsVisible = visible; }
    std::string ViewName() const override { return "^"; }
    void Show() override;
    void Hide() override { m_IsVisible = false; }

    bool IsUpdatingServer() const { return m_UpdatingServer; }
    const Debug_GameStateBody& Copy() const { return m_GameStateBody; }
    bool AllowedToWorkInFTUE() const { return m_AllowedToWorkInFTUE; }

    // The error dialog of a failed write (shown through the message service).
    static void ShowWriteFailure(const ServerCom::ServerError& error);

protected:
    virtual void DrawSaveGameStateButton(AlignmentData& align, const GuiStyle& style);
    virtual void UploadGameState();
    virtual void OnGameStateUploaded(ServerCom::ServerError response);
    bool IsUpdating(AlignmentData& align);
    void DrawFTUEZone(AlignmentData& align);
    // The frame every state tab draws: five dimmer boxes, the title, then the updating line, the
    // tutorial zone or the validations; true when the editor may be drawn.
    bool DrawFrame(AlignmentData& align, std::string_view title);
    // Drawn after the updating line and before the tutorial zone; true ends the pass's drawing.
    virtual bool DrawInterlude(AlignmentData& align) { return false; }
    // Whether the write's outcome is a success; a failure clears the updating state and shows the dialog.
    bool Settle(const ServerCom::ServerError& response);

    // A completion that runs only while the tab still exists (a write may outlive the overlay).
    template <class F>
    auto WhileAlive(F f) {
        return [life = std::weak_ptr<int>(m_Life), f = std::move(f)](auto&&... args) {
            if (life.lock()) f(std::forward<decltype(args)>(args)...);
        };
    }

    std::shared_ptr<int> m_Life = std::make_shared<int>(0);
    bool m_IsVisible = false;
    bool m_UpdatingServer = false;
    Debug_GameStateBody m_GameStateBody;
    bool m_AllowedToWorkInFTUE = false;
};

}  // namespace DV::DevDebug
