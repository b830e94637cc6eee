// The sign-in service against the identity SDK's stand-in, the stand-in provider and the stand-in game
// server: the stored mode, sign-in by mode, links, the error dialog, renewal, profile and pictures.

#include <gtest/gtest.h>

#include "platform/sdk/social/SocialStandIn.h"
#include "src/startup/signin/AuthMediationService.h"
#include "tests/startup/signin/SignInLoopback.h"

using DV::Auth::AuthErr;
using DV::Auth::AuthMediationService;
using DV::Auth::AuthMode;
using Engine::Identity::IdentityStandIn;
using Engine::Identity::SdkError;

namespace {

class SignInService : public SignInTest::Loopback {
protected:
    void SetUp() override {
        Loopback::SetUp();
        if (HasFatalFailure()) return;
        Engine::Social::SetDefaultInstance(&social);
        Engine::Settings::Override("google.webAppClientId", SignInTest::kClientId);
        service = AuthMediationService::Instance();
        service->SetDialogs(&dialogs);
        service->SetLocalisation(&texts);
        service->OnUserIdChanged.Add([this] { ++userIdChanges; });
    }
    void TearDown() override {
        if (service) {
            service->SetDialogs(nullptr);
            service->SetLocalisation(nullptr);
            service->OnUserIdChanged.Clear();
        }
        Engine::Social::SetDefaultInstance(nullptr);
        Loopback::TearDown();
    }
    void Initialize() {
        int ready = 0;
        service->InitializeService([&] { ++ready; });
        EXPECT_EQ(1, ready);
    }
    template <class R>
    std::optional<R> Await(std::function<void(std::function<void(R)>)> start, const char* what = "sign-in") {
        std::optional<R> result;
        start([&](R r) { result = r; });
        EXPECT_TRUE(Run([&] { return result.has_value() || dialogs.open; }, what));
        return result;
    }
    void Browser() {
        ASSERT_TRUE(Run([&] { return !Engine::Application::OpenedURLs().empty(); }, "browser"));
        std::string error;
        const std::string link = provider.Authorize(Engine::Application::OpenedURLs().back(), &error);
        ASSERT_FALSE(link.empty()) << error;
        Engine::Application::DeliverDeepLink(link);
    }

    Engine::Social::SocialStandIn social;
    AuthMediationService* service = nullptr;
    int userIdChanges = 0;
};

TEST_F(SignInService, StoredModeIsRestoredOrForgotten) {
    struct Case { std::optional<const char*> stored; AuthMode expected; bool kept; };
    const Case cases[] = {
        {std::nullopt, AuthMode::none, false}, {"authAnon", AuthMode::authAnon, true},
        {"authGoogle", AuthMode::authGoogle, true}, {"authFacebook", AuthMode::authFacebook, true},
        {"authApple", AuthMode::none, false}, {"none", AuthMode::none, false}, {"sideways", AuthMode::none, false},
        {"1", AuthMode::none, false},
    };
    for (const auto& c : cases) {
        Engine::Prefs::DeleteAll();
        if (c.stored) Engine::Prefs::SetString("authMode", *c.stored);
        Initialize();
        EXPECT_EQ(c.expected, service->Mode()) << c.stored.value_or("(none)");
        EXPECT_EQ(c.kept, Engine::Prefs::HasKey("authMode")) << c.stored.value_or("(none)");
    }
}

// A guest sign-in stores its mode; the commands then send the service's token.
TEST_F(SignInService, GuestSignInStoresTheModeAndServesTheToken) {
    Initialize();
    EXPECT_EQ(std::optional<bool>(true), Await<bool>([&](auto done) { service->AuthAsGuest(done); }));
    EXPECT_EQ("authAnon", Engine::Prefs::GetString("authMode"));
    EXPECT_EQ(AuthMode::authAnon, service->Mode());
    EXPECT_TRUE(service->IsLoggedIn());
    EXPECT_FALSE(service->IsInSocialMode());
    EXPECT_EQ("no_segment", service->SegmentID());
    EXPECT_EQ(service->UserID(), service->TVUserId());
    EXPECT_EQ(1, userIdChanges);
    EXPECT_EQ(service->TokenID(), DV::ServerCom::ReadTokenID());
    EXPECT_FALSE(service->GetSocialProfile());
}

// A stored guest whose account the device lost (the identity store was unreadable) is not replaced
// unseen: the mode is none, so the sign-in screen shows, and the log says why; with the store whole, a
// stored guest stays a guest.
TEST_F(SignInService, AGuestTheDeviceLostChoosesAgain) {
    auto damagedDevice = std::make_shared<Engine::MemoryStore>();
    damagedDevice->SetString(IdentityStandIn::StoreKey, "{cut");
    IdentityStandIn damaged{damagedDevice};
    Engine::Identity::SetDefaultInstance(&damaged);
    Engine::Prefs::SetString("authMode", "authAnon");
    Initialize();
    EXPECT_EQ(AuthMode::none, service->Mode());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("AuthMediationService: this device's guest account is lost (the accounts in memory "
                                              "are unreadable ("));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("); the sign-in screen is shown"));
    Engine::Identity::SetDefaultInstance(&sdk);
    Initialize();
    EXPECT_EQ(AuthMode::authAnon, service->Mode());
}

