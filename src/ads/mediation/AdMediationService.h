#pragma once
// The player's rewarded-ad placements as the game server last sent them, the reward request of a
// watched ad, and the start of the ad-mediation SDK: at the first list answer, or, while the tutorial
// runs, at the first game-state load out of it (once, never during the tutorial).
//
// A list answer replaces every placement state; a reward answer copies the placement's new state into
// the object already kept (views holding it see the new values), applies the rewards and calls back.
// Server failures are settled by the server facade and call nothing back.
//
// A scene singleton service; main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "src/ads/mediation/AdMediator.h"
#include "src/core/foundation/IMediationService.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Enums.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/ServiceStateRecords.h"

namespace DV::ServerMediation {

class AdMediationService : public SingletonAsComponent<AdMediationService>, public IMediationService {
public:
    using RewardsCallback = std::function<void(const Model::RefList<Model::RewardData>&)>;

    // Absent until the first list answer.
    std::optional<std::vector<Model::Ref<Model::AdControlState>>> AdControlStateList;
    std::function<void()> OnServiceReady;
    // The callback of the latest reward request (each request still answers its own caller).
    RewardsCallback OnAdRewardClaimed;
    std::function<void()> OnAdControlLoaded;
    std::unique_ptr<Ads::AdMediator> mediator;

    void InitializeService(ServiceReadyCallback serviceReadyCallback) override;
    bool IsReady() const override { return m_IsReady; }
    // The callback runs after every state is replaced.
    void LoadAdControlList(std::function<void()> completionCallback);
    // The first state named like `id`, or null.
    Model::AdControlState* GetAdControlState(Model::AdControlIds id) const;
    void ConsumeAdControlReward(const std::string& adControlId, RewardsCallback completionCallback);

    // The facade; valid once ready (before that: no video, and failures get the no-video error).
    bool IsRewardedVideoAvailable() const;
    void ShowRewardedAd(Ads::AdSuccess onAdRewardedSuccessCallback, Ads::AdFailure onAdRewardedFailedCallback);
    void LoadInterstitialVideo();
    void ShowInterstitialsVideo(Ads::AdSuccess onAdInterstitialSuccessCallback, Ads::AdFailure onAdInterstitialFailedCallback);

    // The SDK has been started (tests and the debug overlay).
    bool SdkStarted() const { return m_SdkStarted; }

protected:
    void OnDestroy() override;

private:
    void StartSdk();
    void Unsubscribe();

    bool m_IsReady = false;
    bool m_SdkStarted = false;
    uint64_t m_LoadedToken = 0;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

}  // namespace DV::ServerMediation
