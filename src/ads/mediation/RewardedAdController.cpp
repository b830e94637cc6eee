/*
 * Connects one SDK's ad events to the callbacks of the latest show. Initialize subscribes the
 * listeners and keeps a remover for each; a show stores the caller's callbacks, which the
 * listeners then call. The SDK may go away first, so calls from outside go through Sdk(), while
 * listeners use m_Sdk directly because the SDK raising the event is still there.
 */
#include "src/ads/mediation/RewardedAdController.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"

namespace DV::Ads {

namespace {

constexpr const char* kInterstitialPlacement = "DefaultInterstitial";

// Adds the listener and returns the function that removes it. That function holds the event by
// reference, and the event belongs to the SDK, so it checks the liveness token first: without
// this, a removal after the SDK's end would touch a destroyed event.
template <class EventType, class Listener>
std::function<void()> Subscribe(const Engine::Ads::IAdMediation& sdk, EventType& event, Listener listener) {
    const Engine::EventToken token = event.Add(std::move(listener));
    return [&event, token, alive = sdk.Alive()] {
        if (!alive.expired()) event.Remove(token);
    };
}

}  // namespace

RewardedAdController::RewardedAdController(Engine::Ads::IAdMediation* sdk) : m_Sdk(sdk) {
    if (sdk) m_SdkAlive = sdk->Alive();
}

// The listeners capture `this`, so they must be gone before the object is.
RewardedAdController::~RewardedAdController() { Unsubscribe(); }

void RewardedAdController::Unsubscribe() {
    for (auto& remove : m_Unsubscribe) remove();
    m_Unsubscribe.clear();
}

void RewardedAdController::Initialize() {
    if (!Sdk()) return;
    // The remover list doubles as the subscribed mark: a second Initialize adds no listeners and
    // only asks for another interstitial.
    if (m_Unsubscribe.empty()) {
        auto& rewarded = m_Sdk->rewarded;
        m_Unsubscribe.push_back(Subscribe(*m_Sdk, rewarded.Rewarded, [this](const Engine::Ads::Placement& placement,
                                                                   const Engine::Ads::Impression& impression) {
            const AdInfo info(placement, impression);
            // The pause is lifted before the callback, so the caller's reward code runs with the
            // game going again.
            m_Sdk->SetPauseGame(false);
            if (OnAdRewardedSuccess) OnAdRewardedSuccess(info);
        }));
        m_Unsubscribe.push_back(Subscribe(*m_Sdk, rewarded.ShowFailed, [this](const Engine::Ads::Error& sdkError, const Engine::Ads::Impression&) {
            const AdError error(sdkError);
            m_Sdk->SetPauseGame(false);
            if (OnAdRewardedFailed) OnAdRewardedFailed(&error);
        }));
        // Raises the failure callback with null even after a reward. A watched video can thus give
        // success(info) and then failure(nullptr), so callers must not take null as a lost reward.
        m_Unsubscribe.push_back(Subscribe(*m_Sdk, rewarded.Closed, [this](const Engine::Ads::Impression&) {
            if (OnAdRewardedFailed) OnAdRewardedFailed(nullptr);
        }));
        m_Unsubscribe.push_back(Subscribe(*m_Sdk, rewarded.Opened, [](const Engine::Ads::Impression&) { Engine::Debug::Log("Rewarded video opened"); }));
        m_Unsubscribe.push_back(Subscribe(*m_Sdk, rewarded.Clicked, [](const Engine::Ads::Placement&, const Engine::Ads::Impression&) {
            Engine::Debug::Log("Rewarded video clicked");
        }));
        m_Unsubscribe.push_back(Subscribe(*m_Sdk, rewarded.Available, [](const Engine::Ads::Impression&) { Engine::Debug::Log("Rewarded video available"); }));
        m_Unsubscribe.push_back(Subscribe(*m_Sdk, rewarded.Unavailable, [] { Engine::Debug::Log("Rewarded video unavailable"); }));

        auto& interstitial = m_Sdk->interstitial;
        m_Unsubscribe.push_back(Subscribe(*m_Sdk, interstitial.LoadFailed, [this](const Engine::Ads::Error& sdkError) {
            Engine::Debug::LogWarning(fmt::format("Interstitial load failed: {0} {1}", sdkError.code, sdkError.description));
            const AdError error(sdkError);
            // Goes to the callback kept from the last interstitial show. Before any show it is
            // empty, and a failed first load is only logged.
            if (OnAdInsterstitialFailed) OnAdInsterstitialFailed(&error);
        }));
        m_Unsubscribe.push_back(Subscribe(*m_Sdk, interstitial.ShowFailed, [this](const Engine::Ads::Error& sdkError, const Engine::Ads::Impression&) {
            Engine::Debug::LogWarning(fmt::format("Interstitial show failed: {0} {1}", sdkError.code, sdkError.description));
            m_Sdk->SetPauseGame(false);
        }));
        m_Unsubscribe.push_back(Subscribe(*m_Sdk, interstitial.ShowSucceeded, [this](const Engine::Ads::Impression& impression) {
            // The event carries no placement, so it is looked up by name. If the SDK does not know
            // it, a bare placement with that name is used and the record still reads
            // "DefaultInterstitial".
            const Engine::Ads::Placement placement =
                m_Sdk->GetPlacementInfo(kInterstitialPlacement).value_or(Engine::Ads::Placement{kInterstitialPlacement});
            const AdInfo info(placement, impression);
            if (OnAdInsterstitialSuccess) OnAdInsterstitialSuccess(info);
            m_Sdk->SetPauseGame(false);
        }));
        m_Unsubscribe.push_back(Subscribe(*m_Sdk, interstitial.Closed, [this](const Engine::Ads::Impression&) {
            m_Sdk->SetPauseGame(false);
            if (OnAdInsterstitialFailed) OnAdInsterstitialFailed(nullptr);
        }));
    }
    LoadInsterstitial();
}

bool RewardedAdController::IsRewardedVideoAvailable() const { return Sdk() && m_Sdk->IsRewardedVideoAvailable(); }

void RewardedAdController::ShowRewardedAd(AdSuccess success, AdFailure failure) {
    // A refused call returns before the callbacks are stored, so those of an earlier ad stay in
    // place.
    if (!IsRewardedVideoAvailable()) {
        if (failure) {
            const AdError error = AdError::NoVideo();
            failure(&error);
        }
        return;
    }
    // Callbacks and pause are set before the show, because an SDK may play at once and raise its
    // events inside ShowRewardedVideo.
    OnAdRewardedSuccess = std::move(success);
    OnAdRewardedFailed = std::move(failure);
    Engine::Debug::Log("<<<>>> ShowRewardedAd");
    m_Sdk->SetPauseGame(true);
    m_Sdk->ShowRewardedVideo();
}

bool RewardedAdController::IsInsterstitialVideoReady() const { return Sdk() && m_Sdk->IsInterstitialReady(); }

void RewardedAdController::ShowInterstitialAd(AdSuccess success, AdFailure failure) {
    if (!IsInsterstitialVideoReady()) {
        // Asks for an ad for a later try. This call's `failure` is not stored, so it hears the
        // no-video error (code 422) and nothing of how the load ends.
        LoadInsterstitial();
        if (failure) {
            const AdError error = AdError::NoVideo();
            failure(&error);
        }
        return;
    }
    OnAdInsterstitialSuccess = std::move(success);
    OnAdInsterstitialFailed = std::move(failure);
    Engine::Debug::Log("<<<>>> ShowInterstitialAd");
    m_Sdk->ShowInterstitial();
    m_Sdk->SetPauseGame(true);
}

void RewardedAdController::LoadInsterstitial() {
    if (Sdk()) m_Sdk->LoadInterstitial();
}

}  // namespace DV::Ads
