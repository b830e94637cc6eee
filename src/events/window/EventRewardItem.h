#pragma once
// One reward cell of a milestone row: the reward's picture and amount (or a capo's portrait for
// shards) in a free or premium frame, and the look of its status (locked, needs the pass, claimable,
// claimed). Its button runs OnClick.

#include <functional>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/core/model/SharedRecords.h"
#include "src/events/service/EventRules.h"

namespace DV::ViewController {

class EventRewardItem : public Engine::Component {
public:
    using ItemStatus = Events::ItemStatus;

    // --- Authored ---
    Engine::Ref<Engine::Image> holderTypeRarity;
    Engine::Ref<Engine::Image> holderRarityOff;
    Engine::Ref<Engine::GameObject> iconLocked;
    Engine::Ref<Engine::GameObject> iconClaimed;
    Engine::Ref<Engine::Image> rewardIcon;
    Engine::Ref<Engine::Text> rewardAmount;
    Engine::Ref<Engine::Button> btnClaim;

    ItemStatus curretStatus = ItemStatus::Locked;
    Model::RewardData currentData;
    std::function<void()> OnClick;

    void InjectData(const Model::RewardData& data, ItemStatus status, bool premium);
    // A status equal to the current one changes nothing.
    void SetItemStatus(ItemStatus status);

protected:
    void Start() override;

private:
    void ApplyStatus(ItemStatus status);
    bool m_Wired = false;
};
DV_RECORD(EventRewardItem, holderTypeRarity, holderRarityOff, iconLocked, iconClaimed, rewardIcon, rewardAmount, btnClaim)

}  // namespace DV::ViewController
