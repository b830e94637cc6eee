/*
 * Keeps the trickster charges in the currency bar up to date and runs the decoy and pop-up
 * presentation. Start subscribes to the bank state and sets up the row; one frame later SetUpRow
 * sets IsInit, and from then on bank changes reach the row. The presentation is a separate timed
 * routine that shows the decoy, withdraws it and hands the caller's callback to the pop-up. The
 * two parts share no state of their own, only the game state they read.
 */
#include "src/board/tricksters/TricksterViewController.h"

#include <utility>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateContainer.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/hud/CurrencyController.h"

using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateContainer;
using DV::ServerMediation::GameStateService;

namespace {

// Null when the service is not alive or has no state, so each caller checks it.
DV::Model::GameState* State() { return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr; }

bool InFTUE() {
    const DV::Model::GameState* state = State();
    return state && state->InFTUE;
}

// The bank's charges; 0 without a bank state.
int BankCharges() {
    const DV::Model::GameState* state = State();
    return state && state->BankState ? state->BankState->TricksterCharges : 0;
}

// Gives 0 until a configuration package is available.
int MaxCharges() {
    if (!ConfigMediationService::IsAlive() || !ConfigMediationService::Instance()->HasPackage()) return 0;
    const auto config = ConfigMediationService::Instance()->GameConfig();
    return config ? config->MaxTricksterCharges : 0;
}

}  // namespace

void TricksterViewController::Start() {
    // Subscribing comes first and happens even during the FTUE, when the row setup below returns
    // early and has to be called again later.
    Follow();
    InitTricksterCurrencyUI();
}

void TricksterViewController::OnDestroy() {
    GameStateContainer* current = GameStateService::IsAlive() ? GameStateService::Instance()->Container() : nullptr;
    // A reload may have destroyed the followed container. The stored pointer is only compared, and
    // it is used only if it is still the current container.
    if (m_Followed && m_Followed == current) m_Followed->OnBankStateChanged.Remove(m_BankToken);
    m_Followed = nullptr;
    m_BankToken = 0;
    // The currency HUD may outlive the view: it no longer asks a view that is gone.
    if (DV::ViewController::Neighbours().trickster == this) DV::ViewController::Neighbours().trickster = nullptr;
    SingletonAsComponent::OnDestroy();
}

// The game state's container may be replaced by a reload; the current one is followed.
void TricksterViewController::Follow() {
    GameStateContainer* container = GameStateService::IsAlive() ? GameStateService::Instance()->Container() : nullptr;
    // Start and InitTricksterCurrencyUI both call this; returning here keeps the same container
    // from getting a second listener.
    if (container == m_Followed) return;
    m_Followed = container;
    m_BankToken = container ? container->OnBankStateChanged.Add(this, [this] { Handle_OnBankStateChanged(); }) : 0;
}

// Picks the row in order: the view's own one if there is no currency bar or slot, a row already in
// the slot, and otherwise the view's own one moved into the slot. After such a move the next call
// finds it in the slot and moves nothing.
TricksterCurrencyUI* TricksterViewController::CurrencyBarRow() {
    using DV::ViewController::CurrencyController;
    if (!CurrencyController::IsAlive() || !CurrencyController::Instance()->currencyUI) return trickstersUI.Get();
    Engine::GameObject* slot = CurrencyController::Instance()->currencyUI->trickstersUI.Get();
    if (!slot) return trickstersUI.Get();
    if (auto* own = slot->GetComponentInChildren<TricksterCurrencyUI>(true)) return own;
    TricksterCurrencyUI* row = trickstersUI.Get();
    if (!row) return nullptr;
    // The authored row goes into the currency bar's slot, placed there by its own authored rectangle.
    row->GetTransform()->SetParent(slot->GetTransform(), false);
    row->GetGameObject()->SetActive(true);
    return row;
}

void TricksterViewController::InitTricksterCurrencyUI() {
    // m_SettingUp covers the frame between starting the setup and IsInit turning true, so a second
    // call in that gap does not start over.
    if (IsInit || m_SettingUp || InFTUE()) return;
    Follow();
    TricksterCurrencyUI* row = CurrencyBarRow();
    if (!row) {
        Engine::Debug::LogError("[Tricksters] no trickster row in the currency bar: the charges are not shown");
        return;
    }
    // The chosen row may be the currency bar's own, so it is stored for the later updates to reach
    // the visible one.
    trickstersUI = row;
    row->Initialize(MaxCharges());
    row->UpdateValue(BankCharges());
    m_SettingUp = true;
    m_SetUp.Run(this, SetUpRow(), Engine::RoutineMode::Replace);
}

Engine::Routine TricksterViewController::SetUpRow() {
    co_await Engine::Wait::Frame();
    if (TricksterCurrencyUI* row = trickstersUI.Get()) row->RebuilLayoutGroup();
    m_SettingUp = false;
    IsInit = true;
}

void TricksterViewController::Handle_OnBankStateChanged() {
    if (!IsInit || InFTUE()) return;
    if (TricksterCurrencyUI* row = trickstersUI.Get()) row->UpdateValue(BankCharges());
}

// The callback is passed on to the row, or called here when there is no row. With waste set, the
// row plays its own spending step and the bank's count is not read.
void TricksterViewController::RefreshTricksterUI(bool waste, std::function<void()> callback) {
    TricksterCurrencyUI* row = trickstersUI.Get();
    if (!row) {
        // The card's flow goes on without the row.
        Engine::Debug::LogError("[Tricksters] RefreshTricksterUI without a trickster row");
        if (callback) callback();
        return;
    }
    if (waste) row->Waste(std::move(callback));
    else row->UpdateValue(BankCharges(), std::move(callback));
}

// The callback moves into the routine's own frame, where it survives the waits. A new call
// replaces a presentation that is still running.
void TricksterViewController::ShowTricksterPopup(std::function<void()> completionCallback) {
    m_Presentation.Run(this, Presentation(std::move(completionCallback)), Engine::RoutineMode::Replace);
}

void TricksterViewController::ShowTricksterPopup() {
    ShowTricksterPopup([] { Engine::Debug::Log("EDITOR BUTTON Keep moving!!"); });
}

void TricksterViewController::HideTricksterPopup() {
    // This bypasses OnButtonClick, the place where the pop-up calls its kept callback.
    if (PopupTrickster* popup = tricksterPopup.Get()) popup->Close();
}

// Each object is fetched again after a wait since it may have been destroyed. A missing decoy does
// not shorten the timing; both waits still pass before the pop-up opens.
Engine::Routine TricksterViewController::Presentation(std::function<void()> completionCallback) {
    if (FakeBank_Presentation* decoy = fakeBankAnim.Get()) decoy->AppearFakeBank();
    co_await Engine::Wait::Seconds(DecoyShownSeconds);
    if (FakeBank_Presentation* decoy = fakeBankAnim.Get()) decoy->RetireFakeBankAnim();
    co_await Engine::Wait::Seconds(DecoyWithdrawSeconds);
    if (PopupTrickster* popup = tricksterPopup.Get()) {
        // The raided board's decoy shows in the raid's context.
        const DV::Model::GameState* state = State();
        // The context has to be set before Open, because the pop-up opens under the context it has
        // at that moment.
        popup->SetContext(state && state->InRaidMode ? GameContext::raid : GameContext::board);
        popup->Open(std::move(completionCallback));
    }
    else Engine::Debug::LogError("[Tricksters] no trickster pop-up to open");
}
