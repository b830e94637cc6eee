// The ad-mediation facade over the SDK stand-in: the start (settings, key, privacy values in order),
// the rewarded show's outcome orders against the callbacks and the pause, the no-video error, and the
// interstitial (not ready, load failure, a show with its impression).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/sdk/ads/AdMediationStandIn.h"
#include "src/ads/mediation/AdMediator.h"

using namespace DV::Ads;
using Engine::Ads::AdMediationStandIn;
using Engine::Ads::ShowOutcome;

namespace {

class AdMediatorTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    AdMediationStandIn sdk;

    void SetUp() override {
        Engine::Ads::AdSettings settings;
        settings.androidAppKey = "test-app-key";
        // The settings are stored under the name the mediator looks up, and they must be there
        // before Initialize runs; without a record it starts nothing and loads nothing.
        sdk.SetSettings(AdMediator::SettingsName, settings);
        Engine::Ads::Impression impression;
        impression.adNetwork = "standin";
        impression.revenue = 0.25;
        impression.instanceId = "i-1";
        impression.encryptedCPM = "cpm-text";
        sdk.SetImpression(impression);
    }
    // Runs the frames that deliver the stand-in's events.
    void Deliver(int frames = 4) { player.StepFrames(frames, 1.0 / 60.0); }

    // What reached the callbacks, in order: "success:<location>" or "failure:<code|null>".
    std::vector<std::string> calls;
    // The entry joins the ad network and the placement, for example
    // "success:standin:DefaultRewardedVideo", so a test sees both where the impression came from
    // and which placement was shown. The callback captures the fixture and must not outlive it.
    AdSuccess Success() {
        return [this](const AdInfo& info) { calls.push_back("success:" + info.adNetwork + ":" + info.placement); };
    }
    // A null error is kept apart from an error with a code: the mediator passes null when the ad
    // has closed, and a code such as 422 or 520 when the show could not take place.
    AdFailure Failure() {
        return [this](const AdError* error) { calls.push_back(error ? "failure:" + std::to_string(error->code) : "failure:null"); };
    }
};

TEST_F(AdMediatorTest, StartsWithTheKeyAfterTheTenPrivacyValuesInOrder) {
    AdMediator mediator(&sdk);
    mediator.Initialize();
    // Comparing the whole list checks two things at once: the key is the configured one, and the
    // SDK was started a single time.
    ASSERT_EQ(std::vector<std::string>{"test-app-key"}, sdk.InitKeys());
    std::vector<std::string> keys;
    // Key and value are joined into one string, so a single comparison covers the names, the
    // values and their order.
    for (const auto& [key, value] : sdk.MetaData()) keys.push_back(key + "=" + value);
    EXPECT_EQ((std::vector<std::string>{"AdMob_MaxContentRating=MAX_AD_CONTENT_RATING_T", "AdMob_TFCD=false", "AdMob_TFUA=true",
                                        "Facebook_IS_CacheFlag=IMAGE", "Meta_Mixed_Audience=false", "EngineAds_coppa=false",
                                        "AppLovin_AgeRestrictedUser=true", "DT_IsChild=true", "Vungle_coppa=false",
                                        "Chartboost_Coppa=false"}),
              keys);
    EXPECT_EQ(1, sdk.InterstitialLoads()) << "the first interstitial is loaded";
}

