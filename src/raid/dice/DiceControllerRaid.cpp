/*
 * Connects the raid dice panel to the raid board: a click asks for the next move, and the board's
 * events decide when the button is shown and usable. CustomStart makes all subscriptions and
 * registers this object as the board's dice; Clean takes both back. The throw itself runs on the
 * dice world of the main board's dice controller.
 */
#include "src/raid/dice/DiceControllerRaid.h"

#include "src/battle/system/TriggerBattle.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/dicepanel/DiceWorld.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/board/BoardControllerRaid.h"
#include "src/raid/service/RaidMediationService.h"

namespace DV::ViewController {

namespace {

// Read from the player state on each call, since the mode can change between a move's begin and
// its end.
bool InRaidMode() {
    const Model::GameState* state =
        ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
    return state && state->InRaidMode;
}

DiceWorld* World() { return DiceController::IsAlive() ? DiceController::Instance()->diceWorld.Get() : nullptr; }

}  // namespace

void DiceControllerRaid::CustomStart() {
    inRaid = InRaidMode();
    if (!diceUI) diceUI = Engine::Object::FindObjectOfType<DiceUIRaid>(true);
    // Old listeners go first, so a repeated CustomStart does not leave two handlers on one event.
    // The panel is hidden too, which is all that happens outside a raid.
    Unsubscribe();
    ShowHideDiceUI(false);
    if (!inRaid) return;
    // The player's own dice panel gives way to the raid dice.
    if (DiceController::IsAlive()) DiceController::Instance()->HideUI();
    BoardControllerRaid* board = BoardControllerRaid::Instance();
    board->SetDice(this);
    m_Subscriptions.emplace_back(&board->OnMoveBegin, board->OnMoveBegin.Add(this, [this] {
        if (diceUI) diceUI->SetInteractable(false);
    }));
    m_Subscriptions.emplace_back(&board->OnMoveEnd, board->OnMoveEnd.Add(this, [this] {
        // The raid may have ended during the move or the board may be on its way out; the button
        // then stays off, and without raid mode the panel goes as well.
        if (diceUI) diceUI->SetInteractable(InRaidMode() && !BoardControllerRaid::Instance()->Exiting());
        if (!InRaidMode()) ShowHideDiceUI(false);
    }));
    m_Subscriptions.emplace_back(&board->OnRaidBoardLoaded, board->OnRaidBoardLoaded.Add(this, [this] { OnBoardLoaded(); }));
    auto& won = ServerMediation::RaidMediationService::Instance()->OnRaidBattleWon;
    m_Subscriptions.emplace_back(&won, won.Add(this, [this] {
        // After a gate battle only: the raid dice come out.
        if (TriggerBattle::IsAlive() && TriggerBattle::Instance()->CachedCombatContext == Model::CombatContext::raidGateCombat) ShowHideDiceUI(true);
    }));
    // The zero token marks the button as not subscribed, which keeps the click handler single.
    if (diceUI && diceUI->btnDiceRoll && !m_Button) m_Button = diceUI->btnDiceRoll->onClick.Add(this, [this] { HandleOnDiceButton(); });
}

// A raid resumed after its gate fell shows the dice at once. With no raid state, a standing gate
// or a finished lap they stay hidden.
void DiceControllerRaid::OnBoardLoaded() {
    const Model::RaidState* state = BoardControllerRaid::raidState();
    ShowHideDiceUI(state && state->gateDefeated && !state->lapEnded);
}

// Calls Remove through the stored event pointers, so the board and the raid service must still
// exist here.
void DiceControllerRaid::Unsubscribe() {
    for (auto& [event, token] : m_Subscriptions) event->Remove(token);
    m_Subscriptions.clear();
    if (diceUI && diceUI->btnDiceRoll && m_Button) diceUI->btnDiceRoll->onClick.Remove(m_Button);
    m_Button = 0;
}

void DiceControllerRaid::Clean() {
    Unsubscribe();
    if (BoardControllerRaid::IsAlive()) BoardControllerRaid::Instance()->SetDice(nullptr);
    ShowHideDiceUI(false);
    // inRaid is tested before it is cleared below: only a raid hides the shared 3D dice, and the
    // main board's are left alone.
    if (DiceWorld* world = World(); world && inRaid) world->HideShowDices(false);
    inRaid = false;
}

void DiceControllerRaid::OnDestroy() {
    // Listeners bound to this component drop themselves; the other objects may be gone already.
    m_Subscriptions.clear();
    m_Button = 0;
    SingletonAsComponent::OnDestroy();
}

// Showing also makes the button clickable, whatever SetInteractable set before.
void DiceControllerRaid::ShowHideDiceUI(bool show) {
    if (!diceUI) return;
    if (show) {
        diceUI->ShowUI();
        diceUI->SetInteractable(true);
    } else {
        diceUI->HideUI();
    }
}

void DiceControllerRaid::HandleOnDiceButton() {
    if (!InRaidMode() || !BoardControllerRaid::IsAlive()) return;
    // Off before the request, so a second click cannot ask for another move; OnMoveEnd turns it on
    // again.
    if (diceUI) diceUI->SetInteractable(false);
    BoardControllerRaid::Instance()->RequestNextMove();
}

// The dice are made visible before the throw. Without a dice world nothing is thrown and Done() is
// true at once.
void DiceControllerRaid::RollDices(const std::vector<int32_t>& values) {
    if (DiceWorld* world = World()) {
        world->HideShowDices(true);
        world->RollDices(values);
    }
}

// A missing dice world counts as done, so a caller waiting for the throw is not held up.
bool DiceControllerRaid::Done() const {
    const DiceWorld* world = World();
    return !world || world->Done();
}

}  // namespace DV::ViewController
