#pragma once
// The tutorial's authored steps: a step is a list of sub-steps of eight kinds, run in order; a tutorial
// step also names its successor, whether completing it writes a snapshot, and the scripted answer its
// mocked requests get. Guide steps share the sub-steps. Nothing here changes at run time except a guide
// step's `isDone`.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "platform/json/JsonRules.h"
#include "src/board/cameras/CameraController.h"
#include "src/ui/widgets/UIReference.h"

namespace DV::Steps {

using Cameras::CamType;

// --- Enumerations of the sub-steps ---

enum class PositionDialog { Up = 0, Center = 1, Down = 2 };
DV_ENUM(PositionDialog, Up, Center, Down)

enum class Character { Smiley = 0, Kevin = 1 };
DV_ENUM(Character, Smiley, Kevin)

// Where the pointer stands beside the highlighted element.
enum class IndicatorMode { hidden = 0, up_left, up, up_right, right, down_right, down, down_left, left };
DV_ENUM(IndicatorMode, hidden, up_left, up, up_right, right, down_right, down, down_left, left)

// The HUD groups a show or hide behaviour touches.
enum class UI { currencies = 0, dicesLocal, dicesRaid, tasks, menu, ads, bossFight, all };
DV_ENUM(UI, currencies, dicesLocal, dicesRaid, tasks, menu, ads, bossFight, all)

enum class Behavior { Show = 0, Hide = 1 };
DV_ENUM(Behavior, Show, Hide)

enum class InteractionMode { BlockAllInteractions = 0, AllowAllInteractions, ResetAllInteraction, InteractOnlyWith };
DV_ENUM(InteractionMode, BlockAllInteractions, AllowAllInteractions, ResetAllInteraction, InteractOnlyWith)

// The one target of InteractOnlyWith.
enum class InteractionUI {
    Tickets = 0, SC_Shortcut, HC_Shortcut, Dice, Task, Menu_Store, Menu_Capos, Menu_Board, HousingUpgradeBtns, Fees,
    BusinessManagerRetire, BossFightUI
};
DV_ENUM(InteractionUI, Tickets, SC_Shortcut, HC_Shortcut, Dice, Task, Menu_Store, Menu_Capos, Menu_Board,
        HousingUpgradeBtns, Fees, BusinessManagerRetire, BossFightUI)

enum class WaitFor {
    PlayerMove = 0, DiceRoll = 1, TaskClaim = 2, HousingUpgrade = 3, HousingUpgradePanelGone = 4, CameraTransition = 5,
    HousingUpgradePanelOpen = 6, AnimBoardCompleted = 7, NextBoard = 8, DEPRECATED_OpenPanelNextBoard = 9,
    CapoUpgraded = 10, CapoUnlock = 11, CaposPresentInBattleFormation = 17, BusinessManagementClosed = 19,
    CapoCollectionGone = 21, RaidResultsOpen = 23, RaidResultsClosed = 24, BusinessManagementOpen = 25,
    TransitionCurtainFull = 26, BoardLoaded = 27, CapoStrategyOpen = 28, HighlightCliked = 29, Dialogue = 30,
    CaposInArena = 31, CombatEnd = 32, CardWorldAnimEnd = 33, CardCarousellAnimEnd = 34, RewardPopupClose = 35,
    VisibleBtnNextBoard = 36, TransitionsCurtainEnds = 37, WaitForCapoInArena = 38, ReclaimTaskReward = 39,
    CombatStart = 40, FinishBattleLastTurn = 41, CardReclaimButtonApper = 42,
};
DV_ENUM(WaitFor, PlayerMove, DiceRoll, TaskClaim, HousingUpgrade, HousingUpgradePanelGone, CameraTransition,
        HousingUpgradePanelOpen, AnimBoardCompleted, NextBoard, DEPRECATED_OpenPanelNextBoard, CapoUpgraded, CapoUnlock,
        CaposPresentInBattleFormation, BusinessManagementClosed, CapoCollectionGone, RaidResultsOpen, RaidResultsClosed,
        BusinessManagementOpen, TransitionCurtainFull, BoardLoaded, CapoStrategyOpen, HighlightCliked, Dialogue,
        CaposInArena, CombatEnd, CardWorldAnimEnd, CardCarousellAnimEnd, RewardPopupClose, VisibleBtnNextBoard,
        TransitionsCurtainEnds, WaitForCapoInArena, ReclaimTaskReward, CombatStart, FinishBattleLastTurn,
        CardReclaimButtonApper)

// --- Sub-steps ---

// One sub-step; `name` is its asset name in the log.
struct SubStep {
    virtual ~SubStep() = default;
    std::string name;
    bool unprotectOnStart = false;
    bool protectOnComplete = false;

