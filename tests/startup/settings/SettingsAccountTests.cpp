// The settings' account section end to end, in the gameplay scene against the stand-in game server
// and the stand-in provider: a guest links Google, the account already belongs to another player, the
// player signs in with it instead, has no state yet, gets one created, and the game soft-resets; a
// signed-in player logs out back to a guest and the game soft-resets; cancelling changes nothing.

#include <gtest/gtest.h>

#include "src/startup/settings/SettingsController.h"
#include "tests/startup/coordinators/StartupFixture.h"
#include "tests/startup/settings/SettingsScene.h"

using namespace StartupTest;
using DevServer::Reply;
using Engine::Identity::IdentityStandIn;
using Engine::Identity::SdkError;

namespace {

// Loading and creating the state use this one path, so the tests tell the requests apart by
// method.
constexpr const char* kState = "/dunvarro/v1/player/game-state";

// Starts the game as a returning player, opens the settings and then lets each test press buttons.
// Server replies and provider failures are scripted before the press that uses them, and the
// results are read from the journal, the preferences and the dialogs' record.
class SettingsAccount : public Chain {
protected:
    void SetUp() override {
        Chain::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before going on.
        if (HasFatalFailure()) return;
        DV::Startup::SettingsNeighbour().dialogs = &settingsDialogs;
    }
    void TearDown() override {
        // The neighbour outlives the test while settingsDialogs is a member of this fixture, so
        // the pointer is dropped before the fixture goes away.
        DV::Startup::SettingsNeighbour() = {};
        Chain::TearDown();
    }
    // A returning player of `mode` in the gameplay scene, with the settings pop-up open.
    void ToSettings(const char* mode) {
        // The preferences and the state reply must be in place before StartIntro, which begins the
        // sign-in and load that use them.
        Engine::Prefs::SetString("authMode", mode);
        Engine::Prefs::SetInt("terms", 1);
        server.ScriptReply("GET", kState, Reply::Json(200, CoreTestSupport::ReadFixture("gamestate.json")));
        StartIntro();
        ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay start"));
        // Forgets the first start. Otherwise a later wait for OnGameplayStart would succeed at
        // once on the old entry, and the request counts would include the first load.
        journal.clear();
        server.ClearRequests();
        scene.Build();
        player->Step(SignInTest::kFrame);
        scene.ui->btnSettings->Press();
        ASSERT_TRUE(Run([&] { return scene.popUp->CanBeClosed(); }, "settings open"));
    }
    void Browser() {
        // Compares with the number already handled, so an earlier URL is not taken for a new one:
        // with none handled, the first opening makes the size 1 and ends the wait.
        ASSERT_TRUE(Run([&] { return Engine::Application::OpenedURLs().size() > browserOpenings; }, "browser"));
        browserOpenings = Engine::Application::OpenedURLs().size();
        std::string error;
        const std::string link = provider.Authorize(Engine::Application::OpenedURLs().back(), &error);
        ASSERT_FALSE(link.empty()) << error;
        Engine::Application::DeliverDeepLink(link);
    }
    // Reads the button's own flag and not its parents', so the answer holds even while the
    // settings pop-up is closed.
    bool Shown(const Engine::Ref<Engine::Button>& button) const { return button->GetGameObject()->ActiveSelf(); }

