// The battle's roads in the running client: a landing's business pop-up offers the battle; the
// curtain falls, the arena is staged, portraits are dragged onto the slots and the start pressed; the
// one combat request goes out, the turns are replayed and the results pop-up closes the battle; the
// return lifts the curtain over the board, input free, no battle running. Also: a cancel in the
// formation, an answer without a fight, a failing combat request retried, the boost bought with
// diamonds or by a rewarded video, a scripted answer sent last first, the raided local bank won back
// into its guardians screen (a guardian's figure tapped there) or, below the raid stage, onto the
// board, and a raid's gate and bank without guardians won at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <tuple>

#include <boost/json.hpp>

#include "app/SpeechBoxTaps.h"
#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/prefs/Settings.h"
#include "platform/sdk/analytics/ReportLog.h"
#include "platform/ui/UITest.h"
#include "src/ads/controller/AdsController.h"
#include "src/ads/wiring/AdsWiring.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/battle/formation/BattleFormation.h"
#include "src/battle/hud/BattleAnimations.h"
#include "src/battle/hud/BattleUI.h"
#include "src/battle/hud/CombatantUI.h"
#include "src/battle/hud/CombatantUIManager.h"
#include "src/battle/results/BattleResultsUI.h"
#include "src/battle/results/PopUpBoost.h"
#include "src/battle/system/BattleSystem.h"
#include "src/battle/system/TriggerBattle.h"
#include "src/board/bankpopup/BankModules.h"
#include "src/board/boss/BossFightUIController.h"
#include "src/board/completion/BoardCompletedController.h"
#include "src/board/bankpopup/WorldPopupBank.h"
#include "src/board/elements/PresenterController.h"
#include "src/board/elements/TileInfoComp.h"
#include "src/board/popups/BuildingPopUps.h"
#include "src/board/tapinfo/TileInfoController.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/defense/DefenseController.h"
#include "src/raid/service/RaidMediationService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"
#include "tests/e2e/ClientOnLoopback.h"
#include "tests/battle/support/TipTaps.h"
#include "tools/devserver/Faults.h"
#include "tools/devserver/Reply.h"

namespace {

using ClientOnLoopback::kFrame;
using DV::ServerMediation::GameStateService;
using DV::ViewController::ButtonProtectorController;

constexpr int kBusinessTile = 17;  // the NPC's business under the token of the fixture

// Drives the whole client frame by frame against a server on loopback. Boot subscribes to the
// battle's signals and each handler adds a word to events, so a test can compare the complete
// sequence. The helpers do what a person would do on screen, and the server's request list shows
// what was really sent.
class BattlePaths : public ClientOnLoopback::Client {
protected:
    // The fixture is chosen in the constructor because StartGame comes later. A derived class
    // names its own file in its constructor, which runs after this one and so wins.
    BattlePaths() { gameStateFile = "gamestate_battle_ready.json"; }

    // The automatic player answers the dialogs and signs in; the test fights unless told otherwise.
    void Boot(bool automaticBattles = false) {
        // With battles of its own it also makes a move, after the battle.
        AutomaticPlayer::Options options{.moves = automaticBattles ? 1 : 0, .movePause = 0.0, .dialogPause = 0.5, .choicePause = 0.5};
        options.fightBattles = automaticBattles;
        StartGame(options);
        ASSERT_TRUE(Run([&] { return automatic->GameplayStarts() > 0 && !TransitionController::Instance()->CurtainInProgress(); },
                        "the gameplay scene, its curtain lifted"));
        // A few frames for the set-up that follows the lifted curtain, before the battle's
        // instances are looked up.
        player->StepFrames(4, kFrame);
        ASSERT_TRUE(TriggerBattle::IsAlive() && BattleSystem::IsAlive()) << "the client's set-up brings the battle up";
        // Subscribed before a test opens its battle, so events holds the battle from its opening
        // on. The words "won" and "lost" come from BattleSystem; "completed won", "completed lost"
        // and "cancelled" come from TriggerBattle.
        BattleSystem::Instance()->OnBattleOpen.Add([this] { events.push_back("open"); });
        BattleSystem::Instance()->OnFormationFinish.Add([this] { events.push_back("formation"); });
        BattleSystem::Instance()->OnBattleResults.Add([this] { events.push_back("results"); });
        BattleSystem::Instance()->OnBattleExit.Add([this] { events.push_back("exit"); });
        BattleSystem::Instance()->OnBattleConcluded.Add([this](bool won) { events.push_back(won ? "won" : "lost"); });
        TriggerBattle::Instance()->OnCombatCancelled.Add([this] { events.push_back("cancelled"); });
        TriggerBattle::Instance()->OnCombatCompleted.Add([this](bool won) { events.push_back(won ? "completed won" : "completed lost"); });
    }

    // Gives the entry of the current game state, or null if the tile has none. Tests look it up
    // again for each check instead of keeping the pointer, since an answer or a reload may replace
    // the state behind it.
    DV::Model::BusinessState* Business(int tile) {
        for (const auto& business : *GameStateService::Instance()->GameState()->BusinessesState)
            if (business && business->TileIndex == tile) return business.get();
        return nullptr;
    }

    // A tap on the tile's building opens its pop-up (the frame), shown once it has risen.
    void OpenPopUp(int tile, DV::ViewController::WorldPopUp* frame, const char* what) {
        using namespace DV::ViewController;
        // A made-up hit box with the element's index, type and revealed flag is sent straight to
        // the collider signal, so the tap does not depend on where the camera looks. It is
        // destroyed once the pop-up is up.
        auto* box = Engine::GameObject::Create("TapBox")->AddComponent<TileInfoComp>();
        const BoardElementBase* element = PresenterController::Instance()->GetTile(tile);
        ASSERT_TRUE(element);
        box->TileIndex = element->TileIndex;
        box->TileType = element->TileType;
        box->isRevealed = element->isRevealed;
        TileInfoController::Instance()->OnColliderHit.Invoke(box);
        // Being opened is not enough: while the show animation plays, the pop-up's buttons are not
        // yet used.
        ASSERT_TRUE(Run([&] { return frame->isOpened && !frame->IsPlayShow(); }, what));
        Engine::Object::Destroy(box->GetGameObject());
    }

    // A first-time tip over the screen is tapped away, as a person would.
    void TapTipsAway() {
        // The tip may come up some frames after the screen it explains, so these frames pass
        // before it is looked for.
        player->StepFrames(20, kFrame);
        ASSERT_NO_FATAL_FAILURE(BattleFixtures::TapTipsAway(*player, kFrame));
        ASSERT_TRUE(Run([] { return !SpeechBoxTaps::AnyShown(); }, "the tip gone"));
    }

    // The business pop-up's battle button starts the battle.
    void FightFromPopUp(int tile) {
        using namespace DV::ViewController;
        WorldPopUp* frame = BoardPopUpsController::Instance()->popUpBusiness.Get();
        // A fatal assertion returns from the function it stands in and no further. The wrapper
        // makes the caller stop too, instead of going on with a pop-up that never opened.
        ASSERT_NO_FATAL_FAILURE(OpenPopUp(tile, frame, "the business pop-up"));
        auto* content = frame->GetGameObject()->GetComponent<WorldPopupBusiness>();
        // The module for a business that is not the player's must exist and be visible; its action
        // button is the one that starts the battle.
        ASSERT_TRUE(content && content->notOwnedModule && content->notOwnedModule->m_Root->ActiveSelf()) << "the battle is offered";
        Press(content->notOwnedModule->actionButton->button.Get());
    }

    // Returns the open formation, or null after recording a failure. The fatal assertions work in
    // void functions alone, so this one uses EXPECT and its callers must test the result.
    BattleFormation* WaitForFormation() {
        // The search includes inactive objects, because the formation's canvas is switched off
        // while no battle is open.
        BattleFormation* formation = Engine::Object::FindObjectOfType<BattleFormation>(true);
        EXPECT_TRUE(formation);
        if (!formation) return nullptr;
        // Three things finish separately: the formation opening, the curtain, and the loading of
        // the arena scene. Dragging a portrait before the last one would find no slots to drop it
        // on.
        const bool open = Run([&] { return formation->isOpen && !TransitionController::Instance()->CurtainInProgress() &&
                                           CapoArenaSystem::Instance()->m_SceneCombatLoaded; },
                              "the formation over the staged arena");
        EXPECT_TRUE(open);
        player->StepFrames(30, kFrame);
        return open ? formation : nullptr;
    }

