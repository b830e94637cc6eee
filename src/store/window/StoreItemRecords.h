#pragma once
// The records of the store's item cards: what a card shows and buys (StoreItemData), the authored look
// of an offer (ItemVariations) and the ad section's authored rewards.

#include <functional>
#include <memory>
#include <string>

#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "src/ads/records/AdRecords.h"

namespace DV::Store {

struct StoreItemData {
    std::string id;        // store item id or chest id
    std::string nameKey;   // localisation key of the card's name
    int cost = 0;          // game-currency price, or the configured price of a phone-store item
    int rewardAmount = 0;
    std::string strCost;   // the buy button's text
    std::shared_ptr<Engine::Sprite> itemIcon;
    std::shared_ptr<Engine::Sprite> itemBckg;
    std::function<void()> buyMethod;
};

struct ItemVariations {
    std::string id;
    std::string singularPackName;
    std::string pluralPackName;
    int reward = 0;
    std::shared_ptr<Engine::Sprite> imgItemIcon;
    std::shared_ptr<Engine::Sprite> imgItemBckg;
    bool allowParticles = false;
    bool allowRotationRays = false;
    float particlesEmission = 0.0f;
};
DV_RECORD(ItemVariations, id, singularPackName, pluralPackName, reward, imgItemIcon, imgItemBckg, allowParticles, allowRotationRays,
          particlesEmission)

// The reward kind of an ad button.
using TypeReward = Ads::TypeReward;

struct ItemAdsVariations {
    int id = 0;
    std::string packName;
    TypeReward reward = TypeReward::SC;
    bool showAmount = false;
    bool showIcon = false;
};
DV_RECORD(ItemAdsVariations, id, packName, reward, showAmount, showIcon)

}  // namespace DV::Store