    SettingsTest::FakeSettingsDialogs settingsDialogs;
    SettingsTest::SettingsScene scene;
    size_t browserOpenings = 0;
};

TEST_F(SettingsAccount, GuestLinksAnAccountInUseThenSignsInWithItAndResets) {
    ASSERT_NO_FATAL_FAILURE(ToSettings("authAnon"));
    EXPECT_TRUE(Shown(scene.popUp->btnLinkWithGoogle));
    EXPECT_TRUE(Shown(scene.popUp->btnLinkWithFacebook));
    EXPECT_FALSE(Shown(scene.popUp->btnLogout));
    const std::string guestId = scene.ui->txtUserId->GetText();
    EXPECT_FALSE(guestId.empty());

    // Only the next link attempt fails; the sign-in that follows from the dialog is left to
    // succeed.
    sdk.FailNext(IdentityStandIn::Operation::Link, {SdkError::Identity(10)});
    scene.popUp->btnLinkWithGoogle->Press();
    EXPECT_TRUE(scene.popUp->authInProgress->ActiveSelf());
    ASSERT_NO_FATAL_FAILURE(Browser());
    ASSERT_TRUE(Run([&] { return settingsDialogs.dualOpen; }, "account in use"));
    EXPECT_EQ("ERR_CIUAuth_Header", settingsDialogs.shown.back());
    EXPECT_EQ((std::vector<std::string>{"Btn_SignIn", "Btn_Cancel"}), settingsDialogs.buttons);
    // The guest stays signed in while the dialog waits for a choice.
    EXPECT_EQ("authAnon", Engine::Prefs::GetString("authMode"));

    // Sign in with it instead: no state on the server, so one is created, then the soft reset.
    server.ScriptReply("GET", kState, Reply::Problem(422, 42251, "Not Found", "no game state"));
    // The two GET replies are used in the order scripted: the 422 answers the first load and leads
    // to this POST, and the 200 answers the load made by the reset.
    server.ScriptReply("POST", kState, Reply::Json(201, CoreTestSupport::ReadFixture("gamestate.json")));
    server.ScriptReply("GET", kState, Reply::Json(200, CoreTestSupport::ReadFixture("gamestate.json")));
    settingsDialogs.PressLeft();  // the Google account of the link signs in, no second consent
    ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay start after the reset"));
    EXPECT_EQ(1u, browserOpenings);
    EXPECT_EQ("authGoogle", Engine::Prefs::GetString("authMode"));
    // Counts requests of one method since ToSettings cleared the list; each comparison adds 0 or
    // 1.
    auto count = [&](const char* method) {
        size_t n = 0;
        for (const auto& request : RequestsTo(kState)) n += request.method == method;
        return n;
    };
    EXPECT_EQ(1u, count("POST")) << "the state is created once";
    EXPECT_EQ(2u, count("GET")) << "not found, then the reset chain's load";
    EXPECT_TRUE(Has("cleans"));
    // The clean-up has to come before gameplay starts again, or the new player would begin on the
    // old one's data.
    EXPECT_LT(IndexOf("cleans"), IndexOf("OnGameplayStart"));
    EXPECT_EQ(1, ResetManager::Instance()->Started());
    EXPECT_FALSE(settingsDialogs.dualOpen);
    EXPECT_FALSE(scene.popUp->authInProgress->ActiveSelf());
    EXPECT_FALSE(Shown(scene.popUp->btnLinkWithGoogle));
    EXPECT_TRUE(Shown(scene.popUp->btnLogout));
    const auto* state = DV::ServerMediation::GameStateService::Instance()->GameState();
    EXPECT_EQ(std::string(DV::Model::TextOrEmpty(state->UserID)), scene.ui->txtUserId->GetText());
}

TEST_F(SettingsAccount, CancellingTheAccountInUseKeepsTheGuest) {
    ASSERT_NO_FATAL_FAILURE(ToSettings("authAnon"));
    social.SetAnswer(Engine::Social::SocialStandIn::Answer::Accept, "fb-owned");
    social.SetHidesGame(false);
    sdk.FailNext(IdentityStandIn::Operation::Link, {SdkError::Identity(10)});
    scene.popUp->btnLinkWithFacebook->Press();
    ASSERT_TRUE(Run([&] { return settingsDialogs.dualOpen; }, "account in use"));
    settingsDialogs.PressRight();
    EXPECT_FALSE(settingsDialogs.dualOpen);
    EXPECT_FALSE(scene.popUp->authInProgress->ActiveSelf());
    EXPECT_TRUE(scene.popUp->openCalled) << "the settings stay open";
    // Gives a reset that was started by mistake some frames to show itself before the checks that
    // nothing changed.
    player->StepFrames(10, SignInTest::kFrame);
    EXPECT_EQ("authAnon", Engine::Prefs::GetString("authMode"));
    EXPECT_EQ(0, ResetManager::Instance()->Started());
}

TEST_F(SettingsAccount, LogoutSignsInAsANewGuestAndResets) {
    // The answer is set before ToSettings because the game starts in Facebook mode there.
    social.SetAnswer(Engine::Social::SocialStandIn::Answer::Accept, "fbtok");
    social.SetHidesGame(false);
    ASSERT_NO_FATAL_FAILURE(ToSettings("authFacebook"));
    EXPECT_FALSE(Shown(scene.popUp->btnLinkWithFacebook));
    EXPECT_TRUE(Shown(scene.popUp->btnLogout));

    // Cancelling the confirmation closes the settings and changes nothing.
    scene.popUp->btnLogout->Press();
    // Checked without waiting: the confirmation opens within the press itself. Closing the
    // settings takes frames, so that is waited for.
    ASSERT_TRUE(settingsDialogs.dualOpen);
    EXPECT_EQ("WAR_Logout_Header", settingsDialogs.shown.back());
    settingsDialogs.PressRight();
    ASSERT_TRUE(Run([&] { return !scene.popUp->openCalled; }, "settings closed"));
    EXPECT_EQ("authFacebook", Engine::Prefs::GetString("authMode"));

    // The cancelled logout closed the settings, so they are opened again for the second attempt.
    scene.ui->btnSettings->Press();
    ASSERT_TRUE(Run([&] { return scene.popUp->CanBeClosed(); }, "settings open"));
    // Two loads are provided for, as in the linking test, where one comes before the reset and one
    // belongs to it.
    server.ScriptReply("GET", kState, Reply::Json(200, CoreTestSupport::ReadFixture("gamestate.json")));
    server.ScriptReply("GET", kState, Reply::Json(200, CoreTestSupport::ReadFixture("gamestate.json")));
    scene.popUp->btnLogout->Press();
    settingsDialogs.PressLeft();
    ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay start after the reset"));
    EXPECT_EQ("authAnon", Engine::Prefs::GetString("authMode"));
    // One reset in all: the confirmed logout started it and the cancelled one added none.
    EXPECT_EQ(1, ResetManager::Instance()->Started());
    EXPECT_TRUE(Shown(scene.popUp->btnLinkWithGoogle));
    EXPECT_FALSE(Shown(scene.popUp->btnLogout));
}

}  // namespace
