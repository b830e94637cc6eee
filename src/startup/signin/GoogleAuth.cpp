#include "src/startup/signin/GoogleAuth.h"

#include <chrono>
#include <memory>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "platform/net/Http.h"
#include "platform/prefs/Settings.h"
#include "platform/routines/Routine.h"
#include "platform/routines/Wait.h"
#include "src/startup/signin/Utils.h"

namespace DV::Auth {


namespace {

using Engine::Net::HttpMethod;
using Engine::Net::HttpRequest;
using Engine::Net::HttpRequestPtr;
using Engine::Net::HttpRequestSpec;

// One flow's state. `flow` counts flows, so that answers of a replaced flow are dropped.
struct FlowState {
    std::string clientId;
    std::string clientSecret;
    std::string redirectUri;
    std::string state;
    std::string codeVerifier;
    std::string refreshToken;
    GoogleAuth::Callback callback;
    uint64_t flow = 0;
    std::function<void()> deepLinkObserver;
    std::optional<Engine::EventToken> deepLinkListener;
};

FlowState& Flow() {
    static FlowState state;
    return state;
}

std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += Utils::EscapeUri(name) + "=" + Utils::EscapeUri(value);
    }
    return body;
}

Engine::Routine AwaitRequest(HttpRequestPtr request, std::function<void(const HttpRequest&)> done) {
    // The condition holds a plain pointer: the frame's own copy keeps the request alive.
    const HttpRequest* pending = request.get();
    co_await Engine::Wait::Until([pending] { return pending->IsDone(); });
    done(*request);
}

// Sends a provider request (sensitive: its body never reaches a log) and hands the finished request to
// `done` while its flow is still the current one.
void Send(HttpRequestSpec outgoing, std::function<void(const HttpRequest&)> done) {
    outgoing.timeout = std::chrono::seconds(GoogleAuth::RequestTimeoutSeconds);
    outgoing.sensitive = true;
    auto* transport = Engine::Net::CurrentTransport();
    if (!transport) {
        Engine::Debug::LogError("GoogleAuth: no HTTP transport");
        auto failed = std::make_shared<HttpRequest>(outgoing);
        failed->Complete(0, {}, {}, true, "no HTTP transport");
        done(*failed);
        return;
    }
    const uint64_t flow = Flow().flow;
    HttpRequestPtr request = transport->Send(std::move(outgoing));
    std::function<void(const HttpRequest&)> finish = [flow, done](const HttpRequest& finished) {
        if (flow == Flow().flow) done(finished);
    };
    Engine::Routines::Start(AwaitRequest(request, finish));
}

HttpRequestSpec FormPost(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) {
    return HttpRequestSpec{.method = HttpMethod::Post,
                           .url = url,
                           .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
                           .body = FormBody(fields)};
}

// The token answer, or the reason it cannot be used.
std::optional<GoogleAuth::TokenExchangeResponse> ReadToken(const HttpRequest& request, std::string& error) {
    GoogleAuth::TokenExchangeResponse token;
    std::string why;
    if (!Engine::Json::Read(request.Body(), token, &why)) {
        Engine::Debug::LogWarning("GoogleAuth: unreadable token answer (" + why + ")");
        error = "unreadable token answer";
        return std::nullopt;
    }
    if (token.id_token.empty()) {
        error = "token answer without an ID token";
        return std::nullopt;
    }
    return token;
}

}  // namespace

void GoogleAuth::DeclareSettings() {
    if (Engine::Settings::IsDeclared(SETTING_TokenEndpoint)) return;
    Engine::Settings::Declare(std::string(SETTING_AuthorizationEndpoint), Engine::SettingType::String,
                              "https://accounts.google.com/o/oauth2/v2/auth");
    Engine::Settings::Declare(std::string(SETTING_TokenEndpoint), Engine::SettingType::String,
                              "https://www.googleapis.com/oauth2/v4/token");
    Engine::Settings::Declare(std::string(SETTING_UserInfoEndpoint), Engine::SettingType::String,
                              "https://www.googleapis.com/oauth2/v3/userinfo");
    Engine::Settings::Declare(std::string(SETTING_ClientSecret), Engine::SettingType::String, "", true);
}

