#pragma once
// Starts the ad-mediation SDK with its privacy settings and offers the ad service rewarded videos and
// interstitials. Main thread only.

#include <memory>

#include "src/ads/mediation/RewardedAdController.h"

namespace DV::Ads {

class AdMediator {
public:
    // The name of the SDK's settings record.
    static constexpr const char* SettingsName = "AdMediationSettings";

    // `sdk` null: the default instance of the platform.
    explicit AdMediator(Engine::Ads::IAdMediation* sdk = nullptr);

    std::unique_ptr<RewardedAdController> rewardedAdController;

    // Without the settings record nothing happens. With it: when the settings allow a start from code
    // and the application key is set, the ten privacy values and the start; then the adapter debugging
    // and the integration check when asked for, the event subscriptions and the first interstitial.
    void Initialize();
    bool IsRewardedVideoAvailable() const { return rewardedAdController->IsRewardedVideoAvailable(); }
    void ShowRewardedAd(AdSuccess success, AdFailure failure) { rewardedAdController->ShowRewardedAd(std::move(success), std::move(failure)); }
    void ShowInterstitialAd(AdSuccess success, AdFailure failure) {
        rewardedAdController->ShowInterstitialAd(std::move(success), std::move(failure));
    }
    void LoadInsterstitialVideo() { rewardedAdController->LoadInsterstitial(); }

private:
    Engine::Ads::IAdMediation* m_Sdk;
    std::weak_ptr<const bool> m_SdkAlive;
};

}  // namespace DV::Ads
