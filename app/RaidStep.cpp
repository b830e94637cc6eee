/*
 * Tells the automatic player which button of a raid can be pressed at this moment, with null
 * meaning not now. The functions only read the controllers and press nothing, so the answer holds
 * for the moment of the call and is to be asked for again rather than kept. Each button lookup
 * first makes sure that its controller is alive, then checks the state of its screen, and last
 * passes the button through Usable.
 */
#include "app/RaidStep.h"

#include "app/HighlightPress.h"
#include "app/SpeechBoxTaps.h"

#include "platform/ui/Selectable.h"
#include "src/battle/system/TriggerBattle.h"
#include "src/board/tricksters/TricksterViewController.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/board/BoardControllerRaid.h"
#include "src/raid/dice/DiceControllerRaid.h"
#include "src/raid/lobby/RaidPassController.h"
#include "src/raid/lobby/RaidSocialController.h"
#include "src/raid/result/RaidResultView_Controller.h"
#include "src/raid/suffered/RaidedNotifications.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"

namespace RaidStep {

namespace {

// Turns a missing, hidden or non-interactable button into null, so that callers need a single
// test.
Engine::Button* Usable(Engine::Button* button) {
    return button && button->GetGameObject()->ActiveInHierarchy() && button->GetInteractable() ? button : nullptr;
}

DV::ViewController::RaidResultPopUp* OpenResult() {
    using DV::ViewController::RaidResultView_Controller;
    if (!RaidResultView_Controller::IsAlive()) return nullptr;
    DV::ViewController::RaidResultPopUp* popup = RaidResultView_Controller::Instance()->raidResultPopup.Get();
    // A popup that is shown but still waiting counts as not open, which holds back both of its
    // buttons.
    return popup && popup->shown && !popup->waiting ? popup : nullptr;
}

// A transition runs, or a curtain handed over to the raid (no battle took it) has not gone out yet.
bool CurtainOnScreen() {
    if (!TransitionController::IsAlive()) return false;
    const TransitionController* transitions = TransitionController::Instance();
    // A null curtain counts as gone, so the current and the last transition may each be empty.
    const auto showing = [](const TransitionCurtain* curtain) { return curtain && !curtain->CompletelyGone(); };
    return transitions->CurtainInProgress() || showing(transitions->CurrentTransition()) || showing(transitions->LastTransition());
}

}  // namespace

bool InRaid() {
    using DV::ServerMediation::GameStateService;
    const DV::Model::GameState* state = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    // While the board is exiting, the raid still counts as running even if the game state has
    // already left raid mode.
    const bool leaving = DV::ViewController::BoardControllerRaid::IsAlive() && DV::ViewController::BoardControllerRaid::Instance()->Exiting();
    return (state && state->InRaidMode) || leaving;
}

bool GoingToRaid() {
    using DV::ViewController::RaidPassController;
    return RaidPassController::IsAlive() && RaidPassController::Instance()->Underway();
}

Engine::Button* DiceButton() {
    using namespace DV::ViewController;
    if (!InRaid() || !BoardControllerRaid::IsAlive() || !DiceControllerRaid::IsAlive()) return nullptr;
    const BoardControllerRaid* board = BoardControllerRaid::Instance();
    if (!board->Active() || board->Busy()) return nullptr;
    // A battle, a curtain or the button protector each hold the dice back. If the battle or
    // protector controller is not alive it blocks nothing, whereas a missing board or dice
    // controller has already given null above.
    if (TriggerBattle::IsAlive() && TriggerBattle::Instance()->InCombat()) return nullptr;
    if (CurtainOnScreen()) return nullptr;
    if (ButtonProtectorController::IsAlive() && ButtonProtectorController::Instance()->isProtecting()) return nullptr;
    const DiceUIRaid* ui = DiceControllerRaid::Instance()->diceUI.Get();
    return ui && ui->Shown() ? Usable(ui->btnDiceRoll.Get()) : nullptr;
}

Engine::Button* LobbyTargetButton() {
    using namespace DV::ViewController;
    // The lobby's tip is tapped away first.
    if (!RaidSocialController::IsAlive() || SpeechBoxTaps::AnyShown()) return nullptr;
    const RaidSocialController* social = RaidSocialController::Instance();
    const RaidSocialUI* ui = social->raidSocialUI.Get();
    // A target is offered only from the Random list, once its entries are filled, the lobby can be
    // opened and no opening is under way.
    if (!ui || !ui->shown || !ui->canOpenLobby || social->Opening() || ui->typeTargetList != TypeTargetList::Random || !ui->EntriesFilled())
        return nullptr;
    const auto entries = ui->Entries();
    // Only the first entry is considered: if its button is not usable the result is null, and the
    // other entries are not tried.
    return entries.empty() ? nullptr : Usable(entries.front()->btnTarget.Get());
}

Engine::Button* RaidedConfirmButton() {
    using DV::ViewController::RaidedNotifications;
    // A tutorial step that points at the button leaves the press to its pointer.
    if (!RaidedNotifications::IsAlive() || SpeechBoxTaps::AnyShown() || TutorialStepPointsAt(UIElement::RaidedConfirm_Btn)) return nullptr;
    const DV::ViewController::PopupHasBeenRaided* popup = RaidedNotifications::Instance()->uiRaided.Get();
    return popup && popup->shown ? Usable(popup->btnConfirm.Get()) : nullptr;
}

// This and RetreatButton look at the same result popup and differ only in the button they ask for;
// Usable tells whether that one is on offer.
Engine::Button* EndRaidButton() {
    DV::ViewController::RaidResultPopUp* popup = OpenResult();
    return popup ? Usable(popup->btnConfirm.Get()) : nullptr;
}

Engine::Button* RetreatButton() {
    DV::ViewController::RaidResultPopUp* popup = OpenResult();
    return popup ? Usable(popup->btnConfirmRetrat.Get()) : nullptr;
}

Engine::Button* TricksterButton() {
    // Outside a raid this gives null even with a trickster popup open, so such a popup on the
    // ordinary board is not answered from here.
    if (!InRaid() || !TricksterViewController::IsAlive()) return nullptr;
    PopupTrickster* popup = TricksterViewController::Instance()->tricksterPopup.Get();
    return popup && !popup->IsClosed() ? Usable(popup->btnContinue.Get()) : nullptr;
}

}  // namespace RaidStep