// The SDK fails: the sign-in error dialog, and the answer only once the player closed it.
TEST_F(SignInService, FailedGuestSignInShowsTheErrorDialog) {
    Initialize();
    sdk.FailNext(IdentityStandIn::Operation::SignInAnonymously, {SdkError::Other("offline")});
    std::optional<bool> result;
    service->AuthAsGuest([&](bool ok) { result = ok; });
    ASSERT_TRUE(Run([&] { return dialogs.open; }));
    EXPECT_FALSE(result);
    EXPECT_EQ((DV::ServerCom::ErrorDialogContent{"<ERR_UnkAuth_Header>", "<ERR_UnkAuth_Details>", "<Btn_Close>"}), dialogs.Last());
    dialogs.Press();
    EXPECT_FALSE(dialogs.open);
    EXPECT_EQ(false, result);
    EXPECT_FALSE(Engine::Prefs::HasKey("authMode"));
}

// Google first sign-in through the service: the browser, the identity sign-in, the mode stored.
TEST_F(SignInService, GoogleSignInStoresGoogleMode) {
    Initialize();
    std::optional<bool> result;
    service->AuthWithGoogle([&](bool ok) { result = ok; });
    ASSERT_NO_FATAL_FAILURE(Browser());
    ASSERT_TRUE(Run([&] { return result.has_value(); }));
    EXPECT_EQ(true, result);
    EXPECT_EQ("authGoogle", Engine::Prefs::GetString("authMode"));
    EXPECT_TRUE(service->IsInSocialMode());
    EXPECT_EQ(1u, RequestsTo("/tq-auth/v1/users/id").size());
    const auto profile = service->GetSocialProfile();
    ASSERT_TRUE(profile);
    EXPECT_EQ("Ada Player", profile->name);
}

// The player gives up in the browser: false, no dialog, nothing stored.
TEST_F(SignInService, AbandonedGoogleSignInFailsQuietly) {
    Initialize();
    std::optional<bool> result;
    service->AuthWithGoogle([&](bool ok) { result = ok; });
    ASSERT_TRUE(Run([&] { return !Engine::Application::OpenedURLs().empty(); }));
    player->SetApplicationFocused(false);
    player->SetApplicationFocused(true);  // reaches the service, which tells the Google controller
    EXPECT_EQ(false, result);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(Engine::Prefs::HasKey("authMode"));
}

TEST_F(SignInService, FacebookLinkResults) {
    Initialize();
    ASSERT_EQ(std::optional<bool>(true), Await<bool>([&](auto done) { service->AuthAsGuest(done); }));
    // The same account already belongs to another player: nothing changes.
    social.SetAnswer(Engine::Social::SocialStandIn::Answer::Accept, "fb-owned");
    sdk.FailNext(IdentityStandIn::Operation::Link, {SdkError::Identity(10)});
    EXPECT_EQ(std::optional(AuthErr::credentialsAlreadyInUse), Await<AuthErr>([&](auto done) { service->LinkWithFacebook(done); }));
    EXPECT_EQ(AuthMode::authAnon, service->Mode());
    EXPECT_EQ("authAnon", Engine::Prefs::GetString("authMode"));
    // Linked.
    EXPECT_EQ(std::optional(AuthErr::success), Await<AuthErr>([&](auto done) { service->LinkWithFacebook(done); }));
    EXPECT_EQ(AuthMode::authFacebook, service->Mode());
    EXPECT_EQ("authFacebook", Engine::Prefs::GetString("authMode"));
    // Linking it again: already linked, the mode is the provider's.
    Engine::Prefs::SetString("authMode", "authAnon");
    EXPECT_EQ(std::optional(AuthErr::alreadyLinkedToProvider), Await<AuthErr>([&](auto done) { service->LinkWithFacebook(done); }));
    EXPECT_EQ("authFacebook", Engine::Prefs::GetString("authMode"));
    // Refused at the social network: cancel, no dialog.
    social.LogOut();
    social.SetAnswer(Engine::Social::SocialStandIn::Answer::Refuse);
    EXPECT_EQ(std::optional(AuthErr::cancel), Await<AuthErr>([&](auto done) { service->LinkWithFacebook(done); }));
    EXPECT_TRUE(dialogs.shown.empty());
}

