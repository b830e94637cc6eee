// The OAuth client's handling of deep links and token answers, over the scripted transport: which
// links are read, what ends the flow as failed, and what goes on the wire.

#include <gtest/gtest.h>


#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/net/FakeTransport.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "src/startup/signin/GoogleAuthController.h"
#include "src/startup/signin/Utils.h"

using DV::Auth::GoogleAuth;
using DV::Auth::GoogleAuthController;
using Engine::Net::FakeReply;
using Engine::Net::HttpMethod;

namespace {

// Whether `text` has the shape of `pattern`: literal text, "{guid}" for a version-4 GUID in its
// hyphenated form, "{b64u43}" for 43 base64url characters.
bool HasShape(std::string_view text, std::string_view pattern) {
    // The base64url alphabet has '-' and '_' where plain base64 has '+' and '/', and the padding
    // '=' is refused too. The cast matters because isalnum is undefined for a negative char.
    auto b64u = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
    // Lower case only: a GUID written with capitals does not match.
    auto hex = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'); };
    // t walks the text and p the pattern. They move apart at a placeholder: "{guid}" takes 6
    // characters of pattern but 36 of text.
    size_t t = 0;
    for (size_t p = 0; p < pattern.size();) {
        // Near the end of the pattern substr gives a shorter piece, which simply compares unequal,
        // so no length check is needed here.
        if (pattern.substr(p, 6) == "{guid}") {
            // t never passes the end of the text, and this check keeps the reads at t + i below
            // inside it.
            if (text.size() < t + 36) return false;
            for (size_t i = 0; i < 36; ++i) {
                const char c = text[t + i];
                // The conditional binds looser than ||, so the four positions together choose the
                // test: a hyphen at 8, 13, 18 and 23, a hex digit elsewhere, which gives groups of
                // 8-4-4-4-12.
                if (i == 8 || i == 13 || i == 18 || i == 23 ? c != '-' : !hex(c)) return false;
            }
            // Offset 14 opens the third group and holds the version; offset 19 opens the fourth
            // and holds the variant, one of 8, 9, a or b. "00000000-0000-4000-8000-000000000000"
            // passes with '4' and '8'.
            if (text[t + 14] != '4' || std::string_view("89ab").find(text[t + 19]) == std::string_view::npos) return false;
            t += 36;
            p += 6;
        } else if (pattern.substr(p, 8) == "{b64u43}") {
            // 43 characters is the unpadded base64url length of 32 bytes: 256 bits at 6 bits a
            // character, rounded up.
            if (text.size() < t + 43) return false;
            for (size_t i = 0; i < 43; ++i)
                if (!b64u(text[t + i])) return false;
            t += 43;
            p += 8;
        } else {
            if (t >= text.size() || text[t] != pattern[p]) return false;
            ++t;
            ++p;
        }
    }
    // Text left over after the pattern is a mismatch, so an extra query field at the end of a URL
    // or body is caught.
    return t == text.size();
}

// The three tokens differ so that a mix-up shows: "at-1" must go out as the Bearer token, while
// "idt-1" is what the sign-in reports.
constexpr const char* kToken = R"({"access_token":"at-1","expires_in":3600,"refresh_token":"rt-1","scope":"openid email profile",)"
                               R"("token_type":"Bearer","id_token":"idt-1"})";
constexpr const char* kUserInfo = R"({"sub":"g-1","name":"Ada","picture":"https://p.test/a","email":"a@x.test","email_verified":true})";

// Drives the controller with scripted replies. The application, GoogleAuth, the settings and the
// current transport are all reached through static calls, so SetUp and TearDown both reset them to
// keep tests apart.
class GoogleAuthFake : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetState();
        Engine::Application::SetIsMobilePlatform(true);  // the deep-link form of the redirect
        GoogleAuth::Reset();
        GoogleAuth::DeclareSettings();
        Engine::Settings::Override(std::string(GoogleAuth::SETTING_AuthorizationEndpoint), "https://provider.test/auth");
        Engine::Settings::Override(std::string(GoogleAuth::SETTING_TokenEndpoint), "https://provider.test/token");
        Engine::Settings::Override(std::string(GoogleAuth::SETTING_UserInfoEndpoint), "https://provider.test/userinfo");
        Engine::Secrets::Use(nullptr);
        Engine::Net::SetCurrentTransport(&transport);
        player.AddExternalWork(&transport);
        controller.InitializeController("client-1", "google.auth", nullptr);
    }
    void TearDown() override {
        // Both links to the transport are cut here, while it still exists; as a member it is
        // destroyed only after TearDown.
        player.RemoveExternalWork(&transport);
        Engine::Net::SetCurrentTransport(nullptr);
        Engine::Settings::ClearSources();
        GoogleAuth::Reset();
        Engine::Application::ResetState();
    }
    // Starts a sign-in with no cache and gives the state the browser page carries.
    std::string Start() {
        // A test may start several flows, and an old result would satisfy the next wait at once.
        result.reset();
        controller.OnSignIn([this](bool ok, std::string text) { result.emplace(ok, text); });
        // The ASSERT_ macros work only in functions that return void, so a function that returns
        // the state uses EXPECT_.
        EXPECT_FALSE(Engine::Application::OpenedURLs().empty());
        // No frame is stepped first: the page has to open within OnSignIn. The last entry is the
        // one wanted, because earlier flows of the same test leave theirs in the list.
        const std::string url = Engine::Application::OpenedURLs().back();
        return DV::Auth::Utils::ParseQueryString(url.substr(url.find('?'))).at("state");
    }
    void Frames(int n = 4) { player.StepFrames(n); }
    size_t Sent(HttpMethod method) const {
        size_t n = 0;
        for (const auto& r : transport.Requests()) n += r.method == method;
        return n;
    }

    // Members are destroyed in reverse order, so the controller goes before the transport and the
    // player it has been working with.
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::Net::FakeTransport transport;
    GoogleAuthController controller;
    std::optional<std::pair<bool, std::string>> result;
};

