/*
 * Passes values from the player state to the HUD view and remembers which parts of the strip are
 * switched on. CustomStart reads the board's cap, applies the remembered switches and subscribes
 * to the state container; from then on the container's events lead to Refresh or ShowDice, which
 * read the state anew and hand the numbers to CurrencyUI. Armed epic presentations wait in flags
 * until a refresh uses them. One container is followed at a time, and Unfollow drops the old one
 * before the next is taken.
 */
#include "src/ui/hud/CurrencyController.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "src/core/rules/Formulas.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateContainer.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/audio/AudioManager.h"

using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateContainer;
using DV::ServerMediation::GameStateService;
using QRV::Audio::AudioManager;
using QRV::Audio::P_SfxID;

namespace DV::ViewController {
namespace {

const DV::Model::GameState* State() {
    // Null when the service is not alive, so callers test the result before reading from it.
    return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
}

void PlaySfxDelayed(P_SfxID id, float seconds) {
    if (AudioManager::IsAlive()) AudioManager::Instance()->PlaySFXDelayed(id, seconds, 1.0f);
}

void SetObjectActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

// --- Refresh and values ---

void CurrencyController::Refresh(bool ommitSC, bool ommitHC) {
    // The first call that meets the flag uses it up, whether it came from an event or from a
    // direct caller. The early return leaves armed presentations armed and does not raise
    // OnRefreshDone.
    if (ignoreRefresh) {
        ignoreRefresh = false;
        return;
    }
    const DV::Model::GameState* state = State();
    // With no state or no wallet the balance counts as 0, and the view is still sent there.
    const int soft = state && state->CurrencyState ? state->CurrencyState->SoftCurrency : 0;
    const int hard = state && state->CurrencyState ? state->CurrencyState->HardCurrency : 0;
    if (!ommitSC) SetSC(soft, true);
    if (!ommitHC && currencyUI) currencyUI->SetHC(hard, true);
    // Omitting a currency keeps its presentation armed for a later refresh that includes it. The
    // flag is cleared once played, so one arming gives one presentation.
    if (activateEpicCoinsVFX && !ommitSC) {
        AppearEpicSC();
        activateEpicCoinsVFX = false;
        PlaySfxDelayed(P_SfxID::INTRO_COIN_ANIMATION, 0.05f);
    }
    if (activateEpicDiamondsVFX && !ommitHC) {
        AppearEpicHC();
        activateEpicDiamondsVFX = false;
        PlaySfxDelayed(P_SfxID::INTRO_DIAMOND_BREAK, 0.05f);
    }
    ShowDice();
    OnRefreshDone.Invoke();
}

void CurrencyController::SetSC(int amount, bool progressive) {
    if (toolTipSc) toolTipSc->SetText(DV::Utils::Formulas::ToAbbreviationFormatFraction(static_cast<float>(maxScValue)));
    // The amount goes to the bar and not to the view's SetSC counter, so the counter's wait for
    // particle flights does not apply here. ShowBar takes "immediate", the opposite of
    // progressive, hence the negation.
    if (currencyUI) currencyUI->ShowBar(maxScValue, amount, !progressive);
}

void CurrencyController::SetHC(int amount, bool progressive) {
    if (currencyUI) currencyUI->SetHC(amount, progressive);
}

void CurrencyController::SetRaidSC(int amount, bool progressive) {
    if (currencyUI) currencyUI->SetRaidSC(amount, progressive);
}

void CurrencyController::RefreshRaid() {
    int loot = 0;
    if (IRaidLoot* raid = Neighbours().raid) {
        if (const auto* rewards = raid->Rewards()) {
            for (const auto& reward : *rewards) {
                if (DV::Model::TextOrEmpty(reward.SubType) != "sc") continue;
                // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The break makes
                // later "sc" rewards count for nothing.
                loot = static_cast<int>(std::nearbyint(reward.Amount));  // half to even
                break;
            }
        }
    }
    SetRaidSC(loot, true);
}

void CurrencyController::ShowDice() {
    const DV::Model::GameState* state = State();
    if (currencyUI && state) currencyUI->ShowDice(state->DiceAmount);
}

// --- Epic presentations ---

void CurrencyController::AppearEpicSC() {
    if (currencyUI) currencyUI->AppearEpicSC();
}

void CurrencyController::AppearEpicHC() {
    if (currencyUI) currencyUI->AppearEpicHC();
}

void CurrencyController::RetireEpicSC() {
    if (currencyUI) currencyUI->RetireEpicSC();
    // Retiring also disarms, so a presentation still waiting for a refresh does not appear
    // afterwards.
    activateEpicCoinsVFX = false;
}

void CurrencyController::RetireEpicHC(bool withTravelDiamonds) {
    if (currencyUI) currencyUI->RetireEpicHC();
    activateEpicDiamondsVFX = false;
}

void CurrencyController::TravelCoinsWorldToUI(glm::vec3 screenOrigin) {
    if (currencyUI) currencyUI->TravelCoins(screenOrigin);
}

void CurrencyController::TravelDiamondsWorldToUI(glm::vec3 screenOrigin) {
    if (currencyUI) currencyUI->TravelDiamonds(screenOrigin);
}

// --- Falling coins ---

void CurrencyController::DropCurrencyParticleFromPanel(glm::vec3 worldTarget, CurrencyType) {
    if (currencyUI) currencyUI->DropCurrency(true, worldTarget);
}

void CurrencyController::DropCurrencyParticleOverBuilding(glm::vec3 worldTarget, CurrencyType) {
    if (currencyUI) currencyUI->DropCurrency(false, worldTarget);
}

// --- Visibility ---

bool CurrencyController::IsBusyOpeningOrClosing() const { return animPlayer && animPlayer->isPlaying; }

void CurrencyController::ShowUI() {
    bool unlocked = false;
    const DV::Model::GameState* state = State();
    if (ConfigMediationService::IsAlive() && ConfigMediationService::Instance()->HasPackage()) {
        const auto trickster = ConfigMediationService::Instance()->GetCardConfig("trickster");
        if (!trickster) Engine::Debug::LogError("[HUD] no card configuration \"trickster\": the trickster row stays hidden");
        // The comparison is strict: a card with UnlockedAtBoardLevel 3 shows the row from level 4
        // on. Without a state the row stays hidden too.
        unlocked = trickster && state && state->VisualBoardLevel() > trickster->UnlockedAtBoardLevel;
    }
    if (unlocked && Neighbours().trickster) Neighbours().trickster->InitTricksterCurrencyUI();
    // Switches the row without touching showTricksterUI, so a later CustomStart applies the
    // remembered value over this one.
    if (currencyUI) SetObjectActive(currencyUI->trickstersUI, unlocked);
    if (animPlayer) animPlayer->PlayForward();
}

void CurrencyController::HideUI() {
    // At progress 0 the strip is already fully hidden and there is nothing to play back.
    if (animPlayer && animPlayer->GetProgress01() != 0.0f) animPlayer->PlayBackwards();
}

void CurrencyController::ShowUI(bool show) {
    // showUI starts as true, so ShowUI(true) does nothing until a ShowUI(false) has gone through
    // here. The overloads without an argument play the animation but leave showUI as it is.
    if (show == showUI) return;
    if (show) ShowUI();
    else HideUI();
    showUI = show;
}

void CurrencyController::ToggleShowSC(bool show) {
    showSC = show;
    if (currencyUI) SetObjectActive(currencyUI->containerSC, show);
}

void CurrencyController::ToggleShowHC(bool show) {
    showHC = show;
    if (currencyUI) SetObjectActive(currencyUI->containerHC, show);
}

void CurrencyController::ToggleShowSettings(bool show) {
    showSettings = show;
    if (currencyUI) SetObjectActive(currencyUI->containerSettings, show);
}

void CurrencyController::ToggleShowHCShortcut(bool show) {
    showHCShortcut = show;
    if (currencyUI && currencyUI->btnAddHc) currencyUI->btnAddHc->GetGameObject()->SetActive(show);
}

void CurrencyController::ToggleShowTricksterUI(bool show) {
    showTricksterUI = show;
    if (currencyUI) SetObjectActive(currencyUI->trickstersUI, show);
}

// --- Interaction switches ---

void CurrencyController::SetInteraction_BtnAddSc(bool allow) {
    if (!currencyUI || !currencyUI->btnAddSc) return;
    // Saves the state the button had just before this call. After two calls in a row the saved
    // value is the one set by the first, so ResetInteractionState undoes only the latest call.
    currencyUI->originalInteractionState_btnAddSc = currencyUI->btnAddSc->IsInteractable();
    currencyUI->btnAddSc->SetInteractable(allow);
}

void CurrencyController::SetInteraction_AllBtns(bool allow) {
    // The two shortcuts react differently: this one stays visible and only stops reacting, while
    // the other is shown or hidden as an object and its value is remembered in showHCShortcut.
    SetInteraction_BtnAddSc(allow);
    SetInteraction_BtnAddHc(allow);
}

void CurrencyController::ResetInteractionState() {
    if (currencyUI && currencyUI->btnAddSc) currencyUI->btnAddSc->SetInteractable(currencyUI->originalInteractionState_btnAddSc);
}

// --- Board load ---

void CurrencyController::CustomStart() {
    ignoreRefresh = false;
    const DV::Model::GameState* state = State();
    // When the state, the package or the board's configuration is missing, maxScValue keeps its
    // earlier value.
    if (state && ConfigMediationService::IsAlive() && ConfigMediationService::Instance()->HasPackage()) {
        if (const auto board = ConfigMediationService::Instance()->GetBoardConfig(state->CurrentBoardID))
            maxScValue = board->MaxSC;
    }
    ToggleShowHC(showHC);
    ToggleShowHCShortcut(showHCShortcut);
    ToggleShowSC(showSC);
    ToggleShowSettings(showSettings);
    ToggleShowTricksterUI(showTricksterUI);
    // Passing null when the service is not alive makes Follow drop the container it had.
    Follow(GameStateService::IsAlive() ? GameStateService::Instance()->Container() : nullptr);
}

void CurrencyController::Follow(GameStateContainer* container) {
    // Following the same container again keeps the existing subscriptions, so repeated board loads
    // do not register the handlers twice.
    if (container == m_Followed) return;
    Unfollow();
    m_Followed = container;
    if (!container) return;
    // Wallet changes and a loaded state refresh both currencies; other state changes touch only
    // the dice, so they neither use up a pending skip nor play an armed presentation.
    m_WalletToken = container->OnCurrenciesChanged.Add(this, [this] { Refresh(); });
    m_LoadToken = container->OnGameStateLoaded.Add(this, [this] { Refresh(); });
    m_StateToken = container->OnGameStateChanged.Add(this, [this] { ShowDice(); });
}

void CurrencyController::Unfollow() {
    // A container that was replaced may be gone already; only the current one is told.
    GameStateContainer* current = GameStateService::IsAlive() ? GameStateService::Instance()->Container() : nullptr;
    if (m_Followed && m_Followed == current) {
        m_Followed->OnCurrenciesChanged.Remove(m_WalletToken);
        m_Followed->OnGameStateLoaded.Remove(m_LoadToken);
        m_Followed->OnGameStateChanged.Remove(m_StateToken);
    }
    m_Followed = nullptr;
    // The tokens are cleared even when nothing was removed, since they mean nothing to the next
    // container.
    m_WalletToken = m_LoadToken = m_StateToken = 0;
}

void CurrencyController::Awake() {
    SingletonAsComponent::Awake();
    // The game reaches the HUD through the singleton: an authored one is the one it means.
    if (!IsAlive()) _Instance(this);
}

void CurrencyController::OnDestroy() {
    SingletonAsComponent::OnDestroy();
    // The handlers capture this, so they have to leave the container before the object is gone.
    Unfollow();
}

}  // namespace DV::ViewController
