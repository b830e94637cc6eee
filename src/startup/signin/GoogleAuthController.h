#pragma once
// The Google sign-in of the sign-in service. Keeps the last sign-in (name, picture, ID token, expiry,
// refresh token) in the secrets store under "guserinfo_0.0.1" and reuses it while its token is valid,
// refreshes it once it has expired, and otherwise runs the browser flow of GoogleAuth. A browser flow
// the player abandons ends when the game regains focus without a deep link ("InternalError").
//
// The expiry is written in the ISO-8601 round-trip form in UTC; older caches in the general date form
// ("M/d/yyyy h:mm:ss AM") are still read. A plain object owned by the sign-in service. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/startup/signin/AuthTypes.h"
#include "src/startup/signin/GoogleAuth.h"

namespace DV::Auth {

// The stored sign-in; `access_token` holds the provider's ID token (stored caches rely on the key).
struct GoogleAuthCache {
    std::string name;
    std::string picture;
    std::string access_token;
    std::string expires_in;
    std::string refresh_token;
};
DV_RECORD(GoogleAuthCache, name, picture, access_token, expires_in, refresh_token)

class GoogleAuthController {
public:
    static constexpr std::string_view SAVE_USERINFO_PREFIX = "guserinfo";
    static constexpr std::string_view SAVE_USERINFO_VERSION = "0.0.1";

    GoogleAuthController();
    ~GoogleAuthController();
    GoogleAuthController(const GoogleAuthController&) = delete;
    GoogleAuthController& operator=(const GoogleAuthController&) = delete;

    void InitializeController(const std::string& webClientId, const std::string& webAppKey,
                              std::function<void(bool)> completion);
    // (true, ID token) or (false, error text).
    void OnSignIn(std::function<void(bool, std::string)> completion);
    void OnDeepLinkReceived() { loginInProgress = false; }
    void OnApplicationFocus(bool focus);
    void RefreshProfile(std::optional<SocialProfile>& profile) const;
    void LogOut();

    bool LoginInProgress() const { return loginInProgress; }
    const std::optional<GoogleAuthCache>& Cache() const { return googleAuthCache; }
    const std::string& PrefKey();

    // The expiry text of the cache, and its reading in either stored form.
    static std::string FormatExpiry(Engine::UtcTime instant);
    static std::optional<Engine::UtcTime> ParseExpiry(std::string_view text);

private:
    static Engine::Routine SignInRoutine(GoogleAuthController* self, std::weak_ptr<bool> life);
    static Engine::Routine LoadCacheRoutine(GoogleAuthController* self, std::weak_ptr<bool> life);
    void OnAuthenticationFinished(bool success, std::string error, const std::optional<UserInfo>& userInfo,
                                  const std::optional<GoogleAuth::TokenExchangeResponse>& token);
    static GoogleAuthCache CacheFromAnswer(const UserInfo& userInfo, const GoogleAuth::TokenExchangeResponse& token);
    void WriteCache(const GoogleAuthCache& cache);
    void Finish(bool ok, std::string tokenOrError);

    std::function<void(bool, std::string)> OnLoginInComplete;
    std::string webClientId;
    std::string webAppKey;
    bool loginInProgress = false;
    std::optional<GoogleAuthCache> googleAuthCache;
    std::string prefKey;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

}  // namespace DV::Auth