TEST_F(GoogleAuthFake, AuthorisationUrlHasItsQueryInOrder) {
    Start();
    // The state and the challenge are new for each flow, so those two are checked by shape and
    // everything around them character by character, the order of the fields included.
    EXPECT_TRUE(HasShape(Engine::Application::OpenedURLs().back(),
                         "https://provider.test/auth?response_type=code&scope=openid%20email%20profile"
                         "&redirect_uri=google.auth%3A%2Foauth2callback&client_id=client-1"
                         "&state={guid}&code_challenge={b64u43}&code_challenge_method=S256"))
        << Engine::Application::OpenedURLs().back();
    EXPECT_TRUE(controller.LoginInProgress());
}

// Links that are not read, and links that end the flow as failed before any request.
TEST_F(GoogleAuthFake, BadLinks) {
    struct Case {
        const char* link;             // "{state}" is the flow's state
        std::optional<const char*> failure;  // none: the link is ignored, the flow still waits
    };
    // The state is judged first: a missing or foreign one gives "Unexpected response." even when
    // the link carries an error. Only with the right state does the error text, or a missing code
    // or scope, decide the failure.
    const Case cases[] = {
        {"other.app:/oauth2callback?state={state}&code=c&scope=s", std::nullopt},
        {"https://evil.test/google.auth:/oauth2callback?state={state}&code=c&scope=s", std::nullopt},
        // The redirect is matched exactly, not as a prefix.
        {"google.auth:/oauth2callbackx?state={state}&code=c&scope=s", std::nullopt},
        {"google.auth:/oauth2callback/more?state={state}&code=c&scope=s", std::nullopt},
        {"google.auth:/oauth2callback?state={state}&code=c", "incomplete sign-in answer"},
        {"google.auth:/oauth2callback?state={state}&scope=s", "incomplete sign-in answer"},
        {"google.auth:/oauth2callback?code=c&scope=s", "Unexpected response."},
        {"google.auth:/oauth2callback?state=00000000-0000-4000-8000-000000000000&code=c&scope=s", "Unexpected response."},
        {"google.auth:/oauth2callback?error=access_denied&state={state}", "access_denied"},
        // An error is believed only with the flow's own state.
        {"google.auth:/oauth2callback?error=access_denied", "Unexpected response."},
        {"google.auth:/oauth2callback?error=access_denied&state=00000000-0000-4000-8000-000000000000", "Unexpected response."},
    };
    for (const auto& c : cases) {
        // The first four cases leave their flow waiting, so it is dropped before the next one
        // starts.
        GoogleAuth::Reset();
        const std::string state = Start();
        std::string link = c.link;
        // 7 is the length of "{state}". A link without the placeholder is delivered as it stands.
        if (auto at = link.find("{state}"); at != std::string::npos) link.replace(at, 7, state);
        Engine::Application::DeliverDeepLink(link);
        Frames();
        // The requests are not cleared between cases, so a request from any earlier case would
        // show here as well.
        EXPECT_EQ(0u, transport.Requests().size()) << link;
        if (!c.failure) {
            EXPECT_FALSE(result) << link;
            EXPECT_TRUE(controller.LoginInProgress()) << link;
            continue;
        }
        ASSERT_TRUE(result) << link;
        EXPECT_EQ(std::make_pair(false, std::string(*c.failure)), *result) << link;
        EXPECT_FALSE(controller.LoginInProgress()) << link;
        // The state was used up: the right link now finds no flow waiting.
        Engine::Application::DeliverDeepLink("google.auth:/oauth2callback?state=" + state + "&code=c&scope=s");
        Frames();
        EXPECT_EQ(0u, transport.Requests().size()) << link;
    }
}

