// The social log-in over the SDK's stand-in: tokens, refusals, and the time scale while the SDK's
// screens cover the game.

#include <gtest/gtest.h>

#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/sdk/social/SocialStandIn.h"
#include "src/startup/signin/FacebookAuthController.h"

using DV::Auth::FacebookAuthController;
using Engine::Social::SocialStandIn;

namespace {

class FacebookAuth : public ::testing::Test {
protected:
    void SetUp() override { Engine::Social::SetDefaultInstance(&sdk); }
    void TearDown() override {
        Engine::Social::SetDefaultInstance(nullptr);
        // A log-in sets the scale to 0, and a test that ends before the answer must not hand
        // stopped time to the next one.
        Engine::Time::SetTimeScale(1.0f);
    }
    void Frames(int n = 3) { player.StepFrames(n); }

    Engine::Player player{Engine::ClockMode::Manual};
    SocialStandIn sdk;
};

TEST_F(FacebookAuth, InitialisesOnceThenActivates) {
    FacebookAuthController controller;
    std::vector<bool> results;
    controller.InitializeController([&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty());  // the SDK answers later
    Frames();
    EXPECT_EQ(std::vector<bool>{true}, results);
    EXPECT_EQ(1, sdk.Activations());

    // Initialisation belongs to the SDK, not to one controller: this second one answers inside the
    // call, with no frame stepped, yet it activates again and takes the count from 1 to 2.
    FacebookAuthController again;
    again.InitializeController([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ((std::vector<bool>{true, true}), results);  // already initialised: at once
    EXPECT_EQ(2, sdk.Activations());
}

TEST_F(FacebookAuth, FailedInitialisationReportsFalse) {
    sdk.SetInitFails(true);
    FacebookAuthController controller;
    // An empty optional does not equal false, so the check below also fails if the callback never
    // ran.
    std::optional<bool> result;
    controller.InitializeController([&](bool ok) { result = ok; });
    Frames();
    EXPECT_EQ(false, result);
    EXPECT_EQ(0, sdk.Activations());
}

TEST_F(FacebookAuth, LogInAsksBothPermissionsAndKeepsTheToken) {
    sdk.SetAnswer(SocialStandIn::Answer::Accept, "fb-token-1");
    FacebookAuthController controller;
    std::optional<std::pair<bool, std::string>> result;
    controller.FBLogIn([&](bool ok, std::string token) { result.emplace(ok, token); });
    Frames();
    ASSERT_TRUE(result);
    EXPECT_EQ(std::make_pair(true, std::string("fb-token-1")), *result);
    EXPECT_EQ((std::vector<std::string>{"public_profile", "email"}), sdk.LastPermissions());
    EXPECT_EQ("fb-token-1", controller.CurrentToken());

    // Still logged in: no SDK dialog, the current token at once.
    result.reset();
    controller.FBLogIn([&](bool ok, std::string token) { result.emplace(ok, token); });
    // No frame has run since the call, so an answer that waited for one would fail here.
    ASSERT_TRUE(result);
    EXPECT_EQ("fb-token-1", result->second);
    EXPECT_EQ(1, sdk.LogInDialogs());
}

// Refusals and failures alike are "cancel".
TEST_F(FacebookAuth, EveryFailureIsCancel) {
    for (auto answer : {SocialStandIn::Answer::Refuse, SocialStandIn::Answer::Fail}) {
        sdk.SetAnswer(answer);
        FacebookAuthController controller;
        std::optional<std::pair<bool, std::string>> result;
        controller.FBLogIn([&](bool ok, std::string text) { result.emplace(ok, text); });
        Frames();
        ASSERT_TRUE(result);
        EXPECT_EQ(std::make_pair(false, std::string("cancel")), *result);
        EXPECT_EQ("", controller.CurrentToken());
    }
}

TEST_F(FacebookAuth, TimeStandsStillWhileTheSdkCoversTheGame) {
    sdk.SetHoldAnswer(true);
    FacebookAuthController controller;
    controller.InitializeController(nullptr);
    Frames();
    bool answered = false;
    controller.FBLogIn([&](bool, std::string) { answered = true; });
    // The scale drops inside FBLogIn itself, before any frame runs.
    EXPECT_EQ(0.0f, Engine::Time::TimeScale());
    Frames(5);
    EXPECT_FALSE(answered);
    EXPECT_EQ(0.0f, Engine::Time::TimeScale());
    sdk.Release();
    Frames();
    EXPECT_TRUE(answered);
    EXPECT_EQ(1.0f, Engine::Time::TimeScale());
}

// The controller can go before the SDK answers: nothing runs on it.
TEST_F(FacebookAuth, LateAnswerAfterTheControllerIsGoneIsDropped) {
    // Declared outside the inner scope so that a late callback would write to a live variable and
    // show up as a failed check.
    bool answered = false;
    {
        FacebookAuthController controller;
        controller.FBLogIn([&](bool, std::string) { answered = true; });
    }
    Frames();
    EXPECT_FALSE(answered);
}

}  // namespace
