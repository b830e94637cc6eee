#pragma once
// The rewarded ads of the board and the store: readiness (once the configuration and the ad service
// are), the four placements' show operations (video, then the server's reward, then its presentation),
// each button's cooldown, the extra features' ad, the interstitial, and the out-of-dice pop-up opened
// when the dice run out.
//
// Input is blocked while a video runs and released on its close or failure, and again by the reward's
// presentation; no reward is shown without the server's answer. Cooldown routines outlive a board clean
// and hold their buttons by weak handle: a routine whose button is gone ends quietly.
//
// A gameplay-scene singleton with the board hooks CustomStart and Clean; main thread only.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/routines/Routine.h"
#include "src/ads/controller/AdButtonComponent.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/store/extrafeatures/ExtraFeatureAds.h"

namespace DV::Ads {

class PopUpAdsUI;

class AdsController : public SingletonAsComponent<AdsController>, public ServerMediation::IExtraFeatureAds {
public:
    static constexpr const char* DEFAULT_PLACEMENT_ID = "DefaultRewardedVideo";
    static constexpr const char* packID = "com.tervolt.dunvarro.internal.kdicepackad";

    Engine::Event<> OnRefreshState;
    Engine::Event<> OnRefreshClaimed;
    Engine::Event<> OnRewardPopUpFinished;
    Engine::Event<> OnAdDiceAvailable;
    std::vector<Engine::Ref<AdButtonComponent>> buttonsList;
    Engine::Event<> OnAdsInitialized;
    // --- Authored ---
    Engine::Ref<PopUpAdsUI> popUpAdsUI;

    bool IsReady = false;
    Model::Ref<Model::AdControlConfig> adControlConfig;
    Model::AdControlState* adControlState = nullptr;
    Model::AdControlIds adControlIds = Model::AdControlIds::board_dice;

    void CustomStart();
    void Clean();
    bool isAdsPopUpOpen() const;

    void SuscribeButton(AdButtonComponent* adButton);
    void UnsubscribeButton(AdButtonComponent* adButton);

    void ShowRewardDices();
    void ShowRewardStoreHardCurrency();
    void ShowRewardBoardHardCurrency();
    void ShowRewardBoardFreeCard();
    // Out of dice: the pop-up with the dice placement's state.
    void ShowAdDices();

    // --- IExtraFeatureAds ---
    bool IsRewardedVideoAvailable() const override;
    // Nothing when the feature's stock is 0 or less. On success the input block stays on: the
    // feature's own action releases it.
    void ShowExtraFeatureReward(const std::string& id, std::function<void(AdInfo&)> callback) override;

    void ShowInterstitialVideoAd();
    void LoadInterstitialVideoAd();

    void RunCoolDown(float minutes, AdButtonComponent* item);

    void ShowAllSmall_Buttons(bool enable);
    void HideAdHC_Button(bool enable);
    void HideAdFreeCard_Button(bool enable);

    // The dice event the out-of-dice pop-up follows (the board's dice panel); set by the wiring.
    void SetDiceZeroSource(Engine::Event<>* source) { m_DiceZeroSource = source; }

private:
    void ShowPlacementAd(Model::AdControlIds id);
    void OnPlacementRewarded(Model::AdControlIds id, AdInfo info);
    void Present(Model::AdControlIds id, const AdInfo& info, const Model::RefList<Model::RewardData>& rewards);
    void NotifyClaimed(TypeReward reward);
    void ReadDicePlacement();
    Engine::Routine ReadinessRoutine();
    Engine::Routine CoolDownRoutine(double seconds, Engine::Ref<AdButtonComponent> item);

    Engine::Event<>* m_DiceZeroSource = nullptr;
    Engine::EventToken m_DiceZeroToken = 0;
    Engine::EventToken m_StateChangedToken = 0;
    Engine::EventToken m_AdAvailableToken = 0;
    Engine::RunningRoutine m_Readiness;
};

// Input blocked or released through the scene's button protector.
void ProtectInput();
void UnprotectInput();
bool InputProtected();

}  // namespace DV::Ads
