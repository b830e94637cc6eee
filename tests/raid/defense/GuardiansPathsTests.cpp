// The guardians screen's roads in the running client against the stand-in server: the bank's screen
// (as its pop-up's defense button opens it) and the gate's (the menu bar's defense button) over their
// staged arenas; capos dragged from the bar and moved on the grid with a finger; apply lit only for a
// real change; one set-defense request whose answer becomes the stored layouts; the confirmation for a
// capo that guards the other place; a failing request that leaves the layouts as they were.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "app/SpeechBoxTaps.h"
#include "platform/camera/Camera.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/UITest.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/battle/formation/BattleFormation.h"
#include "src/battle/results/BattleResultsUI.h"
#include "src/battle/system/TriggerBattle.h"
#include "src/board/buildings/Bank.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/defense/DefenseController.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/menu/MenuController.h"
#include "tests/e2e/ClientOnLoopback.h"
#include "tests/battle/support/TipTaps.h"
#include "tools/devserver/Faults.h"

namespace {

using ClientOnLoopback::kFrame;
using DV::ServerMediation::GameStateService;
using DV::ViewController::ButtonProtectorController;
using DV::ViewController::DefenseController;

// Compared as whole strings with the paths the server recorded, so they have to match the request
// path exactly.
constexpr const char* kSetBank = "/dunvarro/v1/player/set-defense/bank";
constexpr const char* kSetGate = "/dunvarro/v1/player/set-defense/gate";

// capo_01 guards the bank at (0, 0), capo_03 the gate at (0, 0); the bank (level 3) opens (0, 0) and (1, 0).
class GuardiansPaths : public ClientOnLoopback::Client {
protected:
    // A derived fixture sets gameStateFile again in its own constructor, which runs after this
    // one, so its choice wins. The name has to be set before Boot starts the game.
    GuardiansPaths() { gameStateFile = "gamestate_guardians.json"; }

    // Call this first in a test: it fills defense and arena, which the other helpers dereference.
    // Without automaticGuardians the automatic player gets zero moves, so the test's own presses
    // drive the screen. A failed ASSERT leaves just this function, hence the
    // ASSERT_NO_FATAL_FAILURE around the calls.
    void Boot(bool automaticGuardians = false) {
        AutomaticPlayer::Options options{.moves = automaticGuardians ? 1 : 0, .movePause = 0.0, .dialogPause = 0.5, .choicePause = 0.5};
        options.setGuardians = automaticGuardians;
        StartGame(options);
        // The controllers are fetched after this wait, once the gameplay scene has started and the
        // curtain no longer covers it.
        ASSERT_TRUE(Run([&] { return automatic->GameplayStarts() > 0 && !TransitionController::Instance()->CurtainInProgress(); },
                        "the gameplay scene, its curtain lifted"));
        player->StepFrames(4, kFrame);
        ASSERT_TRUE(DefenseController::IsAlive()) << "the client's set-up brings the guardians screen up";
        defense = DefenseController::Instance();
        arena = CapoArenaSystem::Instance();
        // Stores true for a close that brought an answer and false for one with a null answer,
        // which covers both a plain close and a failed request.
        defense->OnGuardiansClosed.Add([this](const DV::Model::SetDefenseResponse* answer) { closes.push_back(answer != nullptr); });
    }

    // Waits for the open screen over its staged arena, its opening settled.
    void WaitOpen() {
        // An open screen is not enough: the drags need the arena's slots and figures, and the
        // curtain must be out of the way.
        ASSERT_TRUE(Run([&] { return defense->IsOpen() && arena->EnvSceneLoaded && !TransitionController::Instance()->CurtainInProgress(); },
                        "the guardians screen over its arena"));
        player->StepFrames(40, kFrame);
        // The screen's first-time tip is tapped away, as a person would.
        ASSERT_NO_FATAL_FAILURE(BattleFixtures::TapTipsAway(*player, kFrame));
        player->StepFrames(4, kFrame);
        // Set here because ApplyLit and ExpectBackOnTheBoard go through ui. A test that reaches
        // the screen without WaitOpen has to set it itself.
        ui = defense->defenseManagerUI.Get();
        ASSERT_TRUE(ui);
    }

