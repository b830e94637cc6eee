#pragma once
// The currency HUD: the strip that shows the wallet of the player state. It never computes a
// balance: a refresh re-reads the wallet and the view counts from what it shows to what the state
// holds. It follows the game-state store's change events (wallet changes refresh it, every change
// updates the dice) and callers may also refresh it after an answer.
//
// Refresh: skipped whole once after IgnoreNextRefresh; otherwise the soft-currency bar animates to
// the balance (capped display total: the board's MaxSC), the hard-currency counter counts, an armed
// epic presentation plays (with its sound 0.05 s later), and OnRefreshDone is raised.
//
// The visibility toggles and the interaction switches are kept across board loads: CustomStart
// applies them again. A missing "trickster" card configuration counts as locked (row hidden).
// Main thread only.

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/hud/CurrencyUI.h"
#include "src/ui/hud/HudSeams.h"
#include "src/ui/hud/IView.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/widgets/GlobeTooltip.h"

namespace DV::ServerMediation {
class GameStateContainer;
}

namespace DV::ViewController {

enum class CurrencyType { SC = 0, HC = 1 };

class CurrencyController : public SingletonAsComponent<CurrencyController>, public IView {
public:
    // --- Authored ---
    Engine::Ref<CurrencyUI> currencyUI;
    Engine::Ref<UIAnimationPlayer> animPlayer;  // the appear animation: forward shows, backwards hides
    Engine::Ref<GlobeTooltip> toolTipSc;        // the soft-currency bar's tooltip: the board's cap

    // --- Remembered switches (kept across board loads) ---
    bool showSC = true, showHC = true, showSettings = true, showHCShortcut = true, showTricksterUI = true, showUI = true;
    bool activateEpicCoinsVFX = false;
    bool activateEpicDiamondsVFX = false;
    bool ignoreRefresh = false;
    int maxScValue = 0;

    Engine::Event<> OnRefreshDone;

    // The neighbours of other screens and services (see HudSeams.h).
    static void SetNeighbours(const HudNeighbours& neighbours) { Neighbours() = neighbours; }

    // --- Refresh and values ---
    void Refresh(bool ommitSC = false, bool ommitHC = false);
    void IgnoreNextRefresh() { ignoreRefresh = true; }
    void SetSC(int amount, bool progressive);
    void SetHC(int amount, bool progressive);
    void SetRaidSC(int amount, bool progressive);
    void SetMaxSc(int cap) { maxScValue = cap; }
    // The first "sc" reward of the running raid, rounded half to even (0 when none).
    void RefreshRaid();

    // --- Epic presentations ---
    void NextRefreshActivateVFXEpicCoins() { activateEpicCoinsVFX = true; }
    void NextRefreshActivateVFXEpicDiamonds() { activateEpicDiamondsVFX = true; }
    void AppearEpicSC();
    void AppearEpicHC();
    void RetireEpicSC();
    void RetireEpicHC(bool withTravelDiamonds);
    void TravelCoinsWorldToUI(glm::vec3 screenOrigin);
    void TravelDiamondsWorldToUI(glm::vec3 screenOrigin);

    // --- Falling coins (the effect is the same for both currencies) ---
    void DropCurrencyParticleFromPanel(glm::vec3 worldTarget, CurrencyType currencyType);
    void DropCurrencyParticleOverBuilding(glm::vec3 worldTarget, CurrencyType currencyType);

    // --- Visibility ---
    bool IsBusyOpeningOrClosing() const override;
    void ShowUI() override;
    void HideUI() override;
    void ShowUI(bool show);
    bool ToggleShowUI() const { return showUI; }
    void ToggleShowUI(bool show) { ShowUI(show); }
    bool ToggleShowSC() const { return showSC; }
    void ToggleShowSC(bool show);
    bool ToggleShowHC() const { return showHC; }
    void ToggleShowHC(bool show);
    bool ToggleShowSettings() const { return showSettings; }
    void ToggleShowSettings(bool show);
    bool ToggleShowHCShortcut() const { return showHCShortcut; }
    void ToggleShowHCShortcut(bool show);
    bool ToggleShowTricksterUI() const { return showTricksterUI; }
    void ToggleShowTricksterUI(bool show);
    void ShowTrickster() { ToggleShowTricksterUI(true); }
    void HideTrickster() { ToggleShowTricksterUI(false); }

    // --- Interaction switches ---
    void SetInteraction_BtnAddSc(bool allow);
    void SetInteraction_BtnAddHc(bool allow) { ToggleShowHCShortcut(allow); }
    void SetInteraction_AllBtns(bool allow);
    // Restores the soft-currency shortcut's saved interactable state.
    void ResetInteractionState();

    // --- Board load ---
    void CustomAwake() {}
    // Clears the skip, reads the board's soft-currency cap, applies the remembered toggles, and
    // follows the current game-state store.
    void CustomStart();
    void Clean() {}

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Follow(DV::ServerMediation::GameStateContainer* container);
    void Unfollow();
    void ShowDice();

    DV::ServerMediation::GameStateContainer* m_Followed = nullptr;
    Engine::EventToken m_WalletToken = 0, m_StateToken = 0, m_LoadToken = 0;
};
DV_RECORD(CurrencyController, currencyUI, animPlayer, toolTipSc)

}  // namespace DV::ViewController