    // Drags each capo's portrait onto the next free attack slot, as a finger does.
    void Place(const std::vector<std::string>& capos) {
        CapoArenaSystem* arena = CapoArenaSystem::Instance();
        Engine::Camera* camera = Engine::Camera::main();
        ASSERT_TRUE(camera);
        // Lives outside the loop, so the search goes on from the last slot used. It passes over
        // entries without a slot and slots that already hold a capo.
        size_t slot = 0;
        for (const std::string& capo : capos) {
            // Fetched again for each capo, since placing the previous one may have changed the
            // list.
            const auto& slots = arena->m_SlotsController->CurrentSlots();
            while (slot < slots.size() && (!slots[slot].second || !slots[slot].second->capoId.empty())) ++slot;
            ASSERT_LT(slot, slots.size());
            Slot* target = slots[slot].second.Get();
            auto* portrait = arena->m_Capo2DController->GetPortrait(capo);
            ASSERT_TRUE(portrait) << capo;
            const glm::vec2 from = Engine::UITest::ScreenCentre(portrait->GetGameObject());
            // The slot's world position is projected through the main camera, so the swipe ends
            // where the slot is drawn, wherever the camera stands.
            const glm::vec2 to = glm::vec2(camera->WorldToScreenPoint(target->position));
            Engine::UITest::Swipe(*player, from, to, 10, kFrame);
            // The figure in the arena is the proof of a successful drop. Waiting for it also keeps
            // the next portrait from being dragged while this one is still being placed.
            ASSERT_TRUE(Run([&] { return arena->GetCapo3d(CapoArenaSystem::kPlayerTeam, capo) != nullptr; }, "the placed figure"));
            player->StepFrames(3, kFrame);
        }
    }

    // The client booted, the business's battle opened from its pop-up, and capo_01 placed in the formation.
    void BootToAFormationWithCapo01(BattleFormation*& formation) {
        // Hands the formation back through the parameter, because a function with fatal assertions
        // has to return void.
        ASSERT_NO_FATAL_FAILURE(Boot());
        ASSERT_NO_FATAL_FAILURE(FightFromPopUp(kBusinessTile));
        formation = WaitForFormation();
        ASSERT_TRUE(formation);
        ASSERT_NO_FATAL_FAILURE(Place({"capo_01"}));
    }
    void PressContinue() {
        BattleResultsUI* results = BattleResultsUI::Instance();
        PopUpVictory* victory = results->victoryPanel.Get();
        PopUpDefeat* defeat = results->defeatPanel.Get();
        // Waits for whichever pop-up the result brings, so the same helper serves wins and losses.
        // The long limit covers the full replay of the turns, which runs before either pop-up can
        // be closed.
        ASSERT_TRUE(Run([&] { return (!victory->done && victory->CanBeClosed()) || (!defeat->done && defeat->CanBeClosed()); },
                        "the results pop-up", 180.0));
        // The panel that is not yet done is the one on screen, and its own continue button is
        // pressed.
        Engine::Button* button = !victory->done ? victory->btnVictoryContinue.Get() : defeat->btnDefeatContinue.Get();
        Press(button);
    }

    void ExpectBackOnTheBoard() {
        // The trigger, the battle system and the curtain end at different moments, so the checks
        // below wait for all three. If the wait runs out, the message lists what was still open.
        ASSERT_TRUE(Run([&] { return !TriggerBattle::Instance()->InCombat() && !BattleSystem::Instance()->Running() &&
                                     !TransitionController::Instance()->CurtainInProgress(); },
                        "the return to the board", 120.0))
            << "in combat " << TriggerBattle::Instance()->InCombat() << ", running " << BattleSystem::Instance()->Running()
            << ", curtain " << TransitionController::Instance()->CurtainInProgress() << ", results done "
            << BattleResultsUI::Instance()->resultsDone() << ", arena loaded " << CapoArenaSystem::Instance()->EnvSceneLoaded;
        EXPECT_EQ(GameContext::board, TransitionController::Instance()->CurrentGameContext());
        EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting()) << "input is free";
        EXPECT_FALSE(CapoArenaSystem::Instance()->EnvSceneLoaded) << "the arena is unloaded";
        BattleFormation* formation = Engine::Object::FindObjectOfType<BattleFormation>(true);
        ASSERT_TRUE(formation);
        EXPECT_FALSE(formation->isOpen) << "the formation is closed";
        // Waited for instead of checked at once: the canvas, the formation's parent, may go off
        // some frames after the formation itself reports closed.
        ASSERT_TRUE(Run([&] { return !formation->GetTransform()->GetParent()->GetGameObject()->ActiveSelf(); }, "the formation's canvas off"));
        NoDoubleProtect();
    }

    // Searches the whole captured log for the protector's warning text, so one call near the end
    // of a test covers everything the test did before it.
    void NoDoubleProtect() {
        for (const auto& entry : logs.Sink().Entries())
            EXPECT_EQ(std::string::npos, entry.message.find(ButtonProtectorController::WarningBody)) << entry.message;
    }

    // Counts requests by exact path, whatever became of them: the tests below that cut the answer
    // or return a 500 still count 1. That makes it a check against a battle being sent twice.
    size_t Count(const std::string& path) {
        size_t n = 0;
        for (const auto& p : ServerPaths()) n += p == path;
        return n;
    }

    // The battle's custom events the product back-end got, in order.
    std::vector<std::string> BattleReports() const {
        // Takes custom events of the product back-end whose name starts with "battle_", plus
        // "bank_unlocked", which lacks the prefix. The same event sent to another back-end is left
        // out.
        std::vector<std::string> names;
        for (const auto& report : reports.reports)
            if (report.backend == "product" && report.kind == "custom_event" && (report.name.starts_with("battle_") || report.name == "bank_unlocked"))
                names.push_back(report.name);
        return names;
    }
    // Whether a report of the back-end carries the text as a parameter's value.
    bool ReportedWith(const std::string& backend, const std::string& text) const {
        // Parameter values are variants, so the type is tested before the string is taken;
        // std::get on a value of another type would throw.
        for (const auto& report : reports.reports)
            for (const auto& param : report.params)
                if (report.backend == backend && std::holds_alternative<std::string>(param.value) && std::get<std::string>(param.value) == text)
                    return true;
        return false;
    }

    // The signals seen so far, in order. A test that fights twice clears it between the battles.
    std::vector<std::string> events;
    Engine::Analytics::ReportRecorder reports;
};

TEST_F(BattlePaths, ABusinessBattleWonFromThePopUpMakesTheBusinessThePlayers) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_TRUE(Business(kBusinessTile));
    EXPECT_EQ(DV::Model::OwnedStatus::NPC, Business(kBusinessTile)->OwnedStatus);
    ASSERT_NO_FATAL_FAILURE(FightFromPopUp(kBusinessTile));
    EXPECT_TRUE(TriggerBattle::Instance()->InCombat());
    EXPECT_EQ(DV::Model::CombatContext::localCombat, TriggerBattle::Instance()->CachedCombatContext);
    const std::vector<std::string> enemies{"capo_02", "capo_22"};
    // The defenders come from the business's state and are already cached when the button has been
    // pressed, before a request is sent.
    EXPECT_EQ(enemies, TriggerBattle::Instance()->CachedDefenseCapoIds);
    BattleFormation* formation = WaitForFormation();
    ASSERT_TRUE(formation);
    EXPECT_EQ(GameContext::battle, TransitionController::Instance()->CurrentGameContext());
    // Opening the battle stays local to the client. The request belongs to the start button, which
    // is why a cancel costs nothing.
    EXPECT_EQ(0u, Count("/dunvarro/v1/player/combat")) << "nothing is sent before the start";
    ASSERT_NO_FATAL_FAILURE(Place({"capo_01", "capo_03", "capo_05"}));
    ASSERT_TRUE(formation->btnStartBattle->GetInteractable());
    Press(formation->btnStartBattle.Get());
    ASSERT_NO_FATAL_FAILURE(PressContinue());
    // Set once the replay has run through its last turn. The tests whose battle ends without a
    // replay expect it to be false.
    EXPECT_TRUE(BattleSystem::Instance()->FinishLastTurn);
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    EXPECT_EQ(1u, Count("/dunvarro/v1/player/combat")) << "one combat request";
    EXPECT_EQ(DV::Model::OwnedStatus::Owned, Business(kBusinessTile)->OwnedStatus) << "the business is the player's";
    // BattleSystem concludes before it exits, and TriggerBattle reports completion last, after the
    // exit.
    const std::vector<std::string> order{"open", "formation", "results", "won", "exit", "completed won"};
    EXPECT_EQ(order, events);
    EXPECT_EQ((std::vector<std::string>{"battle_started", "battle_finished"}), BattleReports()) << "a business is no bank";
}

TEST_F(BattlePaths, ABusinessBattleLostLeavesTheBusinessToItsOwner) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NO_FATAL_FAILURE(FightFromPopUp(kBusinessTile));
    BattleFormation* formation = WaitForFormation();
    ASSERT_TRUE(formation);
    ASSERT_NO_FATAL_FAILURE(Place({"capo_05"}));  // level 3 against 6 and 4
    Press(formation->btnStartBattle.Get());
    ASSERT_NO_FATAL_FAILURE(PressContinue());
    EXPECT_TRUE(BattleResultsUI::Instance()->defeatPanel->done) << "the defeat closed with its continue";
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    // A lost battle is still a completed one: it runs through the same signals as a win, and the
    // business keeps its owner.
    EXPECT_EQ(DV::Model::OwnedStatus::NPC, Business(kBusinessTile)->OwnedStatus);
    const std::vector<std::string> order{"open", "formation", "results", "lost", "exit", "completed lost"};
    EXPECT_EQ(order, events);
}