    // Calls the bank's controller directly, whereas the gate's helper presses the real menu
    // button; both then share WaitOpen. The isABank check tells which of the two layouts the
    // screen is editing.
    void OpenBank() {
        ASSERT_TRUE(DV::ViewController::BankController::Instance()->OpenBankDefense());
        ASSERT_NO_FATAL_FAILURE(WaitOpen());
        EXPECT_TRUE(defense->isABank);
    }

    void OpenGateFromTheMenu() {
        auto* menu = Engine::Object::FindObjectOfType<DV::ViewController::MenuController>(true);
        ASSERT_TRUE(menu);
        Engine::Button* button = nullptr;
        // Searches the links by category instead of by position, so the order of the menu bar does
        // not matter. If no link fits, button stays null and the assertion below reports it.
        for (const auto& link : menu->menuButtonLinks)
            if (link.menuCategory == DV::ViewController::MenuCategory::defense && link.menuButton) button = link.menuButton->button.Get();
        ASSERT_TRUE(button) << "the menu bar has its defense button";
        Press(button);
        ASSERT_NO_FATAL_FAILURE(WaitOpen());
        EXPECT_FALSE(defense->isABank);
    }

    // Projects the slot's world position through the main camera to get the point a finger must
    // reach, so the arena has to be staged and its camera in place. A missing slot is recorded as
    // a failure, and the caller goes on with (0, 0).
    glm::vec2 SlotPoint(Engine::Vector2Int cell) {
        Slot* slot = arena->m_SlotsController->GetSlotByPosition(cell);
        EXPECT_TRUE(slot) << cell.x << "," << cell.y;
        return slot ? glm::vec2(Engine::Camera::main()->WorldToScreenPoint(slot->position)) : glm::vec2(0.0f);
    }

    // A finger from the capo's bar portrait onto the cell's slot.
    void DragFromBar(const std::string& capo, Engine::Vector2Int cell) {
        auto* portrait = arena->m_Capo2DController->GetPortrait(capo);
        ASSERT_TRUE(portrait) << capo;
        // The swipe starts at the portrait's centre and takes 10 steps, so the screen sees a drag
        // and not a tap.
        Engine::UITest::Swipe(*player, Engine::UITest::ScreenCentre(portrait->GetGameObject()), SlotPoint(cell), 10, kFrame);
        // Success is read from the arena's own list of placed capos, because the swipe itself does
        // not tell whether the drop was accepted.
        ASSERT_TRUE(Run([&] { return At(capo) == cell; }, "the placed guardian"));
        player->StepFrames(3, kFrame);
    }

    // A finger from the capo's figure in the arena onto another cell's slot.
    void MoveFigure(const std::string& capo, Engine::Vector2Int cell) {
        Capo3d* figure = arena->GetCapo3d(CapoArenaSystem::kPlayerTeam, capo);
        ASSERT_TRUE(figure) << capo;
        // The figure's position is raised by 0.3 before it is projected, so the touch starts a
        // little above its origin.
        const glm::vec2 from(Engine::Camera::main()->WorldToScreenPoint(figure->GetTransform()->GetPosition() + glm::vec3(0.0f, 0.3f, 0.0f)));
        Engine::UITest::Swipe(*player, from, SlotPoint(cell), 10, kFrame);
        ASSERT_TRUE(Run([&] { return At(capo) == cell; }, "the moved guardian"));
        player->StepFrames(3, kFrame);
    }

    // Looks the capo up in the arena's current placement, not in the stored layout. A capo that is
    // not placed gives (-9, -9), a cell no test here asks for, so a wait for a real cell goes on
    // until the drop has landed.
    Engine::Vector2Int At(const std::string& capo) const {
        for (const auto& [id, cell] : arena->PlayerCaposInArena())
            if (id == capo) return cell;
        return {-9, -9};
    }

