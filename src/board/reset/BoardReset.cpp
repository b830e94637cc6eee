/*
 * Drives the board controllers through their life cycle by name. Controllers register hooks, and
 * fixed lists decide in which order these are called. The first run does awakes and starts; a
 * reload covers the screen, runs the cleans, unloads assets and then does the same awakes and
 * starts. Both end in _CurtainQuitAndPresent, which waits for the board, lets the curtain go and
 * presents the UIs. busyLoading guards a reload from LoadBoard until that last routine is through.
 */
#include "src/board/reset/BoardReset.h"

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/render/Resources.h"
#include "platform/routines/Wait.h"
#include "src/board/construction/BoardCreator.h"
#include "src/core/server/ClientConstants.h"
#include "src/startup/coordinators/GameplayCoodinator.h"
#include "src/startup/coordinators/StartupSeams.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::Pipeline {

// The order here is the call order, and BoardCreator is last, so the other controllers are awake
// before it. A name with no registered hooks is passed over, so a controller may be absent.
const std::array<std::string_view, 27>& BoardReset::CustomAwakeList() {
    static const std::array<std::string_view, 27> list = {
        "HousingsController", "CommonBuildingController", "CameraController", "BoardCompletedController",
        "TaskController", "TileController", "TokenController", "BoardController", "BoardControllerRaid",
        "CanvasController", "BusinessController", "BankController", "CurrencyController", "DiceController",
        "DiceControllerRaid", "UIParticleOnPassController", "UIParticleOnLandController", "RaidBarPlayerRaidedInfo",
        "CapoCollectionController", "MenuController", "HollowController", "BattleResultsUI",
        "RaidResultView_Controller", "RaidPassController", "CardsWorldController", "PresenterController",
        "BoardCreator"};
    return list;
}

// Not the awake order: CommonBuildingController goes before HousingsController here, and
// CurrencyController comes after ProfileController. PresenterController has an awake but no start,
// while several others, such as StoreController, are only started.
const std::array<std::string_view, 35>& BoardReset::CustomStartList() {
    static const std::array<std::string_view, 35> list = {
        "CommonBuildingController", "HousingsController", "CameraController", "TaskController", "TileController",
        "TokenController", "BoardController", "BoardControllerRaid", "CanvasController", "BusinessController",
        "BankController", "DiceController", "DiceControllerRaid", "UIParticleOnPassController",
        "UIParticleOnLandController", "RaidBarPlayerRaidedInfo", "BoardCompletedController",
        "CapoCollectionController", "MenuController", "GateController", "HollowController", "BattleResultsUI",
        "RaidResultView_Controller", "RaidPassController", "CardsWorldController", "CapoUnlockController",
        "StoreController", "ProfileController", "CurrencyController", "BoardPopUpsController", "CardsHandController",
        "AdsController", "EventsController", "BundleComponents_Controller", "BoardCreator"};
    return list;
}

// Run only on a reload. A controller needs its name here for its clean hook to be called;
// registering the hook is not enough.
const std::array<std::string_view, 36>& BoardReset::CleanList() {
    static const std::array<std::string_view, 36> list = {
        "TileInfoController", "CommonBuildingController", "HousingsController", "TaskController", "TileController",
        "TokenController", "BoardController", "CanvasController", "CameraController", "BoardControllerRaid",
        "BusinessController", "BankController", "CurrencyController", "DiceController", "DiceControllerRaid",
        "UIParticleOnPassController", "UIParticleOnLandController", "RaidBarPlayerRaidedInfo",
        "BoardCompletedController", "CapoCollectionController", "MenuController", "HollowController",
        "BattleResultsUI", "RaidResultView_Controller", "RaidPassController", "CardsWorldController",
        "StoreController", "ProfileController", "PresenterController", "BoardPopUpsController", "CardsHandController",
        "AdsController", "TriggerBattle", "EventsController", "BundleComponents_Controller", "BoardCreator"};
    return list;
}