// The code exchange and the user information: fields in order, no client secret, 30 s time-outs,
// bodies kept out of the log; a repeated link is not exchanged twice.
TEST_F(GoogleAuthFake, ExchangeOnTheWire) {
    transport.Enqueue(HttpMethod::Post, "/token", FakeReply::Status(200, kToken));
    transport.Enqueue(HttpMethod::Get, "/userinfo", FakeReply::Status(200, kUserInfo));
    const std::string state = Start();
    // The state appears twice, and the sign-in can succeed only if the first one counts and "x" is
    // passed over. The code arrives as "4%2Fcode" and must leave in the same form, not encoded a
    // second time as "4%252Fcode".
    const std::string link = "google.auth:/oauth2callback?state=" + state + "&code=4%2Fcode&scope=openid%20email%20profile&state=x";
    Engine::Application::DeliverDeepLink(link);
    // Delivered again before a frame has run, while the first exchange is still unanswered; the
    // count of 2 below leaves room for one exchange and one user-information request.
    Engine::Application::DeliverDeepLink(link);
    ASSERT_TRUE(player.RunUntil([&] { return result.has_value(); }, 5, "sign-in"));
    EXPECT_EQ(std::make_pair(true, std::string("idt-1")), *result);

    ASSERT_EQ(2u, transport.Requests().size());
    const auto& exchange = transport.Requests()[0];
    EXPECT_TRUE(HasShape(exchange.body, "code=4%2Fcode&redirect_uri=google.auth%3A%2Foauth2callback&client_id=client-1"
                                        "&code_verifier={b64u43}&scope=openid%20email%20profile&grant_type=authorization_code"))
        << exchange.body;
    EXPECT_EQ("https://provider.test/token", exchange.url);
    EXPECT_EQ(std::chrono::milliseconds(30000), exchange.timeout);
    EXPECT_TRUE(exchange.sensitive);
    const auto& info = transport.Requests()[1];
    EXPECT_EQ((Engine::Net::HttpHeader{"Authorization", "Bearer at-1"}), info.headers.at(0));
    EXPECT_EQ(std::chrono::milliseconds(30000), info.timeout);
    EXPECT_TRUE(info.sensitive);
}