    // The button's interactable state stands for the screen's own verdict on whether the layout
    // differs from the one at opening.
    bool ApplyLit() const { return ui->btnContinue->GetInteractable(); }

    // Used after a press that should close the screen. It waits for the closing to finish before
    // it checks what must be left behind: the board as context, no arena scene and no input
    // protection. Needs ui to be set.
    void ExpectBackOnTheBoard() {
        ASSERT_TRUE(Run([&] { return !defense->isOpenArena && !TransitionController::Instance()->CurtainInProgress() && ui->IsClosed(); },
                        "the board again", 90.0));
        EXPECT_EQ(GameContext::board, TransitionController::Instance()->CurrentGameContext());
        EXPECT_FALSE(arena->EnvSceneLoaded) << "the arena is unloaded";
        EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting()) << "input is free";
        // The canvas is the parent of ui and gets a wait of its own, since it may go off some
        // frames after the screen counts as closed.
        ASSERT_TRUE(Run([&] { return !ui->GetTransform()->GetParent()->GetGameObject()->ActiveSelf(); }, "the screen's canvas off"));
    }

    // "capo@x,y" of a stored layout.
    static std::vector<std::string> Layout(const DV::Model::RefList<DV::Model::DefenseData>& guardians) {
        // A missing list and an empty one both give an empty result. An entry is expected to have
        // a Position, which is read without a check. A guardian capo_05 at x 1, y 0 becomes
        // "capo_05@1,0".
        std::vector<std::string> text;
        if (guardians)
            for (const auto& g : *guardians)
                text.push_back(std::string(DV::Model::TextOrEmpty(g->CapoId)) + "@" + std::to_string(g->Position->x) + "," +
                               std::to_string(g->Position->y));
        return text;
    }
    // Reads the client's game state, so a match after applying shows that the server's answer was
    // taken over, not merely that a request went out.
    std::vector<std::string> BankLayout() const { return Layout(GameStateService::Instance()->GameState()->BankState->Guardians); }
    std::vector<std::string> GateLayout() const { return Layout(GameStateService::Instance()->GameState()->GateDefenses); }

    // Adds the comparison's result, 0 or 1, for each recorded path, so repeated requests are
    // counted and a test can demand exactly one.
    size_t Count(const std::string& path) {
        size_t n = 0;
        for (const auto& p : ServerPaths()) n += p == path;
        return n;
    }
    // Later matches overwrite earlier ones, so the last request's body remains; without a match
    // the string is empty.
    std::string LastBody(const std::string& path) {
        std::string body;
        for (const auto& request : server->Requests())
            if (request.path == path) body = request.body;
        return body;
    }

    // Boot fills defense and arena, WaitOpen fills ui. Until then they are null.
    DefenseController* defense = nullptr;
    CapoArenaSystem* arena = nullptr;
    DV::ViewController::DefenseManagerUI* ui = nullptr;
    // One entry per close, in order. Comparing the whole vector checks the number of closes as
    // well as their outcome.
    std::vector<bool> closes;
};