TEST_F(BattlePaths, ACancelInTheFormationSendsNothingAndReturnsWithoutAConclusion) {
    BattleFormation* formation = nullptr;
    ASSERT_NO_FATAL_FAILURE(BootToAFormationWithCapo01(formation));
    ASSERT_TRUE(formation->btnCancelBattle->GetGameObject()->ActiveInHierarchy());
    Press(formation->btnCancelBattle.Get());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    EXPECT_EQ(0u, Count("/dunvarro/v1/player/combat"));
    // The raid in the name does not limit this phase to raids: cancelling a battle for a business
    // on the player's own board returns with it too.
    EXPECT_EQ(PhaseTransition::raidRetreat, BattleSystem::Instance()->LastReturn.phase);
    EXPECT_TRUE(CapoArenaSystem::Instance()->PlayerCaposInArena().empty());
    // Without a start there is no "formation", and without a conclusion neither "won" nor "lost";
    // the trigger reports a cancel after the exit.
    const std::vector<std::string> order{"open", "exit", "cancelled"};
    EXPECT_EQ(order, events);
    EXPECT_TRUE(BattleReports().empty()) << "no battle was fought";
    // A second battle can start at once.
    ASSERT_NO_FATAL_FAILURE(FightFromPopUp(kBusinessTile));
    // The trigger must have let go of the first battle completely, or this second opening would be
    // refused.
    EXPECT_TRUE(TriggerBattle::Instance()->InCombat());
    ASSERT_TRUE(WaitForFormation());
}

TEST_F(BattlePaths, AnAnswerWithoutTurnsEndsTheBattleAsACancelledOne) {
    // Scripted before the client boots, so the reply is waiting when the combat request arrives.
    // It states a result but has no turns, and the empty turn list is what decides.
    server->ScriptReply("POST", "/dunvarro/v1/player/combat",
                        DevServer::Reply::Json(200, R"({"combatResult": 1, "capos": [], "combatTurns": []})"));
    BattleFormation* formation = nullptr;
    ASSERT_NO_FATAL_FAILURE(BootToAFormationWithCapo01(formation));
    Press(formation->btnStartBattle.Get());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    EXPECT_FALSE(BattleSystem::Instance()->FinishLastTurn) << "nothing was replayed";
    // "formation" is there because the start was pressed; after it the battle goes straight to the
    // exit, with no results and no conclusion.
    const std::vector<std::string> order{"open", "formation", "exit", "cancelled"};
    EXPECT_EQ(order, events);
}

TEST_F(BattlePaths, ARaidSufferedWhileTheFormationWaitedEndsTheBattleUnsentThroughTheResync) {
    BattleFormation* formation = nullptr;
    ASSERT_NO_FATAL_FAILURE(BootToAFormationWithCapo01(formation));
    // A raid on the player meanwhile; long enough for the client to reload the state before sending.
    std::ifstream in(std::string(DV_SOURCE_DIR) + "/tests/fixtures/gamestate_raided.json");
    // The fixture is read for its raidResult alone. The rest of the server's state stays as it
    // was, so the business and the team are still those of the open formation.
    std::stringstream text;
    text << in.rdbuf();
    const boost::json::value raided = boost::json::parse(text.str());
    ASSERT_TRUE(server->Player().Modify([&](DevServer::PlayState& s) { (*s.gameState)["raidResult"] = raided.at("raidResult"); }));
    // One large step of the manual clock makes the client's copy of the state old enough to be
    // reloaded before the battle is sent.
    player->Step(600.0);
    Press(formation->btnStartBattle.Get());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    EXPECT_EQ(0u, Count("/dunvarro/v1/player/combat")) << "the reloaded state held raid results: the battle is not sent";
    // One load at the start and at least one more before sending. A lower bound is used because
    // further reloads would do no harm here.
    EXPECT_GE(Count("/dunvarro/v1/player/game-state"), 2u);
    EXPECT_FALSE(BattleSystem::Instance()->FinishLastTurn) << "nothing was replayed";
    const std::vector<std::string> order{"open", "formation", "exit", "cancelled"};
    EXPECT_EQ(order, events);
}

TEST_F(BattlePaths, ACombatAnswerLostOnTheWayEndsTheBattleAndReloadsTheState) {
    std::string error;
    // The rule hits the first combat request: the server handles it, then the connection is cut,
    // so the client cannot know whether the battle took place.
    auto rule = DevServer::FaultRule::Parse("POST player/combat#1=cut", &error);  // no answer: status 0
    ASSERT_TRUE(rule) << error;
    server->Faults().Add(*rule);
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NO_FATAL_FAILURE(FightFromPopUp(kBusinessTile));
    BattleFormation* formation = WaitForFormation();
    ASSERT_TRUE(formation);
    ASSERT_NO_FATAL_FAILURE(Place({"capo_01", "capo_03", "capo_05"}));
    Press(formation->btnStartBattle.Get());
    // The facade's retry dialog (pressed by the automatic player) reloads the state: the battle the
    // server may have fought is not sent again, and nothing is left to replay.
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    // Still 1 after the retry dialog: the retry reloads the state and does not send the battle
    // again, which could have it fought twice.
    EXPECT_EQ(1u, Count("/dunvarro/v1/player/combat"));
    EXPECT_FALSE(BattleSystem::Instance()->FinishLastTurn);
    // Waits, because the reload may end after the return. The pointer is tested first since the
    // lookup can give null. The business turning up as owned shows that the server did fight the
    // battle, although the client reports it as cancelled.
    ASSERT_TRUE(Run([&] { return Business(kBusinessTile) && Business(kBusinessTile)->OwnedStatus == DV::Model::OwnedStatus::Owned; },
                    "the reloaded state with the battle the server fought"));
    const std::vector<std::string> order{"open", "formation", "exit", "cancelled"};
    EXPECT_EQ(order, events);
}

TEST_F(BattlePaths, AGameResetThatOvertakesTheCombatRequestLeavesNoBattleRunning) {
    std::string error;
    // Unlike a cut connection, this is an answer with status 500, which leads to the restart of
    // the game instead of a reload of the state.
    auto rule = DevServer::FaultRule::Parse("POST player/combat#1=status:500", &error);
    ASSERT_TRUE(rule) << error;
    server->Faults().Add(*rule);
    BattleFormation* formation = nullptr;
    ASSERT_NO_FATAL_FAILURE(BootToAFormationWithCapo01(formation));
    Press(formation->btnStartBattle.Get());
    // The facade's restart dialog, pressed by the automatic player, resets the game.
    ASSERT_TRUE(Run([&] { return !ButtonProtectorController::Instance()->isProtecting() && !TriggerBattle::Instance()->InCombat() &&
                                 !TransitionController::Instance()->CurtainInProgress() && logs.Sink().ContainsSubstring("soft reset"); },
                    "the game after its reset", 120.0));
    // More frames pass before the checks are made once more, so a late continuation of the
    // interrupted battle would have time to show itself.
    player->StepFrames(30, kFrame);
    EXPECT_FALSE(TriggerBattle::Instance()->InCombat());
    EXPECT_FALSE(BattleSystem::Instance()->Running());
    EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting());
    EXPECT_FALSE(CapoArenaSystem::Instance()->EnvSceneLoaded);
    EXPECT_EQ(1u, Count("/dunvarro/v1/player/combat"));
    NoDoubleProtect();
}

TEST_F(BattlePaths, TheAutomaticPlayerFightsTheBusinessUnderItsTokenThroughTheScreens) {
    // Lets the automatic player fight and grants it one move. The test presses nothing itself from
    // here on.
    ASSERT_NO_FATAL_FAILURE(Boot(true));
    // Ownership comes with the answer, before the replay is over, so the end of the combat and of
    // the curtain are waited for as well.
    ASSERT_TRUE(Run([&] { return Business(kBusinessTile) && Business(kBusinessTile)->OwnedStatus == DV::Model::OwnedStatus::Owned &&
                                 !TriggerBattle::Instance()->InCombat() && !TransitionController::Instance()->CurtainInProgress(); },
                    "the battle the automatic player fights", 240.0));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Business: the automatic player taps the business under its token"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Battle: the automatic player places 3 capos (capo_01, capo_03, capo_05) and starts the fight"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Battle: the automatic player closes the results"));
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    EXPECT_EQ(1u, Count("/dunvarro/v1/player/combat"));
    const std::vector<std::string> order{"open", "formation", "results", "won", "exit", "completed won"};
    EXPECT_EQ(order, events);
    // The single move is applied after the battle, which shows that the automatic player gets back
    // to the board's own course.
    ASSERT_TRUE(Run([&] { return automatic->MovesApplied() == 1; }, "the move after the battle"));
}