std::string GoogleAuth::AuthorizationEndpoint() {
    DeclareSettings();
    return Engine::Settings::GetString(SETTING_AuthorizationEndpoint);
}
std::string GoogleAuth::TokenEndpoint() {
    DeclareSettings();
    return Engine::Settings::GetString(SETTING_TokenEndpoint);
}
std::string GoogleAuth::UserInfoEndpoint() {
    DeclareSettings();
    return Engine::Settings::GetString(SETTING_UserInfoEndpoint);
}
std::string GoogleAuth::ConfiguredClientSecret() {
    DeclareSettings();
    return Engine::Settings::GetString(SETTING_ClientSecret);
}

std::string GoogleAuth::BuildAuthorizationUrl(const std::string& clientId, const std::string& redirectUri,
                                              const std::string& state, const std::string& codeChallenge) {
    return AuthorizationEndpoint() + "?response_type=code&scope=" + Utils::EscapeUri(AccessScope) +
           "&redirect_uri=" + Utils::EscapeUri(redirectUri) + "&client_id=" + clientId + "&state=" + state +
           "&code_challenge=" + codeChallenge + "&code_challenge_method=S256";
}

void GoogleAuth::Auth(const std::string& clientId, const std::string& protocol, Callback callback) {
    FlowState& flow = Flow();
    ++flow.flow;
    flow.clientId = clientId;
    flow.clientSecret = ConfiguredClientSecret();
    flow.callback = std::move(callback);
    flow.redirectUri = protocol + std::string(RedirectPath);
    flow.state = Utils::NewGuid();
    flow.codeVerifier = Utils::NewCodeVerifier();
    if (flow.state.empty() || flow.codeVerifier.empty()) return Fail("no secure random source");
    Listen();
    Engine::Application::OpenURL(
        BuildAuthorizationUrl(clientId, flow.redirectUri, flow.state, Utils::CreateCodeChallenge(flow.codeVerifier)));
}

void GoogleAuth::RefreshAuth(const std::string& clientId, const std::string& clientSecret, const std::string& refreshToken,
                             Callback callback) {
    FlowState& flow = Flow();
    ++flow.flow;
    flow.clientId = clientId;
    flow.clientSecret = clientSecret;
    flow.callback = std::move(callback);
    flow.refreshToken = refreshToken;
    // A refresh waits for no deep link.
    flow.state.clear();
    flow.codeVerifier.clear();
    RefreshAccessToken();
}

void GoogleAuth::SetDeepLinkObserver(std::function<void()> observer) { Flow().deepLinkObserver = std::move(observer); }

bool GoogleAuth::AwaitingDeepLink() { return !Flow().state.empty(); }

void GoogleAuth::Cancel() {
    FlowState& flow = Flow();
    flow.state.clear();
    flow.codeVerifier.clear();
    flow.callback = nullptr;
    ++flow.flow;
}

void GoogleAuth::Reset() {
    FlowState& flow = Flow();
    if (flow.deepLinkListener) Engine::Application::DeepLinkActivated().Remove(*flow.deepLinkListener);
    const uint64_t next = flow.flow + 1;
    flow = FlowState{};
    flow.flow = next;
}

void GoogleAuth::Listen() {
    FlowState& flow = Flow();
    // Listeners can be cleared from outside (application reset), so subscribe afresh.
    if (flow.deepLinkListener) Engine::Application::DeepLinkActivated().Remove(*flow.deepLinkListener);
    flow.deepLinkListener = Engine::Application::DeepLinkActivated().Add([](const std::string& link) { OnDeepLink(link); });
}

