#pragma once
// The authored reward icons of the bundle views: one sprite per reward type, and for currency rewards
// one per currency ("hc", "sc"). A scene singleton of the store window's content.

#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Enums.h"

namespace DV::ServerMediation {

struct RewardDataProvider {
    std::shared_ptr<Engine::Sprite> spriteReward;
    Model::RewardTypeIds rewardType = Model::RewardTypeIds::currency;
};
DV_RECORD(RewardDataProvider, spriteReward, rewardType)

struct CurrencySprite {
    Model::PriceType type = Model::PriceType::hc;
    std::shared_ptr<Engine::Sprite> sprite;
};
DV_RECORD(CurrencySprite, type, sprite)

class RewardsProvider : public SingletonAsComponent<RewardsProvider> {
public:
    std::vector<RewardDataProvider> tempRewardDataProvider;
    std::vector<CurrencySprite> typeCurrencies;

    // Currency: the sprite of the currency named by `subtype`; any other type: its first row's sprite.
    // Null when nothing is authored for it.
    std::shared_ptr<Engine::Sprite> GetRewardInfo(Model::RewardTypeIds rewardType, const std::string& subtype) const;
};
DV_RECORD(RewardsProvider, tempRewardDataProvider, typeCurrencies)

// The authored bundle artwork by tag: the pop-up picture, the store banner and the board icon.
struct bundleDataInfo {
    std::string id;
    std::shared_ptr<Engine::Sprite> popup, baner, icon;
};
DV_RECORD(bundleDataInfo, id, popup, baner, icon)

struct bundlesData_ {
    std::vector<bundleDataInfo> bundlesInfo;

    // The first row with that tag, or null.
    const bundleDataInfo* GetBundleSprites(const std::string& id) const;
    std::shared_ptr<Engine::Sprite> GetPopUpByID(const std::string& id) const;
    std::shared_ptr<Engine::Sprite> GetBanerByID(const std::string& id) const;
    std::shared_ptr<Engine::Sprite> GetIconByID(const std::string& id) const;
};
DV_RECORD(bundlesData_, bundlesInfo)

}  // namespace DV::ServerMediation
