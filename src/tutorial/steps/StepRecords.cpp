/*
 * Gives the authored enumerations and sub-steps their readable names, and maps specific routines
 * between JSON and their enumeration. A single table serves both directions for the routines:
 * SpecificRoutineFrom searches it when a step file is read, and NameOf searches it when a label is
 * built. The other enumerations get their names from the JSON codec through a local template. The
 * Description overrides combine these names into the one-line labels that the interpreter logs
 * before it executes a sub-step.
 */
#include "src/tutorial/steps/StepRecords.h"

#include "platform/json/Json.h"

namespace DV::Steps {

namespace {
// For the enumerations the codec knows. It shares its name with the SpecificRoutine overload
// declared in the header, which is not a template and so wins for that type.
template <class E>
std::string NameOf(E value) {
    const std::string_view name = Engine::Json::EnumToName(value);
    // A value without a name is shown as its number, so the log line still tells which one it was.
    // WaitFor, for example, has nothing between 11 and 17, and a stray 12 would read "12".
    return name.empty() ? std::to_string(static_cast<int>(value)) : std::string(name);
}
}  // namespace


namespace {
// The names are matched letter for letter against authored files, so the spelling is part of the
// file format: changing "CloaseAllWorldPopUp" here would make files that use it unreadable. A new
// enumerator needs a row here, otherwise no file can select it and its label reads "None". None
// itself has no row, which is why it cannot be authored.
constexpr SpecificRoutineName kRoutines[] = {
    {SpecificRoutine::RefreshCurrenciesEpic, "RefreshCurrenciesEpic"},
    {SpecificRoutine::RefreshCurrenciesNormal, "RefreshCurrenciesNormal"},
    {SpecificRoutine::PresentDice, "PresentDice"},
    {SpecificRoutine::EndPresentDice, "EndPresentDice"},
    {SpecificRoutine::PresentHQParticle, "PresentHQParticle"},
    {SpecificRoutine::HideAHousing, "HideAHousing"},
    {SpecificRoutine::PresentAHousing, "PresentAHousing"},
    {SpecificRoutine::ShowHousingUpgradePanel, "ShowHousingUpgradePanel"},
    {SpecificRoutine::UpgradeHousingsAsEpic, "UpgradeHousingsAsEpic"},
    {SpecificRoutine::HideHousingUpgradeButtons, "HideHousingUpgradeButtons"},
    {SpecificRoutine::EndPresentHQ, "EndPresentHQ"},
    {SpecificRoutine::RefreshCurrencyHcEpic, "RefreshCurrencyHcEpic"},
    {SpecificRoutine::IgnoreNextRefresh, "IgnoreNextRefresh"},
    {SpecificRoutine::HighlightUpgradeButton, "HighlightUpgradeButton"},
    {SpecificRoutine::NextOpenHousingPanelAvoidClose, "NextOpenHousingPanelAvoidClose"},
    {SpecificRoutine::HideCloseButtonOnNextBoardPanel, "HideCloseButtonOnNextBoardPanel"},
    {SpecificRoutine::FadeOutEpicSC, "FadeOutEpicSC"},
    {SpecificRoutine::FadeOutEpicHC, "FadeOutEpicHC"},
    {SpecificRoutine::BlockCloseBusinessManagement, "BlockCloseBusinessManagement"},
    {SpecificRoutine::AllowCloseBusinessManagement, "AllowCloseBusinessManagement"},
    {SpecificRoutine::BlockCloseBattle, "BlockCloseBattle"},
    {SpecificRoutine::HideBtnCloseBattle, "HideBtnCloseBattle"},
    {SpecificRoutine::ShowSpecificCapoUnlock, "ShowSpecificCapoUnlock"},
    {SpecificRoutine::CloseBusinessManagment, "CloseBusinessManagment"},
    {SpecificRoutine::CombatDisplayCloseButton, "CombatDisplayCloseButton"},
    {SpecificRoutine::HideCloseCapoManagment, "HideCloseCapoManagment"},
    {SpecificRoutine::BusinessRosterInteraction, "BusinessRosterInteraction"},
    {SpecificRoutine::HighlightBattleRosterElement, "HighlightBattleRosterElement"},
    {SpecificRoutine::HighlightBusinessManagerElement, "HighlightBusinessManagerElement"},
    {SpecificRoutine::HighlightCollectionElement, "HighlightCollectionElement"},
    {SpecificRoutine::NextCheckCapoUnlockManually, "NextCheckCapoUnlockManually"},
    {SpecificRoutine::HighlightBusinessManagementIcon, "HighlightBusinessManagementIcon"},
    {SpecificRoutine::CapoCollectionInteraction, "CapoCollectionInteraction"},
    {SpecificRoutine::BlockScrollRosterBattle, "BlockScrollRosterBattle"},
    {SpecificRoutine::BlockScrollRosterBusinessManagment, "BlockScrollRosterBusinessManagment"},
    {SpecificRoutine::BlockScrollRosterCollection, "BlockScrollRosterCollection"},
    {SpecificRoutine::HighlightBattleStrategyCapo, "HighlightBattleStrategyCapo"},
    {SpecificRoutine::AllowScrollRosterBusinessManagment, "AllowScrollRosterBusinessManagment"},
    {SpecificRoutine::InteractionPopUpDefeatBattle, "InteractionPopUpDefeatBattle"},
    {SpecificRoutine::InteractionPopUpRaided, "InteractionPopUpRaided"},
    {SpecificRoutine::PauseBeforeRaid, "PauseBeforeRaid"},
    {SpecificRoutine::InteractionPopUpObtainShards, "InteractionPopUpObtainShards"},
    {SpecificRoutine::PauseBeforeUnlockCapo, "PauseBeforeUnlockCapo"},
    {SpecificRoutine::GoToCombat, "GoToCombat"},
    {SpecificRoutine::ShowDimmerBlack, "ShowDimmerBlack"},
    {SpecificRoutine::SkipGuardiansNextBattle, "SkipGuardiansNextBattle"},
    {SpecificRoutine::HideDiceTimer, "HideDiceTimer"},
    {SpecificRoutine::LockCloseCardCarrousell, "LockCloseCardCarrousell"},
    {SpecificRoutine::FocusCardCarousell, "FocusCardCarousell"},
    {SpecificRoutine::EnableDisableByPassCapoCollection, "EnableDisableByPassCapoCollection"},
    {SpecificRoutine::ShowCloseBtnCapoManagment, "ShowCloseBtnCapoManagment"},
    {SpecificRoutine::PurchaseChest, "PurchaseChest"},
    {SpecificRoutine::SkipQueueForPopupRewardShard, "SkipQueueForPopupRewardShard"},
    {SpecificRoutine::CanOpenSecondPopup, "CanOpenSecondPopup"},
    {SpecificRoutine::RefreshCapoManagment, "RefreshCapoManagment"},
    {SpecificRoutine::CloaseAllWorldPopUp, "CloaseAllWorldPopUp"},
    {SpecificRoutine::V2_DeckClickableFALSE, "V2_DeckClickableFALSE"},
    {SpecificRoutine::V2_DeckClickableTRUE, "V2_DeckClickableTRUE"},
    {SpecificRoutine::WorldPopupHousingCanBeClosedTRUE, "WorldPopupHousingCanBeClosedTRUE"},
    {SpecificRoutine::WorldPopupHousingCanBeClosedFALSE, "WorldPopupHousingCanBeClosedFALSE"},
    {SpecificRoutine::CaposToStart, "CaposToStart"},
    {SpecificRoutine::BattleFormation_AllowCapo2dClick, "BattleFormation_AllowCapo2dClick"},
    {SpecificRoutine::AddCaposToGS, "AddCaposToGS"},
    {SpecificRoutine::RemoveCaposFromGS, "RemoveCaposFromGS"},
    {SpecificRoutine::EnableDragDuringFormation, "EnableDragDuringFormation"},
    {SpecificRoutine::DisableDragDuringFormation, "DisableDragDuringFormation"},
    {SpecificRoutine::SpawnTempCapos, "SpawnTempCapos"},
    {SpecificRoutine::ForceTimeHorizontalLayoutMiniatures, "ForceTimeHorizontalLayoutMiniatures"},
    {SpecificRoutine::EnableReplaceCapoFormation, "EnableReplaceCapoFormation"},
    {SpecificRoutine::DisableReplaceCapoFormation, "DisableReplaceCapoFormation"},
    {SpecificRoutine::SkipDialogQueue, "SkipDialogQueue"},
    {SpecificRoutine::InteractionBossUIBtn, "InteractionBossUIBtn"},
    {SpecificRoutine::InteractionReclaimCard, "InteractionReclaimCard"},
};
}  // namespace

// The span views a constant array with static lifetime, so callers may keep it and the names in
// it.
std::span<const SpecificRoutineName> SpecificRoutineNames() { return kRoutines; }

std::optional<SpecificRoutine> SpecificRoutineFrom(const boost::json::value& json) {
    // A linear search is enough for a table this small that is consulted while files load and
    // labels are built. Both the text 'ShowDimmerBlack' and the number 59 give ShowDimmerBlack,
    // while the text '59', the number 59.0 and the unused number 23 match no row.
    for (const SpecificRoutineName& r : kRoutines) {
        if (json.is_string() && json.get_string() == r.name) return r.value;
        if (json.is_int64() && json.get_int64() == static_cast<int64_t>(r.value)) return r.value;
        // Boost.JSON keeps signed and unsigned integers as separate kinds. Its parser uses the
        // unsigned kind only for numbers too large for int64, but a value built in code from an
        // unsigned integer has that kind even when small.
        if (json.is_uint64() && json.get_uint64() == static_cast<uint64_t>(r.value)) return r.value;
    }
    return std::nullopt;
}

std::string_view NameOf(SpecificRoutine routine) {
    for (const SpecificRoutineName& r : kRoutines)
        if (r.value == routine) return r.name;
    // Covers None as well as any number without a row, so a label can always be built.
    return "None";
}

std::string SubStepWaitTime::Description() const {
    // to_string writes six decimals, so 2.5 starts as "2.500000" and 3 as "3.000000".
    std::string text = std::to_string(seconds);
    // Stripping stops at the last character that is not a zero. The decimal point protects the
    // whole part: 10 goes from "10.000000" to "10." and not to "1".
    text.erase(text.find_last_not_of('0') + 1);
    // A whole number now ends in a bare point, which goes too: "3." becomes "3" and "0." becomes
    // "0".
    if (!text.empty() && text.back() == '.') text.pop_back();
    return "Wait " + text + " seconds";
}
std::string SubStepDialog::Description() const { return "Dialog " + NameOf(position); }
std::string SubStepCameras::Description() const { return "Camera " + NameOf(cameraToEnable); }
// The element is named only when highlighting; on removal uiToHighlight may hold just its default,
// so the label leaves it out.
std::string SubStepHighlightUI::Description() const { return highlight ? "Highlight " + NameOf(uiToHighlight) : "Unhighlight"; }
// Shows how many HUD groups the sub-step touches, not which ones; an empty list reads "Show/Hide
// 0".
std::string SubStepShowHideUI::Description() const { return "Show/Hide " + std::to_string(uiBehaviors.size()); }
// This call picks the table lookup, not the template above. It returns a view, which must become a
// string before it can be joined to the text.
std::string SubStepSpecificRoutines::Description() const { return "Specific Routine: " + std::string(NameOf(routine)); }
std::string SubStepWaitFor::Description() const { return "Wait For: " + NameOf(waitFor); }
std::string SubStepInteractionUI::Description() const {
    // `ui` counts only for InteractOnlyWith. In the other modes it may still hold its default,
    // Tickets, and printing that would suggest a target that plays no part; the label then ends
    // after the mode and the space.
    return NameOf(interactionMode) + " " + (interactionMode == InteractionMode::InteractOnlyWith ? NameOf(ui) : std::string());
}

}  // namespace DV::Steps