// The full road of a change: the stored guardian is staged, a second one is dropped beside it,
// apply lights up, one request carries the layout, and the answer ends up in the game state. The
// gate's layout is checked too, because the answer must not disturb it.
TEST_F(GuardiansPaths, ACapoDraggedOntoTheBanksSlotIsSentOnceAndTheAnswerIsStored) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NO_FATAL_FAILURE(OpenBank());
    // WaitOpen has already tapped the tip away, so the log is what still shows that it came up.
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[TUTO] AddTuto-> ft_bank_defense")) << "the bank's first-time tip was shown and tapped away";
    EXPECT_EQ((Engine::Vector2Int{0, 0}), At("capo_01")) << "the stored guardian stands on its cell";
    EXPECT_FALSE(ApplyLit()) << "nothing changed yet";
    EXPECT_EQ(4u, ui->deployedIcons.size()) << "one portrait per owned capo";
    ASSERT_NO_FATAL_FAILURE(DragFromBar("capo_05", {1, 0}));
    EXPECT_TRUE(ApplyLit());
    EXPECT_NE("0", ui->txPower->GetText()) << "the guardians' combat power";
    Press(ui->btnContinue.Get());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    EXPECT_EQ(1u, Count(kSetBank));
    // Comparing parsed values ignores spacing and the order of keys within an object, but the
    // order of the guardians in the array still counts.
    const boost::json::value body = boost::json::parse(LastBody(kSetBank));
    ASSERT_TRUE(body.is_array()) << "the bare array";
    // The request holds the whole layout, the unchanged capo_01 included, and not just the capo
    // that was added.
    EXPECT_EQ(boost::json::parse(R"([{"position":{"x":0,"y":0},"capoId":"capo_01"},{"position":{"x":1,"y":0},"capoId":"capo_05"}])"), body);
    EXPECT_EQ((std::vector<std::string>{"capo_01@0,0", "capo_05@1,0"}), BankLayout());
    EXPECT_EQ((std::vector<std::string>{"capo_03@0,0"}), GateLayout());
    EXPECT_EQ(std::vector<bool>{true}, closes);
}

// Two closes in one session: first the gate unchanged, then the bank with a pending change.
// Neither may send a request, and the second must also leave the stored bank layout alone.
TEST_F(GuardiansPaths, TheGatesScreenFromTheMenuClosedWithoutAChangeSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NO_FATAL_FAILURE(OpenGateFromTheMenu());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[TUTO] AddTuto-> ft_gate_defense")) << "the gate's first-time tip was shown and tapped away";
    EXPECT_EQ((Engine::Vector2Int{0, 0}), At("capo_03"));
    EXPECT_FALSE(ApplyLit());
    Press(ui->btnClose.Get());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    EXPECT_EQ(0u, Count(kSetGate));
    // Checked before the bank is opened, since the second close adds another entry.
    EXPECT_EQ(std::vector<bool>{false}, closes);
    // Leaving the gate's screen offers its tip over the board.
    ASSERT_TRUE(Run([] { return SpeechBoxTaps::AnyOpen(); }, "the leave tip", 10.0));
    ASSERT_NO_FATAL_FAILURE(BattleFixtures::TapTipsAway(*player, kFrame));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[TUTO] AddTuto-> ft_leave_defense"));
    // The tip has to be gone before the bank's screen is opened, or it would take the touches
    // meant for the next steps.
    ASSERT_TRUE(Run([] { return !SpeechBoxTaps::AnyShown(); }, "the leave tip gone", 10.0));
    // Closing after a change also drops the arena's layout.
    ASSERT_NO_FATAL_FAILURE(OpenBank());
    ASSERT_NO_FATAL_FAILURE(DragFromBar("capo_05", {1, 0}));
    // Proves that a change really was pending; without it the zero requests below would say
    // nothing about discarding one.
    ASSERT_TRUE(ApplyLit());
    Press(ui->btnClose.Get());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    EXPECT_EQ(0u, Count(kSetBank));
    // capo_05 was placed in the arena but is absent here: a drag does not touch the stored layout
    // until apply is answered.
    EXPECT_EQ((std::vector<std::string>{"capo_01@0,0"}), BankLayout());
}