void GoogleAuth::OnDeepLink(const std::string& link) {
    FlowState& flow = Flow();
    // Only the redirect of a flow is ours; other links of the application are left alone.
    if (flow.redirectUri.empty() || link.rfind(flow.redirectUri, 0) != 0) return;
    if (flow.state.empty()) {
        Engine::Debug::LogWarning("GoogleAuth: a sign-in answer arrived with no sign-in waiting; ignored");
        return;
    }
    if (flow.deepLinkObserver) flow.deepLinkObserver();
    HandleAuthResponse(Utils::ParseQueryString(std::string_view(link).substr(flow.redirectUri.size())));
}

void GoogleAuth::HandleAuthResponse(const std::map<std::string, std::string>& parameters) {
    FlowState& flow = Flow();
    // The state and the verifier serve one answer only.
    const std::string expectedState = std::exchange(flow.state, {});
    const std::string verifier = std::exchange(flow.codeVerifier, {});
    if (auto error = parameters.find("error"); error != parameters.end()) return Fail(error->second);
    const auto state = parameters.find("state"), code = parameters.find("code"), scope = parameters.find("scope");
    if (state == parameters.end() || code == parameters.end() || scope == parameters.end())
        return Fail("incomplete sign-in answer");
    if (state->second != expectedState) {
        Engine::Debug::LogWarning("Unexpected response.");
        return Fail("Unexpected response.");
    }
    PerformCodeExchange(code->second, verifier);
}

void GoogleAuth::PerformCodeExchange(const std::string& code, const std::string& codeVerifier) {
    const FlowState& flow = Flow();
    std::vector<std::pair<std::string, std::string>> fields = {
        {"code", code}, {"redirect_uri", flow.redirectUri}, {"client_id", flow.clientId}, {"code_verifier", codeVerifier}};
    if (!flow.clientSecret.empty()) fields.emplace_back("client_secret", flow.clientSecret);
    fields.emplace_back("scope", std::string(AccessScope));
    fields.emplace_back("grant_type", "authorization_code");
    Send(FormPost(TokenEndpoint(), fields), [](const HttpRequest& request) {
        if (request.TransferFailed()) return Fail(request.Error());
        std::string error;
        auto token = ReadToken(request, error);
        if (!token) return Fail(error);
        RequestUserInfo(*token, Flow().callback);
    });
}

void GoogleAuth::RefreshAccessToken() {
    const FlowState& flow = Flow();
    std::vector<std::pair<std::string, std::string>> fields = {
        {"client_id", flow.clientId}, {"grant_type", "refresh_token"}, {"refresh_token", flow.refreshToken}};
    if (!flow.clientSecret.empty()) fields.emplace_back("client_secret", flow.clientSecret);
    Send(FormPost(TokenEndpoint(), fields), [](const HttpRequest& request) {
        if (request.TransferFailed()) return Fail(request.Error());
        std::string error;
        auto token = ReadToken(request, error);
        if (!token) return Fail(error);
        RequestUserInfo(*token, Flow().callback);
    });
}

void GoogleAuth::RequestUserInfo(const TokenExchangeResponse& token, Callback callback) {
    HttpRequestSpec outgoing{.method = HttpMethod::Get,
                         .url = UserInfoEndpoint(),
                         .headers = {{"Authorization", "Bearer " + token.access_token}}};
    Send(std::move(outgoing), [token, callback](const HttpRequest& request) {
        if (request.TransferFailed()) return Fail(request.Error());
        UserInfo info;
        if (!Engine::Json::Read(request.Body(), info)) return Fail("unreadable user information");
        Flow().callback = nullptr;
        if (callback) callback(true, {}, info, token);
    });
}

void GoogleAuth::Fail(std::string error) {
    FlowState& flow = Flow();
    flow.state.clear();
    flow.codeVerifier.clear();
    ++flow.flow;  // nothing more of this flow may answer
    if (auto callback = std::exchange(flow.callback, nullptr)) callback(false, std::move(error), std::nullopt, std::nullopt);
}

}  // namespace DV::Auth
