#pragma once
// The bank's trickster charges on the board: the row of charge icons in the currency bar, and the
// trickster presentation (the decoy bank comes into view for 2 s, withdraws for 1 s, then the
// trickster pop-up explains what happened).
//
// The row is set up once, never while the tutorial runs: icons up to the configuration's maximum,
// the bank's charges shown without effects, and one frame later its layout rebuilt. From then on it
// follows every bank-state change of the game state (outside the tutorial). The currency bar asks
// for the set-up when it shows itself above the trickster card's unlock level. The presentation is
// not cancelled by board reloads. Main thread only.

#include <functional>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/board/tricksters/FakeBank_Presentation.h"
#include "src/board/tricksters/PopupTrickster.h"
#include "src/cards/trickster/TricksterCurrencyUI.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/hud/HudSeams.h"

namespace DV::ServerMediation {
class GameStateContainer;
}

class TricksterViewController : public SingletonAsComponent<TricksterViewController>, public DV::ViewController::ITricksterRow {
public:
    static constexpr double DecoyShownSeconds = 2.0;
    static constexpr double DecoyWithdrawSeconds = 1.0;

    // --- Authored ---
    Engine::Ref<PopupTrickster> tricksterPopup;
    Engine::Ref<FakeBank_Presentation> fakeBankAnim;
    // The row: the currency bar's, once set up; before that the authored one, which the set-up
    // moves into the currency bar's trickster slot when that slot has no row of its own.
    Engine::Ref<TricksterCurrencyUI> trickstersUI;

    bool IsInit = false;

    void InitTricksterCurrencyUI() override;
    void Handle_OnBankStateChanged();
    // waste: the waste effect on every icon, then the callback; otherwise the bank's charges, with
    // the callback only when the count changed.
    void RefreshTricksterUI(bool waste, std::function<void()> callback);
    // The decoy, 2 s, its withdrawal, 1 s, then the pop-up, which calls back when the player closes it.
    void ShowTricksterPopup(std::function<void()> completionCallback);
    // Authoring-tool actions.
    void ShowTricksterPopup();
    void HideTricksterPopup();

    bool PresentationRunning() const { return m_Presentation.IsRunning(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Follow();
    Engine::Routine SetUpRow();
    Engine::Routine Presentation(std::function<void()> completionCallback);
    TricksterCurrencyUI* CurrencyBarRow();

    DV::ServerMediation::GameStateContainer* m_Followed = nullptr;
    Engine::EventToken m_BankToken = 0;
    bool m_SettingUp = false;
    Engine::RoutineHandle m_SetUp, m_Presentation;
};
DV_RECORD(TricksterViewController, tricksterPopup, fakeBankAnim, trickstersUI)
