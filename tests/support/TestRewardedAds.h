#pragma once
// A rewarded-video seam for tests of the views that pay extra features: a video is ready while
// `videoReady`, and a shown one is watched through at once (a feature without stock shows none).

#include "src/store/extrafeatures/ExtraFeatureAds.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"

namespace TestSupport {

class TestRewardedAds final : public DV::ServerMediation::IExtraFeatureAds {
public:
    bool videoReady = true;
    int shown = 0;

    bool IsRewardedVideoAvailable() const override { return videoReady; }
    void ShowExtraFeatureReward(const std::string& extraFeatureId, std::function<void(DV::Ads::AdInfo&)> onReward) override {
        using DV::ServerMediation::ExtraFeatureService;
        const auto* state = ExtraFeatureService::IsAlive() ? ExtraFeatureService::Instance()->GetExtraFeatureStateByID(extraFeatureId) : nullptr;
        if (!state || state->stock <= 0) return;
        ++shown;
        DV::Ads::AdInfo info;
        if (onReward) onReward(info);
    }
};

}  // namespace TestSupport
