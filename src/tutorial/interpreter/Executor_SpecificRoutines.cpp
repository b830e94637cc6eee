/*
 * Carries out one authored routine by calling the game system it belongs to, through optional
 * hooks, the battle or the highlight pointer. Execute stores the step, clears Fault and hands over
 * to Run, whose switch uses Call for hooks, a local helper for battle actions, and separate
 * methods for routines that need several lookups. Something missing is reported as text in Fault
 * instead of being thrown, so the caller has to read Fault after Execute.
 */
#include <algorithm>

#include "platform/routines/Wait.h"
#include "src/tutorial/interpreter/Step_Executor.h"

namespace DV::Steps {

// Calls an optional hook with the given arguments, or names the missing one in Fault. The message
// reads castedStep, so Execute must set that before Run; the owner text serves only the message.
template <class F, class... A>
void Executor_SpecificRoutines::Call(const F& hook, const char* owner, A&&... args) {
    // After a fault the remaining calls of the same routine are skipped, which also keeps the
    // first message.
    if (!Fault.empty()) return;
    if (!hook) {
        Fault = "the routine " + std::string(NameOf(castedStep->routine)) + " needs " + owner + ", which is not part of this client";
        return;
    }
    hook(std::forward<A>(args)...);
}

void Executor_SpecificRoutines::Execute(const SubStep& step) {
    castedStep = &static_cast<const SubStepSpecificRoutines&>(step);
    // Cleared for every step, since Call does nothing while an old fault remains.
    Fault.clear();
    Run(*castedStep);
    // Comes after Run and does not look at Fault, so a routine that failed still releases the
    // shell.
    if (castedStep->unprotectOnStart && n.shell) n.shell->Unprotect();
}

void Executor_SpecificRoutines::Run(const SubStepSpecificRoutines& s) {
    const SpecificRoutineHooks& h = n.routines;
    ITutorialBattle* battle = n.battle;
    // The counterpart of Call for the battle: the action runs at once if there is a battle, and
    // otherwise the operation's name goes into Fault.
    const auto Battle = [&](const char* operation, auto&& action) {
        if (!battle) Fault = "the routine " + std::string(NameOf(s.routine)) + " needs " + operation + ", which is not part of this client";
        else action(*battle);
    };
    using R = SpecificRoutine;
    switch (s.routine) {
    // The effect is requested before the refresh it is meant for. If the first hook is missing,
    // Call skips the refresh as well.
    case R::RefreshCurrenciesEpic:
        Call(h.NextRefreshActivateVFXEpicCoins, "CurrencyController.NextRefreshActivateVFXEpicCoins");
        Call(h.Refresh, "CurrencyController.Refresh");
        break;
    case R::RefreshCurrencyHcEpic:
        Call(h.NextRefreshActivateVFXEpicDiamonds, "CurrencyController.NextRefreshActivateVFXEpicDiamonds");
        Call(h.Refresh, "CurrencyController.Refresh");
        break;
    case R::IgnoreNextRefresh: Call(h.IgnoreNextRefresh, "CurrencyController.IgnoreNextRefresh"); break;
    case R::FadeOutEpicSC: Call(h.RetireEpicSC, "CurrencyController.RetireEpicSC"); break;
    case R::FadeOutEpicHC: Call(h.RetireEpicHC, "CurrencyController.RetireEpicHC", true); break;
    case R::PresentDice: Call(h.PresentUI, "DiceController.PresentUI"); break;
    case R::EndPresentDice: Call(h.EndPresentation, "DiceController.EndPresentation"); break;
    case R::HideDiceTimer: Call(h.HideTimer, "DiceController.HideTimer"); break;
    case R::HideAHousing: Call(h.HideHousing, "HousingsController.HideHousing", s.housingId); break;
    // The tile is presented only if the housing hook was found; when just the second hook is
    // missing, the housing has already been presented by the time Fault is set.
    case R::PresentAHousing:
        Call(h.EpicPresentHousing, "HousingsController.EpicPresentHousing", s.housingId);
        Call(h.PresentCurrentTile, "PresenterController.PresentSpecific");
        break;
    case R::ShowHousingUpgradePanel:
        Call(h.OpenUpgradePanelForHousing, "HousingsController.OpenUpgradePanelForHousing", s.housingId, false);
        break;
    case R::NextOpenHousingPanelAvoidClose:
        Call(h.NextOpenPanlesDontShowCloseBtns, "HousingsController.NextOpenPanlesDontShowCloseBtns");
        break;
    case R::WorldPopupHousingCanBeClosedTRUE: Call(h.WorldPopupHousingCanBeClosed, "HousingsController.WorldPopupHousingCanBeClosed", true); break;
    case R::WorldPopupHousingCanBeClosedFALSE: Call(h.WorldPopupHousingCanBeClosed, "HousingsController.WorldPopupHousingCanBeClosed", false); break;
    case R::CloaseAllWorldPopUp: Call(h.CloseAllWorldPopUps, "BoardPopUpsController.CloseAll"); break;
    case R::InteractionBossUIBtn: Call(h.SetInteraction_BossFight, "BoardCompletedController.SetInteraction_BossFight", s.allowInteraction); break;
    // Two authored names for the same action.
    case R::BlockCloseBattle:
    case R::HideBtnCloseBattle: Battle("BattleSystem.HideBtnCloseBattle", [](ITutorialBattle& b) { b.HideBtnCloseBattle(); }); break;
    case R::SkipGuardiansNextBattle:
        Call(h.SkipGuardiansInNextBattle, "BattleSystem.SkipGuardiansInNextBattle");
        break;
    case R::GoToCombat:
        Call(h.ShowCombatView_NotValidations, "TriggerBattle.ShowCombatView_NotValidations");
        break;
    case R::CaposToStart: Battle("BattleModifier.SetMinAttackers", [&](ITutorialBattle& b) { b.SetMinAttackers(s.caposToStartBattle); }); break;
    // Dragging and replacing each have one lock call where true means locked, so the enabling
    // routines pass false.
    case R::EnableDragDuringFormation: Battle("BattleModifier.CapoDragUnlock", [](ITutorialBattle& b) { b.CapoDragLock(false); }); break;
    case R::DisableDragDuringFormation: Battle("BattleModifier.CapoDragLock", [](ITutorialBattle& b) { b.CapoDragLock(true); }); break;
    case R::EnableReplaceCapoFormation: Battle("BattleModifier.CapoReplaceUnlock", [](ITutorialBattle& b) { b.CapoReplaceLock(false); }); break;
    case R::DisableReplaceCapoFormation: Battle("BattleModifier.CapoReplaceLock", [](ITutorialBattle& b) { b.CapoReplaceLock(true); }); break;
    case R::BattleFormation_AllowCapo2dClick:
        Battle("CapoArenaSystem.AllowClickCapo2d", [&](ITutorialBattle& b) { b.AllowClickCapo2d(s.allowClickCapos2d); });
        break;
    case R::HighlightBattleRosterElement: HighlightBattleRosterElement(s); break;
    case R::SpawnTempCapos: SpawnTempCapos(); break;
    case R::ShowSpecificCapoUnlock: Call(h.ShowSpecificCapoUnlock, "CapoUnlockController.ShowSpecificCapoUnlock", s.capoId); break;
    case R::NextCheckCapoUnlockManually: Call(h.NextCheckCapoManually, "CapoUnlockController.NextCheckCapoManually"); break;
    case R::PauseBeforeUnlockCapo: Call(h.CapoUnlockNeedPause, "CapoUnlockController.needPause", s.needPause); break;
    case R::HideCloseCapoManagment: Call(h.ShowClosePanel, "CapoManagementController.ShowClosePanel", false); break;
    case R::ShowCloseBtnCapoManagment: Call(h.ShowClosePanel, "CapoManagementController.ShowClosePanel", true); break;
    case R::RefreshCapoManagment: Call(h.ManualRefresh, "CapoManagementController.ManualRefresh"); break;
    case R::CapoCollectionInteraction:
        Call(h.CapoCollectionAllowInteraction, "CapoCollectionController.AllowInteraction", s.allowInteraction);
        break;
    case R::BlockScrollRosterCollection: Call(h.CapoCollectionAllowScrolling, "CapoCollectionController.AllowScrolling", false); break;
    case R::EnableDisableByPassCapoCollection: Call(h.EnableDisableByPass, "MenuController.EnableDisableByPass"); break;
    case R::InteractionPopUpDefeatBattle:
        Call(h.SetInteractionPopUpDefeat, "BattleResultsUI.SetInteractionPopUpDefeat", s.allowInteraction);
        break;
    case R::InteractionPopUpRaided:
        Call(h.SetPopUpRaidedInteractions, "RaidResultView_Controller.SetPopUpRaidedInteractions", s.allowInteraction);
        break;
    case R::PauseBeforeRaid: Call(h.pauseGoToRaid, "RaidPassController.pauseGoToRaid", s.needPause); break;
    case R::ShowDimmerBlack: Call(h.ShowBlackDimmer, "Dialog.ShowBlackDimmer", s.display); break;
    case R::SkipDialogQueue: Call(h.SkipDialogQueue, "Dialog.SkipQueue"); break;
    case R::LockCloseCardCarrousell: Call(h.LockCloseCardsCarousell, "CarousellController.LockCloseCardsCarousell"); break;
    case R::FocusCardCarousell: FocusCardCarousell(); break;
    case R::ForceTimeHorizontalLayoutMiniatures: Call(h.ForceTimeUpdateLayout, "CardsHandController.ForceTimeUpdateLayout"); break;
    case R::InteractionReclaimCard:
        Call(h.SetInteraction_ReclaimCard, "CardsWorldController.SetInteraction_ReclaimCard", s.allowInteraction);
        break;
    case R::PurchaseChest: Call(h.CommandBuyBriefcase, "StoreController.CommandBuyBriefcase", std::string("ftue_chest")); break;
    case R::SkipQueueForPopupRewardShard: Call(h.SkipQueueRewardShard, "ObtainRewardsController.SkipQueueRewardShard"); break;
    case R::CanOpenSecondPopup: Call(h.CanOpenSecondPopup, "PopUpController.CanOpenSecondPopup"); break;
    case R::V2_DeckClickableFALSE: Call(h.SetDeckClickable, "FTUEMediationService.Flag_DeckClickable", false); break;
    case R::V2_DeckClickableTRUE: Call(h.SetDeckClickable, "FTUEMediationService.Flag_DeckClickable", true); break;
    case R::AddCaposToGS: AddCaposToGS(); break;
    case R::RemoveCaposFromGS: RemoveCaposFromGS(); break;
    case R::HighlightBusinessManagementIcon: m_Routine = m_Host.StartRoutine(OneFrame()); break;
    default: break;  // the authored vocabulary that changes nothing
    }
}

Engine::Routine Executor_SpecificRoutines::OneFrame() { co_await Engine::Wait::Frame(); }

// Sets up a drag hint from the capo's place in the strip to slot 1 of the arena. Everything is
// looked up before the pointer is touched, so a missing part leaves the current highlight alone.
void Executor_SpecificRoutines::HighlightBattleRosterElement(const SubStepSpecificRoutines& s) {
    if (!n.battle || !n.highlight) {
        Fault = std::string("the routine HighlightBattleRosterElement needs ") + (n.battle ? "the highlight pointer" : "the battle") +
                ", which is not part of this client";
        return;
    }
    Engine::Component* target = n.battle->GetCapo2d(s.capoId);
    const std::optional<glm::vec3> end = n.battle->GetSlotPosition(1);
    const std::optional<glm::vec3> start = n.battle->GetBottom(s.capoId);
    if (!target || !end || !start) {
        Fault = "the capo " + s.capoId + " has no icon in the formation strip, or the arena has no slot for requirement 1";
        return;
    }
    // The end points go first because HighlightController holds the pointer still when a slide
    // begins without a destination. The end's z is flattened: a slot at (3, 2, 5) becomes (3, 2,
    // 0).
    n.highlight->SetDestinationData(*start, glm::vec3(end->x, end->y, 0.0f));
    // Without focusWithTimer the delay is 0, whatever secondsToHighlight holds.
    n.highlight->FocusTarget(target, IndicatorMode::down_right, s.focusWithTimer ? s.secondsToHighlight : 0.0f, false, false);
}

void Executor_SpecificRoutines::FocusCardCarousell() {
    const SpecificRoutineHooks& h = n.routines;
    if (!h.GetActionCard || !h.GetCardPointer || !n.highlight) {
        Fault = "the routine FocusCardCarousell needs the card carousel and the highlight pointer, which are not part of this client";
        return;
    }
    Engine::Component* card = h.GetActionCard();
    // The flag picks the end of the slide: true asks for its start, false for its finish.
    const std::optional<glm::vec3> from = h.GetCardPointer(true);
    const std::optional<glm::vec3> to = h.GetCardPointer(false);
    if (!card || !from || !to) {
        Fault = "the card carousel shows no action card";
        return;
    }
    n.highlight->SetDestinationData(*from, *to);
    n.highlight->FocusTarget(card, IndicatorMode::down, 0.0f, false, false);
}

// Appends a new CapoState for each configured temporary capo, changing the player's list in place
// through the pointer the hook returns. RemoveCaposFromGS is its counterpart.
void Executor_SpecificRoutines::AddCaposToGS() {
    const SpecificRoutineHooks& h = n.routines;
    if (!h.PlayerCapos || !h.TemporaryCapos) {
        Fault = "the routine AddCaposToGS needs the player state and the tutorial's configuration";
        return;
    }
    Model::RefList<Model::CapoState>* capos = h.PlayerCapos();
    if (!capos) {
        Fault = "the routine AddCaposToGS runs without a player state";
        return;
    }
    // A state without a list gets an empty one first, since push_back below needs it; this happens
    // even if there turns out to be nothing to add.
    if (!*capos) capos->emplace();
    // A missing configuration counts as an empty list, so nothing is added and no fault is set.
    for (const auto& temporary : h.TemporaryCapos().value_or(std::vector<Model::Ref<Model::CombatBotInfo>>{})) {
        if (!temporary) continue;
        auto capo = std::make_shared<Model::CapoState>();
        capo->CapoID = temporary->CapoId;
        capo->Level = temporary->Level;
        capo->Energy = 4;
        capo->NextEnergyAtStr = std::string();
        capo->Shards = 0;
        (*capos)->push_back(std::move(capo));
    }
}

void Executor_SpecificRoutines::RemoveCaposFromGS() {
    const SpecificRoutineHooks& h = n.routines;
    if (!h.PlayerCapos || !h.TemporaryCapos) {
        Fault = "the routine RemoveCaposFromGS needs the player state and the tutorial's configuration";
        return;
    }
    Model::RefList<Model::CapoState>* capos = h.PlayerCapos();
    // With no state or no list there is nothing to remove, so unlike in AddCaposToGS this is not a
    // fault.
    if (!capos || !*capos) return;
    for (const auto& temporary : h.TemporaryCapos().value_or(std::vector<Model::Ref<Model::CombatBotInfo>>{})) {
        if (!temporary) continue;
        auto& list = **capos;
        // Null entries in the player's list are passed over before their id is read. Each
        // temporary capo erases at most the first match: ids a, b, a with one temporary a leave b,
        // a.
        const auto found = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c && c->CapoID == temporary->CapoId; });
        if (found != list.end()) list.erase(found);
    }
}

void Executor_SpecificRoutines::SpawnTempCapos() {
    if (!n.battle || !n.routines.TemporaryCapos) {
        Fault = "the routine SpawnTempCapos needs the battle and the tutorial's configuration, which are not part of this client";
        return;
    }
    // Parallel lists: the same index in both describes the same capo, so a null entry is skipped
    // before either one grows.
    std::vector<std::string> ids;
    std::vector<Engine::Vector2Int> cells;
    for (const auto& temporary : n.routines.TemporaryCapos().value_or(std::vector<Model::Ref<Model::CombatBotInfo>>{})) {
        if (!temporary) continue;
        ids.push_back(temporary->CapoId.value_or(""));
        // A capo without a position still gets a default cell, which keeps the two lists the same
        // length.
        cells.push_back(temporary->Position ? temporary->Position->ToVector2Int() : Engine::Vector2Int{});
    }
    n.battle->SpawnInstantCapos(ids, cells);
}

}  // namespace DV::Steps
