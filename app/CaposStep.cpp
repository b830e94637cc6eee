/*
 * Walks through the capo screens as one routine: opens the collection from the menu, upgrades at
 * most one capo and returns to the board. Each step is a press followed by a timed wait for the
 * screen or state it should bring. All waits report through the one flag met, so its value must be
 * used before the next wait overwrites it. A collection that does not open ends the visit, while
 * later failures are logged and the closing presses still follow.
 */
#include "app/CaposStep.h"

#include <fmt/format.h>

#include <functional>

#include "app/StepInput.h"
#include "app/StepWaits.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"
#include "platform/ui/UITest.h"
#include "src/battle/capos/CapoCollection.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/menu/MenuController.h"

namespace {

using DV::Capos::CapoCollectionController;
using DV::Capos::CapoManagementController;
using DV::ServerMediation::GameStateService;
using DV::ViewController::MenuCategory;
using DV::ViewController::MenuController;

// True only when the press reached the button; a category without a linked button gives false too.
// It uses the menu controller unchecked, so the caller must know that it is alive, as VisitCapos
// does.
bool PressMenu(MenuCategory category) {
    for (const auto& link : MenuController::Instance()->menuButtonLinks)
        if (link.menuCategory == category && link.menuButton) return PressReached(link.menuButton->button.Get());
    return false;
}

// The first owned capo with a configuration that can be upgraded now; -1 for none.
int Upgradable() {
    // The result is a position in CapoStates, which VisitCapos also uses to pick the portrait in
    // the collection.
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    if (!state || !state->CapoStates || !state->CurrencyState) return -1;
    auto* configs = DV::ServerMediation::ConfigMediationService::Instance();
    for (size_t i = 0; i < state->CapoStates->size(); ++i) {
        const auto& capo = (*state->CapoStates)[i];
        if (capo && configs->GetCapoConfig(capo->CapoID) && DV::Capos::CanUpgrade(*capo, state->CurrencyState->SoftCurrency))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

Engine::Routine VisitCapos(double pause) {
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    // Checked before the first pause, so a visit that cannot take place ends without waiting or
    // pressing.
    if (!state || state->InFTUE || !MenuController::IsAlive() || !CapoCollectionController::IsAlive()) co_return;
    auto* collection = CapoCollectionController::Instance();
    auto* window = collection->capoCollectionUI.Get();
    if (!window) co_return;
    bool met = false;
    co_await Engine::Wait::Seconds(pause);
    if (!PressMenu(MenuCategory::capos)) {
        Engine::Debug::LogWarning("Automatic player: the press on the menu's capos button did not reach it");
        co_return;
    }
    // Both conditions are needed: a window that is still opening is no longer closed but cannot be
    // closed yet, and a press on it would come too early.
    auto wait1 = Engine::Routines::Start(WaitAtMost([window] { return window->CanBeClosed() && !window->IsClosed(); }, 5.0, met));
    co_await wait1;
    if (!met) {
        Engine::Debug::LogWarning("Automatic player: the capo collection did not open");
        co_return;
    }
    Engine::Debug::Log(fmt::format("Automatic player: capo collection open, {} portraits", window->capoIcons.size()));
    const int index = Upgradable();
    auto* detail = CapoManagementController::Instance();
    auto* popup = detail->capoManagementUI.Get();
    // The index comes from the state's list, so it is checked against the icons too; with fewer
    // icons than capos it could point past their end.
    if (index >= 0 && popup && static_cast<size_t>(index) < window->capoIcons.size()) {
        const auto& capo = (*state->CapoStates)[static_cast<size_t>(index)];
        // Id and level are copied before the upgrade, as the wait below needs the old level to
        // compare with.
        const std::string id = capo->CapoID.value_or("");
        const int level = capo->Level;
        co_await Engine::Wait::Seconds(pause);
        PressReached(window->capoIcons[static_cast<size_t>(index)]->btnOnClickCapo.Get());
        auto wait2 = Engine::Routines::Start(WaitAtMost([popup] { return popup->CanBeClosed() && !popup->IsClosed(); }, 5.0, met));
        co_await wait2;
        // If the pop-up did not open, its panel is not read and upgrade stays null.
        Engine::Button* upgrade = met ? popup->panelUpgradeInfo->btnUpgrade.Get() : nullptr;
        co_await Engine::Wait::Seconds(pause);
        if (!PressReached(upgrade)) {
            Engine::Debug::LogWarning("Automatic player: the upgrade button of capo " + id + " could not be pressed");
        } else {
            auto wait3 = Engine::Routines::Start(WaitAtMost(
                [id, level] {
                    // The state is fetched anew at each check, so a replaced state is seen as
                    // well. From level 3 the wait ends once the state shows 4 or more.
                    auto* now = GameStateService::Instance()->GameState();
                    auto owned = now ? now->GetCapoState(id) : nullptr;
                    return owned && owned->Level > level;
                },
                10.0, met));
            co_await wait3;
            if (met) Engine::Debug::Log(fmt::format("Automatic player: capo {} upgraded to level {}", id, level + 1));
            else Engine::Debug::LogWarning("Automatic player: no answer to the upgrade of capo " + id);
            // A skill the new level unlocks shows its information: closed with its button.
            auto* info = popup->popUpSkillInfo.Get();
            // Running out of time is normal here, since a level that unlocks no skill shows
            // nothing; hence the short limit and no warning.
            auto wait4 = Engine::Routines::Start(WaitAtMost([info] { return info && info->CanBeClosed() && !info->IsClosed(); }, 1.0, met));
            co_await wait4;
            // Three outcomes: open and closable, still opening when the second ran out, or absent.
            // Only the first is closed below.
            Engine::Debug::Log(fmt::format("Automatic player: skill information {}", met ? "shown" : (info && !info->IsClosed() ? "opening" : "not shown")));
            if (met) {
                co_await Engine::Wait::Seconds(pause);
                if (!PressReached(info->btnClose.Get()))
                    Engine::Debug::LogWarning("Automatic player: the press on the skill information's button did not reach it");
                // info needs no null check here: met was true only with a non-null info.
                auto wait5 = Engine::Routines::Start(WaitAtMost([info] { return info->IsClosed(); }, 3.0, met));
                co_await wait5;
            }
        }
        // The skill information may have kept the pop-up from being closable. The result is not
        // looked at: the close press is tried even after the 3 seconds run out.
        auto wait6 = Engine::Routines::Start(WaitAtMost([popup] { return popup->CanBeClosed(); }, 3.0, met));
        co_await wait6;
        if (!PressReached(popup->btnClose.Get())) Engine::Debug::LogWarning("Automatic player: the press on the capo pop-up's close button did not reach it");
        auto wait7 = Engine::Routines::Start(WaitAtMost([popup] { return popup->IsClosed(); }, 3.0, met));
        co_await wait7;
    } else {
        Engine::Debug::Log("Automatic player: no capo can be upgraded now");
    }
    // Reached with or without an upgrade, so the collection is left in either case.
    co_await Engine::Wait::Seconds(pause);
    if (!PressMenu(MenuCategory::board)) Engine::Debug::LogWarning("Automatic player: the press on the menu's board button did not reach it");
    // The menu's board button is what closes the collection, so its closing shows that the press
    // worked.
    auto wait8 = Engine::Routines::Start(WaitAtMost([window] { return window->IsClosed(); }, 5.0, met));
    co_await wait8;
    Engine::Debug::Log(met ? "Automatic player: capo collection closed" : "Automatic player: the capo collection did not close");
}
