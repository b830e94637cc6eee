/*
 * Finds authored sprites by walking lists in order and taking the first match, with null for no
 * match; the three artwork getters share GetBundleSprites.
 */
#include "src/store/bundles/RewardsProvider.h"

#include "platform/json/Json.h"

namespace DV::ServerMediation {

std::shared_ptr<Engine::Sprite> RewardsProvider::GetRewardInfo(Model::RewardTypeIds rewardType, const std::string& subtype) const {
    if (rewardType == Model::RewardTypeIds::currency) {
        // A subtype that names no currency gives no value and therefore matches no entry.
        const auto currency = Engine::Json::EnumFromName<Model::PriceType>(subtype);
        for (const CurrencySprite& entry : typeCurrencies)
            if (currency && entry.type == *currency) return entry.sprite;
        // Currency never falls back to the general rows, even if one of them has the currency
        // type.
        return nullptr;
    }
    for (const RewardDataProvider& row : tempRewardDataProvider)
        if (row.rewardType == rewardType) return row.spriteReward;
    return nullptr;
}

const bundleDataInfo* bundlesData_::GetBundleSprites(const std::string& id) const {
    for (const bundleDataInfo& row : bundlesInfo)
        if (row.id == id) return &row;
    return nullptr;
}

std::shared_ptr<Engine::Sprite> bundlesData_::GetPopUpByID(const std::string& id) const {
    const bundleDataInfo* row = GetBundleSprites(id);
    // Null means either no row for the id or a row without this picture.
    return row ? row->popup : nullptr;
}

std::shared_ptr<Engine::Sprite> bundlesData_::GetBanerByID(const std::string& id) const {
    const bundleDataInfo* row = GetBundleSprites(id);
    return row ? row->baner : nullptr;
}

std::shared_ptr<Engine::Sprite> bundlesData_::GetIconByID(const std::string& id) const {
    const bundleDataInfo* row = GetBundleSprites(id);
    return row ? row->icon : nullptr;
}

}  // namespace DV::ServerMediation