// A press on a bar portrait (no drag) opens the capo's details as a guardian's.
TEST_F(GuardiansPaths, AGuardiansPortraitOpensTheCapoDetailsWithTheGuardiansSource) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NO_FATAL_FAILURE(OpenGateFromTheMenu());
    auto* portrait = arena->m_Capo2DController->GetPortrait("capo_03");
    // A press goes to the portrait's own selection button, while the drags of the other tests
    // start at the centre of the portrait's object.
    ASSERT_TRUE(portrait && portrait->m_BtnSelection);
    Press(portrait->m_BtnSelection.Get());
    auto* details = DV::Capos::CapoManagementController::Instance();
    ASSERT_TRUE(Run([&] { return details->panelIsOpen(); }, "the capo details"));
    // The details panel is shared, so the source it was opened with is checked along with the
    // capo.
    EXPECT_EQ(DV::Capos::CapoManagementSource::guardians, details->curSource);
    EXPECT_EQ("capo_03", details->curCapoId);
    Press(details->capoManagementUI->btnClose.Get());
    ASSERT_TRUE(Run([&] { return !details->panelIsOpen(); }, "the details closed"));
    // Closing the details must close that panel alone; the guardians screen below is then closed
    // by its own button.
    EXPECT_TRUE(defense->IsOpen()) << "the guardians screen stays";
    Press(ui->btnClose.Get());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    EXPECT_EQ(0u, Count(kSetGate));
}

// The comparison is with the layout at opening, not with a record of moves: capo_01 goes from (0,
// 0) to (1, 0), which lights apply, and back to (0, 0), which puts it out again although two drags
// took place.
TEST_F(GuardiansPaths, AGuardianMovedToAnotherSlotAndBackIsNoChange) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NO_FATAL_FAILURE(OpenBank());
    ASSERT_NO_FATAL_FAILURE(MoveFigure("capo_01", {1, 0}));
    EXPECT_TRUE(ApplyLit()) << "moved";
    ASSERT_NO_FATAL_FAILURE(MoveFigure("capo_01", {0, 0}));
    EXPECT_FALSE(ApplyLit()) << "moved back";
    EXPECT_TRUE(defense->isOpenArena);
    Press(ui->btnClose.Get());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    EXPECT_EQ(0u, Count(kSetBank));
}

// capo_03 already guards the gate, so applying it at the bank must first ask. The test goes
// through both answers: back, which keeps the screen and its pending layout, and confirm, which
// sends it.
TEST_F(GuardiansPaths, ACapoThatGuardsTheGateAskedForTheBankNeedsTheConfirmation) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NO_FATAL_FAILURE(OpenBank());
    auto* busy = arena->m_Capo2DController->GetPortrait("capo_03");
    ASSERT_TRUE(busy);
    // The mark is a warning and no lock: the drag of this same portrait two steps later is
    // expected to succeed.
    EXPECT_TRUE(busy->m_IsWorkingInAnotherBusiness) << "the gate's guardian is marked busy on the bar";
    EXPECT_FALSE(arena->m_Capo2DController->GetPortrait("capo_05")->m_IsWorkingInAnotherBusiness);
    ASSERT_NO_FATAL_FAILURE(DragFromBar("capo_03", {1, 0}));
    Press(ui->btnContinue.Get());
    auto* confirm = ui->m_PopupConfirm.Get();
    // Both conditions are needed before a press on the pop-up's buttons: it was asked to open, and
    // it has reached a state in which it can be closed.
    ASSERT_TRUE(Run([&] { return confirm->CanBeClosed() && confirm->openCalledBefore; }, "the confirmation"));
    EXPECT_FALSE(arena->AllowCapo3DDrag) << "no drags under the confirmation";
    EXPECT_EQ(0u, Count(kSetBank)) << "nothing before the confirmation";
    // Back first: the screen stays, dragging again allowed.
    Press(confirm->m_BtnClose.Get());
    // Waiting until openCalledBefore is cleared matters for the second round: otherwise the same
    // wait after the next apply could be met by the first opening.
    ASSERT_TRUE(Run([&] { return confirm->IsClosed() && !confirm->openCalledBefore; }, "the confirmation closed"));
    player->StepFrames(5, kFrame);
    EXPECT_TRUE(arena->AllowCapo3DDrag);
    EXPECT_TRUE(defense->isOpenArena);
    // No new drag is made before this press, so the pending layout must have survived the way
    // back.
    Press(ui->btnContinue.Get());
    ASSERT_TRUE(Run([&] { return confirm->CanBeClosed() && confirm->openCalledBefore; }, "the confirmation again"));
    Press(confirm->m_BtnConfirm.Get());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    // One request in total, although apply was pressed twice: the first press ended at the
    // confirmation.
    EXPECT_EQ(1u, Count(kSetBank));
    EXPECT_EQ((std::vector<std::string>{"capo_01@0,0", "capo_03@1,0"}), BankLayout());
    // capo_03 was the gate's one guardian, so its move leaves the gate empty. The client's state
    // shows this too, so the answer has to update both places and not just the edited one.
    EXPECT_EQ(std::vector<std::string>{}, GateLayout()) << "the stand-in moved the capo away from the gate";
}