TEST_F(BattlePaths, TheBoostBoughtInTheFormationRaisesTheBattleAndIsUsedUpByIt) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NO_FATAL_FAILURE(FightFromPopUp(kBusinessTile));
    BattleFormation* formation = WaitForFormation();
    ASSERT_TRUE(formation);
    ASSERT_NO_FATAL_FAILURE(Place({"capo_01", "capo_03"}));
    BattleUI* header = Engine::Object::FindObjectOfType<BattleUI>(true);
    ASSERT_TRUE(header && header->IsShown()) << "the header is over the staged arena";
    // Taken with two capos placed and no boost, as the base for the later sum.
    const int attackBefore = header->ShownAttack(0);
    ASSERT_GT(attackBefore, 0);
    std::vector<std::string> boosts;
    // Records the stat and the amount, so the check below finds both a wrong boost and one raised
    // twice.
    BattleSystem::Instance()->OnBoostActivated.Add([&](const DV::Model::CombatBoostData& boost) {
        boosts.push_back(std::string(DV::Model::TextOrEmpty(boost.stat)) + " " + std::to_string(boost.amount));
    });

    // The offer: the ATK text with its amount and the ATK icon; paid in diamonds.
    ASSERT_TRUE(formation->btnBoost->GetGameObject()->ActiveInHierarchy());
    Press(formation->btnBoost->button.Get());
    PopUpBoost* offer = Engine::Object::FindObjectOfType<PopUpBoost>(true);
    ASSERT_TRUE(offer);
    ASSERT_TRUE(Run([&] { return offer->CanBeClosed() && !offer->IsBusy(); }, "the boost offer"));
    EXPECT_NE(std::string::npos, offer->txtMessage->GetText().find("+15 attack")) << offer->txtMessage->GetText();
    EXPECT_EQ(offer->spriteBoostATK, offer->iconModBoost->GetSprite());
    // Read before the purchase; the price is checked as a difference, which does not depend on the
    // fixture's balance.
    const int diamonds = GameStateService::Instance()->GameState()->CurrencyState->HardCurrency;
    Press(offer->btnConfirm->button.Get());
    // Waits for both the granted boost and the closed offer, since the server's answer and the
    // closing of the pop-up need not fall in the same frame.
    ASSERT_TRUE(Run([&] { return BattleSystem::Instance()->BoostActive() && offer->IsClosed(); }, "the granted boost"));
    EXPECT_EQ(1u, Count("/dunvarro/v1/player/extra-feature/combat-boost"));
    EXPECT_EQ((std::vector<std::string>{"atk 15"}), boosts);
    EXPECT_EQ(diamonds - 50, GameStateService::Instance()->GameState()->CurrencyState->HardCurrency);
    EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting()) << "input is free again";
    EXPECT_TRUE(formation->viewBoosted->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(formation->btnBoost->GetGameObject()->ActiveSelf());
    // The boost of 15 is counted for each placed capo: two capos add 30 to the attack shown
    // before.
    EXPECT_EQ(attackBefore + 2 * 15, header->ShownAttack(0)) << "once per placed capo";
    EXPECT_TRUE(ReportedWith("app", "combatBoost")) << "the boost is reported as a game-currency purchase";

    // Fought, the boost is used up.
    Press(formation->btnStartBattle.Get());
    ASSERT_NO_FATAL_FAILURE(PressContinue());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    // The boost is held in two places, the battle system and the game state, and the fight has to
    // empty both. A leftover in the state would be raised again at the next formation, as the
    // following test shows.
    EXPECT_FALSE(BattleSystem::Instance()->BoostActive());
    EXPECT_FALSE(header->IsShown()) << "the header is gone with the arena";
    EXPECT_FALSE(GameStateService::Instance()->GameState()->PendingCombatBoost) << "the battle's answer cleared it";
}

TEST_F(BattlePaths, ABoostBoughtThenCancelledIsKeptAndRaisedAgainAtTheNextFormation) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NO_FATAL_FAILURE(FightFromPopUp(kBusinessTile));
    BattleFormation* formation = WaitForFormation();
    ASSERT_TRUE(formation);
    Press(formation->btnBoost->button.Get());
    PopUpBoost* offer = Engine::Object::FindObjectOfType<PopUpBoost>(true);
    ASSERT_TRUE(offer);
    ASSERT_TRUE(Run([&] { return offer->CanBeClosed() && !offer->IsBusy(); }, "the boost offer"));
    Press(offer->btnConfirm->button.Get());
    ASSERT_TRUE(Run([&] { return BattleSystem::Instance()->BoostActive() && offer->IsClosed(); }, "the granted boost"));
    Press(formation->btnCancelBattle.Get());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    // A cancel sends no battle, so the server has not used the boost and the state still carries
    // it.
    EXPECT_TRUE(GameStateService::Instance()->GameState()->PendingCombatBoost) << "no battle used it";

    // Drops the words of the cancelled battle before the second one begins.
    events.clear();
    ASSERT_NO_FATAL_FAILURE(FightFromPopUp(kBusinessTile));
    ASSERT_TRUE(WaitForFormation());
    EXPECT_TRUE(BattleSystem::Instance()->BoostActive()) << "the pending boost is raised at the opening";
    // The formation pointer from the first opening is used again: the cancel closes the formation
    // and hides its canvas without destroying it.
    EXPECT_TRUE(formation->viewBoosted->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(formation->btnBoost->GetGameObject()->ActiveSelf());
    // The count still stands at the one purchase from the first formation, so raising the pending
    // boost does not buy another.
    EXPECT_EQ(1u, Count("/dunvarro/v1/player/extra-feature/combat-boost")) << "bought once";
    ASSERT_NO_FATAL_FAILURE(Place({"capo_01", "capo_03", "capo_05"}));
    Press(formation->btnStartBattle.Get());
    ASSERT_NO_FATAL_FAILURE(PressContinue());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    EXPECT_FALSE(GameStateService::Instance()->GameState()->PendingCombatBoost) << "the fought battle used it";
}

// Three turns sent last first. Turn 1: a damage and a stun skill go off together, then the shots.
// Turn 2: a heal past full HP turns its overflow into a shield; the shots fell capo_22. Turn 3: a
// damage skill fells capo_02 and decides the fight, so its shots (7 on capo_01) are not played.
constexpr const char* kThreeTurns = R"({"combatResult": 1, "capos": [], "combatTurns": [
 {"turn": 3,
  "attackTeam": [{"capoId": "capo_01", "curHp": 93, "maxHp": 100, "maxAtk": 20, "mods": []}],
  "defenseTeam": [{"capoId": "capo_02", "curHp": 0, "maxHp": 80, "maxAtk": 10, "mods": []},
                  {"capoId": "capo_22", "curHp": 0, "maxHp": 60, "maxAtk": 10, "mods": []}],
  "skills": [{"capoId": "capo_01", "skillId": "skill_role_01", "activated": true, "cooldown": 2, "order": 1, "team": "attack",
              "targetTeam": "defense", "effects": [{"capoId": "capo_02", "type": "damage", "turns": 0, "amount": 70}]}],
  "attackShooting": [],
  "defenseShooting": [{"capoId": "capo_02", "target": "capo_01", "dmg": 7}]},
 {"turn": 1,
  "attackTeam": [{"capoId": "capo_01", "curHp": 95, "maxHp": 100, "maxAtk": 20, "mods": []}],
  "defenseTeam": [{"capoId": "capo_02", "curHp": 70, "maxHp": 80, "maxAtk": 10, "mods": []},
                  {"capoId": "capo_22", "curHp": 30, "maxHp": 60, "maxAtk": 10, "mods": []}],
  "skills": [{"capoId": "capo_01", "skillId": "skill_role_01", "activated": true, "cooldown": 2, "order": 1, "team": "attack",
              "targetTeam": "defense", "effects": [{"capoId": "capo_22", "type": "damage", "turns": 0, "amount": 30}]},
             {"capoId": "capo_02", "skillId": "skill_weapon_02", "activated": true, "cooldown": 3, "order": 2, "team": "defense",
              "targetTeam": "attack", "effects": [{"capoId": "capo_01", "type": "stun", "turns": 1, "amount": 0}]}],
  "attackShooting": [{"capoId": "capo_01", "target": "capo_02", "dmg": 10}],
  "defenseShooting": [{"capoId": "capo_02", "target": "capo_01", "dmg": 5}]},
 {"turn": 2,
  "attackTeam": [{"capoId": "capo_01", "curHp": 100, "maxHp": 100, "maxAtk": 20, "mods": []}],
  "defenseTeam": [{"capoId": "capo_02", "curHp": 70, "maxHp": 80, "maxAtk": 10, "mods": []},
                  {"capoId": "capo_22", "curHp": 0, "maxHp": 60, "maxAtk": 10, "mods": []}],
  "skills": [{"capoId": "capo_01", "skillId": "skill_weapon_01", "activated": true, "cooldown": 2, "order": 1, "team": "attack",
              "targetTeam": "attack", "effects": [{"capoId": "capo_01", "type": "heal", "turns": 0, "amount": 40}]}],
  "attackShooting": [{"capoId": "capo_01", "target": "capo_22", "dmg": 30}],
  "defenseShooting": [{"capoId": "capo_02", "target": "capo_01", "dmg": 10}, {"capoId": "capo_22", "target": "capo_01", "dmg": 10}]}
]})";

