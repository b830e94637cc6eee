/*
 * Takes a milestone row from showing its two cells to claiming a reward and presenting it.
 * Initialize keeps the milestone and the event state, from which both cell statuses are computed,
 * and points the cells' clicks at Claim. Claim blocks further presses and sends the request;
 * OnClaimAnswered uses claimPremium to find the cell the reply belongs to. Granted shards go to
 * the reveal window and then to the AfterReveal routine, while other rewards refresh the wallet
 * and play a sound.
 */
#include "src/events/window/EventRewardsStageRow.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/events/service/EventSeams.h"
#include "src/events/service/EventService.h"
#include "src/events/window/EventsController.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/canvas/CanvasController.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/rewards/ObtainRewardsController.h"

namespace DV::ViewController {

namespace {

constexpr const char* kRevealVisual = "gold";
constexpr const char* kEventRewardActionId = "eventReward";  // the virtual purchase of a claimed milestone

// A cell pictures just the first reward of its list. The result is null for an absent or empty
// list or a null first entry, and it points into the list, so it must not outlive it.
const Model::RewardData* First(const Model::RefList<Model::RewardData>& rewards) {
    return rewards && !rewards->empty() ? rewards->front().get() : nullptr;
}

}  // namespace

void EventRewardsStageRow::Initialize(const Model::EventMilestone& data, const Model::EventState& state) {
    milestone = data;
    eventState.Clone(&state);
    if (txt_stage) txt_stage->SetText(std::to_string(milestone.id));
    if (itemPremium) {
        const Model::RewardData* reward = First(milestone.premiumRewards);
        // A milestone without a reward still injects an empty record, so the cell gets its frame
        // and status.
        itemPremium->InjectData(reward ? *reward : Model::RewardData{}, Events::GetRewardStatus(milestone, eventState, true), true);
        // Assigning OnClick replaces the earlier action, so initializing the row again does not
        // make one press claim twice.
        itemPremium->OnClick = [this] { Claim(true); };
    }
    if (itemFree) {
        const Model::RewardData* reward = First(milestone.rewards);
        itemFree->InjectData(reward ? *reward : Model::RewardData{}, Events::GetRewardStatus(milestone, eventState, false), false);
        itemFree->OnClick = [this] { Claim(false); };
    }
    allowPressButtons = true;
}

void EventRewardsStageRow::RefreshState(const Model::EventState& state) {
    eventState.Clone(&state);
    // The status alone is recomputed; picture and amount stay as Initialize set them.
    if (itemPremium) itemPremium->SetItemStatus(Events::GetRewardStatus(milestone, eventState, true));
    if (itemFree) itemFree->SetItemStatus(Events::GetRewardStatus(milestone, eventState, false));
}

void EventRewardsStageRow::Claim(bool premium) {
    if (!allowPressButtons) return;
    claimPremium = premium;
    // Cleared before the request is sent, so another press on either cell returns early and
    // claimPremium keeps naming the cell that was pressed. Clearing it after the call would leave
    // the row blocked if the reply came during the call.
    allowPressButtons = false;
    Engine::Debug::Log(premium ? fmt::format("[Events] Claim reward premium {0}", claimPremium)
                               : fmt::format("[Events] Claim reward free {0}", claimPremium));
    // The reply may come after the row is destroyed; the reference then yields null and the reply
    // is dropped.
    Engine::Ref<EventRewardsStageRow> self(this);
    ServerMediation::EventService::Instance()->CollectEventReward(
        std::string(Model::TextOrEmpty(eventState.id)), milestone.id, claimPremium,
        [self](Model::Ref<Model::EventState> state, Model::RefList<Model::RewardData> rewards) {
            if (EventRewardsStageRow* row = self.Get()) row->OnClaimAnswered(std::move(state), rewards);
        });
}

void EventRewardsStageRow::OnClaimAnswered(Model::Ref<Model::EventState> state, const Model::RefList<Model::RewardData>& rewards) {
    // Restored ahead of the early return, so a refused claim can be tried again.
    allowPressButtons = true;
    // Nothing granted: the cell keeps its status.
    if (!state) return;
    EventRewardItem* claimed = claimPremium ? itemPremium.Get() : itemFree.Get();
    if (claimed) claimed->SetItemStatus(Events::ItemStatus::Claimed);
    eventState.Clone(state.get());
    if (auto* analytics = Events::EventNeighbours().analytics)
        analytics->CreateAndSend_VPGameAction(kEventRewardActionId, rewards);
    // One shard is enough to send the whole list to the reveal: currency plus a shard shows both.
    // Null entries are skipped.
    bool shards = false;
    std::vector<Model::RewardData> list;
    if (rewards)
        for (const auto& reward : *rewards) {
            if (!reward) continue;
            list.push_back(*reward);
            shards = shards || Model::ParseEnum<Model::RewardTypeIds>(Model::TextOrEmpty(reward->Type)) == Model::RewardTypeIds::shard;
        }
    // When the reveal window is not alive, shards take the plain wallet path below.
    if (shards && ObtainRewardsController::IsAlive()) {
        Engine::Ref<EventRewardsStageRow> self(this);
        ObtainRewardsController::Instance()->OpenPopUpReward_Gacha(kRevealVisual, std::move(list), [self] {
            if (EventRewardsStageRow* row = self.Get()) row->StartRoutine(AfterReveal(self));
        });
        // The wallet refresh is left to AfterReveal on this path.
        return;
    }
    if (CurrencyController::IsAlive()) CurrencyController::Instance()->Refresh();
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::SC_RECEIVE);
}

Engine::Routine EventRewardsStageRow::AfterReveal(Engine::Ref<EventRewardsStageRow> self) {
    auto* unlock = CapoUnlockController::Instance();
    unlock->CheckForNewCapos(nullptr);
    // The event buttons stay blocked from here until the routine has finished with any new capo.
    if (EventsController::IsAlive()) EventsController::Instance()->ToggleBtnsInteractionEvents(false);
    auto* menu = MenuController::IsAlive() ? MenuController::Instance() : nullptr;
    if (unlock->newCapo) {
        if (menu) menu->SetInteraction_AllMenuBtns(false);
        if (CanvasController::IsAlive()) CanvasController::Instance()->AvoidShowCanvasBoard();
        // The aliveness test comes first, so the pointer is not read once the controller is gone,
        // and the wait ends instead of hanging.
        co_await Engine::Wait::Until([unlock] { return !CapoUnlockController::IsAlive() || unlock->done; });
        if (CanvasController::IsAlive()) CanvasController::Instance()->EnableShowCanvasBoard();
    } else {
        co_await Engine::Wait::Frame();
    }
    // The menu pointer was taken before the wait, so aliveness is asked again before it is used.
    if (menu && MenuController::IsAlive()) menu->SetInteraction_AllMenuBtns(true);
    if (EventsController::IsAlive()) EventsController::Instance()->ToggleBtnsInteractionEvents(true);
    if (CurrencyController::IsAlive()) CurrencyController::Instance()->Refresh();
    if (menu && MenuController::IsAlive()) menu->SimulatePressMenuButton(MenuCategory::evetns);
}

}  // namespace DV::ViewController