const std::array<std::string_view, 4>& BoardReset::PresentList() {
    static const std::array<std::string_view, 4> list = {"CurrencyController", "DiceController", "MenuController",
                                                         "TaskController"};
    return list;
}

// The first coordinator that is not null wins and later calls are ignored, so the first run is not
// subscribed twice.
void BoardReset::SetCoordinator(Startup::GameplayCoodinator* coordinator) {
    if (!coordinator || m_CoordinatorSet) return;
    m_CoordinatorSet = true;
    coordinator->OnGameplayStart.Add(this, [this] { StartFirstRun(); });
}

// Registering a name again replaces its whole set of hooks, including those left empty in the new
// one.
void BoardReset::Register(const std::string& controller, BoardHooks hooks) { m_Hooks[controller] = std::move(hooks); }
void BoardReset::Unregister(const std::string& controller) { m_Hooks.erase(controller); }

// The member pointer picks which hook of each controller to call. Names are looked up one at a
// time as the loop goes, so a controller unregistered by an earlier hook is skipped, and one
// registered by it is still called if its name comes later in the list.
template <size_t N>
void BoardReset::RunList(const std::array<std::string_view, N>& list, std::function<void()> BoardHooks::*hook) {
    for (std::string_view name : list) {
        auto found = m_Hooks.find(name);
        if (found == m_Hooks.end()) continue;
        // a copy: a hook may register or unregister controllers
        std::function<void()> call = found->second.*hook;
        if (call) call();
    }
}

void BoardReset::ExecuteCustomAwakes() { RunList(CustomAwakeList(), &BoardHooks::awake); }
void BoardReset::ExecuteCustomStarts() { RunList(CustomStartList(), &BoardHooks::start); }
void BoardReset::ExecuteCleans() { RunList(CleanList(), &BoardHooks::clean); }
void BoardReset::PresentUIs() { RunList(PresentList(), &BoardHooks::present); }

void BoardReset::StartFirstRun() {
    ++m_FirstRuns;
    StartRoutine(_FirstRunPipeline(this));
}

// Takes the instance as an argument because it is a static coroutine. Both capo callbacks are
// optional; without caposReady there is no wait.
Engine::Routine BoardReset::_FirstRunPipeline(BoardReset* self) {
    LanguageService::Instance()->InitComponents();
    if (self->neighbours.fetchOwnedCapos) self->neighbours.fetchOwnedCapos();
    // The fetch is only started above, so the awakes and starts are held back until the capos are
    // reported ready.
    if (self->neighbours.caposReady) co_await Engine::Wait::Until([self] { return self->neighbours.caposReady(); });
    self->ExecuteCustomAwakes();
    self->ExecuteCustomStarts();
    self->StartRoutine(_CurtainQuitAndPresent(self));
}