TEST_F(AdMediatorTest, TheSettingsDecideWhatStarts) {
    struct Case {
        const char* name;
        std::optional<Engine::Ads::AdSettings> settings;
        size_t starts;
        bool debug, check;
        int loads;
    };
    // Left at its defaults, so its key is empty.
    Engine::Ads::AdSettings noKey;
    Engine::Ads::AdSettings notFromCode;
    notFromCode.allowStartFromCode = false;
    notFromCode.androidAppKey = "k";
    notFromCode.adapterDebug = true;
    notFromCode.integrationCheck = true;
    // The last columns are the expected starts, debug flag, integration check and interstitial
    // loads. A missing record stops everything. An empty key or a forbidden start from code only
    // holds back the SDK start: an interstitial is still asked for, hence 1 load and 0 starts.
    const Case cases[] = {
        {"no settings record", std::nullopt, 0, false, false, 0},
        {"an empty key", noKey, 0, false, false, 1},
        {"no start from code, debug and check asked", notFromCode, 0, true, true, 1},
    };
    for (const Case& c : cases) {
        AdMediationStandIn fresh;
        if (c.settings) fresh.SetSettings(AdMediator::SettingsName, *c.settings);
        // The capture is opened before the mediator exists, so that a message from its constructor
        // or from Initialize is caught.
        Engine::ScopedLogCapture log;
        AdMediator mediator(&fresh);
        mediator.Initialize();
        EXPECT_EQ(c.starts, fresh.InitKeys().size()) << c.name;
        EXPECT_TRUE(fresh.MetaData().empty()) << c.name;
        EXPECT_EQ(c.debug, fresh.AdaptersDebug()) << c.name;
        EXPECT_EQ(c.check ? 1 : 0, fresh.IntegrationChecks()) << c.name;
        EXPECT_EQ(c.loads, fresh.InterstitialLoads()) << c.name << ": events subscribed and an interstitial asked for";
        if (c.settings && c.settings->androidAppKey.empty()) {
            EXPECT_TRUE(log.Sink().ContainsSubstring("application key is empty")) << c.name;
        }
    }
}

TEST_F(AdMediatorTest, NoVideoFailsAtOnceWith422AndLeavesThePauseAlone) {
    AdMediator mediator(&sdk);
    mediator.Initialize();
    // With no fill there is no rewarded video to show, so the mediator has to answer by itself
    // instead of waiting for the SDK.
    sdk.SetRewardedFill(false);
    mediator.ShowRewardedAd(Success(), Failure());
    // No frame is stepped before this check, so the callback must have run inside the call.
    EXPECT_EQ(std::vector<std::string>{"failure:422"}, calls) << "before ShowRewardedAd returned";
    EXPECT_TRUE(sdk.PauseModeCalls().empty());
    EXPECT_EQ(0, sdk.RewardedShows());
    // The recorded entry holds just the code, so the text is checked on the error object itself.
    AdError error = AdError::NoVideo();
    EXPECT_EQ("No video available, try again later!", error.description);
}

TEST_F(AdMediatorTest, EachShowOutcomeReachesTheCallbacksInTheSdksOrderAndAlwaysEndsThePause) {
    struct Case {
        const char* name;
        ShowOutcome outcome;
        std::vector<std::string> calls;
    };
    // Closing reports a failure with null even when the reward was earned, so a rewarded show runs
    // both callbacks, in the order in which the SDK raised them. A caller must not read a null
    // failure as a lost reward.
    const Case cases[] = {
        {"rewarded then closed", ShowOutcome::RewardedThenClosed, {"success:standin:DefaultRewardedVideo", "failure:null"}},
        {"closed then rewarded", ShowOutcome::ClosedThenRewarded, {"failure:null", "success:standin:DefaultRewardedVideo"}},
        {"closed early", ShowOutcome::ClosedEarly, {"failure:null"}},
        {"show failed", ShowOutcome::ShowFailed, {"failure:520"}},
    };
    AdMediator mediator(&sdk);
    mediator.Initialize();
    // The pause sets the scale to 0 and its end must bring back 1, so the starting value is fixed
    // here.
    Engine::Time::SetTimeScale(1);
    for (const Case& c : cases) {
        calls.clear();
        // The error is queued with every outcome but shows up only in the failed show, as
        // "failure:520".
        sdk.QueueRewardedOutcome(c.outcome, {520, "network error"});
        // Half a second is about 30 frames of 1/60 s. After 2 frames the ad is still on screen,
        // and 60 more frames take the show well past its end.
        sdk.SetAdSeconds(0.5);
        mediator.ShowRewardedAd(Success(), Failure());
        Deliver(2);
        EXPECT_TRUE(sdk.IsGamePaused()) << c.name << ": the game waits while the ad shows";
        EXPECT_EQ(0.0f, Engine::Time::TimeScale()) << c.name;
        EXPECT_TRUE(Engine::AudioMixer::Get().listenerPaused()) << c.name;
        Deliver(60);
        EXPECT_EQ(c.calls, calls) << c.name;
        EXPECT_FALSE(sdk.IsGamePaused()) << c.name << ": the pause ends when the ad closes";
        EXPECT_EQ(1.0f, Engine::Time::TimeScale()) << c.name;
        EXPECT_FALSE(Engine::AudioMixer::Get().listenerPaused()) << c.name;
    }
    // Four shows with one pause and one resume each give eight transitions. The failed show is
    // paused and resumed like the others.
    EXPECT_EQ((std::vector<bool>{true, false, true, false, true, false, true, false}), sdk.PauseTransitions());
}

