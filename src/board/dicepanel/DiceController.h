#pragma once
// The main board's dice: how many dice the player has and the most the free refill reaches, the
// free-dice countdown (a TimePromise on the local clock) with the local refill when it expires, the
// dice button that starts a turn, the out-of-dice report, and the 3D throw to the server's values.
// The tutorial shows, hides and locks the panel and stops the countdown through the switches below.
//
// Hiding the timer is immediate: a running countdown disappears at once and showing it again
// restarts it from the time left. The countdown's promise is cancelled in Clean and on destruction,
// so nothing runs into a destroyed panel or adds dice on the raid board.
// A scene singleton; main thread only.

#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/board/dicepanel/DiceUI.h"
#include "src/board/dicepanel/DiceWorld.h"
#include "src/board/turn/TurnSeams.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/foundation/TimePromise.h"
#include "src/core/services/GameStateSeams.h"
#include "src/ui/hud/IView.h"

namespace DV::ViewController {

// The running countdown's promise; a copy of the panel starts without one.
struct CountdownPromise {
    std::unique_ptr<TimePromise> promise;
    CountdownPromise() = default;
    CountdownPromise(const CountdownPromise&) {}
    CountdownPromise& operator=(const CountdownPromise&) { return *this; }
    TimePromise* operator->() const { return promise.get(); }
    TimePromise* get() const { return promise.get(); }
    explicit operator bool() const { return static_cast<bool>(promise); }
    void reset() { promise.reset(); }
    CountdownPromise& operator=(std::unique_ptr<TimePromise> p) {
        promise = std::move(p);
        return *this;
    }
};

class DiceController : public SingletonAsComponent<DiceController>,
                       public IView,
                       public IDicePanel,
                       public ServerMediation::IDicePanelRefresh {
public:
    // --- Authored ---
    Engine::Ref<DiceUI> diceUI;
    Engine::Ref<DiceWorld> diceWorld;
    bool activeUIExtraDice = false;

    Engine::Event<> OnDiceZero;

    // --- State ---
    int diceAmount = 0;
    int diceMax = 0;
    bool skipNextUpdate = false;
    double timeoutNextDice = 0.0;
    double timeoutFromGamestate = 0.0;
    double lastTimeoutFromGamestate = 0.0;
    CountdownPromise promiseTimeout;
    bool done = true;
    bool showTimer = true;
    bool onPlayerMove = false;
    // The button waits for the player's state the tutorial's end has the server create.
    bool heldForHandOver = false;

    void CustomAwake();
    void CustomStart();
    void Clean();

    void Handle_OnGameStateChanged() override;
    void SetTimeForDiceRespawn(double seconds);
    void RollDices(const std::vector<int32_t>& results) override;
    bool DiceDone() const override { return done; }
    void Handle_OnDiceButton();
    void Handle_OnMoveBegin() { onPlayerMove = true; }
    void Handle_OnMoveEnd();
    void Handle_OnDiceUIZero() { OnDiceZero.Invoke(); }
    void SetInteraction_BtnDice(bool allow) override;
    void ShowTimer();
    void HideTimer();
    void PresentUI();
    void EndPresentation();
    void ResetInteractionState();
    void ShowExtraDiceUI() {}
    bool IsTimeNearToZero() const { return false; }
    // The game-state store's pub landing.
    void SkipNextUpdate() override { skipNextUpdate = true; }

    bool IsBusyOpeningOrClosing() const override;
    void ShowUI() override;
    void HideUI() override;

    int StateDiceAmount() const;
    int ConfigDiceMax() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static bool TutorialHandingOver();
    void HoldForHandOver();
    void ReleaseHandOverHold();
    Engine::Routine DiceTimeout(double timeout);
    Engine::Routine WaitRoll();
    void Refill();
    void CancelPromise();
    int FreeDicesOverTime() const;
    int RefillPeriodSeconds() const;

    Engine::RoutineHandle handleWaitForNextDices;
    Engine::RoutineHandle handleWaitRoll;
    void ListenToContexts();
    void StopListeningToContexts();

    std::vector<std::pair<Engine::Event<>*, Engine::EventToken>> m_Subscriptions;
    bool m_Subscribed = false;
    Engine::EventToken m_ContextToken = 0;  // the 3D dice leave the screen with a battle
};
DV_RECORD(DiceController, diceUI, diceWorld, activeUIExtraDice)

}  // namespace DV::ViewController
