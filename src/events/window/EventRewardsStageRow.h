#pragma once
// One milestone of the rewards tab: its number and its free and premium reward cells. Pressing a
// claimable cell claims it through the events service; the cell turns claimed once the server granted
// it, then shards are revealed (and a new capo presented) or the wallet refreshes. A claim that the
// server did not grant leaves the cell as it was and allows presses again.

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/events/window/EventRewardItem.h"

namespace DV::ViewController {

class EventRewardsStageRow : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<EventRewardItem> itemPremium;
    Engine::Ref<EventRewardItem> itemFree;
    Engine::Ref<Engine::Text> txt_stage;

    Model::EventMilestone milestone;
    Model::EventState eventState;
    bool claimPremium = false;
    bool allowPressButtons = true;

    const Model::EventMilestone& GetMilestone() const { return milestone; }
    void Initialize(const Model::EventMilestone& data, const Model::EventState& state);
    void RefreshState(const Model::EventState& state);
    void ToggleBtnsInteraction(bool allowInteraction) { allowPressButtons = allowInteraction; }
    // A press on a cell (its button's action).
    void Claim(bool premium);

private:
    void OnClaimAnswered(Model::Ref<Model::EventState> state, const Model::RefList<Model::RewardData>& rewards);
    static Engine::Routine AfterReveal(Engine::Ref<EventRewardsStageRow> self);
};
DV_RECORD(EventRewardsStageRow, itemPremium, itemFree, txt_stage)

}  // namespace DV::ViewController