// In turn 2 capo_01 has 95 of 100 HP and is healed by 40, so 5 fill it up and 35 become a shield,
// which takes the two shots of 10. In turn 3 the skill's 70 meets capo_02's remaining 70, and the
// fight is over before the shots.
TEST_F(BattlePaths, TurnsSentLastFirstAreReplayedInOrderWithTheirSkillsAndTheDecidingSkillSkipsTheShots) {
    server->ScriptReply("POST", "/dunvarro/v1/player/combat", DevServer::Reply::Json(200, kThreeTurns));
    BattleFormation* formation = nullptr;
    ASSERT_NO_FATAL_FAILURE(BootToAFormationWithCapo01(formation));
    Press(formation->btnStartBattle.Get());

    // Frame by frame: the turn replayed, and the shield and HP capo_01's stat panel shows; the faints
    // at the turns' ends.
    std::vector<int> turns;
    std::vector<std::string> faints;
    ASSERT_TRUE(BattleSystem::Instance()->m_BattleAnimations);
    // Notes the side, the capo and the number of the turn being replayed at that moment, so a
    // faint raised a turn too early or too late shows up in the text.
    BattleSystem::Instance()->m_BattleAnimations->OnCapoFaint.Add([&](int side, const std::string& id) {
        faints.push_back(std::to_string(side) + " " + id + " at " + std::to_string(BattleSystem::Instance()->m_CurrentTurn->Turn));
    });
    bool shielded = false;
    int shownHP = -1;
    BattleResultsUI* results = BattleResultsUI::Instance();
    ASSERT_TRUE(Run([&] {
        BattleSystem* battle = BattleSystem::Instance();
        // Adds a number when it differs from the last one noted, so many frames of one turn leave
        // a single entry while a turn replayed again later would still be seen.
        if (battle->m_CurrentTurn && (turns.empty() || turns.back() != battle->m_CurrentTurn->Turn)) turns.push_back(battle->m_CurrentTurn->Turn);
        if (CombatantUIManager::IsAlive())
            if (const CombatantUI* panel = CombatantUIManager::Instance()->GetCombatantUI(CapoArenaSystem::kPlayerTeam, "capo_01"))
            {
                // Kept once seen, because the shield can be used up long before the victory
                // appears.
                shielded = shielded || panel->hasShield;
                shownHP = panel->baseHP;
            }
        return results->victoryPanel->CanBeClosed() && !results->victoryPanel->done;
    }, "the victory", 180.0));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), turns) << "in the order of their numbers";
    EXPECT_TRUE(shielded) << "the heal's overflow became a shield";
    // The answer's own state for turn 3 gives capo_01 93 HP, which includes the shot of 7. The
    // panel still at 100 therefore shows that the shot was left out.
    EXPECT_EQ(100, shownHP) << "the last turn's shots were not played";
    // The first enemy is capo_02, as in the answer's defense team. The editable turn is the copy
    // the replay works on, so its 0 comes from applying the skill.
    const DV::Model::CombatantState* felled = BattleSystem::Instance()->m_EditableTurn->EnemyTeam->at(0).get();
    EXPECT_EQ(0, felled->CurrentHP) << "the deciding skill's damage";
    const std::string enemySide = std::to_string(CapoArenaSystem::kEnemyTeam);
    // Just capo_22 is reported here, since it fell to shots; the fall of capo_02 to the skill does
    // not raise this signal. The figures of both must still end up down, which the loop below
    // checks.
    EXPECT_EQ((std::vector<std::string>{enemySide + " capo_22 at 2"}), faints) << "felled by turn 2's shots; capo_02 by turn 3's skill";
    for (const char* enemy : {"capo_02", "capo_22"}) {
        const Capo3d* figure = CapoArenaSystem::Instance()->GetCapo3d(CapoArenaSystem::kEnemyTeam, enemy);
        ASSERT_TRUE(figure) << enemy;
        EXPECT_TRUE(Run([&] { return !figure->IsCapoAlive(); }, "the fallen enemy")) << enemy;
    }
    ASSERT_NO_FATAL_FAILURE(PressContinue());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    EXPECT_EQ(1u, Count("/dunvarro/v1/player/combat"));
    EXPECT_EQ(DV::Model::OwnedStatus::Owned, Business(kBusinessTile)->OwnedStatus);
    const std::vector<std::string> order{"open", "formation", "results", "won", "exit", "completed won"};
    EXPECT_EQ(order, events);
}

// A board whose boss is out and its buildings whole: the boss panel offers the fight.
class BattlePathsWithTheBoss : public BattlePaths {
protected:
    // Replaces the file name the base constructor has set, before the client is started.
    BattlePathsWithTheBoss() { gameStateFile = "gamestate_boss_ready.json"; }
};

TEST_F(BattlePathsWithTheBoss, TheBossIsFoughtInItsArenaWithItsMusicAndSurvivesAOneCapoTeamTheCurrencyRefreshed) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_EQ(std::optional<std::string>("ready"), GameStateService::Instance()->GameState()->BossStatus);
    // The boss panel's fight, as a person presses it.
    ASSERT_TRUE(DV::ViewController::BoardCompletedController::IsAlive());
    auto* panel = DV::ViewController::BoardCompletedController::Instance()->m_BossFightUI.Get();
    // The panel is found through the board's completion controller, and its fight button may take
    // some frames to appear after the boot.
    ASSERT_TRUE(Run([&] { return panel && panel->FightShown(); }, "the boss panel's fight"));
    Press(panel->btnBossFight->button.Get());
    // The context, the scene and the music are noted while the formation is open and compared
    // after the fight, because by then the battle will have moved on to other music and a new
    // screen.
    const DV::Model::CombatContext context = TriggerBattle::Instance()->CachedCombatContext;
    BattleFormation* formation = WaitForFormation();
    ASSERT_TRUE(formation);
    const CombatScenes scene = BattleSystem::Instance()->m_CombatScene;
    const bool bossMusic = QRV::Audio::AudioManager::IsAlive() &&
                           QRV::Audio::AudioManager::Instance()->GetCurrentMusicID() == QRV::Audio::MusicID::Intro_Boss_Combat;
    std::vector<std::string> team;  // the strip's first portrait with energy left: too weak for the boss
    for (const auto& icon : formation->deployedIcons)
        if (icon && team.empty() && CapoArenaSystem::Instance()->IsCapoAvailable(icon->CapoId)) team.push_back(icon->CapoId);
    ASSERT_NO_FATAL_FAILURE(Place(team));
    Press(formation->btnStartBattle.Get());
    ASSERT_NO_FATAL_FAILURE(PressContinue());
    EXPECT_EQ(DV::Model::CombatContext::bossCombat, context);
    EXPECT_EQ(CombatScenes::CombatEnv_Boss, scene);
    EXPECT_TRUE(bossMusic) << "the boss's intro music";
    ASSERT_TRUE(Run([&] { return !TriggerBattle::Instance()->InCombat() && !TransitionController::Instance()->CurtainInProgress(); },
                    "the return", 120.0));
    // The boss has an endpoint of its own; the ordinary combat path must stay unused.
    EXPECT_EQ(1u, Count("/dunvarro/v1/player/boss-fight"));
    EXPECT_EQ(0u, Count("/dunvarro/v1/player/combat"));
    EXPECT_EQ(std::optional<std::string>("survived"), GameStateService::Instance()->GameState()->BossStatus);
    EXPECT_TRUE(BattleResultsUI::Instance()->defeatPanel->done) << "the defeat closed with its continue";
    // The answer's currencies are the stand-in's.
    const DevServer::PlayState kept = server->Player().Get();
    ASSERT_TRUE(kept.gameState);
    EXPECT_EQ(kept.gameState->at("currencies").at("sc").to_number<int64_t>(), GameStateService::Instance()->GameState()->CurrencyState->SoftCurrency);
    EXPECT_EQ((std::vector<std::string>{"open", "formation", "results", "lost", "exit", "completed lost"}), events);
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
}

