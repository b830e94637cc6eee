#pragma once
// The OAuth 2.0 authorisation-code client with PKCE (S256) for an installed application: opens the
// provider's authorisation page in the system browser, takes the answer, exchanges the code for tokens
// with the verifier, refreshes tokens and reads the user information. One flow at a time: a new Auth or
// RefreshAuth replaces the running one, whose late answers are dropped.
//
// The answer comes back by one of two redirects: on the desktop to "http://127.0.0.1:<port>/", a
// listener on loopback only at a port the system picks, for this flow and closed after its one answer;
// on a mobile platform by the deep link "<protocol>:/oauth2callback?...".
//
// Safety: only the redirect address itself is read (matched exactly up to the query, never as a
// prefix); the state and the verifier come from the secure random source and are used once; an answer
// whose state is missing or not this flow's is refused before anything in it, its error included, is
// believed; a missing parameter, an unreadable token answer or one without an ID token ends the flow
// as failed, as does a browser that cannot be opened; each provider request has a 30 s time-out; no
// client secret is sent unless the optional setting holds one. No body, token, code, verifier or header
// of these requests ever reaches the log.
//
// Static, main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/JsonRules.h"

namespace DV::Auth {

// The user information endpoint's answer.
struct UserInfo {
    std::string sub;
    std::string name;
    std::string given_name;
    std::string family_name;
    std::string picture;
    std::string email;
    bool email_verified = false;
    std::string locale;
    std::string accessToken;  // declared, never filled
};
DV_RECORD(UserInfo, sub, name, given_name, family_name, picture, email, email_verified, locale)

class GoogleAuth {
public:
    // The token endpoint's answer (code exchange and refresh; a refresh carries no refresh token).
    struct TokenExchangeResponse {
        std::string access_token;
        int64_t expires_in = 0;
        std::string refresh_token;
        std::string scope;
        std::string token_type;
        std::string id_token;
    };
    using Callback = std::function<void(bool success, std::string error, std::optional<UserInfo> userInfo,
                                        std::optional<TokenExchangeResponse> token)>;

    static constexpr std::string_view AccessScope = "openid email profile";
    static constexpr std::string_view RedirectPath = ":/oauth2callback";
    static constexpr int RequestTimeoutSeconds = 30;

    // Settings: the three provider addresses (the provider's published ones by default) and the
    // optional client secret (secret, empty by default: a public PKCE client sends none).
    static constexpr std::string_view SETTING_AuthorizationEndpoint = "google.authorizationEndpoint";
    static constexpr std::string_view SETTING_TokenEndpoint = "google.tokenEndpoint";
    static constexpr std::string_view SETTING_UserInfoEndpoint = "google.userInfoEndpoint";
    static constexpr std::string_view SETTING_ClientSecret = "google.clientSecret";
    static void DeclareSettings();
    static std::string AuthorizationEndpoint();
    static std::string TokenEndpoint();
    static std::string UserInfoEndpoint();
    static std::string ConfiguredClientSecret();

    // Starts the browser flow; `protocol` is the redirect's scheme.
    static void Auth(const std::string& clientId, const std::string& protocol, Callback callback);
    // Refreshes with a refresh token; `clientSecret` is sent only when not empty.
    static void RefreshAuth(const std::string& clientId, const std::string& clientSecret, const std::string& refreshToken,
                            Callback callback);

    // Whether the browser flow's answer comes to the loopback listener (desktop) or by deep link.
    static bool UsesLoopbackRedirect();
    // Told of every accepted answer before it is handled (the sign-in service clears its flag).
    static void SetDeepLinkObserver(std::function<void()> observer);
    // The authorisation URL a flow opens; also for tests.
    static std::string BuildAuthorizationUrl(const std::string& clientId, const std::string& redirectUri,
                                             const std::string& state, const std::string& codeChallenge);
    // Whether a flow waits for its deep link.
    static bool AwaitingDeepLink();
    // Handles an answer the loopback listener holds but has not served yet (the game comes back to the
    // front in the same moment).
    static void ServeWaitingAnswer();
    // Drops the running flow without calling it back (an abandoned browser sign-in).
    static void Cancel();
    // Forgets the running flow and the observer (tests, and a sign-in service that goes away).
    static void Reset();

private:
    static void Listen();
    static void OnDeepLink(const std::string& link);
    static void OnRedirect(const std::string& query);
    static void HandleAuthResponse(const std::map<std::string, std::string>& parameters);
    static void PerformCodeExchange(const std::string& code, const std::string& codeVerifier);
    static void RefreshAccessToken();
    static void RequestUserInfo(const TokenExchangeResponse& token, Callback callback);
    static void Fail(std::string error);
};
DV_RECORD(GoogleAuth::TokenExchangeResponse, access_token, expires_in, refresh_token, scope, token_type, id_token)

}  // namespace DV::Auth
