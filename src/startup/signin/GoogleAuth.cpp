/*
 * Runs a sign-in as a chain of callbacks over one shared flow state. Auth opens the browser and
 * waits on a loopback listener or a deep link; either way the query reaches OnRedirect, then
 * HandleAuthResponse checks it and PerformCodeExchange trades the code for tokens. RefreshAuth
 * joins at the token request, and both paths end in RequestUserInfo, which calls back with profile
 * and tokens. Failures go through Fail. Each routine and request remembers the flow number it
 * began with, so raising that number is how a flow is cut off from its pending work.
 */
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
#include "platform/sdk/browser/LoopbackRedirect.h"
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
    // Used in the authorisation URL and again in the code exchange, where OAuth requires the same
    // value. Deep links are compared with it too.
    std::string redirectUri;
    // Doubles as the sign that a browser flow still waits for its answer: AwaitingDeepLink and
    // OnRedirect take an empty state as "nobody waits".
    std::string state;
    std::string codeVerifier;
    std::string refreshToken;
    // Called at most once per flow: success and Fail clear it before they call it, and Cancel
    // clears it without a call.
    GoogleAuth::Callback callback;
    uint64_t flow = 0;
    std::function<void()> deepLinkObserver;
    std::optional<Engine::EventToken> deepLinkListener;
    // The desktop's redirect listener while a browser flow waits on it.
    std::shared_ptr<Engine::Browser::LoopbackRedirect> loopback;
};

FlowState& Flow() {
    static FlowState state;
    return state;
}

void StopListening(FlowState& flow) {
    // Dropping the pointer alone would not end the listener, because AwaitLoopbackAnswer shares
    // it. Closing it makes that routine's wait end at its next check.
    if (flow.loopback) flow.loopback->Close();
    flow.loopback.reset();
}

// Serves the listener every frame until its answer comes, the flow ends or another replaces it.
Engine::Routine AwaitLoopbackAnswer(std::shared_ptr<Engine::Browser::LoopbackRedirect> listener, uint64_t flowId,
                                    std::function<void(const std::string&)> answer) {
    auto query = std::make_shared<std::optional<std::string>>();
    Engine::Browser::LoopbackRedirect* serving = listener.get();  // `listener` keeps it alive
    std::optional<std::string>* slot = query.get();
    // The flow and the listener are checked before Poll, so a replaced flow never takes an answer
    // from its listener.
    co_await Engine::Wait::Until([serving, slot, flowId] {
        if (flowId != Flow().flow || !serving->IsOpen()) return true;
        *slot = serving->Poll();
        return slot->has_value();
    });
    // The wait also ends without an answer, for instance when ServeWaitingAnswer took it first and
    // closed the listener. Leaving here keeps one redirect from being handled twice.
    if (flowId != Flow().flow || !query->has_value()) co_return;
    answer(**query);
}

std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // The separator goes before every field but the first: the pairs code/a and scope/b give
        // "code=a&scope=b".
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
        // A finished, failed request stands in for the missing answer, so callers need no second
        // error path. Here `done` runs before Send returns.
        auto failed = std::make_shared<HttpRequest>(outgoing);
        failed->Complete(0, {}, {}, true, "no HTTP transport");
        done(*failed);
        return;
    }
    // The number is taken at sending time. If a request leaves in flow 4 and Cancel raises the
    // number to 5, its answer finds 4 != 5 and is dropped.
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
    // The ID token is what the controller stores and hands on as the sign-in credential, so an
    // answer with only an access token is of no use.
    if (token.id_token.empty()) {
        error = "token answer without an ID token";
        return std::nullopt;
    }
    return token;
}

}  // namespace

void GoogleAuth::DeclareSettings() {
    // All four settings are declared together, so the token endpoint stands for the whole group.
    // Each getter calls this first, which lets it be used before any explicit declaration.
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
    // Only the scope and the redirect are escaped; the client id, state and challenge go in as
    // they are and must already be fit for a query. The challenge is sent here and the verifier
    // only at the code exchange, which ties the two requests together.
    return AuthorizationEndpoint() + "?response_type=code&scope=" + Utils::EscapeUri(AccessScope) +
           "&redirect_uri=" + Utils::EscapeUri(redirectUri) + "&client_id=" + clientId + "&state=" + state +
           "&code_challenge=" + codeChallenge + "&code_challenge_method=S256";
}