TEST_F(GoogleAuthFake, ConfiguredClientSecretIsSentAfterTheVerifier) {
    // SetUp has already initialised the controller, so this passes only if the secret is read
    // later than that.
    Engine::Settings::Override(std::string(GoogleAuth::SETTING_ClientSecret), "s3cret");
    transport.Enqueue(HttpMethod::Post, "/token", FakeReply::Status(200, kToken));
    transport.Enqueue(HttpMethod::Get, "/userinfo", FakeReply::Status(200, kUserInfo));
    const std::string state = Start();
    Engine::Application::DeliverDeepLink("google.auth:/oauth2callback?state=" + state + "&code=c&scope=s");
    ASSERT_TRUE(player.RunUntil([&] { return result.has_value(); }, 5, "sign-in"));
    const std::string& body = transport.Requests().at(0).body;
    // The neighbours fix the position: without a secret, "&scope=" follows the verifier directly,
    // so the secret has to sit between the two.
    EXPECT_NE(std::string::npos, body.find("&client_secret=s3cret&scope=")) << body;
}

// Token answers that cannot be used end the flow as failed, with no user-information request.
TEST_F(GoogleAuthFake, UnusableTokenAnswersFail) {
    // A null error means that the wording is left open and only has to be non-empty.
    struct Case { FakeReply reply; const char* error; };
    const Case cases[] = {
        {FakeReply::Status(200, "<html>nope</html>"), "unreadable token answer"},
        {FakeReply::Status(200, R"({"access_token":"at","expires_in":10})"), "token answer without an ID token"},
        {FakeReply::Status(200, R"({"access_token":"at","expires_in":"soon","id_token":"x"})"), "unreadable token answer"},
        {FakeReply::Status(400, R"({"error":"invalid_grant"})"), nullptr},
        {FakeReply::TimedOut(), nullptr},
    };
    for (const auto& c : cases) {
        GoogleAuth::Reset();
        // Cleared for each case so that the count of GET requests at the end speaks for this case
        // alone.
        transport.ClearRequests();
        transport.Enqueue(HttpMethod::Post, "/token", c.reply);
        const std::string state = Start();
        Engine::Application::DeliverDeepLink("google.auth:/oauth2callback?state=" + state + "&code=c&scope=s");
        ASSERT_TRUE(player.RunUntil([&] { return result.has_value(); }, 40, "failure"));
        EXPECT_FALSE(result->first);
        if (c.error) EXPECT_EQ(c.error, result->second);
        else EXPECT_FALSE(result->second.empty());
        // The user-information request is the only GET in the flow, so zero means it stopped at
        // the token answer.
        EXPECT_EQ(0u, Sent(HttpMethod::Get));
    }
}

// The player comes back without finishing in the browser; a link that came first keeps the flow.
TEST_F(GoogleAuthFake, FocusReturnEndsAnAbandonedFlowOnly) {
    Start();
    player.SetApplicationFocused(false);
    controller.OnApplicationFocus(true);
    // No frame has run since the focus call, so the abandoned flow must fail inside it.
    ASSERT_TRUE(result);
    EXPECT_EQ(std::make_pair(false, std::string("InternalError")), *result);

    transport.Enqueue(HttpMethod::Post, "/token", FakeReply::Status(200, kToken));
    transport.Enqueue(HttpMethod::Get, "/userinfo", FakeReply::Status(200, kUserInfo));
    const std::string state = Start();
    Engine::Application::DeliverDeepLink("google.auth:/oauth2callback?state=" + state + "&code=c&scope=s");
    controller.OnApplicationFocus(true);
    // Empty means the focus return did not fail the flow; the exchange still needs frames to
    // finish, which RunUntil gives it.
    EXPECT_FALSE(result);
    ASSERT_TRUE(player.RunUntil([&] { return result.has_value(); }, 5, "sign-in"));
    EXPECT_TRUE(result->first);
}

}  // namespace
