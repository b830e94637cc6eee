/*
 * Fills one reward row from a reward record: the abbreviated amount as text, then an icon looked
 * up by type and subtype through the RewardsProvider found in the scene.
 */
#include "src/store/window/Bundle_Reward.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "src/core/rules/Formulas.h"
#include "src/store/bundles/RewardsProvider.h"

namespace DV::Store {

void Bundle_Reward::GetData(const Model::RewardData& reward) {
    if (amountTXT) amountTXT->SetText("x" + Utils::Formulas::ToAbbreviationFormatFraction(reward.Amount));
    const Model::RewardTypeIds type = reward.TypeId();
    Engine::Debug::Log(fmt::format("GetData TypeReward {0} ", Model::TextOrEmpty(reward.Type)));
    if (!itemVisual) return;
    // A capo's shards show the shard icon; the capo's own portrait is the capo collection's.
    const ServerMediation::RewardsProvider* provider = Engine::Object::FindObjectOfType<ServerMediation::RewardsProvider>();
    // Without a provider or a matching sprite, the image keeps what it showed before.
    if (auto sprite = provider ? provider->GetRewardInfo(type, std::string(Model::TextOrEmpty(reward.SubType))) : nullptr)
        itemVisual->SetSprite(sprite);
}

}  // namespace DV::Store