// A copy of the fixture of tests/fixtures, edited, in a fresh folder under /tmp; its path.
std::string WriteEdited(const char* fixture, const std::function<void(boost::json::value&)>& edit, std::string& folder) {
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array and not a string literal.
    char pattern[] = "/tmp/dv-battlepaths-XXXXXX";
    if (mkdtemp(pattern)) folder = pattern;
    std::ifstream in(std::string(DV_SOURCE_DIR) + "/tests/fixtures/" + fixture);
    std::stringstream text;
    text << in.rdbuf();
    boost::json::value value = boost::json::parse(text.str());
    // The caller changes the parsed document in place. What it does not touch stays as in the
    // shared fixture, which itself is not written to.
    edit(value);
    const std::string path = folder + "/" + fixture;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path) << boost::json::serialize(value);
    return path;
}

// The combat boost priced by a rewarded video: the stand-in's configuration with that price type.
class BattlePathsAdBoost : public BattlePaths {
protected:
    BattlePathsAdBoost() {
        // The configuration file has to exist before StartGame reads it, hence the work in the
        // constructor. Just the price type of the combat boost changes; its stat and amount stay
        // as they are.
        configsFile = WriteEdited("configs.json", [](boost::json::value& configs) {
            for (auto& feature : configs.at("extraFeature").as_array())
                if (feature.at("id") == "combatBoost") feature.as_object()["priceType"] = "ad";
        }, folder);
        // Set before the client starts, so the ads find a key when they are brought up.
        Engine::Settings::Override(DV::AdsWiring::kAppKeySetting, "e2e-app-key");
    }
    ~BattlePathsAdBoost() override {
        // With an error code remove_all reports problems without throwing, which matters because
        // an exception leaving a destructor would end the program. The emptiness check keeps it
        // from running when no folder was made.
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    // Set by WriteEdited through its reference parameter and removed again by the destructor.
    std::string folder;
};

TEST_F(BattlePathsAdBoost, TheBoostPaidByARewardedVideoRaisesTheBattleWithoutCurrency) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    using DV::Ads::AdsController;
    // The ads become ready on their own schedule after the boot, so the test waits before the
    // offer that needs a video is opened.
    ASSERT_TRUE(Run([] { return AdsController::IsAlive() && AdsController::Instance()->IsReady; }, "the ads"));
    Engine::Ads::AdMediationStandIn* sdk = DV::AdsWiring::StandIn();
    ASSERT_TRUE(sdk);
    ASSERT_NO_FATAL_FAILURE(FightFromPopUp(kBusinessTile));
    BattleFormation* formation = WaitForFormation();
    ASSERT_TRUE(formation);
    ASSERT_NO_FATAL_FAILURE(Place({"capo_01", "capo_03"}));
    ASSERT_TRUE(formation->btnBoost->GetGameObject()->ActiveInHierarchy());
    Press(formation->btnBoost->button.Get());
    PopUpBoost* offer = Engine::Object::FindObjectOfType<PopUpBoost>(true);
    ASSERT_TRUE(offer);
    ASSERT_TRUE(Run([&] { return offer->CanBeClosed() && !offer->IsBusy(); }, "the boost offer"));
    const int diamonds = GameStateService::Instance()->GameState()->CurrencyState->HardCurrency;
    // Taken before the confirmation, so the check is a difference of one show and does not depend
    // on shows made earlier.
    const int shows = sdk->RewardedShows();
    Press(offer->btnConfirm->button.Get());
    // The video, the server's answer and the closing of the offer all lie between the press and
    // this point; the boost turning active marks the end of that chain.
    ASSERT_TRUE(Run([&] { return BattleSystem::Instance()->BoostActive() && offer->IsClosed(); }, "the boost the video paid"));
    EXPECT_EQ(shows + 1, sdk->RewardedShows()) << "one video";
    EXPECT_EQ(1u, Count("/dunvarro/v1/player/extra-feature/combat-boost")) << "consumed once the video was watched";
    EXPECT_EQ(diamonds, GameStateService::Instance()->GameState()->CurrencyState->HardCurrency) << "no currency for a video";
    EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting()) << "input is free again";
    EXPECT_TRUE(formation->viewBoosted->GetGameObject()->ActiveSelf());
    NoDoubleProtect();  // the video's protection is the press's one

    Press(formation->btnStartBattle.Get());
    ASSERT_NO_FATAL_FAILURE(PressContinue());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    EXPECT_FALSE(BattleSystem::Instance()->BoostActive());
    EXPECT_FALSE(GameStateService::Instance()->GameState()->PendingCombatBoost) << "the battle's answer cleared it";
}

// The token on the bank the raider took (the test state with the player on the bank's tile).
class BattlePathsAtTheBank : public BattlePaths {
protected:
    static constexpr int kBankTile = 10;
    BattlePathsAtTheBank() {
        // Puts the token on the bank's tile in a copy of the shared fixture, so the raider's hold
        // on the bank comes from the fixture unchanged.
        gameStateFile = WriteEdited("gamestate_battle_ready.json", [](boost::json::value& state) { state.as_object()["playerAtTile"] = kBankTile; },
                                    folder);
    }
    ~BattlePathsAtTheBank() override {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    // From the bank's pop-up (its first-time tip tapped away) through the formation to the results' continue.
    void FightTheBankFromItsPopUp() {
        using namespace DV::ViewController;
        WorldPopUp* frame = BoardPopUpsController::Instance()->popUpBank.Get();
        ASSERT_NO_FATAL_FAILURE(OpenPopUp(kBankTile, frame, "the bank pop-up"));
        // The tip lies over the pop-up the first time it opens and would take the tap meant for
        // the battle button.
        ASSERT_NO_FATAL_FAILURE(TapTipsAway());
        auto* content = frame->GetGameObject()->GetComponent<WorldPopupBank>();
        ASSERT_TRUE(content && content->notOwnedModule && content->notOwnedModule->btnBattle) << "the battle is offered";
        Press(content->notOwnedModule->btnBattle->button.Get());
        // The bank has a context of its own, apart from a business's localCombat, though both go
        // to the same combat endpoint.
        EXPECT_EQ(DV::Model::CombatContext::localBankCombat, TriggerBattle::Instance()->CachedCombatContext);
        BattleFormation* formation = WaitForFormation();
        ASSERT_TRUE(formation);
        ASSERT_NO_FATAL_FAILURE(Place({"capo_01", "capo_03", "capo_05"}));
        Press(formation->btnStartBattle.Get());
        ASSERT_NO_FATAL_FAILURE(PressContinue());
    }
    std::string folder;
};

TEST_F(BattlePathsAtTheBank, AWonBankBattleAtTheRaidStageHandsTheBankToItsGuardiansScreen) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    using namespace DV::ViewController;
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    ASSERT_TRUE(state->BankState);
    EXPECT_NE(DV::Model::OwnedStatus::Owned, state->BankState->OwnedStatus) << "the raider holds it";
    ASSERT_NO_FATAL_FAILURE(FightTheBankFromItsPopUp());
    // The general check for a return is not used here because it demands the board, while this
    // battle ends in the guardians screen.
    ASSERT_TRUE(Run([&] { return !TriggerBattle::Instance()->InCombat() && !BattleSystem::Instance()->Running() &&
                                 !TransitionController::Instance()->CurtainInProgress(); },
                    "the return", 120.0));
    EXPECT_EQ(1u, Count("/dunvarro/v1/player/combat"));
    // The destination is checked twice: as the battle system decided it, then as the transition
    // controller carried it out.
    EXPECT_EQ(GameContext::guardians, BattleSystem::Instance()->LastReturn.destination) << "at the raid stage: the guardians";
    EXPECT_EQ(GameContext::guardians, TransitionController::Instance()->CurrentGameContext());
    ASSERT_TRUE(Run([] { return DefenseController::IsAlive() && DefenseController::Instance()->IsOpen(); }, "the bank's guardians screen"));
    EXPECT_EQ(DV::Model::OwnedStatus::Owned, GameStateService::Instance()->GameState()->BankState->OwnedStatus) << "the bank is back";
    const std::vector<std::string> order{"open", "formation", "results", "won", "exit", "completed won"};
    EXPECT_EQ(order, events);
    // The third report is what sets a bank apart; a won business stops after battle_finished.
    EXPECT_EQ((std::vector<std::string>{"battle_started", "battle_finished", "bank_unlocked"}), BattleReports());
    EXPECT_FALSE(CapoArenaSystem::Instance()->m_SceneCombatLoaded) << "the battle's arena is gone";
    NoDoubleProtect();

