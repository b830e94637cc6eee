/*
 * Mirrors the player's dice count and refill time into the panel, runs the countdown that adds
 * free dice, and passes throws to the 3D dice. CustomAwake subscribes the handlers and registers
 * the panel with the board and the game state service; Clean undoes both, so a later CustomAwake
 * can subscribe again. A button press becomes a move request to the board, RollDices receives the
 * results, and the end of the move unlocks the button. Countdowns start through DiceTimeout, which
 * keeps one promise at a time. While the tutorial hands over to the server, heldForHandOver marks
 * the button as locked.
 */
#include "src/board/dicepanel/DiceController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/turn/BoardController.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateContainer.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/contexts/TransitionController.h"

namespace DV::ViewController {

using ServerMediation::ConfigMediationService;
using ServerMediation::GameStateService;

namespace {

// Null once the service is gone; the readers turn that into 0 dice, a wait of -1 or "not in the
// tutorial".
const Model::GameState* State() { return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr; }
Model::Ref<Model::GameConfig> Config() {
    return ConfigMediationService::IsAlive() ? ConfigMediationService::Instance()->GameConfig() : nullptr;
}
bool InTutorialNow() {
    const Model::GameState* state = State();
    return state && state->InFTUE;
}

}  // namespace

void DiceController::Awake() {
    SingletonAsComponent::Awake();
    if (diceUI) diceUI->controller = this;
}

void DiceController::OnDestroy() {
    StopListeningToContexts();
    CancelPromise();
    handleWaitForNextDices.Stop();
    handleWaitRoll.Stop();
    // Only this panel's own registration is cleared, so another panel that has registered since
    // stays in place. The services are asked whether they are alive first, because teardown may
    // already have taken them.
    if (GameStateService::IsAlive() && GameStateService::Instance()->Neighbours().DicePanel == this)
        GameStateService::Instance()->SetDicePanel(nullptr);
    if (BoardController::IsAlive() && BoardController::Instance()->GetNeighbours().Dice == this) BoardController::Instance()->SetDicePanel(nullptr);
    SingletonAsComponent::OnDestroy();
}

int DiceController::StateDiceAmount() const {
    const Model::GameState* state = State();
    return state ? state->DiceAmount : 0;
}

// Without a config the maximum is 0, so a count of zero or more passes as full and DiceTimeout
// starts no countdown.
int DiceController::ConfigDiceMax() const {
    auto config = Config();
    return config ? config->MaxRefillableDiceStack : 0;
}

int DiceController::FreeDicesOverTime() const {
    auto config = Config();
    return config ? config->FreeDicesOverTime : 0;
}

int DiceController::RefillPeriodSeconds() const {
    auto config = Config();
    return config ? config->TimeForFreeDiceSecs() : 0;
}

void DiceController::CustomAwake() {
    showTimer = true;
    const bool raid = BoardStateSource::InRaidMode();
    if (diceWorld) diceWorld->HideShowDices(!raid);
    ListenToContexts();
    // A raid gets no count, countdown or button handling. The context listener is added before
    // this exit, so a battle still hides the dice there.
    if (raid) return;
    if (diceUI) diceUI->controller = this;
    // A repeated CustomAwake must not add the handlers twice, or one move would be handled twice.
    // Clean resets the flag.
    if (!m_Subscribed) {
        m_Subscribed = true;
        if (GameStateService::IsAlive() && GameStateService::Instance()->Container()) {
            auto& changed = GameStateService::Instance()->Container()->OnGameStateChanged;
            // The event's address is kept with its token because Clean needs both to remove the
            // handler; the event must therefore outlive the subscription.
            m_Subscriptions.emplace_back(&changed, changed.Add(this, [this] { Handle_OnGameStateChanged(); }));
            // A whole state applied (the one the tutorial's end has created) ends the hand-over's hold.
            auto& loaded = GameStateService::Instance()->Container()->OnGameStateLoaded;
            m_Subscriptions.emplace_back(&loaded, loaded.Add(this, [this] { ReleaseHandOverHold(); }));
        }
        if (ServerCom::ServerComService::IsAlive()) {
            auto& handOver = ServerCom::ServerComService::Instance()->OnTutorialHandOverStarted;
            m_Subscriptions.emplace_back(&handOver, handOver.Add(this, [this] { HoldForHandOver(); }));
        }
        BoardController* board = BoardController::Instance();
        m_Subscriptions.emplace_back(&board->OnMoveBegin, board->OnMoveBegin.Add(this, [this] { Handle_OnMoveBegin(); }));
        m_Subscriptions.emplace_back(&board->OnMoveEnd, board->OnMoveEnd.Add(this, [this] { Handle_OnMoveEnd(); }));
        board->SetDicePanel(this);
        if (GameStateService::IsAlive()) GameStateService::Instance()->SetDicePanel(this);
        if (diceUI) m_Subscriptions.emplace_back(&diceUI->OnDiceZero, diceUI->OnDiceZero.Add(this, [this] { Handle_OnDiceUIZero(); }));
    }
    // The events report later changes only, so the present state is read once here. It comes
    // before the countdown starts because DiceTimeout compares diceAmount with diceMax.
    Handle_OnGameStateChanged();
    const Model::GameState* state = State();
    SetTimeForDiceRespawn(state ? state->TimeToNextDiceInSec : -1.0);
}

void DiceController::CustomStart() {
    if (diceWorld) diceWorld->CustomStart();
}

// The last throw's dice rest on the board; a battle's arena (on the player's or a raided board) takes
// the screen without them. The next throw shows them again.
void DiceController::ListenToContexts() {
    // A token of 0 means not listening, so a second call adds nothing.
    if (m_ContextToken || !TransitionController::IsAlive()) return;
    m_ContextToken = TransitionController::Instance()->OnChangeGameContext.Add(this, [this](GameContext context) {
        if (IsBattleContext(context) && diceWorld) diceWorld->HideShowDices(false);
    });
}

void DiceController::StopListeningToContexts() {
    if (m_ContextToken && TransitionController::IsAlive()) TransitionController::Instance()->OnChangeGameContext.Remove(m_ContextToken);
    m_ContextToken = 0;
}

void DiceController::Clean() {
    StopListeningToContexts();
    for (auto& [event, token] : m_Subscriptions) event->Remove(token);
    m_Subscriptions.clear();
    m_Subscribed = false;
    if (BoardController::IsAlive() && BoardController::Instance()->GetNeighbours().Dice == this) BoardController::Instance()->SetDicePanel(nullptr);
    if (GameStateService::IsAlive() && GameStateService::Instance()->Neighbours().DicePanel == this)
        GameStateService::Instance()->SetDicePanel(nullptr);
    if (diceWorld) diceWorld->CustomClean();
    handleWaitForNextDices.Stop();
    handleWaitRoll.Stop();
    CancelPromise();
    // Stopping WaitRoll halfway would leave this false, and whoever polls DiceDone would wait for
    // a throw that no longer reports its end.
    done = true;
    if (diceUI) diceUI->ResetInteractionState();
}

void DiceController::CancelPromise() {
    if (!promiseTimeout) return;
    promiseTimeout->CancelPromise();
    promiseTimeout.reset();
}

void DiceController::Handle_OnGameStateChanged() {
    // A skipped update does not read the state. It shows one die fewer than the last known count,
    // 7 for a diceAmount of 8, and leaves diceAmount and the countdown as they were. The flag
    // covers a single update.
    if (skipNextUpdate) {
        skipNextUpdate = false;
        if (diceUI) {
            diceUI->SetMaxProgressDices(diceMax);
            diceUI->SetProgressDiceAmount(diceAmount - 1);
            diceUI->RefreshTextsCurrentMax(diceAmount - 1, diceMax);
        }
        return;
    }
    diceAmount = StateDiceAmount();
    diceMax = ConfigDiceMax();
    if (diceUI) {
        diceUI->SetMaxProgressDices(diceMax);
        diceUI->SetProgressDiceAmount(diceAmount);
        diceUI->RefreshTextsCurrentMax();
    }
    lastTimeoutFromGamestate = timeoutFromGamestate;
    const Model::GameState* state = State();
    timeoutFromGamestate = state ? state->TimeToNextDiceInSec : -1.0;
    // Only a changed time in the state replaces the time left. If the state said 600 and the
    // countdown has reached 420, an update that still says 600 resumes at 420, while one that says
    // 580 restarts at 580.
    if (timeoutFromGamestate != lastTimeoutFromGamestate) timeoutNextDice = timeoutFromGamestate;
    handleWaitForNextDices.Run(this, DiceTimeout(timeoutNextDice), Engine::RoutineMode::Replace);
    ReleaseHandOverHold();
}

void DiceController::ReleaseHandOverHold() {
    // Both the change and the load event lead here, and either can come too early. The button
    // stays locked until the hand-over has finished and the state is no longer the tutorial's.
    if (!heldForHandOver || TutorialHandingOver() || InTutorialNow()) return;
    // The created state is applied: the dice play on the server's turn.
    heldForHandOver = false;
    if (diceUI && diceUI->btnDiceRoll) diceUI->btnDiceRoll->SetInteractable(true);
}

void DiceController::SetTimeForDiceRespawn(double seconds) {
    timeoutNextDice = seconds;
    if (diceUI) {
        // Fixes how much of the period has already passed; the countdown then reports only the
        // time left, and DiceUI places the bar from the two.
        diceUI->SetTimeInit(DiceUI::WholeSeconds(seconds), RefillPeriodSeconds());
        diceUI->SetRollsRewards(FreeDicesOverTime());
    }
    handleWaitForNextDices.Run(this, DiceTimeout(timeoutNextDice), Engine::RoutineMode::Replace);
}

// Checks the count, the maximum and showTimer once, at the start. Later changes take effect
// because Handle_OnGameStateChanged and ShowTimer run the routine again.
Engine::Routine DiceController::DiceTimeout(double timeout) {
    if (!(timeout >= 0.0) || diceAmount >= diceMax || !showTimer) {  // a negative wait or no number: none
        if (diceUI) diceUI->SetTimeToNextDice(-1.0);
        co_return;
    }
    // A date past any sensible wait is held to a year, inside the clock's range.
    timeout = std::min(timeout, 365.0 * 24 * 3600);
    if (promiseTimeout) {
        Engine::Debug::Log(">>>>>>>>>> Cancel Promise");
        CancelPromise();
    }
    // The promise counts whole milliseconds, so 12.5 seconds become 12500. Refill runs from the
    // promise, while the loop below only updates the display.
    promiseTimeout = std::make_unique<TimePromise>(static_cast<int64_t>(std::llround(timeout * 1000.0)), [this] { Refill(); });
    TimePromise* promise = promiseTimeout.get();
    // The pointer is compared before it is used: cancelling or replacing the promise destroys the
    // object, and this loop must then end without touching it.
    while (promiseTimeout.get() == promise && !promise->accomplished()) {
        // Stored on each frame so that a restart after a state change or a hidden timer goes on
        // from here.
        timeoutNextDice = static_cast<double>(promise->RemainingMilliseconds()) / 1000.0;
        if (diceUI) diceUI->SetTimeToNextDice(timeoutNextDice);
        co_await Engine::Wait::Frame();
    }
}

void DiceController::Refill() {
    // DiceTimeout's early exit leaves a promise that is already running in place, so its expiry
    // can arrive with the stack full. Without this check it would add dice beyond the maximum.
    if (diceAmount >= diceMax || !showTimer) return;
    GameStateService::Instance()->AddDices(FreeDicesOverTime(), true);
    const int period = RefillPeriodSeconds();
    if (diceUI) {
        // Time left equal to the full period means nothing has passed, so the bar starts from 0.
        diceUI->SetTimeInit(period, period);
        diceUI->SetRollsRewards(FreeDicesOverTime());
    }
    handleWaitForNextDices.Run(this, DiceTimeout(period), Engine::RoutineMode::Replace);
}

void DiceController::RollDices(const std::vector<int32_t>& results) {
    // The throw starts before the wait; otherwise WaitRoll could see the previous throw as done
    // and finish at once.
    if (diceWorld) diceWorld->RollDices(results);
    if (activeUIExtraDice && diceUI) diceUI->ShowExtradice(false, 0);
    handleWaitRoll.Run(this, WaitRoll(), Engine::RoutineMode::Replace);
}

Engine::Routine DiceController::WaitRoll() {
    done = false;
    // A panel without 3D dice counts as done, so the turn does not stall on a throw nobody shows.
    co_await Engine::Wait::Until([this] { return !diceWorld || diceWorld->Done(); });
    done = true;
}

void DiceController::Handle_OnDiceButton() {
    if (TutorialHandingOver()) {
        // The tutorial's turn is not the server's: the press waits for the created state.
        Engine::Debug::LogWarning("DiceController: the tutorial hands over to the server; the dice wait for the created state");
        // DiceUI has already locked the button for this press, and no move follows that would
        // unlock it. Recording the hold lets ReleaseHandOverHold do so.
        HoldForHandOver();
        return;
    }
    BoardController::Instance()->RequestNextMove();
}

void DiceController::Handle_OnMoveEnd() {
    onPlayerMove = false;
    // A move that ends during the hand-over turns the lock into a hold instead of lifting it,
    // since the next turn needs the created state.
    if (TutorialHandingOver()) {
        HoldForHandOver();
        return;
    }
    if (!InTutorialNow() && diceUI && diceUI->btnDiceRoll) diceUI->btnDiceRoll->SetInteractable(true);
}

bool DiceController::TutorialHandingOver() {
    return ServerCom::ServerComService::IsAlive() && ServerCom::ServerComService::Instance()->TutorialHandOverUnderWay();
}

void DiceController::HoldForHandOver() {
    heldForHandOver = true;
    if (diceUI && diceUI->btnDiceRoll) diceUI->btnDiceRoll->SetInteractable(false);
}

void DiceController::SetInteraction_BtnDice(bool allow) {
    if (diceUI) diceUI->SetInteraction_BtnDice(allow);
}

void DiceController::ShowTimer() {
    showTimer = true;
    // timeoutNextDice still holds the value from when the timer was hidden unless the state
    // brought a new one: hidden at 90 seconds, it resumes at 90.
    handleWaitForNextDices.Run(this, DiceTimeout(timeoutNextDice), Engine::RoutineMode::Replace);
}

void DiceController::HideTimer() {
    // The flag matters beyond this call: state changes keep running DiceTimeout, which exits at
    // once while it is false.
    showTimer = false;
    handleWaitForNextDices.Stop();
    CancelPromise();
    if (diceUI) diceUI->SetTimeToNextDice(-1.0);
}

void DiceController::PresentUI() {
    if (!diceUI) return;
    // The presentation stays on screen until EndPresentation is called.
    diceUI->PlayDicePresentation();
    QRV::Audio::P_SfxID sound = QRV::Audio::P_SfxID::INTRO_DICE_APPEAR;
    if (auto* screens = BoardController::Instance()->GetNeighbours().Screens) screens->PlaySfxDelayed(sound, 0.05f);
}

void DiceController::EndPresentation() {
    // DicePresentation clears this flag when it begins, so a call made before that has no effect.
    if (diceUI) diceUI->readyToFadeOut = true;
}

void DiceController::ResetInteractionState() {
    if (diceUI) diceUI->ResetInteractionState();
}

bool DiceController::IsBusyOpeningOrClosing() const { return diceUI && diceUI->animPlayer && diceUI->animPlayer->isPlaying; }

void DiceController::ShowUI() {
    // CustomAwake leaves the panel unsubscribed on a raid, so it is not shown there either.
    if (BoardStateSource::InRaidMode()) return;
    if (!diceUI) return;
    diceUI->ShowUI();
    // In the tutorial the button is usable only when a step offers it.
    if (!InTutorialNow() && diceUI->btnDiceRoll) diceUI->btnDiceRoll->SetInteractable(true);
}

void DiceController::HideUI() {
    if (diceUI) diceUI->HideUI();
}

}  // namespace DV::ViewController
