/*
 * Prepares the SDK from its settings record and hands the showing of ads to the rewarded-ad
 * controller. The SDK is held as a bare pointer beside a liveness token, which Initialize checks
 * before the first use.
 */
#include "src/ads/mediation/AdMediator.h"

#include <array>
#include <utility>

#include "platform/core/Debug.h"

namespace DV::Ads {

namespace {

// Privacy values, set in this order before the start.
constexpr std::array<std::pair<const char*, const char*>, 10> kPrivacyMetaData{{
    {"AdMob_MaxContentRating", "MAX_AD_CONTENT_RATING_T"},
    {"AdMob_TFCD", "false"},
    {"AdMob_TFUA", "true"},
    {"Facebook_IS_CacheFlag", "IMAGE"},
    {"Meta_Mixed_Audience", "false"},
    {"EngineAds_coppa", "false"},
    {"AppLovin_AgeRestrictedUser", "true"},
    {"DT_IsChild", "true"},
    {"Vungle_coppa", "false"},
    {"Chartboost_Coppa", "false"},
}};

}  // namespace

// The controller is declared before m_Sdk and so is built first; that is why the fallback to the
// default instance is written out twice instead of reading m_Sdk.
AdMediator::AdMediator(Engine::Ads::IAdMediation* sdk)
    : rewardedAdController(std::make_unique<RewardedAdController>(sdk ? sdk : Engine::Ads::DefaultInstance())),
      m_Sdk(sdk ? sdk : Engine::Ads::DefaultInstance()) {
    if (m_Sdk) m_SdkAlive = m_Sdk->Alive();
}

void AdMediator::Initialize() {
    // Without an SDK the token was never set and counts as expired too, so both cases end at the
    // settings check.
    if (m_SdkAlive.expired()) m_Sdk = nullptr;
    const auto settings = m_Sdk ? m_Sdk->LoadSettings(SettingsName) : std::nullopt;
    if (!settings) return;
    if (settings->allowStartFromCode) {
        if (settings->androidAppKey.empty()) {
            Engine::Debug::LogWarning("AdMediator: the ad application key is empty; the ad SDK is not started");
        } else {
            for (const auto& [key, value] : kPrivacyMetaData) m_Sdk->SetMetaData(key, value);
            m_Sdk->Init(settings->androidAppKey);
        }
    }
    if (settings->adapterDebug) m_Sdk->SetAdaptersDebug(true);
    if (settings->integrationCheck) m_Sdk->ValidateIntegration();
    // Also reached when the start was not allowed or the key was empty: the subscriptions do not
    // depend on Init.
    rewardedAdController->Initialize();
}

}  // namespace DV::Ads