    // A guardian placed there; a tap on its figure opens its details, and it stays on its slot.
    CapoArenaSystem* arena = CapoArenaSystem::Instance();
    // The guardians screen opens before its arena is loaded, and figures can be placed only once
    // that scene is there.
    ASSERT_TRUE(Run([&] { return arena->m_SceneGuardiansLoaded && !TransitionController::Instance()->CurtainInProgress(); }, "the guardians arena"));
    player->StepFrames(30, kFrame);
    ASSERT_NO_FATAL_FAILURE(TapTipsAway());  // the bank's guardians tip
    player->StepFrames(4, kFrame);
    ASSERT_NO_FATAL_FAILURE(Place({"capo_03"}));
    // The layout before the tap, compared afterwards to prove that touching the figure did not
    // move it.
    const auto layout = arena->PlayerCaposInArena();
    Capo3d* figure = arena->GetCapo3d(CapoArenaSystem::kPlayerTeam, "capo_03");
    ASSERT_TRUE(figure);
    // Aims slightly above the figure's origin, so that the touch falls on its body and not on the
    // floor at its feet.
    const glm::vec2 point(Engine::Camera::main()->WorldToScreenPoint(figure->GetTransform()->GetPosition() + glm::vec3(0.0f, 0.3f, 0.0f)));
    auto* details = DV::Capos::CapoManagementController::Instance();
    ASSERT_FALSE(details->panelIsOpen());
    // A swipe of 3 pixels in two steps: the small shake of a real finger, which must still count
    // as a tap and not as a drag.
    Engine::UITest::Swipe(*player, point, point + glm::vec2(3.0f, 0.0f), 2, kFrame);
    ASSERT_TRUE(Run([&] { return details->panelIsOpen(); }, "the guardian's details"));
    EXPECT_EQ(DV::Capos::CapoManagementSource::guardians, details->curSource);
    EXPECT_EQ("capo_03", details->curCapoId);
    EXPECT_EQ(layout, arena->PlayerCaposInArena()) << "the tapped figure went back to its slot";
    // Dragging is off while the details are open and comes back when they close, so a touch on the
    // panel cannot shift a figure behind it.
    EXPECT_FALSE(arena->AllowCapo3DDrag) << "figures stay still under the details";
    Press(details->capoManagementUI->btnClose.Get());
    ASSERT_TRUE(Run([&] { return !details->panelIsOpen(); }, "the details closed"));
    EXPECT_TRUE(arena->AllowCapo3DDrag);
    EXPECT_TRUE(DefenseController::Instance()->IsOpen()) << "the guardians screen stays";
}

// The same bank with guardians unlocked at a later stage than the player's.
class BattlePathsAtTheBankBelowTheRaidStage : public BattlePathsAtTheBank {
protected:
    BattlePathsAtTheBankBelowTheRaidStage() {
        // The base class has already written the edited state, so this adds the edited
        // configuration in a second folder. A shared folder variable would be overwritten and the
        // first folder never removed.
        configsFile = WriteEdited("configs.json", [](boost::json::value& configs) { configs.at("game").as_object()["raidMinBoardLevel"] = 9; },
                                  configsFolder);
    }
    ~BattlePathsAtTheBankBelowTheRaidStage() override {
        std::error_code ignored;
        if (!configsFolder.empty()) std::filesystem::remove_all(configsFolder, ignored);
    }
    // Apart from the base's folder; each destructor removes the one its own class made.
    std::string configsFolder;
};

TEST_F(BattlePathsAtTheBankBelowTheRaidStage, AWonBankBattleBelowTheRaidStageReturnsToTheBoard) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    using namespace DV::ViewController;
    // Guards the premise: the test means something only while the fixture's stage is below the 9
    // written into the configuration.
    ASSERT_LT(GameStateService::Instance()->GameState()->CurrentStageID, 9);
    ASSERT_NO_FATAL_FAILURE(FightTheBankFromItsPopUp());
    ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheBoard());
    EXPECT_EQ(GameContext::board, BattleSystem::Instance()->LastReturn.destination) << "no guardians before the raid stage";
    // Here the won bank leads to the board with the raidSuccess phase, and the guardians flag
    // stays off. The sole difference from the test above is the configured stage.
    EXPECT_FALSE(BattleSystem::Instance()->LastReturn.goToGuardians);
    EXPECT_EQ(PhaseTransition::raidSuccess, BattleSystem::Instance()->LastReturn.phase);
    EXPECT_FALSE(DefenseController::IsAlive() && DefenseController::Instance()->IsOpen()) << "the guardians screen stays shut";
    EXPECT_EQ(DV::Model::OwnedStatus::Owned, GameStateService::Instance()->GameState()->BankState->OwnedStatus) << "the bank is back";
    const std::vector<std::string> order{"open", "formation", "results", "won", "exit", "completed won"};
    EXPECT_EQ(order, events);
}

// A raid kept by the stand-in on a target whose bank has no guardians, nor its gate unless given; the
// player's raid team with its energy: capo_01 fallen with the most, capo_03 and capo_05 level, capo_02 spent.
void KeepUnguardedRaid(boost::json::object& game, int64_t tile, bool gateDefeated, boost::json::array gate = {}) {
    boost::json::object raid;
    raid["turn"] = 0;
    raid["raidedPlayer"] = "dv-raid-target-02";
    raid["boardId"] = "board_01";
    raid["playerAtTile"] = tile;
    raid["housing"] = boost::json::array();
    raid["businesses"] = boost::json::array();
    boost::json::array capos;
    // The order of this list matters. capo_01 has the most energy but is dead, and capo_03 and
    // capo_05 tie at 4, so the first of the two is expected in the request. Swapping them would
    // change the bodies the tests compare.
    for (const auto& [id, energy, dead] : {std::tuple{"capo_01", 9, true}, {"capo_03", 4, false}, {"capo_05", 4, false}, {"capo_02", 1, false}})
        capos.push_back(boost::json::object{{"id", id}, {"level", 3}, {"energy", energy}, {"energySpent", 0}, {"dead", dead}});
    raid["capos"] = std::move(capos);
    raid["gateDefense"] = std::move(gate);
    raid["gateDefeated"] = gateDefeated;
    raid["bankDefeated"] = false;
    raid["lapEnded"] = false;
    raid["tricksterThisLap"] = false;
    raid["rewards"] = boost::json::array();
    raid["bankScReward"] = 900;
    // The empty defense team is what makes the bank unguarded; an empty gate list does the same
    // for the gate.
    raid["bank"] = boost::json::object{{"level", 1}, {"status", 0}, {"defenseTeam", boost::json::array()}};
    // The flag and the raid object are set together, so the game loads straight into the raid
    // described here.
    game["inRaid"] = true;
    game["raid"] = std::move(raid);
}

class BattlePathsInARaid : public BattlePaths {
protected:
    BattlePathsInARaid() { gameStateFile = "gamestate_in_raid.json"; }

    // Signs in and follows the battle's events from the start, the raid's own battles included.
    void BootIntoTheRaid(int moves) {
        // Does not wait for the gameplay curtain as Boot does: a raid battle can begin by itself
        // during the start, so the signals are taken as soon as both instances are alive.
        StartGame({.moves = moves, .movePause = 0.5, .dialogPause = 0.5, .choicePause = 0.5});
        ASSERT_TRUE(Run([] { return BattleSystem::IsAlive() && TriggerBattle::IsAlive(); }, "the battle's set-up"));
        BattleSystem* battle = BattleSystem::Instance();
        battle->OnBattleOpen.Add([this] { events.push_back("open"); });
        battle->OnFormationFinish.Add([this] { events.push_back("formation"); });
        battle->OnBattleResults.Add([this] { events.push_back("results"); });
        battle->OnBattleConcluded.Add([this](bool won) { events.push_back(won ? "won" : "lost"); });
        battle->OnWinRaidGate.Add([this] { events.push_back("gate won"); });
        battle->OnWinRaidBank.Add([this] { events.push_back("bank won"); });
        // Raised when a battle goes through its curtain. An instant win must not produce this
        // word, which is how the tests tell the two ways apart.
        TriggerBattle::Instance()->OnCombatStarted.Add([this] { events.push_back("curtain"); });
    }

    // The raw bodies of the requests to one path, in the order of arrival. Tests check the count
    // before they read the first one.
    std::vector<std::string> Bodies(const std::string& path) const {
        std::vector<std::string> bodies;
        for (const auto& request : server->Requests())
            if (request.path == path) bodies.push_back(request.body);
        return bodies;
    }
};

