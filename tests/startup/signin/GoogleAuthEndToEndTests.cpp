// The Google sign-in end to end: the OAuth client with PKCE against the stand-in provider, the stored
// sign-in in the owner-only secrets file, then the identity credential sign-in and the platform id
// against the stand-in game server. Every flow's log is scanned for the provider's secrets.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <future>

#include "platform/core/Clock.h"
#include "platform/json/Json.h"
#include "src/core/model/DateText.h"
#include "src/startup/signin/GoogleAuthController.h"
#include "src/startup/signin/IdentityAuthController.h"
#include "src/startup/signin/Utils.h"
#include "tests/startup/signin/SignInLoopback.h"

// Last: it brings the system's MIN and MAX macros.
#include <httplib.h>

using DV::Auth::GoogleAuthCache;
using DV::Auth::GoogleAuthController;
using DV::Auth::IdentityAuthController;

namespace {

constexpr const char* kCacheKey = "guserinfo_0.0.1";

class GoogleEndToEnd : public SignInTest::Loopback {
protected:
    void SetUp() override {
        Loopback::SetUp();
        if (HasFatalFailure()) return;
        char folder[] = "/tmp/signin-secrets-XXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        secretsDir = folder;
        secrets = std::make_shared<Engine::FileStore>(secretsDir / "secrets.json", true);
        Engine::Secrets::Use(secrets);
        Engine::Clock::SetUtcNow(DV::Model::DateToUtc(DV::Model::ReadDateText("2026-12-26T12:00:00Z", DV::Model::ZonelessDate::Utc).value()));
        controller = std::make_unique<GoogleAuthController>();
        controller->InitializeController(SignInTest::kClientId, "google.auth", nullptr);
    }
    void TearDown() override {
        controller.reset();
        Engine::Secrets::Use(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(secretsDir, ec);
        Engine::Clock::UseSystemClock();
        // Nothing the provider issued, and no verifier, ever reached the log.
        std::vector<std::string> secretsSeen = provider.IssuedSecrets();
        for (const auto& call : provider.Calls())
            if (auto verifier = call.Field("code_verifier")) secretsSeen.push_back(*verifier);
        for (const auto& entry : logs.Sink().Entries()) {
            for (const auto& secret : secretsSeen) EXPECT_EQ(std::string::npos, entry.message.find(secret)) << entry.message;
            EXPECT_EQ(std::string::npos, entry.message.find("Bearer")) << entry.message;
        }
        Loopback::TearDown();
    }

    // Starts a sign-in; the result lands in `result`.
    void SignIn() {
        result.reset();
        controller->OnSignIn([this](bool ok, std::string text) { result.emplace(ok, text); });
    }
    // Plays the browser for the page the sign-in opened and hands the app the redirect.
    void CompleteInBrowser() {
        ASSERT_FALSE(Engine::Application::OpenedURLs().empty());
        std::string error;
        const std::string link = provider.Authorize(Engine::Application::OpenedURLs().back(), &error);
        ASSERT_FALSE(link.empty()) << error;
        Engine::Application::DeliverDeepLink(link);
        controller->OnApplicationFocus(true);  // the game comes back after the link
    }
    GoogleAuthCache StoredCache() {
        GoogleAuthCache cache;
        EXPECT_TRUE(Engine::Json::Read(Engine::Secrets::GetString(kCacheKey), cache));
        return cache;
    }
    std::vector<std::string> CallPaths() const {
        std::vector<std::string> paths;
        for (const auto& call : provider.Calls()) paths.push_back(call.method + " " + call.path);
        return paths;
    }

    std::filesystem::path secretsDir;
    std::shared_ptr<Engine::FileStore> secrets;
    std::unique_ptr<GoogleAuthController> controller;
    std::optional<std::pair<bool, std::string>> result;
};

// First sign-in: the browser page, the code exchange with the verifier (no client secret), the user
// information, the stored sign-in, then the identity sign-in with the ID token and the platform id.
TEST_F(GoogleEndToEnd, FirstSignInThroughTheBrowser) {
    SignIn();
    ASSERT_TRUE(Run([&] { return !Engine::Application::OpenedURLs().empty(); }));
    const std::string url = Engine::Application::OpenedURLs().back();
    EXPECT_EQ(0u, url.rfind(provider.Url("/o/oauth2/v2/auth?response_type=code&scope=openid%20email%20profile"
                                          "&redirect_uri=google.auth%3A%2Foauth2callback&client_id=test-client.apps&state="),
                            0))
        << url;
    ASSERT_NO_FATAL_FAILURE(CompleteInBrowser());
    ASSERT_TRUE(Run([&] { return result.has_value(); }, "sign-in"));
    ASSERT_TRUE(result->first) << result->second;
    EXPECT_EQ(provider.LastIdToken(), result->second);
    EXPECT_FALSE(controller->LoginInProgress());

    EXPECT_EQ((std::vector<std::string>{"GET /o/oauth2/v2/auth", "POST /oauth2/v4/token", "GET /oauth2/v3/userinfo"}), CallPaths());
    const auto calls = provider.Calls();
    std::vector<std::string> fields;
    for (const auto& [name, value] : calls[1].fields) fields.push_back(name);
    EXPECT_EQ((std::vector<std::string>{"code", "redirect_uri", "client_id", "code_verifier", "scope", "grant_type"}), fields);
    EXPECT_EQ(200, calls[1].status);  // the provider checked S256 against the verifier
    EXPECT_EQ(200, calls[2].status);

    // Stored in the owner-only secrets file, in the cache's key order; nothing in the preferences.
    const std::string text = Engine::Secrets::GetString(kCacheKey);
    EXPECT_LT(text.find("\"name\""), text.find("\"picture\""));
    EXPECT_LT(text.find("\"picture\""), text.find("\"access_token\""));
    EXPECT_LT(text.find("\"access_token\""), text.find("\"expires_in\""));
    EXPECT_LT(text.find("\"expires_in\""), text.find("\"refresh_token\""));
    const GoogleAuthCache cache = StoredCache();
    EXPECT_EQ("Ada Player", cache.name);
    EXPECT_EQ(provider.LastIdToken(), cache.access_token);
    EXPECT_EQ("2026-12-26T13:00:00.0000000Z", cache.expires_in);
    EXPECT_FALSE(cache.refresh_token.empty());
    struct stat info {};
    ASSERT_EQ(0, ::stat((secretsDir / "secrets.json").c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    EXPECT_EQ(0u, Engine::Prefs::Store().Count());

    // The identity sign-in with the ID token as the credential.
    IdentityAuthController identity(nullptr);
    DV::ServerCom::SetTokenIDSource([&] { return identity.TokenID(); });
    std::optional<std::pair<bool, std::string>> signedIn;
    identity.LogInWithCredential(IdentityAuthController::GetGoogleCredentialWithToken(result->second),
                                 [&](bool ok, std::string id) { signedIn.emplace(ok, id); });
    ASSERT_TRUE(Run([&] { return signedIn.has_value(); }, "identity sign-in"));
    EXPECT_TRUE(signedIn->first);
    EXPECT_EQ(identity.UserID(), signedIn->second);
    EXPECT_EQ(1u, RequestsTo("/tq-auth/v1/users/id").size());
    const auto profile = identity.GetSocialProfile();
    ASSERT_TRUE(profile);
    EXPECT_EQ("Ada Player", profile->name);
    DV::ServerCom::SetTokenIDSource({});
}

// Returning: a valid stored sign-in answers without the network; once expired it is refreshed, keeping
// the old refresh token; a refresh the provider refuses falls back to the browser.
TEST_F(GoogleEndToEnd, ReturningSignInUsesAndRefreshesTheStoredOne) {
    SignIn();
    ASSERT_TRUE(Run([&] { return !Engine::Application::OpenedURLs().empty(); }));
    ASSERT_NO_FATAL_FAILURE(CompleteInBrowser());
    ASSERT_TRUE(Run([&] { return result.has_value(); }));
    const GoogleAuthCache first = StoredCache();
    provider.ClearCalls();

    controller = std::make_unique<GoogleAuthController>();  // the next run
    controller->InitializeController(SignInTest::kClientId, "google.auth", nullptr);
    SignIn();
    ASSERT_TRUE(Run([&] { return result.has_value(); }));
    EXPECT_EQ(std::make_pair(true, first.access_token), *result);
    EXPECT_TRUE(provider.Calls().empty());

    Engine::Clock::Advance(std::chrono::seconds(3601));
    SignIn();
    ASSERT_TRUE(Run([&] { return result.has_value(); }, "refresh"));
    ASSERT_TRUE(result->first);
    EXPECT_EQ((std::vector<std::string>{"POST /oauth2/v4/token", "GET /oauth2/v3/userinfo"}), CallPaths());
    const auto refresh = provider.Calls()[0];
    EXPECT_EQ("refresh_token", refresh.Field("grant_type"));
    EXPECT_EQ(first.refresh_token, refresh.Field("refresh_token"));
    EXPECT_FALSE(refresh.Field("client_secret"));
    const GoogleAuthCache refreshed = StoredCache();
    EXPECT_EQ(provider.LastIdToken(), refreshed.access_token);
    EXPECT_NE(first.access_token, refreshed.access_token);
    EXPECT_EQ(first.refresh_token, refreshed.refresh_token);
    EXPECT_EQ("2026-12-26T14:00:01.0000000Z", refreshed.expires_in);
    EXPECT_EQ(refreshed.access_token, result->second);

    // Expired again, and the grant was revoked: the browser flow runs.
    const size_t pages = Engine::Application::OpenedURLs().size();
    provider.RevokeRefreshTokens();
    Engine::Clock::Advance(std::chrono::seconds(3601));
    SignIn();
    ASSERT_TRUE(Run([&] { return Engine::Application::OpenedURLs().size() > pages; }, "browser again"));
    EXPECT_FALSE(result);
    EXPECT_TRUE(controller->LoginInProgress());
}

// After a logout the stored sign-in is blank (the key stays) and the browser flow runs.
TEST_F(GoogleEndToEnd, LogoutBlanksTheStoredSignIn) {
    SignIn();
    ASSERT_TRUE(Run([&] { return !Engine::Application::OpenedURLs().empty(); }));
    ASSERT_NO_FATAL_FAILURE(CompleteInBrowser());
    ASSERT_TRUE(Run([&] { return result.has_value(); }));
    controller->LogOut();
    EXPECT_TRUE(Engine::Secrets::HasKey(kCacheKey));
    EXPECT_EQ("", Engine::Secrets::GetString(kCacheKey));
    const size_t pages = Engine::Application::OpenedURLs().size();
    SignIn();
    ASSERT_TRUE(Run([&] { return Engine::Application::OpenedURLs().size() > pages; }));
    EXPECT_FALSE(result);
}

// The player refuses at the provider, or comes back without finishing: the sign-in fails.
TEST_F(GoogleEndToEnd, RefusedOrAbandonedSignInFails) {
    provider.SetRefuse(true);
    SignIn();
    ASSERT_TRUE(Run([&] { return !Engine::Application::OpenedURLs().empty(); }));
    ASSERT_NO_FATAL_FAILURE(CompleteInBrowser());
    ASSERT_TRUE(Run([&] { return result.has_value(); }));
    EXPECT_EQ(std::make_pair(false, std::string("access_denied")), *result);

    provider.SetRefuse(false);
    SignIn();
    ASSERT_TRUE(Run([&] { return Engine::Application::OpenedURLs().size() == 2; }));
    controller->OnApplicationFocus(true);
    ASSERT_TRUE(result);
    EXPECT_EQ(std::make_pair(false, std::string("InternalError")), *result);
    // The page answered late: the abandoned flow does not come back.
    std::string error;
    const std::string late = provider.Authorize(Engine::Application::OpenedURLs().back(), &error);
    result.reset();
    Engine::Application::DeliverDeepLink(late);
    player->StepFrames(20, SignInTest::kFrame);
    EXPECT_FALSE(result);
    for (const auto& call : provider.Calls()) EXPECT_NE("POST", call.method) << call.path;  // no code exchange
    EXPECT_FALSE(Engine::Secrets::HasKey(kCacheKey));
}

// A provider whose certificate the client does not trust (here: signed by an authority the transport
// does not know) is refused: the code is never handed over, the sign-in fails and nothing is stored.
TEST_F(GoogleEndToEnd, ProviderWithAWrongCertificateIsRefused) {
    player->RemoveExternalWork(curl.get());
    curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = server.CaFile()});
    ASSERT_EQ("", curl->ConfigurationError());
    Engine::Net::SetCurrentTransport(curl.get());
    player->AddExternalWork(curl.get());

    SignIn();
    ASSERT_TRUE(Run([&] { return !Engine::Application::OpenedURLs().empty(); }));
    ASSERT_NO_FATAL_FAILURE(CompleteInBrowser());
    ASSERT_TRUE(Run([&] { return result.has_value(); }, "sign-in"));
    EXPECT_FALSE(result->first);
    for (const auto& call : provider.Calls()) EXPECT_NE("POST", call.method) << "the code reached an untrusted host: " << call.path;
    EXPECT_FALSE(Engine::Secrets::HasKey(kCacheKey));
    EXPECT_NE(std::string::npos, result->second.find("certificate")) << "the failure says why: " << result->second;
}

}  // namespace

namespace {

// The desktop's form: the answer comes back to a listener on loopback, at a port picked for the flow.
class GoogleDesktopEndToEnd : public GoogleEndToEnd {
protected:
    void SetUp() override {
        GoogleEndToEnd::SetUp();
        Engine::Application::SetIsMobilePlatform(false);
    }
    // The loopback redirect the opened page names.
    std::string OpenedRedirect() const {
        const std::string url = Engine::Application::OpenedURLs().back();
        return DV::Auth::Utils::ParseQueryString(url.substr(url.find('?'))).at("redirect_uri");
    }
    // Plays the browser on its own thread while the game's frames serve the listener.
    OAuthServer::Server::Page BrowseWhileServing(const std::string& url) {
        auto page = std::async(std::launch::async, [this, url] { return provider.Browse(url); });
        while (page.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) player->StepFrames(1, SignInTest::kFrame);
        return page.get();
    }
    // A raw request to the listener: its status line, or "" when nothing listens.
    static std::string Ask(uint16_t port, const std::string& request, Engine::Player& player) {
        auto answer = std::async(std::launch::async, [port, request] {
            httplib::Client client("127.0.0.1", port);
            client.set_connection_timeout(2);
            client.set_read_timeout(5);
            auto reply = request == "POST" ? client.Post("/?state=x", "", "text/plain") : client.Get(request);
            return reply ? std::to_string(reply->status) : std::string();
        });
        while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) player.StepFrames(1, SignInTest::kFrame);
        return answer.get();
    }
    static uint16_t PortOf(const std::string& redirect) {
        return static_cast<uint16_t>(std::stoi(redirect.substr(std::string("http://127.0.0.1:").size())));
    }
};

// The whole flow through the listener: the page names "http://127.0.0.1:<port>/", the browser's
// redirect is answered with the page and closes the listener, the exchange names the same redirect.
// Another path or method is refused and the flow goes on waiting.
TEST_F(GoogleDesktopEndToEnd, SignInComesBackToTheLoopbackListener) {
    SignIn();
    ASSERT_TRUE(Run([&] { return !Engine::Application::OpenedURLs().empty(); }));
    const std::string redirect = OpenedRedirect();
    ASSERT_EQ(0u, redirect.rfind("http://127.0.0.1:", 0)) << redirect;
    ASSERT_EQ('/', redirect.back());
    const uint16_t port = PortOf(redirect);
    EXPECT_EQ("404", Ask(port, "/favicon.ico", *player));
    EXPECT_EQ("404", Ask(port, "/oauth2callback?state=x&code=y&scope=z", *player));
    EXPECT_EQ("405", Ask(port, "POST", *player));
    EXPECT_FALSE(result) << "refused requests end nothing";

    const OAuthServer::Server::Page page = BrowseWhileServing(Engine::Application::OpenedURLs().back());
    EXPECT_EQ(200, page.status);
    EXPECT_NE(std::string::npos, page.body.find("back in the game"));
    ASSERT_TRUE(Run([&] { return result.has_value(); }, "sign-in"));
    ASSERT_TRUE(result->first) << result->second;
    EXPECT_EQ(provider.LastIdToken(), result->second);
    EXPECT_FALSE(controller->LoginInProgress());
    const auto calls = provider.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(redirect, calls[1].Field("redirect_uri"));
    EXPECT_EQ(200, calls[1].status);
    EXPECT_EQ("", Ask(port, "/?state=x&code=y&scope=z", *player)) << "the listener closed after its answer";
}

// A refusal at the provider, an answer of another flow's state and a return to the game without an
// answer each end the sign-in as failed and close the listener.
TEST_F(GoogleDesktopEndToEnd, FailedSignInsCloseTheListener) {
    provider.SetRefuse(true);
    SignIn();
    ASSERT_TRUE(Run([&] { return !Engine::Application::OpenedURLs().empty(); }));
    EXPECT_EQ(200, BrowseWhileServing(Engine::Application::OpenedURLs().back()).status);
    ASSERT_TRUE(Run([&] { return result.has_value(); }));
    EXPECT_EQ(std::make_pair(false, std::string("access_denied")), *result);
    EXPECT_EQ("", Ask(PortOf(OpenedRedirect()), "/", *player));

    provider.SetRefuse(false);
    SignIn();
    ASSERT_TRUE(Run([&] { return Engine::Application::OpenedURLs().size() == 2; }));
    EXPECT_EQ("200", Ask(PortOf(OpenedRedirect()), "/?state=00000000-0000-4000-8000-000000000000&code=c&scope=s", *player));
    ASSERT_TRUE(Run([&] { return result.has_value(); }));
    EXPECT_EQ(std::make_pair(false, std::string("Unexpected response.")), *result);
    EXPECT_EQ("", Ask(PortOf(OpenedRedirect()), "/", *player));

    SignIn();
    ASSERT_TRUE(Run([&] { return Engine::Application::OpenedURLs().size() == 3; }));
    controller->OnApplicationFocus(true);
    ASSERT_TRUE(result);
    EXPECT_EQ(std::make_pair(false, std::string("InternalError")), *result);
    EXPECT_EQ("", Ask(PortOf(OpenedRedirect()), "/", *player));
    for (const auto& call : provider.Calls()) EXPECT_NE("POST", call.method) << call.path;  // no code exchange
}

// A browser that cannot be opened fails the sign-in at once.
TEST_F(GoogleDesktopEndToEnd, BrowserThatCannotOpenFailsAtOnce) {
    Engine::Application::SetUrlOpener([](const std::string&) { return false; });
    SignIn();
    ASSERT_TRUE(Run([&] { return result.has_value(); }));
    EXPECT_EQ(std::make_pair(false, std::string("the browser could not be opened")), *result);
    EXPECT_FALSE(controller->LoginInProgress());
    EXPECT_EQ("", Ask(PortOf(OpenedRedirect()), "/", *player));
}

}  // namespace