bool GoogleAuth::UsesLoopbackRedirect() { return !Engine::Application::IsMobilePlatform(); }

void GoogleAuth::Auth(const std::string& clientId, const std::string& protocol, Callback callback) {
    FlowState& flow = Flow();
    StopListening(flow);
    // Raised before anything new is stored, so requests and routines of the previous flow no
    // longer match. The previous callback is replaced without being called.
    ++flow.flow;
    flow.clientId = clientId;
    flow.clientSecret = ConfiguredClientSecret();
    flow.callback = std::move(callback);
    flow.state = Utils::NewGuid();
    flow.codeVerifier = Utils::NewCodeVerifier();
    // Stops before a browser opens. An empty state would also read as "no flow waiting", and the
    // answer would be ignored.
    if (flow.state.empty() || flow.codeVerifier.empty()) return Fail("no secure random source");
    if (UsesLoopbackRedirect()) {
        auto listener = std::make_shared<Engine::Browser::LoopbackRedirect>();
        std::string why;
        // The listener must be open before the browser is: the redirect address needs its port,
        // and the answer must find someone listening.
        if (!listener->Open(&why)) {
            Engine::Debug::LogWarning("GoogleAuth: the sign-in answer cannot be awaited on loopback (" + why + ")");
            return Fail("no loopback listener");
        }
        flow.loopback = listener;
        flow.redirectUri = listener->RedirectUri();
        // The routine has already confirmed that this flow is current. The listener is closed
        // before the answer is handled, since it serves one answer.
        Engine::Routines::Start(AwaitLoopbackAnswer(listener, flow.flow, [](const std::string& query) {
            StopListening(Flow());
            OnRedirect(query);
        }));
    } else {
        // A protocol of "abc" gives "abc:/oauth2callback".
        flow.redirectUri = protocol + std::string(RedirectPath);
        Listen();
    }
    // Everything that can receive the answer is in place by now. If the browser does not open,
    // Fail closes the listener again and tells the caller, still within this call.
    if (!Engine::Application::OpenURL(
            BuildAuthorizationUrl(clientId, flow.redirectUri, flow.state, Utils::CreateCodeChallenge(flow.codeVerifier)))) {
        Engine::Debug::LogWarning("GoogleAuth: the browser could not be opened");
        Fail("the browser could not be opened");
    }
}

