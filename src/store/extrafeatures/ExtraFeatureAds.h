#pragma once
// The rewarded video that pays an ad-priced extra feature: the ads controller shows it, plugged in by
// the ads wiring.

#include <functional>
#include <string>

#include "src/ads/records/AdRecords.h"

namespace DV::ServerMediation {

using AdLocation = Ads::AdLocation;
using AdType = Ads::AdType;

class IExtraFeatureAds {
public:
    virtual ~IExtraFeatureAds() = default;
    virtual bool IsRewardedVideoAvailable() const = 0;
    // Shows a rewarded video for the feature; `onReward` runs once it was watched through. A feature
    // whose stock is 0 or less shows nothing.
    virtual void ShowExtraFeatureReward(const std::string& extraFeatureId, std::function<void(DV::Ads::AdInfo&)> onReward) = 0;
};

}  // namespace DV::ServerMediation
