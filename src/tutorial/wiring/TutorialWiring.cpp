/*
 * Adapts the live controllers to the interfaces the tutorial's interpreter talks to. Three adapter
 * objects without state and a table of probe functions look their controller up again at each
 * call, so they keep no controller pointer, and a controller that is not alive gives a default
 * answer or turns a command into a no-op. PlugTutorial gathers them into one neighbours record,
 * passes it through the dialog and highlight wiring, hands it to the service, and hooks the tips
 * to the start of gameplay. PlugIntoBoardPipeline gives the board's load pipeline its two ways
 * into the tutorial: a question and a start.
 */
#include "src/tutorial/wiring/TutorialWiring.h"

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/capos/CapoCollection.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/battle/formation/BattleFormation.h"
#include "src/battle/system/BattleSystem.h"
#include "src/board/buildings/Housing.h"
#include "src/board/cameras/CameraController.h"
#include "src/board/completion/BoardCompletedController.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/gestures/Gestures.h"
#include "src/board/popups/BuildingPopUps.h"
#include "src/board/reset/BoardReset.h"
#include "src/board/tasks/TaskController.h"
#include "src/board/turn/BoardController.h"
#include "src/board/worldpopup/WorldPopUp.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/cards/draw/CardsWorldController.h"
#include "src/cards/hand/CardsHandController.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/result/RaidResultView_Controller.h"
#include "src/raid/service/RaidMediationService.h"
#include "src/raid/suffered/RaidedNotifications.h"
#include "src/tutorial/FTUEMediationService.h"
#include "src/tutorial/tips/TutorialService.h"
#include "src/startup/coordinators/GameplayCoodinator.h"
#include "src/tutorial/wiring/DialogWiring.h"
#include "src/tutorial/wiring/HighlightWiring.h"
#include "src/tutorial/wiring/RoutineOwners.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/rewards/ObtainRewardsController.h"

