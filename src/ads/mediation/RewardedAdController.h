#pragma once
// Turns the SDK's rewarded-video and interstitial events into the callbacks of the ad in progress,
// and switches the SDK's game pause around a show. A new show replaces the callbacks of its kind; the
// callbacks stay kept after the ad ends.
//
// A rewarded video normally calls back twice: the success on its rewarded event and the failure with
// null on its closed event, in the order the SDK raises them. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "src/ads/records/AdRecords.h"

namespace DV::Ads {

using AdSuccess = std::function<void(const AdInfo&)>;
// Null: the ad was closed without an error.
using AdFailure = std::function<void(const AdError*)>;

class RewardedAdController {
public:
    explicit RewardedAdController(Engine::Ads::IAdMediation* sdk);
    ~RewardedAdController();
    RewardedAdController(const RewardedAdController&) = delete;
    RewardedAdController& operator=(const RewardedAdController&) = delete;

    AdSuccess OnAdRewardedSuccess;
    AdFailure OnAdRewardedFailed;
    AdSuccess OnAdInsterstitialSuccess;
    AdFailure OnAdInsterstitialFailed;

    // Subscribes once to every event and loads the first interstitial.
    void Initialize();
    bool IsRewardedVideoAvailable() const;
    // No video: `failure` gets the no-video error at once; nothing shows and the pause is untouched.
    void ShowRewardedAd(AdSuccess success, AdFailure failure);
    bool IsInsterstitialVideoReady() const;
    // Not ready: a load is asked for and `failure` gets the no-video error at once.
    void ShowInterstitialAd(AdSuccess success, AdFailure failure);
    void LoadInsterstitial();

private:
    void Unsubscribe();
    // The SDK while it lives.
    Engine::Ads::IAdMediation* Sdk() const { return m_SdkAlive.expired() ? nullptr : m_Sdk; }

    Engine::Ads::IAdMediation* m_Sdk;
    std::weak_ptr<const bool> m_SdkAlive;
    std::vector<std::function<void()>> m_Unsubscribe;
};

}  // namespace DV::Ads
