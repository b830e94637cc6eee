#pragma once
// What the step interpreter and its executors call: the tutorial's progress (the service), the screen
// shell (curtain, input blocker, board gestures, game time), the board cameras, the HUD's switches, the
// character dialog, the highlight pointer, the battle, the specific routines' owners and the flags the wait-for conditions watch. Each is plugged
// by the tutorial's wiring from the real components, or by a test; a missing one is an authoring fault
// at the sub-step that needs it (logged, the tutorial stops cleanly).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/json/Vector2Int.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/SharedRecords.h"

#include "src/tutorial/steps/StepRecords.h"

namespace Engine {
class Component;
}

namespace DV::Steps {

// The tutorial service as the interpreter sees it.
class ITutorialProgress {
public:
    virtual ~ITutorialProgress() = default;
    virtual std::string CurrentStepID() const = 0;
    // Closes the current step; the callback gets the next step's id, or the empty text after the last.
    virtual void StepComplete(std::function<void(const std::string&)> completion) = 0;
};

class ITutorialShell {
public:
    virtual ~ITutorialShell() = default;
    virtual bool CurtainInProgress() const = 0;
    virtual bool CurtainFull() const = 0;
    virtual void Protect() = 0;
    virtual void Unprotect() = 0;
    virtual bool IsProtecting() const = 0;
    virtual void EnableGestures() = 0;
    virtual void DisableGestures() = 0;
    virtual double GameTime() const = 0;  // the scaled clock, seconds since start
};

class ITutorialCameras {
public:
    virtual ~ITutorialCameras() = default;
    virtual void EnableCamFTUE(CamType camera, int auxInt) = 0;
    virtual bool camInTransition() const = 0;
};

// The HUD's show, hide and interaction switches, named after their owners' operations.
class ITutorialHud {
public:
    virtual ~ITutorialHud() = default;
    // Currency HUD
    virtual bool CurrencyShown() const = 0;
    virtual void ToggleShowUI(bool show) = 0;
    virtual void ToggleShowSC(bool show) = 0;
    virtual void ToggleShowHC(bool show) = 0;
    virtual void ToggleShowHCShortcut(bool show) = 0;
    virtual void ToggleShowSettings(bool show) = 0;
    virtual void Currency_SetInteraction_AllBtns(bool allow) = 0;
    virtual void SetInteraction_BtnAddSc(bool allow) = 0;
    virtual void SetInteraction_BtnAddHc(bool allow) = 0;
    // Task HUD
    virtual bool TasksShown() const = 0;
    virtual void ShowAllTaskUI(bool show) = 0;
    virtual void ShowProfile(bool show) = 0;
    virtual void ShowBar(bool show) = 0;
    virtual void ShowTasksContianer(bool show) = 0;
    virtual void Task_SetInteraction_AllBtns(bool allow) = 0;
    // Menu bar
    virtual bool MenuShown() const = 0;
    virtual void ToogleShowMenu(bool show) = 0;
    virtual void ToogleShowBoard(bool show) = 0;
    virtual void ToogleShowStore(bool show) = 0;
    virtual void ToogleShowCapos(bool show) = 0;
    virtual void ToogleShowLocked(bool show) = 0;
    virtual void SetInteraction_AllMenuBtns(bool allow) = 0;
    virtual void SetInteraction_BtnMenuStore(bool allow) = 0;
    virtual void SetInteraction_BtnMenuCapo(bool allow) = 0;
    virtual void SetInteraction_BtnMenuBoard(bool allow) = 0;
    // Dice panel
    virtual void Dice_ShowUI() = 0;
    virtual void Dice_HideUI() = 0;
    virtual void ShowTimer() = 0;
    virtual void HideTimer() = 0;
    virtual void SetInteraction_BtnDice(bool allow) = 0;
    // Housing pop-up, next-board panel, boss fight
    virtual void Housings_SetInteraction_AllBtns(bool allow) = 0;
    virtual void BoardCompleted_SetInteraction_AllBtns(bool allow) = 0;
    virtual void SetInteraction_BossFight(bool allow) = 0;
    virtual void Show_BossFightUI(bool show) = 0;
    // Whether any of the four HUD views (currency, tasks, menu, dice) is busy opening or closing.
    virtual bool AnyViewBusy(const std::vector<UI>& groups) const = 0;
};

// The queued speech box.
class ITutorialDialog {
public:
    virtual ~ITutorialDialog() = default;
    virtual void Log(PositionDialog position, const std::vector<std::string>& messageKeys, const std::string& characterNameId) = 0;
    virtual bool Done() const = 0;
};

// The highlight pointer.
class ITutorialHighlight {
public:
    virtual ~ITutorialHighlight() = default;
    // False when the element is not registered (an authoring fault).
    virtual bool Focus(UIElement element, IndicatorMode mode, bool showDimmer, bool pingPongLoop, bool waitClick) = 0;
    virtual bool FocusTimed(UIElement element, IndicatorMode mode, float timer, bool showDimmer, bool pingPongLoop) = 0;
    virtual void Defocus() = 0;
    virtual bool InProgress() const = 0;
    virtual bool elementClicked() const = 0;
    // The sliding drag hint from `start` to `end` (screen positions) for the next focus.
    virtual void SetDestinationData(glm::vec3 start, glm::vec3 end) = 0;
    // Focuses a target that is no registered element (a capo icon, a card); `timer` > 0 ends it then.
    virtual bool FocusTarget(Engine::Component* target, IndicatorMode mode, float timer, bool showDimmer, bool pingPongLoop) = 0;
};

// The battle as the specific routines see it: the formation's and the battle modifier's tutorial
// switches, and the formation strip's look-ups for the drag hint. The battle director's own two
// operations are hooks (SpecificRoutineHooks).
class ITutorialBattle {
public:
    virtual ~ITutorialBattle() = default;
    virtual void HideBtnCloseBattle() = 0;                                     // BattleSystem
    virtual void SetMinAttackers(int count) = 0;                               // BattleModifier
    virtual void CapoDragLock(bool locked) = 0;                                // BattleModifier
    virtual void CapoReplaceLock(bool locked) = 0;                             // BattleModifier
    virtual void SpawnInstantCapos(const std::vector<std::string>& ids, const std::vector<Engine::Vector2Int>& cells) = 0;
    virtual void AllowClickCapo2d(bool allow) = 0;                             // CapoArenaSystem
    virtual Engine::Component* GetCapo2d(const std::string& capoId) = 0;       // CapoArenaSystem
    virtual std::optional<glm::vec3> GetSlotPosition(int requirement) = 0;     // CapoArenaSystem
    virtual std::optional<glm::vec3> GetBottom(const std::string& capoId) = 0; // CapoArenaSystem
};

// What the specific routines change, one hook per owner's operation, named after it; an empty hook is
// an owner that is not part of this client (an authoring fault when a step needs it).
struct SpecificRoutineHooks {
    // Currency HUD
    std::function<void()> NextRefreshActivateVFXEpicCoins, NextRefreshActivateVFXEpicDiamonds, Refresh, IgnoreNextRefresh,
        RetireEpicSC;
    std::function<void(bool)> RetireEpicHC;
    // Dice panel
    std::function<void()> PresentUI, EndPresentation, HideTimer;
    // Housings and the board's presenter
    std::function<void(int)> HideHousing, EpicPresentHousing;
    std::function<void(int, bool)> OpenUpgradePanelForHousing;
    std::function<void()> NextOpenPanlesDontShowCloseBtns;
    std::function<void(bool)> WorldPopupHousingCanBeClosed;
    std::function<void()> PresentCurrentTile;  // PresenterController.PresentSpecific(current tile, "Tile")
    std::function<void()> CloseAllWorldPopUps; // BoardPopUpsController.CloseAll
    std::function<void(bool)> SetInteraction_BossFight;
    // Capos
    std::function<void(const std::string&)> ShowSpecificCapoUnlock;
    std::function<void()> NextCheckCapoManually;
    std::function<void(bool)> CapoUnlockNeedPause;
    std::function<void(bool)> ShowClosePanel;  // CapoManagementController
    std::function<void()> ManualRefresh;       // CapoManagementController
    std::function<void(bool)> CapoCollectionAllowInteraction, CapoCollectionAllowScrolling;
    std::function<void()> EnableDisableByPass; // MenuController
    // The battle director
    std::function<void()> SkipGuardiansInNextBattle;       // BattleSystem
    std::function<void()> ShowCombatView_NotValidations;   // TriggerBattle, the battle on the player's tile
    // Battle results and raids
    std::function<void(bool)> SetInteractionPopUpDefeat, SetPopUpRaidedInteractions, pauseGoToRaid;
    // Character dialog
    std::function<void(bool)> ShowBlackDimmer;
    std::function<void()> SkipDialogQueue;
    // Cards
    std::function<void()> LockCloseCardsCarousell, ForceTimeUpdateLayout;
    std::function<Engine::Component*()> GetActionCard;
    std::function<std::optional<glm::vec3>(bool initial)> GetCardPointer;  // the pointer's screen position
    std::function<void(bool)> SetInteraction_ReclaimCard;
    // Store, rewards, pop-ups
    std::function<void(const std::string&)> CommandBuyBriefcase;
    std::function<void()> SkipQueueRewardShard, CanOpenSecondPopup;
    // The player's capos and the tutorial's temporary capos (configuration)
    std::function<Model::RefList<Model::CapoState>*()> PlayerCapos;
    std::function<Model::RefList<Model::CombatBotInfo>()> TemporaryCapos;
    // The tutorial service's deck switch
    std::function<void(bool)> SetDeckClickable;
};

// The flags the wait-for conditions watch, one probe each, named after the watched value; an empty
// probe is a condition whose owner is not part of this client (an authoring fault when a step needs it).
struct WaitForProbes {
    std::function<bool()> MovementDone;             // BoardController
    std::function<bool()> onPlayerMove;             // DiceController
    std::function<bool()> taskInfoPopUpIsClosed;    // TaskController
    std::function<bool()> upgradingAHousing;        // HousingsController
    std::function<bool()> IsUpgradePopupOpen;       // HousingsController
    std::function<bool()> doneAnim;                 // BoardCompletedController
    std::function<bool()> goingToNextBoard;         // BoardCompletedController
    std::function<bool()> IsVisibleBtnNextBoard;    // BoardCompletedController
    std::function<bool()> CapoUnlockDone;           // CapoUnlockController.done
    std::function<bool()> CapoCollectionIsOpen;     // CapoCollectionController
    std::function<bool()> RaidResultsIsOpen;        // RaidResultView_Controller
    std::function<bool()> RaidResultsDoneWithVisuals;
    std::function<bool()> busyLoading;              // BoardReset
    std::function<bool()> CombatEnd;                // BattleSystem
    std::function<bool()> FinishLastTurn;           // BattleSystem
    std::function<int()> CaposToSelect;             // CapoArenaSystem
    std::function<int()> PlayerCaposInArena;        // CapoArenaSystem
    std::function<bool(const std::string&)> WaitForCapoInArena;  // CapoArenaSystem
    std::function<bool()> OnRunningCardsSteps;      // CardsSystem
    std::function<bool()> CarousellIsBusy;          // CarousellController.m_IsBusy
    std::function<bool()> DisplayingRewardShard;    // ObtainRewardsController
    std::function<bool()> ReclaimButtonShowed;      // CardsWorldController
    std::function<void()> RefreshTasks;             // TaskController
    std::function<bool()> pendandtClaims;           // TaskController
    // CapoManagementController.OnUpgradeDone: subscribes the handler, gives the unsubscription.
    std::function<std::function<void()>(std::function<void()>)> SubscribeCapoUpgradeDone;
};

struct InterpreterNeighbours {
    ITutorialProgress* progress = nullptr;
    ITutorialShell* shell = nullptr;
    ITutorialCameras* cameras = nullptr;
    ITutorialHud* hud = nullptr;
    ITutorialDialog* dialog = nullptr;
    ITutorialHighlight* highlight = nullptr;
    ITutorialBattle* battle = nullptr;
    WaitForProbes probes;
    SpecificRoutineHooks routines;
};

}  // namespace DV::Steps