TEST_F(BattlePathsInARaid, AGuardedGateIsFoughtThroughTheFormationWithoutACancelAndReturnsToTheRaid) {
    // The raid is put into the server's state before the client signs in. One capo on the gate is
    // enough to make this a real fight.
    ASSERT_TRUE(server->Player().Modify([](DevServer::PlayState& s) {
        KeepUnguardedRaid(*s.gameState, 15, false,
                          boost::json::array{boost::json::object{{"capoId", "capo_18"}, {"level", 1}, {"position", boost::json::object{{"x", 0}, {"y", 0}}}}});
    }));
    ASSERT_NO_FATAL_FAILURE(BootIntoTheRaid(0));
    // The automatic player places the raid team and starts; the formation offers no way out.
    BattleFormation* formation = nullptr;
    bool cancelOffered = false, inRaidBattle = false;
    ASSERT_TRUE(Run([&] {
        if (!formation) formation = Engine::Object::FindObjectOfType<BattleFormation>(true);
        // Sampled on each pass while the formation is open and kept once true, so a button that
        // appeared for a moment would be caught. The battle context below is collected in the same
        // way.
        if (formation && formation->isOpen) cancelOffered = cancelOffered || formation->btnCancelBattle->GetGameObject()->ActiveInHierarchy();
        inRaidBattle = inRaidBattle || TransitionController::Instance()->CurrentGameContext() == GameContext::raidBattle;
        const auto* raid = DV::ServerMediation::RaidMediationService::Instance()->RaidState();
        return raid && raid->gateDefeated && !TriggerBattle::Instance()->InCombat() && !TransitionController::Instance()->CurtainInProgress();
    }, "the gate fought and won", 240.0));
    EXPECT_TRUE(inRaidBattle) << "the raid's battle context";
    EXPECT_FALSE(cancelOffered) << "a raid battle cannot be left";
    // The cached context can still be read after the combat is over, so it may be checked at the
    // end.
    EXPECT_EQ(DV::Model::CombatContext::raidGateCombat, TriggerBattle::Instance()->CachedCombatContext);
    EXPECT_EQ(1u, Count("/dunvarro/v1/raid/combat/gate"));
    EXPECT_EQ(GameContext::raid, BattleSystem::Instance()->LastReturn.destination);
    EXPECT_EQ(GameContext::raid, TransitionController::Instance()->CurrentGameContext());
    EXPECT_EQ((std::vector<std::string>{"curtain", "open", "formation", "results", "gate won", "won"}), events) << "the win with the return, then the conclusion";
    EXPECT_FALSE(CapoArenaSystem::Instance()->EnvSceneLoaded) << "the arena is unloaded";
    player->StepFrames(30, kFrame);
    EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting()) << "input is free";
    NoDoubleProtect();
}

TEST_F(BattlePathsInARaid, AGateWithoutGuardiansIsWonAtOnceWithTheBestRaidCapoAndNoArena) {
    ASSERT_TRUE(server->Player().Modify([](DevServer::PlayState& s) { KeepUnguardedRaid(*s.gameState, 15, false); }));
    ASSERT_NO_FATAL_FAILURE(BootIntoTheRaid(0));
    bool staged = false;
    ASSERT_TRUE(Run([&] {
        // Watched throughout the wait, because an arena loaded and unloaded again before the end
        // would leave no trace in a final check.
        staged = staged || (CapoArenaSystem::IsAlive() && CapoArenaSystem::Instance()->EnvSceneLoaded);
        const auto* raid = DV::ServerMediation::RaidMediationService::Instance()->RaidState();
        return raid && raid->gateDefeated && !TriggerBattle::Instance()->InCombat();
    }, "the gate won", 120.0));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[BATTLE] NO tiene defensas! - SIMULATE"));
    const auto bodies = Bodies("/dunvarro/v1/raid/combat/gate");
    ASSERT_EQ(1u, bodies.size());
    // Both sides are parsed before they are compared, so spacing and the order of keys do not
    // matter, while the chosen capo and its cell do.
    EXPECT_EQ(boost::json::parse(R"([{"capoId": "capo_03", "position": {"x": 0, "y": 0}}])"), boost::json::parse(bodies[0]))
        << "the living capo with the most energy, first in the list among equals, at (0,0)";
    // The gate's own signal is the sole one: an instant win skips even the general "won" that a
    // fought gate raises after it.
    EXPECT_EQ((std::vector<std::string>{"gate won"}), events) << "no curtain, no formation, no results";
    EXPECT_FALSE(staged) << "no arena is staged";
    EXPECT_FALSE(TransitionController::Instance()->CurtainInProgress());
    player->StepFrames(30, kFrame);
    EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting()) << "input is free";
    NoDoubleProtect();
}

TEST_F(BattlePathsInARaid, ABankWithoutGuardiansIsWonAtOnceWithTheVictoryInTheRaid) {
    // The tile whose first raid roll (the stand-in's fixed dice, seed 1 and the raid's salt 7) ends on
    // board_01's bank.
    constexpr int64_t kRaidBank = 10;
    // Computes the same fixed dice the server will throw, so the start tile can be worked out
    // instead of written down.
    const std::array<int, 2> roll = DevServer::RollDice(1 + 7, 0);
    // Goes back from the bank by the roll on a board of 40 tiles. Adding 40 keeps the value from
    // going negative: for a roll of 5 and 6, 10 - 11 + 40 gives tile 39, and 11 steps on from 39
    // lead round to 10.
    const int64_t from = (kRaidBank - roll[0] - roll[1] + 40) % 40;
    // The gate is marked as beaten already, so the way to the bank is open and no request for the
    // gate should follow.
    ASSERT_TRUE(server->Player().Modify([from](DevServer::PlayState& s) { KeepUnguardedRaid(*s.gameState, from, true); }));
    // The one move is the roll that carries the token onto the bank.
    ASSERT_NO_FATAL_FAILURE(BootIntoTheRaid(1));
    bool staged = false;
    bool shownInTheRaid = false;
    PopUpVictory* victory = BattleResultsUI::Instance()->victoryPanel.Get();
    // The automatic player closes the victory once the raid board lets go of input.
    ASSERT_TRUE(Run([&] {
        staged = staged || (CapoArenaSystem::IsAlive() && CapoArenaSystem::Instance()->EnvSceneLoaded);
        // Noted while the pop-up is open, since the automatic player closes it and its state is
        // gone by the end. The context has to be the raid, because no battle screen was entered.
        shownInTheRaid = shownInTheRaid || (!victory->done && victory->CanBeClosed() && victory->Context == GameContext::raid);
        const auto* raid = DV::ServerMediation::RaidMediationService::Instance()->RaidState();
        // The win alone is not the end: the wait goes on until the victory is closed, so that the
        // input check below is made on a free raid board.
        return shownInTheRaid && raid && raid->bankDefeated && !TriggerBattle::Instance()->InCombat() && victory->done;
    }, "the bank won and its victory closed", 240.0));
    EXPECT_TRUE(shownInTheRaid) << "the victory pop-up over the raid";
    const auto bodies = Bodies("/dunvarro/v1/raid/combat/bank");
    ASSERT_EQ(1u, bodies.size());
    EXPECT_EQ(boost::json::parse(R"([{"capoId": "capo_03", "position": {"x": 0, "y": 0}}])"), boost::json::parse(bodies[0]));
    EXPECT_EQ((std::vector<std::string>{"bank won"}), events) << "no curtain and no formation";
    EXPECT_FALSE(staged) << "no arena is staged";
    EXPECT_EQ(0u, Count("/dunvarro/v1/raid/combat/gate"));
    player->StepFrames(30, kFrame);
    EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting()) << "input is free";
    NoDoubleProtect();
}

TEST_F(BattlePathsInARaid, AnInstantWinWithoutAnAnswerWinsNothing) {
    std::string error;
    // The rule covers the first gate request alone. The one sent after the restart gets through,
    // which the second half of the test needs.
    auto rule = DevServer::FaultRule::Parse("POST raid/combat/gate#1=status:500", &error);
    ASSERT_TRUE(rule) << error;
    server->Faults().Add(*rule);
    ASSERT_TRUE(server->Player().Modify([](DevServer::PlayState& s) { KeepUnguardedRaid(*s.gameState, 15, false); }));
    ASSERT_NO_FATAL_FAILURE(BootIntoTheRaid(0));
    // The facade's restart dialog, pressed by the automatic player, resets the game under the request.
    ASSERT_TRUE(Run([&] { return logs.Sink().ContainsSubstring("[BATTLE] the instant win had no answer: nothing is won"); }, "the lost answer",
                    120.0));
    EXPECT_TRUE(std::find(events.begin(), events.end(), "gate won") == events.end()) << "no win is raised";
    EXPECT_FALSE(TriggerBattle::Instance()->InCombat());
    // After the reset the raid may not be loaded again yet, so a null state is accepted; it just
    // must not say that the gate is beaten.
    const auto* raid = DV::ServerMediation::RaidMediationService::Instance()->RaidState();
    EXPECT_FALSE(raid && raid->gateDefeated) << "nothing is marked defeated";
    // One request so far: the failed win has not been sent again before the restart.
    EXPECT_EQ(1u, Count("/dunvarro/v1/raid/combat/gate"));
    // Restarted into the raid, the gate is won at once this time.
    ASSERT_TRUE(Run([&] {
        const auto* again = DV::ServerMediation::RaidMediationService::Instance()->RaidState();
        return again && again->gateDefeated && !TriggerBattle::Instance()->InCombat() && !TransitionController::Instance()->CurtainInProgress();
    }, "the gate won after the restart", 120.0));
    // The second request is the one made after the restart, so the gate was won by an answer and
    // not by the first, failed attempt.
    EXPECT_EQ(2u, Count("/dunvarro/v1/raid/combat/gate"));
    player->StepFrames(30, kFrame);
    EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting()) << "input is free";
    NoDoubleProtect();
}

}  // namespace