// Starts the transition and returns; the real work begins in the covered callback, once the screen
// hides the old board.
void BoardReset::LoadBoard(bool isRaid) {
    if (busyLoading) {
        Engine::Debug::Log(std::string("[BoardReset] LoadBoard(") + (isRaid ? "raid" : "board") +
                           ") while a board loads: kept until the current load ends");
        // There is one slot, so the latest request wins: a raid and then a board asked for during
        // a load leave just the board.
        m_KeptLoad = isRaid;
        return;
    }
    busyLoading = true;
    ++m_Reloads;
    // The load runs at normal speed whatever the scale was. _LoadingBoardPipeline puts the saved
    // value back.
    timeScaleCheatCache = Engine::Time::TimeScale();
    Engine::Time::SetTimeScale(1.0f);
    auto* transitions = TransitionController::Instance();
    Engine::Ref<BoardReset> life(this);
    auto covered = [life] {
        // Checked when the callback runs, as this object may be gone by then.
        if (BoardReset* self = life.Get()) self->StartRoutine(_LoadingBoardPipeline(self));
    };
    // Keeps the curtain closed for as long as it answers false; _CurtainQuitAndPresent overrides
    // it with true once the board is ready.
    auto hold = [] { return false; };
    if (isRaid) {
        // With no callback set, the gate counts as not defeated and the transition goes to manual
        // mode.
        const bool gateDefeated = neighbours.raidGateDefeated && neighbours.raidGateDefeated();
        if (!gateDefeated) transitions->SetManualMode(true);
        transitions->GameContextTransition(GameContext::raid, TransitionStyle::raid, covered, hold, PhaseTransition::raidStart);
    } else {
        // A board built anew shows the loading bar over its build, as the first start does.
        if (transitions->PendingActivities() == 0) {
            transitions->SubscribeActivity(std::string(Utils::ClientConstants::ACTIVITY_ADDRESSABLES), 8);
            transitions->SubscribeActivity(std::string(Utils::ClientConstants::ACTIVITY_CREATEBOARD), 1);
        }
        transitions->GameContextTransition(GameContext::board, TransitionStyle::Loading, covered, hold,
                                           PhaseTransition::defaultPhase);
    }
}

Engine::Routine BoardReset::_LoadingBoardPipeline(BoardReset* self) {
    // The cleans come before the unload because only assets no longer referenced can be freed. The
    // frame ends on both sides give deferred work time to finish before the next step.
    self->ExecuteCleans();
    co_await Engine::Wait::EndOfFrame();
    auto unload = Engine::Resources::UnloadUnusedAssets();
    co_await Engine::Wait::Until([unload] { return unload->isDone(); });
    co_await Engine::Wait::EndOfFrame();
    self->ExecuteCustomAwakes();
    self->ExecuteCustomStarts();
    self->StartRoutine(_CurtainQuitAndPresent(self));
    // Restored once the starts have run, which may be before the board is ready and the curtain
    // has opened.
    Engine::Time::SetTimeScale(self->timeScaleCheatCache);
}

Engine::Routine BoardReset::_CurtainQuitAndPresent(BoardReset* self) {
    // A board that cannot be built ends the wait as well; polling Ready alone would then go on for
    // ever.
    co_await Engine::Wait::Until([] {
        auto* creator = Construction::BoardCreator::Instance();
        return creator->Ready || !creator->Unusable.empty();
    });
    if (const std::string& why = Construction::BoardCreator::Instance()->Unusable; !why.empty()) {
        Startup::FailStartup("the player's board cannot be built: " + why);
        co_return;
    }
    auto* transitions = TransitionController::Instance();
    transitions->OverrideWaitExpression([] { return true; });
    // Sampled before the tutorial is run, and PresentUIs below goes by this value. The second
    // question, after the curtain, is asked anew because the tutorial may have ended by then; it
    // decides only the one-second pause.
    const bool inFTUE = self->neighbours.inFTUE && self->neighbours.inFTUE();
    if (inFTUE && self->neighbours.runTutorial) self->neighbours.runTutorial();
    co_await Engine::Wait::While([] { return TransitionController::Instance()->CurtainInProgress(); });
    if (self->neighbours.inFTUE && self->neighbours.inFTUE()) co_await Engine::Wait::Seconds(1.0);
    if (!inFTUE) self->PresentUIs();
    // Cleared before the kept load runs, or LoadBoard would see a load in progress and merely keep
    // the request again.
    self->busyLoading = false;
    if (self->m_KeptLoad) {
        // The value is copied out and the slot emptied first, so the request runs once and the new
        // load can keep one of its own.
        const bool isRaid = *self->m_KeptLoad;
        self->m_KeptLoad.reset();
        Engine::Debug::Log(std::string("[BoardReset] running the kept LoadBoard(") + (isRaid ? "raid" : "board") + ")");
        self->LoadBoard(isRaid);
    }
}

}  // namespace DV::Pipeline
