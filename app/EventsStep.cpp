/*
 * Works through the events window with simulated clicks, as a coroutine that waits on game state
 * between presses. One flag, met, is shared by the bounded waits, so its result has to be read
 * before the next wait starts. The claim loop searches the rows anew on each round and ends when
 * no cell is left, a press misses, a wait runs out or the attempts are used up. Each of these ends
 * still leads to the press on the board button.
 */
#include "app/EventsStep.h"

#include <fmt/format.h>

#include <functional>

#include "app/StepWaits.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"
#include "platform/ui/UITest.h"
#include "src/core/services/GameStateService.h"
#include "src/events/window/EventsController.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/rewards/ObtainRewardsController.h"

namespace {

using DV::Events::ItemStatus;
using DV::ViewController::EventRewardItem;
using DV::ViewController::EventsController;
using DV::ViewController::MenuCategory;
using DV::ViewController::MenuController;

// The first link of the category that has a button decides; the result is false when there is none
// or when the click did not reach it.
bool PressMenu(MenuCategory category) {
    for (const auto& link : MenuController::Instance()->menuButtonLinks)
        if (link.menuCategory == category && link.menuButton && link.menuButton->button)
            return Engine::UITest::Click(link.menuButton->button.Get()).ReachedTarget();
    return false;
}

// The first claimable cell of the rewards tab, or null.
EventRewardItem* NextClaimable(EventsController* events) {
    auto* rewards = events->rewardsModule.Get();
    if (!rewards) return nullptr;
    for (const auto& row : rewards->milestonesList) {
        if (!row || !row->allowPressButtons) continue;
        // Within a row the free cell comes before the premium one, and a cell counts only while
        // its status is Enable and its button is interactable.
        for (EventRewardItem* cell : {row->itemFree.Get(), row->itemPremium.Get()})
            if (cell && cell->curretStatus == ItemStatus::Enable && cell->btnClaim && cell->btnClaim->IsInteractable()) return cell;
    }
    return nullptr;
}

}  // namespace

Engine::Routine VisitEvents(double pause) {
    const DV::Model::GameState* state = DV::ServerMediation::GameStateService::Instance()->GameState();
    if (!state || state->InFTUE || !MenuController::IsAlive() || !EventsController::IsAlive()) co_return;
    auto* events = EventsController::Instance();
    if (!events->hasCurrentEvent) {
        Engine::Debug::Log("Automatic player: no live event runs");
        co_return;
    }
    auto* window = events->eventsUI.Get();
    if (!window) co_return;
    bool met = false;
    co_await Engine::Wait::Seconds(pause);
    if (!PressMenu(MenuCategory::evetns)) {
        Engine::Debug::LogWarning("Automatic player: the press on the menu's events button did not reach it");
        co_return;
    }
    // The wait is started into a named variable because g++ 12 destroys the captures of a lambda
    // inside a co_await operand twice.
    auto opened = Engine::Routines::Start(WaitAtMost([window] { return window->CanBeClosed(); }, 5.0, met));
    co_await opened;
    if (!met) {
        Engine::Debug::LogWarning("Automatic player: the events window did not open");
        co_return;
    }
    events->AutoOpenRewardsTab();
    int claimed = 0;
    // A bounded number of claims: a cell that stays claimable after its answer is not pressed for ever.
    for (int attempt = 0; attempt < 40; ++attempt) {
        co_await Engine::Wait::Seconds(pause);
        EventRewardItem* cell = NextClaimable(events);
        if (!cell) break;
        Engine::Debug::Log("Events: the automatic player claims a reward");
        if (!Engine::UITest::Click(cell->btnClaim.Get()).ReachedTarget()) {
            Engine::Debug::LogWarning("Automatic player: the press on a reward cell did not reach it");
            break;
        }
        // The answer, then the reveal (answered by the automatic player) and the window back.
        auto answered = Engine::Routines::Start(WaitAtMost(
            [cell, window] {
                using DV::ViewController::ObtainRewardsController;
                // The reveal can still be on screen when the cell's status has changed, so the
                // next press waits for both, and for a window that can be closed.
                const bool revealing = ObtainRewardsController::IsAlive() && ObtainRewardsController::Instance()->DisplayingRewardShard();
                return cell->curretStatus != ItemStatus::Enable && !revealing && window->CanBeClosed();
            },
            15.0, met));
        co_await answered;
        // Counted before met is looked at: a cell that is Claimed while its reveal outlasts the 15
        // seconds still adds to the total, although the loop then ends.
        if (cell->curretStatus == ItemStatus::Claimed) ++claimed;
        if (!met) break;
        events->AutoOpenRewardsTab();
    }
    Engine::Debug::Log(fmt::format("Events: the automatic player claimed {} rewards", claimed));
    co_await Engine::Wait::Seconds(pause);
    PressMenu(MenuCategory::board);
}
