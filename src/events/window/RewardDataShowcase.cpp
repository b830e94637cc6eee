/*
 * Shows rewards as pooled items with a picture and an amount. Initialize must have built the pool
 * before InjectData can show anything; Clear returns the items, and since InjectData only adds, it
 * is Clear that empties the strip between two lists.
 */
#include "src/events/window/RewardDataShowcase.h"

#include <cmath>

#include "src/events/service/EventRules.h"
#include "src/ui/rewards/RewardRevealSeams.h"

namespace DV::ViewController {

void RewardDataShowcase::Initialize() {
    // Without a template IsInitialized stays false, so a later call can still build the pool.
    if (IsInitialized || !basicRewardTemplate) return;
    basicRewardTemplate->SetActive(false);
    basicRewardPool = std::make_shared<TemplatePool<RewardShowcaseItem>>(basicRewardTemplate.Get(), 3, m_PoolParent.Get());
    IsInitialized = true;
}

void RewardDataShowcase::Clear() {
    if (basicRewardPool) basicRewardPool->ReturnAllToPool();
}

int RewardDataShowcase::Shown() const {
    int shown = 0;
    // The cast is there because the pool offers its list only through a non-const method; items
    // are just counted.
    if (basicRewardPool)
        for (auto& item : const_cast<TemplatePool<RewardShowcaseItem>&>(*basicRewardPool).getList())
            if (item && item->GetGameObject()->ActiveSelf()) ++shown;
    return shown;
}

void RewardDataShowcase::InjectData(const Model::RefList<Model::RewardData>& rewards, int maxItems) {
    if (!basicRewardPool) return;
    // Negative limits become 0 before the cast; -1 as size_t would otherwise be a huge limit.
    for (const Model::RewardData* reward : Events::ShowcaseRewards(rewards, static_cast<size_t>(std::max(0, maxItems)))) {
        RewardShowcaseItem* item = basicRewardPool->Pick();
        if (!item) break;
        std::shared_ptr<Engine::Sprite> picture;
        const std::string subType(Model::TextOrEmpty(reward->SubType));
        // A type that does not parse becomes MAX and falls to the default case, leaving the
        // picture null.
        switch (Model::ParseEnum<Model::RewardTypeIds>(Model::TextOrEmpty(reward->Type)).value_or(Model::RewardTypeIds::MAX)) {
            case Model::RewardTypeIds::currency: picture = subType == "sc" ? sprite_Sc : subType == "hc" ? sprite_Hc : nullptr; break;
            case Model::RewardTypeIds::dice: picture = sprite_Dice; break;
            case Model::RewardTypeIds::shard:
                if (auto* capos = RewardRevealNeighbours().capoIcons) {
                    Engine::Ref<RewardShowcaseItem> self(item);
                    // The portrait returned now is set below; one loaded later arrives through
                    // this callback, which does nothing if the item has been destroyed.
                    picture = capos->GetCapoVisuals(subType, [self](std::shared_ptr<Engine::Sprite> loaded) {
                                       if (self && self->icon) self->icon->SetSprite(std::move(loaded));
                                   }).portrait;
                }
                break;
            default: break;
        }
        if (item->icon) item->icon->SetSprite(picture);
        // Fractions are dropped, so 2.9 shows as "x2".
        if (item->amount) item->amount->SetText("x" + std::to_string(static_cast<long long>(std::floor(reward->Amount))));
    }
}

}  // namespace DV::ViewController
