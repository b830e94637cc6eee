#pragma once
// The in-process stand-in of the ad-mediation SDK: no network, scripted fill and outcomes.
//
// - Settings records are authored by name; `LoadSettings` of another name gives none.
// - A rewarded video is available while the fill says so. A show plays the scripted outcome (queued,
//   else the default): rewarded then closed, closed then rewarded, closed early (no reward), or show
//   failed with a code. The ad "plays" for `SetAdSeconds` of real time, or, with a presenter (the
//   window's full-window advert), until the presenter finishes it: finished early, it closes with no
//   reward whatever the script said.
// - An interstitial is loaded on request (or fails to load when scripted), then shown once.
// - The pause mode: while on, a showing ad pauses the game's time and sound; they resume when that
//   ad closes, whichever event closes it.
// - Probes: the start keys, the meta-data in order, the pause-mode calls and the pause transitions.
//
// Main thread only; every event is posted to the main-thread dispatcher.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/sdk/ads/AdMediation.h"

namespace Engine::Ads {

enum class ShowOutcome { RewardedThenClosed, ClosedThenRewarded, ClosedEarly, ShowFailed };

enum class AdKind { Rewarded, Interstitial };

// The ad a presenter shows.
struct ShowingAd {
    AdKind kind = AdKind::Rewarded;
    double seconds = 0;  // how long it plays before it may be closed with its reward
};

class AdMediationStandIn final : public IAdMediation {
public:
    // `finish(true)`: watched through; `finish(false)`: closed early.
    using Presenter = std::function<void(const ShowingAd& ad, std::function<void(bool watchedThrough)> finish)>;

    AdMediationStandIn();
    ~AdMediationStandIn() override;

    // --- IAdMediation ---
    std::optional<AdSettings> LoadSettings(std::string_view name) const override;
    void SetMetaData(const std::string& key, const std::string& value) override;
    void Init(const std::string& appKey) override;
    void SetAdaptersDebug(bool enabled) override { m_AdaptersDebug = enabled; }
    void ValidateIntegration() override { ++m_IntegrationChecks; }
    // Nothing fills before the start.
    bool IsRewardedVideoAvailable() const override { return m_Started && m_RewardedFill; }
    void ShowRewardedVideo() override;
    void SetPauseGame(bool pause) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return m_InterstitialReady; }
    void ShowInterstitial() override;
    std::optional<Placement> GetPlacementInfo(std::string_view name) const override;

    // --- Knobs ---
    void SetSettings(const std::string& name, AdSettings settings) { m_Settings[name] = std::move(settings); }
    void SetRewardedFill(bool available);
    void QueueRewardedOutcome(ShowOutcome outcome, Error error = {});
    void SetDefaultRewardedOutcome(ShowOutcome outcome) { m_DefaultOutcome = outcome; }
    // The next interstitial load fails with `error`.
    void FailNextInterstitialLoad(Error error) { m_LoadFailures.push_back(std::move(error)); }
    // The next interstitial show fails with `error`.
    void FailNextInterstitialShow(Error error) { m_InterstitialShowFailures.push_back(std::move(error)); }
    void SetImpression(Impression impression) { m_Impression = std::move(impression); }
    void SetAdSeconds(double seconds) { m_AdSeconds = seconds; }
    void SetPresenter(Presenter presenter) { m_Presenter = std::move(presenter); }

    // --- Probes ---
    const std::vector<std::string>& InitKeys() const { return m_InitKeys; }
    const std::vector<std::pair<std::string, std::string>>& MetaData() const { return m_MetaData; }
    const std::vector<bool>& PauseModeCalls() const { return m_PauseModeCalls; }
    // true when an ad paused the game, false when its closing resumed it.
    const std::vector<bool>& PauseTransitions() const { return m_PauseTransitions; }
    bool AdaptersDebug() const { return m_AdaptersDebug; }
    int IntegrationChecks() const { return m_IntegrationChecks; }
    int RewardedShows() const { return m_RewardedShows; }
    int InterstitialLoads() const { return m_InterstitialLoads; }
    bool IsShowing() const { return m_Showing; }
    bool IsGamePaused() const { return m_GamePaused; }

private:
    void Post(std::function<void()> work);
    // Plays the ad, then runs `done(watchedThrough)`.
    void Play(AdKind kind, std::function<void(bool)> done);
    void WaitRealtime(double until, std::function<void()> then);
    void PauseGame();
    void ResumeGame();
    void FinishRewarded(ShowOutcome outcome, const Error& error, bool watchedThrough);
    void FinishInterstitial(std::optional<Error> failure);

    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
    std::map<std::string, AdSettings, std::less<>> m_Settings;
    bool m_RewardedFill = true;
    bool m_Started = false;
    std::deque<std::pair<ShowOutcome, Error>> m_Outcomes;
    ShowOutcome m_DefaultOutcome = ShowOutcome::RewardedThenClosed;
    std::deque<Error> m_LoadFailures;
    std::deque<Error> m_InterstitialShowFailures;
    bool m_InterstitialReady = false;
    Impression m_Impression;
    double m_AdSeconds = 0;
    Presenter m_Presenter;

    bool m_PauseMode = false;
    bool m_GamePaused = false;
    float m_TimeScaleBefore = 1;
    bool m_Showing = false;

    std::vector<std::string> m_InitKeys;
    std::vector<std::pair<std::string, std::string>> m_MetaData;
    std::vector<bool> m_PauseModeCalls;
    std::vector<bool> m_PauseTransitions;
    bool m_AdaptersDebug = false;
    int m_IntegrationChecks = 0;
    int m_RewardedShows = 0;
    int m_InterstitialLoads = 0;
};

}  // namespace Engine::Ads