namespace DV::TutorialWiring {

namespace {

using namespace DV::ViewController;

// Tests IsAlive first, so that Instance is not called for a singleton that is not there. The
// result may be null and is meant for use within the current call: a controller can be gone by the
// next one, so look it up again instead of storing it.
template <class T>
T* Live() {
    return T::IsAlive() ? T::Instance() : nullptr;
}

// Without its controller each curtain or protection query answers false, and Protect and Unprotect
// do nothing. Gestures and time are static calls, so they need no such test.
class Shell final : public Steps::ITutorialShell {
public:
    bool CurtainInProgress() const override { auto* t = Live<TransitionController>(); return t && t->CurtainInProgress(); }
    bool CurtainFull() const override { auto* t = Live<TransitionController>(); return t && t->CurtainFull(); }
    void Protect() override { if (auto* b = Live<ButtonProtectorController>()) b->Protect(); }
    void Unprotect() override { if (auto* b = Live<ButtonProtectorController>()) b->Unprotect(); }
    bool IsProtecting() const override { auto* b = Live<ButtonProtectorController>(); return b && b->isProtecting(); }
    void EnableGestures() override { Gestures::Gestures::EnableGestures(); }
    void DisableGestures() override { Gestures::Gestures::DisableGestures(); }
    // Scaled time, so durations the tutorial measures with it follow the game's time scale and not
    // the wall clock.
    double GameTime() const override { return Engine::Time::ScaledTime(); }
};

// A camera request made while no controller is alive is dropped, not queued. camInTransition then
// answers false, so a missing controller does not look like a transition that never ends.
class Cameras final : public Steps::ITutorialCameras {
public:
    void EnableCamFTUE(Steps::CamType camera, int auxInt) override {
        if (auto* c = Live<DV::Cameras::CameraController>()) c->EnableCamFTUE(camera, auxInt);
    }
    bool camInTransition() const override { auto* c = Live<DV::Cameras::CameraController>(); return c && c->camInTransition(); }
};

// Searches again on each call instead of keeping a list, because these pop-ups are scene objects
// and not a singleton. Use the returned pointers at once.
std::vector<WorldPopUpHousing*> HousingPopUps() { return Engine::Object::FindObjectsOfType<WorldPopUpHousing>(true); }

// Puts several owners behind one interface: currencies, tasks, menu, dice, housing pop-ups and the
// completed board. SetInteraction_AllBtns exists on more than one of them, so here the owner's
// name stands in front of it; check the prefix when adding a call.
class Hud final : public Steps::ITutorialHud {
public:
    // Without an argument ToggleShowUI reads the state, with a bool it sets it. ToogleShowMenu on
    // the menu controller follows the same pattern, so a forgotten argument still compiles but
    // changes nothing.
    bool CurrencyShown() const override { auto* c = Live<CurrencyController>(); return c && c->ToggleShowUI(); }
    void ToggleShowUI(bool s) override { if (auto* c = Live<CurrencyController>()) c->ToggleShowUI(s); }
    void ToggleShowSC(bool s) override { if (auto* c = Live<CurrencyController>()) c->ToggleShowSC(s); }
    void ToggleShowHC(bool s) override { if (auto* c = Live<CurrencyController>()) c->ToggleShowHC(s); }
    void ToggleShowHCShortcut(bool s) override { if (auto* c = Live<CurrencyController>()) c->ToggleShowHCShortcut(s); }
    void ToggleShowSettings(bool s) override { if (auto* c = Live<CurrencyController>()) c->ToggleShowSettings(s); }
    void Currency_SetInteraction_AllBtns(bool a) override { if (auto* c = Live<CurrencyController>()) c->SetInteraction_AllBtns(a); }
    void SetInteraction_BtnAddSc(bool a) override { if (auto* c = Live<CurrencyController>()) c->SetInteraction_BtnAddSc(a); }
    void SetInteraction_BtnAddHc(bool a) override { if (auto* c = Live<CurrencyController>()) c->SetInteraction_BtnAddHc(a); }
    bool TasksShown() const override { auto* t = Live<TaskController>(); return t && t->TaskUI_showed(); }
    void ShowAllTaskUI(bool s) override { if (auto* t = Live<TaskController>()) t->ShowAllTaskUI(s); }
    void ShowProfile(bool s) override { if (auto* t = Live<TaskController>()) t->ShowProfile(s); }
    void ShowBar(bool s) override { if (auto* t = Live<TaskController>()) t->ShowBar(s); }
    void ShowTasksContianer(bool s) override { if (auto* t = Live<TaskController>()) t->ShowTasksContianer(s); }
    void Task_SetInteraction_AllBtns(bool a) override { if (auto* t = Live<TaskController>()) t->SetInteraction_AllBtns(a); }
    bool MenuShown() const override { auto* m = Live<MenuController>(); return m && m->ToogleShowMenu(); }
    // The hand row stands on the menu bar's strip and shows and hides with the bar.
    void ToogleShowMenu(bool s) override {
        if (auto* m = Live<MenuController>()) m->ToogleShowMenu(s);
        // The hand is looked up apart from the menu, so either one still follows the switch when
        // the other is not alive.
        if (auto* hand = Live<Cards::CardsHandController>()) s ? hand->OpenMiniatures() : hand->CloseMiniatures();
    }
    void ToogleShowBoard(bool s) override { if (auto* m = Live<MenuController>()) m->ToogleShowBoard(s); }
    void ToogleShowStore(bool s) override { if (auto* m = Live<MenuController>()) m->ToogleShowStore(s); }
    void ToogleShowCapos(bool s) override { if (auto* m = Live<MenuController>()) m->ToogleShowCapos(s); }
    void ToogleShowLocked(bool s) override { if (auto* m = Live<MenuController>()) m->ToogleShowLocked(s); }
    void SetInteraction_AllMenuBtns(bool a) override { if (auto* m = Live<MenuController>()) m->SetInteraction_AllMenuBtns(a); }
    void SetInteraction_BtnMenuStore(bool a) override { if (auto* m = Live<MenuController>()) m->SetInteraction_BtnMenuStore(a); }
    void SetInteraction_BtnMenuCapo(bool a) override { if (auto* m = Live<MenuController>()) m->SetInteraction_BtnMenuCapo(a); }
    void SetInteraction_BtnMenuBoard(bool a) override { if (auto* m = Live<MenuController>()) m->SetInteraction_BtnMenuBoard(a); }
    void Dice_ShowUI() override { if (auto* d = Live<DiceController>()) d->ShowUI(); }
    void Dice_HideUI() override { if (auto* d = Live<DiceController>()) d->HideUI(); }
    void ShowTimer() override { if (auto* d = Live<DiceController>()) d->ShowTimer(); }
    void HideTimer() override { if (auto* d = Live<DiceController>()) d->HideTimer(); }
    void SetInteraction_BtnDice(bool a) override { if (auto* d = Live<DiceController>()) d->SetInteraction_BtnDice(a); }
    void Housings_SetInteraction_AllBtns(bool a) override {
        // The value is not remembered here: a pop-up created later does not get it from this call.
        for (WorldPopUpHousing* popUp : HousingPopUps()) popUp->SetInteraction(a);
    }
    void BoardCompleted_SetInteraction_AllBtns(bool a) override { if (auto* b = Live<BoardCompletedController>()) b->SetInteraction_AllBtns(a); }
    void SetInteraction_BossFight(bool a) override { if (auto* b = Live<BoardCompletedController>()) b->SetInteraction_BossFight(a); }
    void Show_BossFightUI(bool s) override { if (auto* b = Live<BoardCompletedController>()) b->Show_BossFightUI(s); }
    // Answers true at the first group whose view is opening or closing. With currencies idle and
    // the dice closing, {currencies, dicesLocal} passes the first round and returns true in the
    // second. An empty list gives false.
    bool AnyViewBusy(const std::vector<Steps::UI>& groups) const override {
        for (Steps::UI group : groups) {
            // Declared inside the loop, so that a group without a view starts from null and cannot
            // inherit the view of the group before it.
            const IView* view = nullptr;
            switch (group) {
            case Steps::UI::currencies: view = Live<CurrencyController>(); break;
            case Steps::UI::tasks: view = Live<TaskController>(); break;
            case Steps::UI::menu: view = Live<MenuController>(); break;
            case Steps::UI::dicesLocal: view = Live<DiceController>(); break;
            // Groups with no case here count as not busy, the same as groups whose controller is
            // not alive. A new group that should hold up the caller needs its own case.
            default: break;
            }
            if (view && view->IsBusyOpeningOrClosing()) return true;
        }
        return false;
    }
};

bool HousingPopUpOpen() {
    for (WorldPopUpHousing* popUp : HousingPopUps()) {
        // The open state belongs to the WorldPopUp component on the same game object, not to the
        // housing part, hence the second lookup. A pop-up without that component is passed over.
        const WorldPopUp* frame = popUp->GetGameObject() ? popUp->GetGameObject()->GetComponent<WorldPopUp>() : nullptr;
        if (frame && frame->IsOpened()) return true;
    }
    return false;
}

// The raid's result view, both halves: the result pop-up of the player's raid and the raided pop-up.
bool RaidResultsClosed() {
    // A missing controller or pop-up counts as closed, so the result is false only when at least
    // one half exists and is not closed.
    auto* result = Live<RaidResultView_Controller>();
    RaidResultPopUp* popup = result ? result->raidResultPopup.Get() : nullptr;
    auto* raided = Live<RaidedNotifications>();
    return (!popup || popup->IsClosed()) && (!raided || raided->IsClosed());
}

// Stricter than RaidResultsClosed: each half that is alive must also report done. If both report
// done while the raided pop-up is still open, the last term keeps the result false.
bool RaidResultsDoneWithVisuals() {
    auto* result = Live<RaidResultView_Controller>();
    auto* raided = Live<RaidedNotifications>();
    return (!result || result->DoneRaw()) && (!raided || raided->DoneRaw()) && RaidResultsClosed();
}

// The owners of every wait.
Steps::WaitForProbes BoardProbes() {
    // The probes look their owner up when they are called, so the table can be built before the
    // controllers exist. The default for a missing owner is chosen per probe: MovementDone,
    // doneAnim and CapoUnlockDone read false, so an absent owner is not taken for a finished one.
    Steps::WaitForProbes p;
    p.MovementDone = [] { auto* b = Live<BoardController>(); return b && b->MovementDone; };
    p.onPlayerMove = [] { auto* d = Live<DiceController>(); return d && d->onPlayerMove; };
    // The default is turned round here: without a task controller there is no info pop-up to wait
    // for, so it reads as closed.
    p.taskInfoPopUpIsClosed = [] { auto* t = Live<TaskController>(); return !t || t->taskInfoPopUpIsClosed(); };
    p.upgradingAHousing = [] { auto* h = Live<HousingsController>(); return h && h->upgradingAHousing; };
    p.IsUpgradePopupOpen = HousingPopUpOpen;
    p.doneAnim = [] { auto* b = Live<BoardCompletedController>(); return b && b->doneAnim; };
    p.goingToNextBoard = [] { auto* b = Live<BoardCompletedController>(); return b && b->goingToNextBoard; };
    p.IsVisibleBtnNextBoard = [] { auto* b = Live<BoardCompletedController>(); return b && b->IsVisibleBtnNextBoard(); };
    p.CapoUnlockDone = [] { auto* c = Live<CapoUnlockController>(); return c && c->done; };
    p.CapoCollectionIsOpen = [] { auto* c = Live<Capos::CapoCollectionController>(); return c && c->IsOpen(); };
    p.busyLoading = [] { auto* r = Live<Pipeline::BoardReset>(); return r && r->busyLoading; };
    p.PlayerCaposInArena = [] { auto* a = Live<CapoArenaSystem>(); return a ? static_cast<int>(a->PlayerCaposInArena().size()) : 0; };
    p.WaitForCapoInArena = [](const std::string& id) { auto* a = Live<CapoArenaSystem>(); return a && a->WaitForCapoInArena(id); };
    // Icons count only while the formation is open: three deployed icons on a closed formation
    // read as 0. The formation is found by a search, not through Live.
    p.CaposToSelect = [] {
        auto* f = Engine::Object::FindObjectOfType<BattleFormation>(true);
        return f && f->isOpen ? static_cast<int>(f->deployedIcons.size()) : 0;
    };
    p.CombatEnd = [] { auto* b = Live<BattleSystem>(); return b && b->CombatEnd; };
    p.FinishLastTurn = [] { auto* b = Live<BattleSystem>(); return b && b->FinishLastTurn; };
    p.OnRunningCardsSteps = [] { auto* c = Live<Cards::CardsSystem>(); return c && c->OnRunningCardsSteps; };
    // Two steps may come up empty, the hand and its carousel; either one missing means not busy.
    p.CarousellIsBusy = [] {
        auto* hand = Live<Cards::CardsHandController>();
        const Cards::CarousellController* carousel = hand ? hand->Carousell() : nullptr;
        return carousel && carousel->IsBusy();
    };
    p.DisplayingRewardShard = [] { auto* o = Live<ObtainRewardsController>(); return o && o->DisplayingRewardShard(); };
    // The exact opposite of RaidResultsClosed. With neither raid controller alive this reads
    // false, while RaidResultsDoneWithVisuals below reads true.
    p.RaidResultsIsOpen = [] { return !RaidResultsClosed(); };
    p.RaidResultsDoneWithVisuals = RaidResultsDoneWithVisuals;
    p.ReclaimButtonShowed = [] {
        auto* w = Engine::Object::FindObjectOfType<Cards::CardsWorldController>();
        return w && w->ReclaimButtonShowed();
    };
    // A command, not a question: it asks the task controller to refresh and returns nothing.
    p.RefreshTasks = [] { if (auto* t = Live<TaskController>()) t->RefreshTasks(); };
    p.pendandtClaims = [] { auto* t = Live<TaskController>(); return t && t->pendandtClaims; };
    // Returns the function that ends the subscription; the caller has to keep it and call it when
    // the wait is over, or the handler stays on the event. Without a manager the handler is
    // dropped, and the returned function can still be called but does nothing.
    p.SubscribeCapoUpgradeDone = [](std::function<void()> handler) -> std::function<void()> {
        auto* m = Live<Capos::CapoManagementController>();
        if (!m) return [] {};
        const auto id = m->OnUpgradeDone.Add(std::move(handler));
        // Keeps the id and not the manager's pointer, because the manager may be destroyed before
        // the caller unsubscribes.
        return [id] { if (auto* live = Live<Capos::CapoManagementController>()) live->OnUpgradeDone.Remove(id); };
    };
    return p;
}

// The neighbours record stores the addresses of these three objects, so they must outlive it; at
// namespace scope they last until the program ends.
Shell g_Shell;
Cameras g_Cameras;
Hud g_Hud;

}  // namespace

// The deck switch below keeps the service as a raw pointer, so the service must be non-null and
// live as long as the routines can call that switch.
void PlugTutorial(Steps::FTUEMediationService* service) {
    Steps::InterpreterNeighbours n;
    n.shell = &g_Shell;
    n.cameras = &g_Cameras;
    n.hud = &g_Hud;
    n.probes = BoardProbes();
    n.battle = FormationBattle();
    n.routines = RoutineOwners([service](bool clickable) { service->Flag_DeckClickable = clickable; });
    // Both calls need the record while it is still whole: it is moved into the service right after
    // them and must not be used from then on.
    PlugDialogs(n);
    PlugHighlight(n);
    service->SetInterpreterNeighbours(std::move(n));
    service->SetRaidStateSource([]() -> const Model::RaidStateResponse* {
        using ServerMediation::RaidMediationService;
        // Asked anew at each call, so the interpreter sees the current raid state, or null while
        // the raid service is not alive.
        return RaidMediationService::IsAlive() ? RaidMediationService::Instance()->RaidState() : nullptr;
    });
    // The tips' packages and seen keys, at each start of the gameplay scene (its singleton lives there).
    static Engine::EventToken tips = 0;
    Engine::Event<>& start = Startup::GameplayCoodinator::OnAnyGameplayStart();
    // Zero means nothing is subscribed yet. On a second PlugTutorial the old handler is removed
    // first; otherwise each gameplay start would bring up the dialogs, the highlight and the tips
    // twice.
    if (tips != 0) start.Remove(tips);
    tips = start.Add([] {
        BringUpDialogs();
        BringUpHighlight();
        ServerMediation::TutorialService::Instance()->InitializeService(nullptr);
    });
}

void PlugIntoBoardPipeline(Pipeline::BoardPipelineNeighbours& pipeline) {
    // The service is looked up when the pipeline asks, not when it is plugged in. Without a
    // service the answer is no.
    pipeline.inFTUE = [] { return Steps::FTUEMediationService::IsAlive() && Steps::FTUEMediationService::Instance()->InFTUE(); };
    pipeline.runTutorial = [] {
        Steps::Steps_Interpreter* interpreter = Steps::FTUEMediationService::Instance()->m_StepsInterpreter();
        // Without an interpreter the board simply goes on with no tutorial run.
        if (!interpreter) return;
        if (interpreter->isRunning) interpreter->Restart();
        else interpreter->Run();
    };
}

}  // namespace DV::TutorialWiring