// Replaces a waiting browser flow too. A late deep link of that flow may still match the old
// redirect address, but OnRedirect ignores it because the state is empty.
void GoogleAuth::RefreshAuth(const std::string& clientId, const std::string& clientSecret, const std::string& refreshToken,
                             Callback callback) {
    FlowState& flow = Flow();
    StopListening(flow);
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

void GoogleAuth::ServeWaitingAnswer() {
    FlowState& flow = Flow();
    if (!flow.loopback) return;
    std::shared_ptr<Engine::Browser::LoopbackRedirect> listener = flow.loopback;
    // Polls directly instead of waiting for the routine's next check, so a returning player's
    // answer is taken before the controller decides that the sign-in was abandoned.
    if (std::optional<std::string> query = listener->Poll()) {
        StopListening(flow);
        OnRedirect(*query);
    }
}

void GoogleAuth::Cancel() {
    FlowState& flow = Flow();
    StopListening(flow);
    flow.state.clear();
    flow.codeVerifier.clear();
    flow.callback = nullptr;
    // Answers to requests already sent are now dropped. As nobody is called back, the caller has
    // to finish its own waiting.
    ++flow.flow;
}

void GoogleAuth::Reset() {
    FlowState& flow = Flow();
    // Removed before the wipe below, which would lose the token needed to remove it.
    if (flow.deepLinkListener) Engine::Application::DeepLinkActivated().Remove(*flow.deepLinkListener);
    StopListening(flow);
    // The number survives the wipe. Restarting at 0 would let a late answer of an old flow 1 pass
    // as the answer of a new flow 1.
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
    // Only the redirect of a flow waiting on its deep link is ours, matched exactly up to its query;
    // other links of the application are left alone.
    if (flow.loopback || flow.redirectUri.empty()) return;
    const size_t query = link.find('?');
    // For "abc:/oauth2callback?code=1" the part before '?' is compared. Without a '?' the whole
    // link is compared, and an empty query is passed on.
    if (std::string_view(link).substr(0, query) != flow.redirectUri) return;
    OnRedirect(query == std::string::npos ? std::string() : link.substr(query + 1));
}

void GoogleAuth::OnRedirect(const std::string& query) {
    FlowState& flow = Flow();
    // Ignored rather than failed: the state is also empty during a code exchange or a refresh, and
    // Fail would end that running work because of a stray or repeated redirect.
    if (flow.state.empty()) {
        Engine::Debug::LogWarning("GoogleAuth: a sign-in answer arrived with no sign-in waiting; ignored");
        return;
    }
    if (flow.deepLinkObserver) flow.deepLinkObserver();
    HandleAuthResponse(Utils::ParseQueryString("?" + query));
}

void GoogleAuth::HandleAuthResponse(const std::map<std::string, std::string>& parameters) {
    FlowState& flow = Flow();
    // The state and the verifier serve one answer only.
    const std::string expectedState = std::exchange(flow.state, {});
    const std::string verifier = std::exchange(flow.codeVerifier, {});
    // Nothing of an answer is believed, its error included, before its state is ours.
    const auto state = parameters.find("state");
    if (state == parameters.end() || state->second != expectedState) {
        Engine::Debug::LogWarning("Unexpected response.");
        return Fail("Unexpected response.");
    }
    // The provider's own code, such as "access_denied", becomes the error text the caller
    // receives.
    if (auto error = parameters.find("error"); error != parameters.end()) return Fail(error->second);
    const auto code = parameters.find("code"), scope = parameters.find("scope");
    // Both must be present, though only the code is passed on.
    if (code == parameters.end() || scope == parameters.end()) return Fail("incomplete sign-in answer");
    PerformCodeExchange(code->second, verifier);
}

void GoogleAuth::PerformCodeExchange(const std::string& code, const std::string& codeVerifier) {
    const FlowState& flow = Flow();
    std::vector<std::pair<std::string, std::string>> fields = {
        {"code", code}, {"redirect_uri", flow.redirectUri}, {"client_id", flow.clientId}, {"code_verifier", codeVerifier}};
    // An empty secret is left out altogether, not sent as an empty field.
    if (!flow.clientSecret.empty()) fields.emplace_back("client_secret", flow.clientSecret);
    fields.emplace_back("scope", std::string(AccessScope));
    fields.emplace_back("grant_type", "authorization_code");
    Send(FormPost(TokenEndpoint(), fields), [](const HttpRequest& request) {
        if (request.TransferFailed()) return Fail(request.Error());
        std::string error;
        auto token = ReadToken(request, error);
        if (!token) return Fail(error);
        // The callback stays in the flow state while the user information is fetched, so that Fail
        // can still reach it.
        RequestUserInfo(*token, Flow().callback);
    });
}

// Differs from the code exchange in the fields it sends; afterwards it takes the same path, so a
// refresh also brings the current name and picture.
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
    // The access token serves for this request; the ID token travels on untouched to the callback.
    HttpRequestSpec outgoing{.method = HttpMethod::Get,
                         .url = UserInfoEndpoint(),
                         .headers = {{"Authorization", "Bearer " + token.access_token}}};
    // Token and callback are captured by value because the answer comes frames later, when the
    // caller's token is gone.
    Send(std::move(outgoing), [token, callback](const HttpRequest& request) {
        if (request.TransferFailed()) return Fail(request.Error());
        UserInfo info;
        if (!Engine::Json::Read(request.Body(), info)) return Fail("unreadable user information");
        // Cleared before the call, since the callback may start a new flow; clearing it afterwards
        // would wipe that flow's callback.
        Flow().callback = nullptr;
        if (callback) callback(true, {}, info, token);
    });
}

void GoogleAuth::Fail(std::string error) {
    FlowState& flow = Flow();
    StopListening(flow);
    flow.state.clear();
    flow.codeVerifier.clear();
    ++flow.flow;  // nothing more of this flow may answer
    // Comes last, after the flow is fully closed, so the callback can start another sign-in
    // without this cleanup undoing it.
    if (auto callback = std::exchange(flow.callback, nullptr)) callback(false, std::move(error), std::nullopt, std::nullopt);
}

}  // namespace DV::Auth
