// The account switch the settings offer, on the services the start-up chain runs on: a guest links
// Google, the Google account already belongs to another player, the player signs in with it, that
// player has no state yet so one is created, and the soft reset reloads everything for the new user;
// and the way back: sign out, play as a guest, reset.

#include <gtest/gtest.h>

#include "tests/startup/coordinators/StartupFixture.h"

using namespace StartupTest;
using DevServer::Reply;
using DV::Auth::AuthErr;
using DV::Auth::AuthMediationService;
using DV::Auth::AuthMode;

namespace {

constexpr const char* kState = "/dunvarro/v1/player/game-state";
constexpr const char* kUsersId = "/tq-auth/v1/users/id";

class AccountSwitch : public Chain {
protected:
    AuthMediationService* Auth() { return AuthMediationService::Instance(); }

    // Plays the browser for the sign-in page opened after `opened` pages, and hands back the redirect.
    void Browser(size_t opened) {
        ASSERT_TRUE(Run([&] { return Engine::Application::OpenedURLs().size() > opened; }, "browser"));
        std::string error;
        const std::string link = provider.Authorize(Engine::Application::OpenedURLs().back(), &error);
        ASSERT_FALSE(link.empty()) << error;
        Engine::Application::DeliverDeepLink(link);
    }
    // A Google sign-in, through the browser when the stored one does not do.
    bool GoogleSignIn() {
        std::optional<bool> result;
        const size_t opened = Engine::Application::OpenedURLs().size();
        Auth()->AuthWithGoogle([&](bool ok) { result = ok; });
        EXPECT_TRUE(Run([&] { return result.has_value() || Engine::Application::OpenedURLs().size() > opened; }, "sign-in"));
        if (!result) {
            Browser(opened);
            EXPECT_TRUE(Run([&] { return result.has_value(); }, "Google sign-in"));
        }
        return result.value_or(false);
    }
    // The soft reset in the gameplay scene, to the next OnGameplayStart.
    void ResetToGameplay() {
        journal.clear();
        ResetManager::Instance()->ResetGame();
        ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay start after the reset"));
    }
    // The token the last request carried.
    std::string LastToken() const {
        const auto requests = server.Requests();
        return requests.empty() ? std::string() : requests.back().Header("x-tolmarine-game-user-id-token").value_or("");
    }
    // A returning guest in the gameplay scene.
    void GuestInGameplay() {
        Engine::Prefs::SetString("authMode", "authAnon");
        Engine::Prefs::SetInt("terms", 1);
        server.ScriptReply("GET", kState, Reply::Json(200, CoreTestSupport::ReadFixture("gamestate.json")));
        StartIntro();
        ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay start"));
        server.ClearRequests();
    }
};

TEST_F(AccountSwitch, GuestSwitchesToTheGoogleAccountOfAnotherPlayer) {
    // Another player owns the Google account: it signed in with it on this device and signed out.
    Auth()->InitializeService(nullptr);
    ASSERT_TRUE(GoogleSignIn());
    const std::string googleUser = Auth()->UserID();
    Auth()->Logout(nullptr);
    ASSERT_EQ(nullptr, sdk.CurrentUser());

    ASSERT_NO_FATAL_FAILURE(GuestInGameplay());
    const std::string guest = Auth()->UserID();
    ASSERT_FALSE(guest.empty());
    ASSERT_NE(googleUser, guest);
    EXPECT_EQ(AuthMode::authAnon, Auth()->Mode());

    // The link is refused: the account is in use.
    std::optional<AuthErr> linked;
    const size_t opened = Engine::Application::OpenedURLs().size();
    Auth()->LinkWithGoogle([&](AuthErr error) { linked = error; });
    ASSERT_TRUE(Run([&] { return linked.has_value() || Engine::Application::OpenedURLs().size() > opened; }, "link"));
    if (!linked) {
        ASSERT_NO_FATAL_FAILURE(Browser(opened));
        ASSERT_TRUE(Run([&] { return linked.has_value(); }, "link answer"));
    }
    EXPECT_EQ(AuthErr::credentialsAlreadyInUse, *linked);
    EXPECT_EQ(guest, Auth()->UserID()) << "a refused link keeps the guest";

    // "Sign in" with it: the other player, who has no state here yet, so one is created.
    ASSERT_TRUE(GoogleSignIn());
    EXPECT_EQ(googleUser, Auth()->UserID());
    EXPECT_EQ(AuthMode::authGoogle, Auth()->Mode());
    EXPECT_EQ("authGoogle", Engine::Prefs::GetString("authMode"));
    server.ScriptReply("GET", kState, Reply::Problem(422, 42251, "Not found", "no state"));
    server.ScriptReply("POST", kState, Reply::Json(201, CoreTestSupport::ReadFixture("gamestate.json")));
    bool created = false;
    auto* api = DV::ServerMediation::ClientAPIService::Instance();
    api->LoadGameState([&] { ADD_FAILURE() << "the new player has no state"; }, [&] { api->CreateGameState([&] { created = true; }); });
    ASSERT_TRUE(Run([&] { return created; }, "state created"));

    // The reset reloads everything for the Google player with its token.
    server.ClearRequests();
    server.ScriptReply("GET", kState, Reply::Json(200, CoreTestSupport::ReadFixture("gamestate.json")));
    ASSERT_NO_FATAL_FAILURE(ResetToGameplay());
    EXPECT_EQ(1u, RequestsTo(kUsersId).size()) << "signed in again by the stored mode";
    EXPECT_EQ(1u, RequestsTo(kState).size());
    EXPECT_EQ(googleUser, Auth()->UserID());
    EXPECT_EQ(sdk.LastToken(googleUser), LastToken()) << "requests carry the Google player's token";
    const auto profile = Auth()->GetSocialProfile();
    ASSERT_TRUE(profile);
    EXPECT_EQ("Ada Player", profile->name);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(AccountSwitch, SignOutThenPlayAsAGuestAgain) {
    Engine::Prefs::SetString("authMode", "authGoogle");
    Engine::Prefs::SetInt("terms", 1);
    server.ScriptReply("GET", kState, Reply::Json(200, CoreTestSupport::ReadFixture("gamestate.json")));
    StartIntro();
    ASSERT_NO_FATAL_FAILURE(Browser(0));
    ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay start"));
    const std::string googleUser = Auth()->UserID();
    EXPECT_EQ(AuthMode::authGoogle, Auth()->Mode());

    Auth()->Logout(nullptr);
    std::optional<bool> guest;
    Auth()->AuthAsGuest([&](bool ok) { guest = ok; });
    ASSERT_TRUE(Run([&] { return guest.has_value(); }, "guest sign-in"));
    ASSERT_TRUE(*guest);
    const std::string guestUser = Auth()->UserID();
    EXPECT_NE(googleUser, guestUser);
    EXPECT_EQ("authAnon", Engine::Prefs::GetString("authMode"));
    EXPECT_FALSE(Auth()->GetSocialProfile().has_value() && !Auth()->GetSocialProfile()->name.empty());

    server.ClearRequests();
    server.ScriptReply("GET", kState, Reply::Json(200, CoreTestSupport::ReadFixture("gamestate.json")));
    const size_t providerCalls = provider.Calls().size();
    ASSERT_NO_FATAL_FAILURE(ResetToGameplay());
    EXPECT_EQ(guestUser, Auth()->UserID()) << "the reset signs the same guest in again";
    EXPECT_EQ(sdk.LastToken(guestUser), LastToken());
    EXPECT_EQ(providerCalls, provider.Calls().size()) << "a guest asks the provider nothing";
}

}  // namespace