TEST_F(GuardiansPaths, AFailedSetDefenseKeepsTheStoredLayouts) {
    std::string error;
    // The rule makes the first request to this path answer with status 500. It is added before
    // Boot, so it is in place before the client can send anything.
    auto rule = DevServer::FaultRule::Parse("POST player/set-defense/bank#1=status:500", &error);
    ASSERT_TRUE(rule) << error;
    server->Faults().Add(*rule);
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NO_FATAL_FAILURE(OpenBank());
    ASSERT_NO_FATAL_FAILURE(DragFromBar("capo_05", {1, 0}));
    Press(ui->btnContinue.Get());
    // The input protection belongs to the wait here, because a failed request must release it as
    // well; the limit is longer than for an ordinary close.
    ASSERT_TRUE(Run([&] { return !defense->isOpenArena && !ButtonProtectorController::Instance()->isProtecting() &&
                                 !TransitionController::Instance()->CurtainInProgress(); },
                    "the screen closed after the failure", 120.0));
    // The request did reach the server and was not sent again, although it failed.
    EXPECT_EQ(1u, Count(kSetBank));
    // A failure reports a null answer, just like a close without applying.
    EXPECT_EQ(std::vector<bool>{false}, closes);
    EXPECT_FALSE(arena->EnvSceneLoaded);
    // capo_05 must not appear: the client may not store its own layout ahead of the server's
    // answer.
    EXPECT_EQ((std::vector<std::string>{"capo_01@0,0"}), BankLayout());
    EXPECT_EQ((std::vector<std::string>{"capo_03@0,0"}), GateLayout());
}

class AutomaticGuardians : public GuardiansPaths {
protected:
    // Replaces the name set by the base constructor, so the gate starts from this fixture's state.
    AutomaticGuardians() { gameStateFile = "gamestate_guardians_open_gate.json"; }
};

// The test presses nothing itself; it boots with the automatic player's guardian option on and
// watches the result. WaitOpen is not called, so ui stays null and its helpers cannot be used
// here.
TEST_F(AutomaticGuardians, TheAutomaticPlayerSetsAFreeCapoAtTheGateThroughTheScreen) {
    ASSERT_NO_FATAL_FAILURE(Boot(true));
    // The request count alone would be met while the screen is still closing, so the closed arena
    // and the lifted curtain are waited for too.
    ASSERT_TRUE(Run([&] { return Count(kSetGate) == 1 && !defense->isOpenArena && !TransitionController::Instance()->CurtainInProgress(); },
                    "the gate's guardian the automatic player sets", 180.0));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Guardians: the automatic player sets capo_03 at the gate and applies"))
        << "capo_01 guards the bank: the first free capo is capo_03";
    EXPECT_EQ((std::vector<std::string>{"capo_03@0,0"}), GateLayout());
    EXPECT_EQ((std::vector<std::string>{"capo_01@0,0"}), BankLayout());
    EXPECT_EQ(0u, Count(kSetBank));
}