TEST_F(AdMediatorTest, APresenterClosingEarlyEarnsNothing) {
    AdMediator mediator(&sdk);
    mediator.Initialize();
    std::function<void(bool)> finish;
    // The presenter keeps the done function instead of calling it, so the test decides when the
    // advert ends and whether it was watched through.
    sdk.SetPresenter([&](const Engine::Ads::ShowingAd&, std::function<void(bool)> done) { finish = std::move(done); });
    mediator.ShowRewardedAd(Success(), Failure());
    Deliver();
    ASSERT_TRUE(finish);
    EXPECT_TRUE(calls.empty()) << "nothing until the advert closes";
    // The first answer counts. If the later true were taken as well, a success would appear beside
    // the null failure.
    finish(false);
    finish(true);  // a second finish is ignored
    Deliver();
    EXPECT_EQ(std::vector<std::string>{"failure:null"}, calls);
    EXPECT_FALSE(sdk.IsGamePaused());
}

TEST_F(AdMediatorTest, TheInterstitialLoadsWhenNotReadyFailsToLoadAndShowsWithItsImpression) {
    AdMediator mediator(&sdk);
    // Queued before Initialize, because Initialize itself requests the first interstitial and that
    // request has to be the one that fails.
    sdk.FailNextInterstitialLoad({606, "no fill"});
    mediator.Initialize();
    // Not loaded yet: a load request and the no-video error.
    mediator.ShowInterstitialAd(Success(), Failure());
    EXPECT_EQ(std::vector<std::string>{"failure:422"}, calls);
    // One load came from Initialize and one from the show that found nothing ready.
    EXPECT_EQ(2, sdk.InterstitialLoads());
    calls.clear();
    // The capture starts before the frames that deliver the load results, so it sees the message
    // of the failed load.
    Engine::ScopedLogCapture log;
    Deliver();
    // The refused show already had its answer, so the late load failure is logged and must not
    // reach its callbacks a second time.
    EXPECT_TRUE(calls.empty()) << "the first load failed while no show's callbacks were kept";
    EXPECT_TRUE(log.Sink().ContainsSubstring("Interstitial load failed: 606 no fill"));
    ASSERT_TRUE(sdk.IsInterstitialReady()) << "the second load filled";
    calls.clear();
    mediator.ShowInterstitialAd(Success(), Failure());
    Deliver();
    EXPECT_EQ((std::vector<std::string>{"success:standin:DefaultInterstitial", "failure:null"}), calls);
    EXPECT_FALSE(sdk.IsGamePaused());
}

TEST(AdInfoTest, IsBuiltFromThePlacementAndTheImpression) {
    Engine::Ads::Impression impression;
    impression.adNetwork = "net";
    impression.instanceId = "1";
    impression.instanceName = "name";
    impression.auctionId = "a";
    impression.adUnit = "rewarded_video";
    impression.encryptedCPM = "x";
    // The placement supplies one field and the impression the rest. The encrypted CPM text ends up
    // in eCPM unchanged.
    AdInfo info({"DefaultRewardedVideo"}, impression);
    // The impression's revenue is never assigned in this test.
    EXPECT_EQ(0.0, info.revenue) << "no revenue reads as 0";
    EXPECT_EQ("DefaultRewardedVideo", info.placement);
    EXPECT_EQ("rewarded_video", info.adUnit);
    EXPECT_EQ("x", info.eCPM);
    // Neither the placement nor the impression fills location and type here, so both stay empty.
    EXPECT_TRUE(info.location.empty());
    EXPECT_TRUE(info.type.empty());
}

}  // namespace
