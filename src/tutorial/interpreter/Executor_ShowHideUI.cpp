/*
 * Shows or hides parts of the HUD as a list of authored behaviours asks, then reports when the HUD
 * has settled. Execute applies the behaviours in order, ApplyGroup notes in controllersInContext
 * which groups to wait for, and Done polls the HUD for those groups. Done answers false until
 * Execute has stored a step.
 */
#include "src/tutorial/interpreter/Step_Executor.h"

namespace DV::Steps {

// Each group's flagged elements follow the behaviour and the others the opposite; a whole-group flag
// sets the group alone. Show also brings a hidden group back.
void Executor_ShowHideUI::Execute(const SubStep& step) {
    // Only the address is kept, and Done reads it later, so the step must outlive this executor's
    // use of it.
    castedStep = &static_cast<const SubStepShowHideUI&>(step);
    controllersInContext.clear();
    m_Protected = false;
    if (!n.hud) {
        Fault = "no HUD";
        return;
    }
    for (const UIBehavior& behaviour : castedStep->uiBehaviors) Apply(behaviour);
}

void Executor_ShowHideUI::Apply(const UIBehavior& behaviour) {
    if (behaviour.ui == UI::all) {
        // Here all means these four groups; the boss fight changes only when it is named itself.
        for (UI group : {UI::currencies, UI::tasks, UI::menu, UI::dicesLocal}) ApplyGroup(group, behaviour);
        return;
    }
    ApplyGroup(behaviour.ui, behaviour);
}

void Executor_ShowHideUI::ApplyGroup(UI group, const UIBehavior& b) {
    ITutorialHud& hud = *n.hud;
    const bool show = b.behavior == Behavior::Show;
    switch (group) {
    case UI::currencies:
        if (b.CurrencyUI_All) {
            hud.ToggleShowUI(show);
        } else {
            // Comparing the flag with the direction covers both cases: on Show a flagged element
            // gets true and an unflagged one false; on Hide a flagged one gets false and an
            // unflagged one true.
            hud.ToggleShowSC(b.CurrencyUI_SC == show);
            hud.ToggleShowHC(b.CurrencyUI_HC == show);
            hud.ToggleShowHCShortcut(b.CurrencyUI_HC_Add == show);
            hud.ToggleShowSettings(b.CurrencyUI_Settings == show);
            if (show && !hud.CurrencyShown()) hud.ToggleShowUI(true);
        }
        controllersInContext.push_back(UI::currencies);
        break;
    case UI::tasks:
        if (b.TaskUI_All) {
            hud.ShowAllTaskUI(show);
        } else {
            hud.ShowProfile(b.TaskUI_Profile == show);
            hud.ShowBar(b.TaskUI_ProgressBar == show);
            hud.ShowTasksContianer(b.TaskUI_TaskContainer == show);
            if (show && !hud.TasksShown()) hud.ShowAllTaskUI(true);
        }
        controllersInContext.push_back(UI::tasks);
        break;
    case UI::menu:
        if (b.MenuUI_All) {
            hud.ToogleShowMenu(show);
        } else {
            hud.ToogleShowBoard(b.MenuUI_Board == show);
            hud.ToogleShowStore(b.MenuUI_Store == show);
            hud.ToogleShowCapos(b.MenuUI_Capos == show);
            hud.ToogleShowLocked(b.MenuUI_Lockeds == show);
            if (show && !hud.MenuShown()) hud.ToogleShowMenu(true);
        }
        controllersInContext.push_back(UI::menu);
        break;
    case UI::dicesLocal:
        if (b.DiceUI_All) {
            show ? hud.Dice_ShowUI() : hud.Dice_HideUI();
        } else {
            b.DiceUI_Dice == show ? hud.Dice_ShowUI() : hud.Dice_HideUI();
            b.DiceUI_Timer == show ? hud.ShowTimer() : hud.HideTimer();
        }
        controllersInContext.push_back(UI::dicesLocal);
        break;
    case UI::bossFight:
        // Not noted in controllersInContext, so Done does not wait for it.
        hud.Show_BossFightUI(b.BossFightUI_All == show);
        break;
    case UI::dicesRaid:
    case UI::ads:
    case UI::all:
        break;
    }
}

// Polling has a side effect: the first call that finds the HUD settled protects the shell if the
// step asks for it, and m_Protected keeps later polls from repeating that.
bool Executor_ShowHideUI::Done() const {
    if (!castedStep || !n.hud) return false;
    if (n.hud->AnyViewBusy(controllersInContext)) return false;
    if (castedStep->protectOnComplete && !m_Protected && n.shell) {
        m_Protected = true;
        n.shell->Protect();
    }
    return true;
}

}  // namespace DV::Steps
