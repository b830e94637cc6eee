/*
 * Runs the life of a world pop-up: start, anchoring, filling, showing, bumping and closing.
 * Requests for an anchor or data are stored first and applied by ApplyPending, at once when closed
 * or at the end of CloseRoutine otherwise. Showing and closing are routines that share isOpened
 * and m_Closing, and BoardPopUpsController holds the last pop-up shown so the next one can close
 * it.
 */
#include "src/board/worldpopup/WorldPopUp.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/board/worldpopup/BoardPopUpsController.h"

namespace DV::ViewController {

void WorldPopUpComponent::FirstStart() {
    worldPopUp = GetGameObject()->GetComponent<WorldPopUp>();
    // The handler reads worldPopUp at the click, so content without a frame on its object simply
    // ignores the button.
    if (btnClose) btnClose->onClick.Add(this, [this] {
        if (worldPopUp) worldPopUp->CloseBoardPopUp();
    });
}

void WorldPopUp::EnsureStarted() {
    if (m_Started) return;
    // Set before the work, so a nested call or the later Start does not register the pop-up twice.
    m_Started = true;
    if (!worldUI) worldUI = GetGameObject()->GetComponent<WorldUIComp>();
    if (!worldPopUpComponent) worldPopUpComponent = GetGameObject()->GetComponent<WorldPopUpComponent>();
    BoardPopUpsController::Instance()->AddPopUpItem(this);
    if (worldPopUpComponent) worldPopUpComponent->EnsureStarted();
}

bool WorldPopUp::Playing(const std::string& clip) const { return animator && !clip.empty() && animator->IsPlaying(clip); }
bool WorldPopUp::IsPlayShow() const { return Playing(clipShow); }
bool WorldPopUp::IsPlayHide() const { return Playing(clipHide); }

void WorldPopUp::SetWorldTarget(Engine::Transform* anchor) {
    m_PendingAnchor = Engine::Ref<Engine::Transform>(anchor);
    m_HasPendingAnchor = true;
    if (!isOpened) ApplyPending();
}

void WorldPopUp::InjectData(const PopUpArgs& args) {
    m_PendingArgs = args;
    if (!isOpened) ApplyPending();
}

// Each request is cleared before or as it is used, so it is applied once. An anchor that is null
// or was destroyed while waiting leaves the previous target in place.
void WorldPopUp::ApplyPending() {
    if (m_HasPendingAnchor) {
        m_HasPendingAnchor = false;
        if (worldUI && m_PendingAnchor) worldUI->SetWorldTarget(m_PendingAnchor.Get());
        m_PendingAnchor = Engine::Ref<Engine::Transform>();
    }
    if (m_PendingArgs) {
        PopUpArgs args = std::move(*m_PendingArgs);
        m_PendingArgs.reset();
        if (worldPopUpComponent) worldPopUpComponent->InjectData(args);
    }
}

bool WorldPopUp::IsABump(const PopUpArgs& args) const { return worldPopUpComponent && worldPopUpComponent->CompareData(args); }

void WorldPopUp::OpenBoardPopUp() {
    Engine::Debug::LogVerbose(fmt::format("WPP -> OpenBoardPopUp {}", UseBump ? "True" : "False"));
    if (UseBump) {
        BumpPopUp();
        return;
    }
    Engine::Routines::Start(ShowRoutine(Engine::Ref<WorldPopUp>(this)));
}

Engine::Routine WorldPopUp::ShowRoutine(Engine::Ref<WorldPopUp> self) {
    BoardPopUpsController::Instance()->CloseLastPop();
    // Matters when this pop-up is itself the last one opened: it has to finish hiding, and take
    // its waiting data, before it shows again. Another pop-up's hide clip is not waited for.
    if (self && self->isOpened) co_await Engine::Wait::Until([self] { return !self || !self->isOpened; });
    if (!self) co_return;
    self->OnOpeningPopUp.Invoke();
    self->GetGameObject()->SetActive(true);
    if (self->animator && !self->clipShow.empty()) self->animator->Play(self->clipShow);
    // Set as the show clip starts, not when it ends, so a close during the clip is accepted and
    // new data is held back.
    self->isOpened = true;
    BoardPopUpsController::Instance()->lastPopUpOpened = self;
    co_await Engine::Wait::Until([self] { return !self || !self->IsPlayShow(); });
    if (!self) co_return;
    self->OnOpenPopUp.Invoke();
    co_await Engine::Wait::Frame();
}

void WorldPopUp::CloseBoardPopUp() {
    if (!canBeClosed) {
        Engine::Debug::Log("LOCK CLOSE BY SUBSTEP: FTUE");
        return;
    }
    Engine::Debug::LogVerbose("WPP -> CloseBoardPopUp");
    if (!isOpened || m_Closing) return;
    // Blocks a second close while the hide clip plays, so the closing events fire once per close.
    m_Closing = true;
    Engine::Routines::Start(CloseRoutine(Engine::Ref<WorldPopUp>(this)));
}

Engine::Routine WorldPopUp::CloseRoutine(Engine::Ref<WorldPopUp> self) {
    self->OnClosingPopUp.Invoke();
    if (self && self->animator && !self->clipHide.empty()) self->animator->Play(self->clipHide);
    // Waits for whatever clip the animator plays, so a bump started meanwhile delays the hiding as
    // well.
    co_await Engine::Wait::Until([self] { return !self || !self->animator || !self->animator->isPlaying(); });
    if (!self) co_return;
    self->OnClosePopUp.Invoke();
    self->GetGameObject()->SetActive(false);
    self->isOpened = false;
    self->m_Closing = false;
    self->ApplyPending();  // what was asked while it showed, before it shows again
    co_await Engine::Wait::Frame();
}

void WorldPopUp::BumpPopUp() {
    Engine::Debug::LogVerbose("WPP -> BumpPopUp");
    if (animator && !clipBump.empty()) animator->Play(clipBump);
}

// Skips the hide clip and the closing events, and drops waiting requests instead of applying them.
void WorldPopUp::Clean() {
    if (animator) animator->Stop();
    m_PendingArgs.reset();
    m_HasPendingAnchor = false;
    isOpened = false;
    m_Closing = false;
    GetGameObject()->SetActive(false);
}

}  // namespace DV::ViewController
