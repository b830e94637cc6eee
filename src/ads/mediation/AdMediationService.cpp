/*
 * Keeps the ad placements in step with the server and passes ad requests on to the mediator.
 * InitializeService asks for the list; its answer fills the states, creates the mediator, starts
 * the SDK or defers that to a later game-state load, and then reports ready. Server answers arrive
 * later, so each handler holds a weak copy of m_Life and returns once OnDestroy has reset it.
 */
#include "src/ads/mediation/AdMediationService.h"

#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/GameStateService.h"

namespace DV::ServerMediation {

namespace {

GameStateContainer* Store() { return GameStateService::IsAlive() ? GameStateService::Instance()->Container() : nullptr; }

// No service or no game state counts as outside the tutorial, so the SDK start is then not held
// back.
bool InTutorial() {
    const Model::GameState* game = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    return game && game->InFTUE;
}

}  // namespace

void AdMediationService::InitializeService(ServiceReadyCallback serviceReadyCallback) {
    Engine::Debug::Log("InitializeService: AdMediationService");
    OnServiceReady = std::move(serviceReadyCallback);
    LoadAdControlList([this, life = std::weak_ptr<bool>(m_Life)] {
        if (life.expired()) return;
        // A repeated initialization keeps the existing mediator and skips the SDK start, but still
        // reports ready.
        if (!mediator) {
            mediator = std::make_unique<Ads::AdMediator>();
            if (InTutorial()) {
                if (GameStateContainer* store = Store(); store && m_LoadedToken == 0) {
                    m_LoadedToken = store->OnGameStateLoaded.Add([this, life] {
                        // A load that still finds the tutorial running keeps the subscription, so
                        // the next load is checked again. The first one outside it unsubscribes
                        // and starts the SDK.
                        if (life.expired() || InTutorial()) return;
                        Unsubscribe();
                        StartSdk();
                    });
                }
            } else {
                StartSdk();
            }
        }
        m_IsReady = true;
        if (OnServiceReady) {
            // Moved out and cleared before the call, so a later answer cannot report ready twice
            // and a callback that sets OnServiceReady anew is not overwritten.
            auto ready = std::move(OnServiceReady);
            OnServiceReady = nullptr;
            ready();
        }
    });
}

void AdMediationService::StartSdk() {
    if (m_SdkStarted || !mediator) return;
    // Set before the call, so a call arriving while Initialize runs returns at the guard.
    m_SdkStarted = true;
    mediator->Initialize();
}

void AdMediationService::Unsubscribe() {
    if (m_LoadedToken == 0) return;
    if (GameStateContainer* store = Store()) store->OnGameStateLoaded.Remove(m_LoadedToken);
    m_LoadedToken = 0;
}

void AdMediationService::OnDestroy() {
    Unsubscribe();
    // From here on, answers still under way find their weak copy expired and touch nothing of this
    // object.
    m_Life.reset();
    SingletonAsComponent::OnDestroy();
}

void AdMediationService::LoadAdControlList(std::function<void()> completionCallback) {
    Engine::Debug::Log("MMMM LoadAdControlList");
    OnAdControlLoaded = std::move(completionCallback);
    ServerCom::ServerComService::Instance()->LoadAdControl([this, life = std::weak_ptr<bool>(m_Life)](Model::Ref<Model::AdControlResponse> answer) {
        // A null answer keeps the old list and runs no callback, so a first initialization stays
        // not ready.
        if (life.expired() || !answer) return;
        if (!AdControlStateList) AdControlStateList.emplace();
        AdControlStateList->clear();
        if (answer->playerAdControlList) {
            for (const auto& entry : *answer->playerAdControlList) {
                if (!entry) continue;
                // The list keeps its own copies, so later reward updates change these objects and
                // not the answer's.
                auto copy = std::make_shared<Model::AdControlState>();
                copy->Clone(entry.get());
                AdControlStateList->push_back(std::move(copy));
            }
        }
        // Passed on before the callback, which therefore runs with both the states and the server
        // time updated.
        if (GameStateContainer* store = Store()) store->UpdateServerTime(answer->serverTime);
        if (OnAdControlLoaded) OnAdControlLoaded();
    });
}

Model::AdControlState* AdMediationService::GetAdControlState(Model::AdControlIds id) const {
    if (!AdControlStateList) return nullptr;
    const std::string name(Engine::Json::EnumToName(id));
    for (const auto& state : *AdControlStateList) {
        // The pointer is borrowed from the list; the next list answer clears that list, so look
        // the state up again instead of storing it.
        if (state && Model::TextEquals(state->adControlId, name)) return state.get();
    }
    return nullptr;
}

void AdMediationService::ConsumeAdControlReward(const std::string& adControlId, RewardsCallback completionCallback) {
    // Copied here because the request below moves the same callback into its own handler.
    OnAdRewardClaimed = completionCallback;
    ServerCom::ServerComService::Instance()->AdReward(
        adControlId, [this, life = std::weak_ptr<bool>(m_Life), done = std::move(completionCallback)](Model::Ref<Model::AdRewardResponse> answer) {
            if (life.expired() || !answer) return;
            if (answer->playerAdControl && AdControlStateList) {
                for (const auto& state : *AdControlStateList) {
                    if (state && Model::TextEquals(state->adControlId, Model::TextOrEmpty(answer->playerAdControl->adControlId))) {
                        // Cloning into the kept object, not replacing it, is what lets holders of
                        // the state see the change. Only the first match is updated.
                        state->Clone(answer->playerAdControl.get());
                        break;
                    }
                }
            }
            // Runs before the callback, so the caller reads a game state that already includes the
            // answer.
            if (GameStateContainer* store = Store()) store->UpdateGameState(*answer);
            if (done) done(answer->rewards);
        });
}

bool AdMediationService::IsRewardedVideoAvailable() const { return mediator && mediator->IsRewardedVideoAvailable(); }

void AdMediationService::ShowRewardedAd(Ads::AdSuccess onAdRewardedSuccessCallback, Ads::AdFailure onAdRewardedFailedCallback) {
    if (!mediator) {
        Engine::Debug::LogWarning("AdMediationService: a rewarded video was asked for before the ad service is ready");
        if (onAdRewardedFailedCallback) {
            // The error lives on the stack: the callback may read it during the call but must not
            // keep the pointer.
            const Ads::AdError error = Ads::AdError::NoVideo();
            onAdRewardedFailedCallback(&error);
        }
        return;
    }
    mediator->ShowRewardedAd(std::move(onAdRewardedSuccessCallback), std::move(onAdRewardedFailedCallback));
}

void AdMediationService::LoadInterstitialVideo() {
    if (mediator) mediator->LoadInsterstitialVideo();
}

void AdMediationService::ShowInterstitialsVideo(Ads::AdSuccess onAdInterstitialSuccessCallback, Ads::AdFailure onAdInterstitialFailedCallback) {
    if (!mediator) {
        if (onAdInterstitialFailedCallback) {
            const Ads::AdError error = Ads::AdError::NoVideo();
            onAdInterstitialFailedCallback(&error);
        }
        return;
    }
    mediator->ShowInterstitialAd(std::move(onAdInterstitialSuccessCallback), std::move(onAdInterstitialFailedCallback));
}

}  // namespace DV::ServerMediation
