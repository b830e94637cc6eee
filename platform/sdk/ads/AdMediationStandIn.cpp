/*
 * Simulates an ad SDK in memory, with queued outcomes and failures deciding how each load or show
 * ends. Requests change state and post their events through the dispatcher, so callers hear
 * results after their call returns. An accepted show goes through Play, which applies the pause
 * mode, waits for a presenter or a timer, then posts the matching finish step. Both ad kinds share
 * one showing flag, so only one ad runs at a time.
 */
#include "platform/sdk/ads/AdMediationStandIn.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Time.h"
#include "platform/threads/Dispatcher.h"

namespace Engine::Ads {

namespace {

constexpr std::string_view kRewardedPlacement = "DefaultRewardedVideo";
constexpr std::string_view kInterstitialPlacement = "DefaultInterstitial";
constexpr int kNoFillCode = 509;

}  // namespace

AdMediationStandIn::AdMediationStandIn() = default;

AdMediationStandIn::~AdMediationStandIn() {
    // Expiring the token first turns work still queued in the dispatcher into no-ops; the resume
    // then keeps the game from staying at time scale 0.
    m_Life.reset();
    if (m_GamePaused) ResumeGame();
}

void AdMediationStandIn::Post(std::function<void()> work) {
    // The work captures a raw `this`, so the token is tested when the work runs, not when it is
    // posted.
    Dispatcher::Post([life = std::weak_ptr<bool>(m_Life), work = std::move(work)] {
        if (!life.expired()) work();
    });
}

std::optional<AdSettings> AdMediationStandIn::LoadSettings(std::string_view name) const {
    auto found = m_Settings.find(name);
    if (found == m_Settings.end()) return std::nullopt;
    return found->second;
}

void AdMediationStandIn::SetMetaData(const std::string& key, const std::string& value) { m_MetaData.emplace_back(key, value); }

void AdMediationStandIn::Init(const std::string& appKey) {
    m_InitKeys.push_back(appKey);
    // An empty key is still recorded, but leaves the SDK not started.
    m_Started = !appKey.empty();
}

std::optional<Placement> AdMediationStandIn::GetPlacementInfo(std::string_view name) const {
    if (name == kRewardedPlacement || name == kInterstitialPlacement) return Placement{std::string(name)};
    return std::nullopt;
}

void AdMediationStandIn::SetRewardedFill(bool available) {
    // Setting the same value again raises no event.
    if (available == m_RewardedFill) return;
    m_RewardedFill = available;
    Post([this, available] {
        if (available) rewarded.Available.Invoke(m_Impression);
        else rewarded.Unavailable.Invoke();
    });
}

void AdMediationStandIn::QueueRewardedOutcome(ShowOutcome outcome, Error error) { m_Outcomes.emplace_back(outcome, std::move(error)); }

void AdMediationStandIn::SetPauseGame(bool pause) {
    m_PauseModeCalls.push_back(pause);
    // Switching the mode off does not resume a game already paused; that happens when the ad
    // finishes.
    m_PauseMode = pause;
    // Switching the mode on while an ad shows pauses the game at once.
    if (pause && m_Showing && !m_GamePaused) PauseGame();
}

void AdMediationStandIn::PauseGame() {
    m_GamePaused = true;
    // Callers check m_GamePaused first: a second pause would save 0 as the scale to restore. A
    // scale of 0.5 is saved here, replaced by 0, and set back to 0.5 on resume.
    m_TimeScaleBefore = Time::TimeScale();
    Time::SetTimeScale(0);
    AudioMixer::Get().SetListenerPaused(true);
    m_PauseTransitions.push_back(true);
}

void AdMediationStandIn::ResumeGame() {
    m_GamePaused = false;
    Time::SetTimeScale(m_TimeScaleBefore);
    AudioMixer::Get().SetListenerPaused(false);
    m_PauseTransitions.push_back(false);
}

// Reposts itself until the deadline passes. It reads unscaled time because a paused game's scaled
// time stands still.
void AdMediationStandIn::WaitRealtime(double until, std::function<void()> then) {
    Post([this, until, then = std::move(then)]() mutable {
        if (Time::UnscaledTime() >= until) then();
        else WaitRealtime(until, std::move(then));
    });
}

void AdMediationStandIn::Play(AdKind kind, std::function<void(bool)> done) {
    m_Showing = true;
    if (m_PauseMode && !m_GamePaused) PauseGame();
    // Copies of `finish` share this one callback, so the first call empties it for all and later
    // calls do nothing.
    auto once = std::make_shared<std::function<void(bool)>>(std::move(done));
    auto finish = [this, life = std::weak_ptr<bool>(m_Life), once](bool watchedThrough) {
        if (life.expired() || !*once) return;
        auto run = std::move(*once);
        *once = nullptr;
        // The events come on the main thread, after the frame that closed the ad.
        Post([run = std::move(run), watchedThrough] { run(watchedThrough); });
    };
    if (m_Presenter) {
        m_Presenter(ShowingAd{kind, m_AdSeconds}, finish);
        return;
    }
    // With no presenter the ad counts as watched through: started at 12.0 with 5 seconds, it ends
    // once unscaled time reaches 17.0.
    WaitRealtime(Time::UnscaledTime() + m_AdSeconds, [finish] { finish(true); });
}

void AdMediationStandIn::ShowRewardedVideo() {
    ++m_RewardedShows;
    if (m_Showing || !IsRewardedVideoAvailable()) {
        const Error error{kNoFillCode, m_Showing ? "An ad is already showing" : "No ads to show"};
        Post([this, error] { rewarded.ShowFailed.Invoke(error, m_Impression); });
        return;
    }
    // Taken only after the show is accepted, so a refused show leaves the queued outcomes
    // untouched.
    auto [outcome, error] = m_Outcomes.empty() ? std::pair<ShowOutcome, Error>{m_DefaultOutcome, {}} : m_Outcomes.front();
    if (!m_Outcomes.empty()) m_Outcomes.pop_front();
    Post([this] { rewarded.Opened.Invoke(m_Impression); });
    Play(AdKind::Rewarded, [this, outcome, error](bool watchedThrough) { FinishRewarded(outcome, error, watchedThrough); });
}

void AdMediationStandIn::FinishRewarded(ShowOutcome outcome, const Error& error, bool watchedThrough) {
    // Cleared before the events, so a handler is not refused because of the ad that just ended.
    m_Showing = false;
    // Whatever closes the ad ends its pause, before the game hears of it.
    if (m_GamePaused) ResumeGame();
    const Placement placement{std::string(kRewardedPlacement)};
    const Impression impression = m_Impression;
    // Closing early overrides a queued reward: RewardedThenClosed with false raises only Closed. A
    // queued failure stays a failure.
    if (!watchedThrough && outcome != ShowOutcome::ShowFailed) outcome = ShowOutcome::ClosedEarly;
    switch (outcome) {
        case ShowOutcome::RewardedThenClosed:
            rewarded.Rewarded.Invoke(placement, impression);
            rewarded.Closed.Invoke(impression);
            break;
        case ShowOutcome::ClosedThenRewarded:
            rewarded.Closed.Invoke(impression);
            rewarded.Rewarded.Invoke(placement, impression);
            break;
        case ShowOutcome::ClosedEarly: rewarded.Closed.Invoke(impression); break;
        case ShowOutcome::ShowFailed: rewarded.ShowFailed.Invoke(error, impression); break;
    }
}

void AdMediationStandIn::LoadInterstitial() {
    ++m_InterstitialLoads;
    if (!m_LoadFailures.empty()) {
        Error error = m_LoadFailures.front();
        m_LoadFailures.pop_front();
        Post([this, error] { interstitial.LoadFailed.Invoke(error); });
        return;
    }
    Post([this] {
        // Readiness changes with the event, so it is still unset when LoadInterstitial returns.
        m_InterstitialReady = true;
        interstitial.Ready.Invoke(m_Impression);
    });
}

void AdMediationStandIn::ShowInterstitial() {
    if (m_Showing || !m_InterstitialReady) {
        const Error error{kNoFillCode, m_Showing ? "An ad is already showing" : "No interstitial is loaded"};
        Post([this, error] { interstitial.ShowFailed.Invoke(error, m_Impression); });
        return;
    }
    // One load serves one show, even one that then fails.
    m_InterstitialReady = false;
    std::optional<Error> failure;
    if (!m_InterstitialShowFailures.empty()) {
        failure = m_InterstitialShowFailures.front();
        m_InterstitialShowFailures.pop_front();
    }
    // A queued failure skips Opened but still goes through Play, including its pause.
    if (!failure) Post([this] { interstitial.Opened.Invoke(m_Impression); });
    Play(AdKind::Interstitial, [this, failure](bool) { FinishInterstitial(failure); });
}

void AdMediationStandIn::FinishInterstitial(std::optional<Error> failure) {
    m_Showing = false;
    if (m_GamePaused) ResumeGame();
    const Impression impression = m_Impression;
    if (failure) {
        interstitial.ShowFailed.Invoke(*failure, impression);
        return;
    }
    interstitial.ShowSucceeded.Invoke(impression);
    interstitial.Closed.Invoke(impression);
}

}  // namespace Engine::Ads