// The NPC's bank (capo_14 and capo_13) at stage 3, past the raid unlock stage.
class BankBattleGuardians : public GuardiansPaths {
protected:
    BankBattleGuardians() { gameStateFile = "gamestate_battle_ready.json"; }
};

// Reaches the guardians screen by way of a battle: the bank starts as the NPC's, three capos are
// placed in the formation, the battle is won, and Continue on the victory leads to the screen
// without a further press. Closing it unchanged must send nothing.
TEST_F(BankBattleGuardians, AWonLocalBankBattleOpensTheBanksGuardiansScreen) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    ASSERT_TRUE(state->BankState);
    // Makes sure of the starting point, so that the screen at the end follows from the victory and
    // not from a bank the player had already.
    EXPECT_EQ(DV::Model::OwnedStatus::NPC, state->BankState->OwnedStatus);
    TriggerBattle::Instance()->ShowCombatView_LocalBattle(*state->BankState);
    BattleFormation* formation = Engine::Object::FindObjectOfType<BattleFormation>(true);
    ASSERT_TRUE(formation);
    ASSERT_TRUE(Run([&] { return formation->isOpen && !TransitionController::Instance()->CurtainInProgress() && arena->m_SceneCombatLoaded; },
                    "the formation over the bank's arena"));
    player->StepFrames(30, kFrame);
    Engine::Camera* camera = Engine::Camera::main();
    // Kept outside the loop, so the search for a free slot goes on from the last one used.
    size_t slot = 0;
    for (const std::string capo : {"capo_01", "capo_03", "capo_05"}) {
        // The slots are fetched anew for each capo. The search below passes over empty entries and
        // slots that hold a capo, including the one just filled, and the assertion after it stops
        // the test before an index past the end.
        const auto& slots = arena->m_SlotsController->CurrentSlots();
        while (slot < slots.size() && (!slots[slot].second || !slots[slot].second->capoId.empty())) ++slot;
        ASSERT_LT(slot, slots.size());
        auto* portrait = arena->m_Capo2DController->GetPortrait(capo);
        ASSERT_TRUE(portrait) << capo;
        Engine::UITest::Swipe(*player, Engine::UITest::ScreenCentre(portrait->GetGameObject()),
                              glm::vec2(camera->WorldToScreenPoint(slots[slot].second->position)), 10, kFrame);
        // Waits for the figure before the next drag, so that the slot just used is seen as taken.
        ASSERT_TRUE(Run([&] { return arena->GetCapo3d(CapoArenaSystem::kPlayerTeam, capo) != nullptr; }, "the placed figure"));
        player->StepFrames(3, kFrame);
    }
    Press(formation->btnStartBattle.Get());
    BattleResultsUI* results = BattleResultsUI::Instance();
    PopUpVictory* victory = results->victoryPanel.Get();
    ASSERT_TRUE(Run([&] { return !victory->done && victory->CanBeClosed(); }, "the victory", 180.0)) << "the bank battle is won";
    Press(victory->btnVictoryContinue.Get());
    ASSERT_TRUE(Run([&] { return defense->IsOpen() && !TriggerBattle::Instance()->InCombat(); }, "the bank's guardians screen", 120.0));
    EXPECT_TRUE(defense->isABank);
    // This road does not go through WaitOpen, so ui is set by hand before ApplyLit and
    // ExpectBackOnTheBoard use it.
    ui = defense->defenseManagerUI.Get();
    player->StepFrames(40, kFrame);
    // The bank's first-time tip over the screen takes the taps until it is tapped away.
    EXPECT_TRUE(SpeechBoxTaps::AnyOpen()) << "the tip \"ft_bank_defense\"";
    ASSERT_NO_FATAL_FAILURE(BattleFixtures::TapTipsAway(*player, kFrame));
    player->StepFrames(4, kFrame);
    EXPECT_FALSE(ApplyLit());
    Press(ui->btnClose.Get());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    EXPECT_EQ(0u, Count(kSetBank));
}

}  // namespace
