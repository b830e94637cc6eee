/*
 * Switches groups of HUD buttons on or off for a tutorial step. Execute needs a HUD and otherwise
 * only sets Fault; the block, reset and allow modes go through SetAll, while InteractOnlyWith
 * enables a single group directly.
 */
#include "src/tutorial/interpreter/Step_Executor.h"

namespace DV::Steps {

void Executor_InteractionUI::Execute(const SubStep& step) {
    // The cast is unchecked, so the caller must pass a SubStepInteractionUI.
    const auto& s = static_cast<const SubStepInteractionUI&>(step);
    if (!n.hud) {
        Fault = "no HUD";
        return;
    }
    ITutorialHud& hud = *n.hud;
    switch (s.interactionMode) {
    case InteractionMode::BlockAllInteractions:
        // The one difference between blocking and resetting: a block may also protect the shell,
        // before the switches go off.
        if (s.protectOnComplete && n.shell) n.shell->Protect();
        SetAll(false);
        break;
    case InteractionMode::ResetAllInteraction: SetAll(false); break;
    case InteractionMode::AllowAllInteractions: SetAll(true); break;
    // Enables the named group and leaves the others as they are, so they are off only if an
    // earlier step switched them off.
    case InteractionMode::InteractOnlyWith:
        switch (s.ui) {
        case InteractionUI::SC_Shortcut: hud.SetInteraction_BtnAddSc(true); break;
        case InteractionUI::HC_Shortcut: hud.SetInteraction_BtnAddHc(true); break;
        case InteractionUI::Dice: hud.SetInteraction_BtnDice(true); break;
        case InteractionUI::Task: hud.Task_SetInteraction_AllBtns(true); break;
        case InteractionUI::Menu_Store: hud.SetInteraction_BtnMenuStore(true); break;
        case InteractionUI::Menu_Capos: hud.SetInteraction_BtnMenuCapo(true); break;
        case InteractionUI::Menu_Board: hud.SetInteraction_BtnMenuBoard(true); break;
        case InteractionUI::HousingUpgradeBtns: hud.Housings_SetInteraction_AllBtns(true); break;
        case InteractionUI::Fees: hud.BoardCompleted_SetInteraction_AllBtns(true); break;
        case InteractionUI::BossFightUI: hud.SetInteraction_BossFight(true); break;
        // These two values have no switch here and change nothing.
        case InteractionUI::Tickets:
        case InteractionUI::BusinessManagerRetire: break;
        }
        break;
    }
}

// The seven HUD interaction switches, in order.
void Executor_InteractionUI::SetAll(bool allow) {
    ITutorialHud& hud = *n.hud;
    hud.SetInteraction_BtnDice(allow);
    hud.Currency_SetInteraction_AllBtns(allow);
    hud.Housings_SetInteraction_AllBtns(allow);
    hud.Task_SetInteraction_AllBtns(allow);
    hud.SetInteraction_AllMenuBtns(allow);
    hud.BoardCompleted_SetInteraction_AllBtns(allow);
    hud.SetInteraction_BossFight(allow);
}

}  // namespace DV::Steps
