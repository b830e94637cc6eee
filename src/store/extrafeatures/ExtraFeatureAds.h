#pragma once
// The rewarded video that pays an ad-priced extra feature. The ads subsystem shows it; until that
// subsystem exists the client plugs FakeRewardedAds, which always has a video ready and grants its
// reward at once.

#include <functional>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/ServiceStateRecords.h"

namespace DV::ServerMediation {

// Where an offer is shown (the values the game uses).
enum class AdLocation : int32_t { Store = 0, Board = 2, Battle = 4 };
enum class AdType : int32_t { RewardedVideo = 0 };
DV_ENUM(AdLocation, Store, Board, Battle)
DV_ENUM(AdType, RewardedVideo)

// What a watched video reports with its reward.
struct AdRewardInfo {
    std::string location;
    std::string type;
};

class IExtraFeatureAds {
public:
    virtual ~IExtraFeatureAds() = default;
    virtual bool IsRewardedVideoAvailable() const = 0;
    // Shows a rewarded video for the feature; `onReward` runs once it was watched through. A feature
    // whose stock is 0 or less shows nothing.
    virtual void ShowExtraFeatureReward(const std::string& extraFeatureId, std::function<void(AdRewardInfo&)> onReward) = 0;
};

// Stands in for the ads subsystem: a video is always ready and is "watched" at once.
class FakeRewardedAds final : public IExtraFeatureAds {
public:
    bool videoReady = true;
    int shown = 0;  // videos shown so far

    bool IsRewardedVideoAvailable() const override { return videoReady; }
    void ShowExtraFeatureReward(const std::string& extraFeatureId, std::function<void(AdRewardInfo&)> onReward) override;
};

}  // namespace DV::ServerMediation