// The error service renews through the service: a 403 mid-game, then the kept request with the new token.
TEST_F(SignInService, ExpiredTokenIsRenewedThroughTheErrorService) {
    Initialize();
    ASSERT_EQ(std::optional<bool>(true), Await<bool>([&](auto done) { service->AuthAsGuest(done); }));
    const std::string oldToken = service->TokenID();
    server.ExpireToken(oldToken);
    server.ClearRequests();
    DV::Model::Ref<DV::Model::ConfigsResponse> configs;
    facade->LoadConfigs([&](auto answer) { configs = answer; });
    ASSERT_TRUE(Run([&] { return configs != nullptr; }));
    ASSERT_EQ(3u, server.Requests().size());
    EXPECT_EQ(service->TokenID(), server.Requests()[2].Header("x-tolmarine-game-user-id-token"));
    EXPECT_NE(oldToken, service->TokenID());
    EXPECT_EQ(2, userIdChanges);
}

TEST_F(SignInService, RenewalAndFixedLoginRefusals) {
    Initialize();
    std::optional<bool> renewed;
    service->RenovateToken([&](bool ok) { renewed = ok; });
    EXPECT_EQ(false, renewed);  // nobody signed in
    std::optional<bool> fixed;
    service->SetFixedCredentials("u-1", "key", "project", [&](bool ok) { fixed = ok; });
    EXPECT_EQ(false, fixed);  // production environment
    player->StepFrames(4, SignInTest::kFrame);
    EXPECT_EQ(0u, server.RequestCount());
}

// Picture addresses: the token only for the social network's picture host in Facebook mode, provider
// pictures only from the provider's hosts, https only.
TEST_F(SignInService, PictureAddresses) {
    Engine::Settings::Override("auth.socialPictureHost", "graph.social.test");
    Engine::Settings::Override("auth.providerPictureHosts", "pictures.example.test, usercontent.test");
    Initialize();
    social.SetAnswer(Engine::Social::SocialStandIn::Answer::Accept, "fbtok");
    ASSERT_EQ(std::optional<bool>(true), Await<bool>([&](auto done) { service->AuthWithFacebook(done); }));
    struct Case { const char* uri; const char* expected; };
    const Case cases[] = {
        {"", ""},
        {"https://graph.social.test/123/picture", "https://graph.social.test/123/picture?type=large&width=800&height=800&access_token=fbtok"},
        {"https://cdn.graph.social.test/9/picture", "https://cdn.graph.social.test/9/picture?type=large&width=800&height=800&access_token=fbtok"},
        {"https://evil.test/graph.social.test/facebook", ""},
        {"https://graph.social.test.evil.test/x", ""},
        {"https://user@graph.social.test/x", ""},
        {"http://graph.social.test/123/picture", ""},
        {"https://pictures.example.test/ada.png", "https://pictures.example.test/ada.png"},
        {"https://a.usercontent.test/p", "https://a.usercontent.test/p"},
        {"https://notusercontent.test/p", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, service->GetSocialPictureUrl(c.uri)) << c.uri;
    // Outside Facebook mode the social host gets no token and no address.
    Engine::Prefs::SetString("authMode", "authAnon");
    Initialize();
    EXPECT_EQ("", service->GetSocialPictureUrl("https://graph.social.test/123/picture"));
    for (const auto& entry : logs.Sink().Entries()) EXPECT_EQ(std::string::npos, entry.message.find("fbtok")) << entry.message;
}

}  // namespace
