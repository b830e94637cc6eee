#pragma once
// What the ads controller asks of neighbours that are built above it (the store window, the cards'
// hand, analytics and the board's dice). Filled by the ads wiring; an empty one is skipped.

#include <functional>
#include <string>

#include "src/ads/records/AdRecords.h"
#include "src/core/model/PlayerStateRecords.h"

namespace DV::Ads {

struct AdsNeighbourSet {
    std::function<void(const AdInfo&)> adImpression;
    std::function<void(const std::string& actionId, const std::string& location, const Model::RefList<Model::RewardData>& rewards)>
        vpAdReward;
    // The store's diamonds reward pop-up; `done` runs when it closes.
    std::function<void(float amount, std::function<void()> done)> storeDiamondsReward;
    std::function<void()> refreshStoreButtons;
    std::function<void()> refreshHandCards;
    // The dice pack bought for hard currency, with its analytics key.
    std::function<void(const std::string& packId, const std::string& key)> buyDicePack;
    // The store opened on its dice section, the menu bar showing it chosen.
    std::function<void()> openStoreAtDices;
};

AdsNeighbourSet& AdsNeighbours();

}  // namespace DV::Ads