    // A one-line label for the log.
    virtual std::string Description() const = 0;
};

struct SubStepWaitTime : SubStep {
    float seconds = 0.0f;
    std::string Description() const override;
};

struct SubStepDialog : SubStep {
    std::vector<std::string> messageKeys;
    PositionDialog position = PositionDialog::Up;
    Character characterName = Character::Smiley;
    std::string Description() const override;
};

struct SubStepCameras : SubStep {
    CamType cameraToEnable = CamType::Board;
    int32_t auxInt = 0;
    std::string Description() const override;
};

struct SubStepHighlightUI : SubStep {
    bool highlight = false;
    bool showDimmer = true;
    bool withTimer = false;
    float secondsToShow = 0.0f;
    UIElement uiToHighlight = UIElement::none;
    IndicatorMode indicatorMode = IndicatorMode::hidden;
    bool pingPong = true;
    bool waitUntiFocusedElementClicked = false;
    bool useFixedExitTime = false;
    float fixedExitTime = 0.0f;
    std::string Description() const override;
};

// One HUD group shown or hidden, with the flags of its elements.
struct UIBehavior {
    UI ui = UI::currencies;
    Behavior behavior = Behavior::Show;
    bool CurrencyUI_All = false, CurrencyUI_SC = false, CurrencyUI_HC = false, CurrencyUI_HC_Add = false,
         CurrencyUI_Settings = false;
    bool TaskUI_All = false, TaskUI_Profile = false, TaskUI_ProgressBar = false, TaskUI_TaskContainer = false;
    bool MenuUI_All = false, MenuUI_Store = false, MenuUI_Capos = false, MenuUI_Board = false, MenuUI_Lockeds = false;
    bool DiceUI_All = false, DiceUI_Dice = false, DiceUI_Timer = false;
    bool AdsUI_All = false, AdsUI_Dice = false, AdsUI_Diamonds = false, AdsUI_Cards = false;
    bool BossFightUI_All = false;
    bool All_UI = false;
};
DV_RECORD(UIBehavior, ui, behavior, CurrencyUI_All, CurrencyUI_SC, CurrencyUI_HC, CurrencyUI_HC_Add, CurrencyUI_Settings,
          TaskUI_All, TaskUI_Profile, TaskUI_ProgressBar, TaskUI_TaskContainer, MenuUI_All, MenuUI_Store, MenuUI_Capos,
          MenuUI_Board, MenuUI_Lockeds, DiceUI_All, DiceUI_Dice, DiceUI_Timer, AdsUI_All, AdsUI_Dice, AdsUI_Diamonds,
          AdsUI_Cards, BossFightUI_All, All_UI)

struct SubStepShowHideUI : SubStep {
    std::vector<UIBehavior> uiBehaviors;
    std::string Description() const override;
};

// The named changes of a specific-routine sub-step (numbers 1 to 87 with gaps; the authored files name
// them). Too many for the record codec's enumeration table: SpecificRoutineNames reads and writes them.
enum class SpecificRoutine {
    None = 0,
    RefreshCurrenciesEpic = 1, RefreshCurrenciesNormal = 2, PresentDice = 3, EndPresentDice = 4, PresentHQParticle = 5,
    HideAHousing = 6, PresentAHousing = 7, ShowHousingUpgradePanel = 8, UpgradeHousingsAsEpic = 9,
    HideHousingUpgradeButtons = 10, EndPresentHQ = 11, RefreshCurrencyHcEpic = 12, IgnoreNextRefresh = 13,
    HighlightUpgradeButton = 14, NextOpenHousingPanelAvoidClose = 15, HideCloseButtonOnNextBoardPanel = 16,
    FadeOutEpicSC = 17, FadeOutEpicHC = 18, BlockCloseBusinessManagement = 19, AllowCloseBusinessManagement = 20,
    BlockCloseBattle = 21, HideBtnCloseBattle = 22, ShowSpecificCapoUnlock = 25, CloseBusinessManagment = 26,
    CombatDisplayCloseButton = 29, HideCloseCapoManagment = 30, BusinessRosterInteraction = 33,
    HighlightBattleRosterElement = 34, HighlightBusinessManagerElement = 35, HighlightCollectionElement = 36,
    NextCheckCapoUnlockManually = 39, HighlightBusinessManagementIcon = 43, CapoCollectionInteraction = 44,
    BlockScrollRosterBattle = 47, BlockScrollRosterBusinessManagment = 48, BlockScrollRosterCollection = 49,
    HighlightBattleStrategyCapo = 51, AllowScrollRosterBusinessManagment = 52, InteractionPopUpDefeatBattle = 53,
    InteractionPopUpRaided = 54, PauseBeforeRaid = 55, InteractionPopUpObtainShards = 56, PauseBeforeUnlockCapo = 57,
    GoToCombat = 58, ShowDimmerBlack = 59, SkipGuardiansNextBattle = 60, HideDiceTimer = 61,
    LockCloseCardCarrousell = 62, FocusCardCarousell = 63, EnableDisableByPassCapoCollection = 64,
    ShowCloseBtnCapoManagment = 65, PurchaseChest = 66, SkipQueueForPopupRewardShard = 67, CanOpenSecondPopup = 68,
    RefreshCapoManagment = 69, CloaseAllWorldPopUp = 70, V2_DeckClickableFALSE = 71, V2_DeckClickableTRUE = 72,
    WorldPopupHousingCanBeClosedTRUE = 73, WorldPopupHousingCanBeClosedFALSE = 74, CaposToStart = 75,
    BattleFormation_AllowCapo2dClick = 76, AddCaposToGS = 77, RemoveCaposFromGS = 78, EnableDragDuringFormation = 79,
    DisableDragDuringFormation = 80, SpawnTempCapos = 81, ForceTimeHorizontalLayoutMiniatures = 82,
    EnableReplaceCapoFormation = 83, DisableReplaceCapoFormation = 84, SkipDialogQueue = 85, InteractionBossUIBtn = 86,
    InteractionReclaimCard = 87,
};

struct SpecificRoutineName {
    SpecificRoutine value;
    std::string_view name;
};
// The 73 routines in number order.
std::span<const SpecificRoutineName> SpecificRoutineNames();
// By exact name or by number; absent for anything else (0 and the unused numbers included).
std::optional<SpecificRoutine> SpecificRoutineFrom(const boost::json::value& json);
std::string_view NameOf(SpecificRoutine routine);

// One named change of the game (see SpecificRoutine); the fields each routine reads are noted.
struct SubStepSpecificRoutines : SubStep {
    SpecificRoutine routine = SpecificRoutine::None;
    int32_t housingId = 0;                   // 6, 7, 8
    bool housingUpgradeButtonsEnabled = false;
    std::string capoId;                      // 25, 34
    bool allowTriggering = false;
    bool display = false;                    // 59
    bool allowInteraction = false;           // 44, 53, 54, 86, 87
    bool numOfElements = false;
    bool allowEditBattleFormation = false;
    int32_t businessId = 0;
    bool allowCapoUpgrade = false;
    bool needPause = false;                  // 55, 57
    bool focusWithTimer = false;             // 34
    float secondsToHighlight = 0.0f;         // 34
    int32_t caposToStartBattle = 0;          // 75
    bool allowClickCapos2d = false;          // 76
    std::string Description() const override;
};

struct SubStepWaitFor : SubStep {
    WaitFor waitFor = WaitFor::PlayerMove;
    int32_t count = 0;
    std::string capoId;
    std::string Description() const override;
};

struct SubStepInteractionUI : SubStep {
    InteractionMode interactionMode = InteractionMode::BlockAllInteractions;
    InteractionUI ui = InteractionUI::Tickets;
    std::string Description() const override;
};

DV_RECORD(SubStep, name, unprotectOnStart, protectOnComplete)
DV_RECORD_DERIVED(SubStepWaitTime, (SubStep), seconds)
DV_RECORD_DERIVED(SubStepDialog, (SubStep), messageKeys, position, characterName)
DV_RECORD_DERIVED(SubStepCameras, (SubStep), cameraToEnable, auxInt)
DV_RECORD_DERIVED(SubStepHighlightUI, (SubStep), highlight, showDimmer, withTimer, secondsToShow, uiToHighlight,
                  indicatorMode, pingPong, waitUntiFocusedElementClicked, useFixedExitTime, fixedExitTime)
DV_RECORD_DERIVED(SubStepShowHideUI, (SubStep), uiBehaviors)
// `routine` is read apart (SpecificRoutineFrom).
DV_RECORD_DERIVED(SubStepSpecificRoutines, (SubStep), housingId, housingUpgradeButtonsEnabled, capoId, allowTriggering,
                  display, allowInteraction, numOfElements, allowEditBattleFormation, businessId, allowCapoUpgrade,
                  needPause, focusWithTimer, secondsToHighlight, caposToStartBattle, allowClickCapos2d)
DV_RECORD_DERIVED(SubStepWaitFor, (SubStep), waitFor, count, capoId)
DV_RECORD_DERIVED(SubStepInteractionUI, (SubStep), interactionMode, ui)

// --- Steps and their containers ---

struct BaseStep {
    virtual ~BaseStep() = default;
    std::string stepId;
    bool hasVariation = false;
    std::string stepId_Variation;
    std::vector<std::shared_ptr<const SubStep>> subSteps;
};

struct FTUE_Step : BaseStep {
    bool checkpoint = false;
    std::string nextStepId;   // empty on the last step
    std::string strResponse;  // the scripted answer (JSON text) of the step's mocked requests
    std::string responseType; // the answer record it must read as, for the content check; may be empty
    int32_t stepNumber = 0;
};

struct Guide_Step : BaseStep {
    std::string version;
    std::vector<std::string> boardsAvailable;
    bool saveOnStartUp = false;
    bool isDone = false;
    bool checkpoint = false;
};

template <class S>
class BaseStepContainer {
public:
    std::vector<std::shared_ptr<S>> steps;

    // The first step with that id (exact), or null.
    const S* GetStep(std::string_view stepID) const {
        int index = -1;
        return GetStep(stepID, index);
    }
    // The same, with its position counted from 0, or null and -1.
    const S* GetStep(std::string_view stepID, int& index) const {
        for (size_t i = 0; i < steps.size(); ++i) {
            if (steps[i] && steps[i]->stepId == stepID) {
                index = static_cast<int>(i);
                return steps[i].get();
            }
        }
        index = -1;
        return nullptr;
    }
};

class Guide_StepContainer : public BaseStepContainer<Guide_Step> {};

class FTUE_StepContainer : public BaseStepContainer<FTUE_Step> {
public:
    std::string m_Serialized_GameState;  // the tutorial's first state, a game-state answer as JSON text
};

}  // namespace DV::Steps
