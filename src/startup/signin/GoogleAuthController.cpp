/*
 * Signs the player in from a stored token where possible and through the browser otherwise.
 * OnSignIn starts a routine that loads the stored sign-in, refreshes it once if it has expired,
 * and falls back to GoogleAuth::Auth when nothing usable remains. Both ways end in Finish, which
 * reports the ID token or an error. loginInProgress is true while the browser is awaited, and
 * OnApplicationFocus uses it to notice a player who came back without an answer. Routines and
 * callbacks check m_Life before touching the object after a wait.
 */
#include "src/startup/signin/GoogleAuthController.h"

#include <cstdio>

#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"
#include "platform/routines/Wait.h"
#include "src/core/model/DateText.h"

namespace DV::Auth {

GoogleAuthController::GoogleAuthController() = default;
GoogleAuthController::~GoogleAuthController() = default;

const std::string& GoogleAuthController::PrefKey() {
    if (prefKey.empty()) prefKey = std::string(SAVE_USERINFO_PREFIX) + "_" + std::string(SAVE_USERINFO_VERSION);
    return prefKey;
}

void GoogleAuthController::InitializeController(const std::string& clientId, const std::string& appKey,
                                                std::function<void(bool)> completion) {
    webClientId = clientId;
    // Later passed to GoogleAuth::Auth as the scheme of the deep-link redirect.
    webAppKey = appKey;
    if (completion) completion(true);
}

void GoogleAuthController::OnSignIn(std::function<void(bool, std::string)> completion) {
    // Stored before the routine starts, so that Finish has it however soon the routine ends.
    OnLoginInComplete = std::move(completion);
    GoogleAuth::SetDeepLinkObserver([this, life = std::weak_ptr<bool>(m_Life)] {
        if (!life.expired()) OnDeepLinkReceived();
    });
    Engine::Routines::Start(SignInRoutine(this, m_Life));
}

Engine::Routine GoogleAuthController::SignInRoutine(GoogleAuthController* self, std::weak_ptr<bool> life) {
    co_await LoadCacheRoutine(self, life);
    if (life.expired()) co_return;
    if (!self->googleAuthCache || self->googleAuthCache->access_token.empty()) {
        // Set before Auth, which can fail and call back before it returns. Set afterwards, the
        // flag would stay true with no browser flow running.
        self->loginInProgress = true;
        GoogleAuth::Auth(self->webClientId, self->webAppKey,
                         [self, life](bool success, std::string error, std::optional<UserInfo> info,
                                      std::optional<GoogleAuth::TokenExchangeResponse> token) {
            if (!life.expired()) self->OnAuthenticationFinished(success, std::move(error), info, token);
        });
        co_return;
    }
    self->loginInProgress = false;
    self->Finish(true, self->googleAuthCache->access_token);
}

Engine::Routine GoogleAuthController::LoadCacheRoutine(GoogleAuthController* self, std::weak_ptr<bool> life) {
    // Starts empty, so each early exit below means "no usable sign-in" and sends SignInRoutine to
    // the browser.
    self->googleAuthCache.reset();
    const std::string& key = self->PrefKey();
    if (!Engine::Secrets::HasKey(key)) co_return;
    GoogleAuthCache saved;
    const std::string text = Engine::Secrets::GetString(key);
    // Empty text is what LogOut leaves behind and counts as no stored sign-in.
    if (text.empty() || !Engine::Json::Read(text, saved)) co_return;
    const auto expiry = ParseExpiry(saved.expires_in);
    if (!expiry) co_return;
    // The expiry instant itself still counts as valid.
    if (Engine::Clock::UtcNow() <= *expiry) {
        self->googleAuthCache = saved;
        co_return;
    }
    // Expired: one refresh with the saved refresh token.
    struct Answer {
        bool done = false;
        bool success = false;
        std::string error;
        std::optional<UserInfo> info;
        std::optional<GoogleAuth::TokenExchangeResponse> token;
    };
    // Shared by the callback and this routine, so a late callback still has somewhere to write if
    // the routine is gone.
    auto answer = std::make_shared<Answer>();
    GoogleAuth::RefreshAuth(self->webClientId, GoogleAuth::ConfiguredClientSecret(), saved.refresh_token,
                            [answer](bool success, std::string error, std::optional<UserInfo> info,
                                     std::optional<GoogleAuth::TokenExchangeResponse> token) {
        *answer = {true, success, std::move(error), std::move(info), std::move(token)};
    });
    const Answer* reply = answer.get();  // a plain pointer in the condition; `answer` keeps it alive
    co_await Engine::Wait::Until([reply] { return reply->done; });
    if (life.expired()) co_return;
    // A failed refresh leaves the cache empty but the stored text untouched; the sign-in goes on
    // in the browser.
    if (!answer->success || !answer->error.empty() || !answer->info || !answer->token) {
        Engine::Debug::LogWarning("GoogleAuth: the stored sign-in could not be refreshed: " + answer->error);
        co_return;
    }
    GoogleAuthCache refreshed = CacheFromAnswer(*answer->info, *answer->token);
    refreshed.refresh_token = saved.refresh_token;  // a refresh answer carries none
    self->googleAuthCache = refreshed;
    self->WriteCache(refreshed);
}

void GoogleAuthController::OnAuthenticationFinished(bool, std::string error, const std::optional<UserInfo>& userInfo,
                                                    const std::optional<GoogleAuth::TokenExchangeResponse>& token) {
    loginInProgress = false;
    // The success flag is not used: an empty error together with both values means success. A
    // failure without text is reported as "InternalError".
    if (!error.empty() || !userInfo || !token) {
        Finish(false, error.empty() ? std::string("InternalError") : std::move(error));
        return;
    }
    googleAuthCache = CacheFromAnswer(*userInfo, *token);
    WriteCache(*googleAuthCache);
    Finish(true, googleAuthCache->access_token);
}

void GoogleAuthController::OnApplicationFocus(bool focus) {
    if (!focus || !loginInProgress) return;
    // An answer may have reached the listener while the game was in the background, so it is
    // served before the player counts as having given up.
    GoogleAuth::ServeWaitingAnswer();
    // Serving an answer can clear the flag, and the code exchange it started must then not be
    // cancelled.
    if (!loginInProgress) return;
    // Back in the game with no answer from the browser: the player gave up.
    GoogleAuth::Cancel();
    // Cancel calls nobody back, so the waiting completion is ended here.
    OnAuthenticationFinished(false, "InternalError", std::nullopt, std::nullopt);
}

void GoogleAuthController::RefreshProfile(std::optional<SocialProfile>& profile) const {
    if (!profile || !googleAuthCache) return;
    // Empty cached values never overwrite what the profile already holds.
    if (!googleAuthCache->picture.empty() && googleAuthCache->picture != profile->uri) profile->uri = googleAuthCache->picture;
    if (!googleAuthCache->name.empty() && googleAuthCache->name != profile->name) profile->name = googleAuthCache->name;
}

void GoogleAuthController::LogOut() {
    const std::string& key = PrefKey();
    if (Engine::Secrets::HasKey(key)) {
        Engine::Secrets::SetString(key, "");
        Engine::Secrets::Save();
    }
}

GoogleAuthCache GoogleAuthController::CacheFromAnswer(const UserInfo& userInfo,
                                                      const GoogleAuth::TokenExchangeResponse& token) {
    // The field access_token holds the ID token, not the provider's access token. The lifetime
    // becomes an instant: 3600 seconds received at 10:00 UTC are stored as 11:00 UTC.
    return GoogleAuthCache{.name = userInfo.name,
                           .picture = userInfo.picture,
                           .access_token = token.id_token,
                           .expires_in = FormatExpiry(Engine::Clock::UtcNow() + std::chrono::seconds(token.expires_in)),
                           .refresh_token = token.refresh_token};
}

void GoogleAuthController::WriteCache(const GoogleAuthCache& cache) {
    Engine::Secrets::SetString(PrefKey(), Engine::Json::Write(cache));
    // A failed save is only logged; the sign-in continues with the copy in memory.
    if (!Engine::Secrets::Save()) Engine::Debug::LogError("GoogleAuth: the sign-in could not be stored");
}

void GoogleAuthController::Finish(bool ok, std::string tokenOrError) {
    // Taken out before the call, so it runs once and may itself start a new sign-in.
    if (auto callback = std::exchange(OnLoginInComplete, nullptr)) callback(ok, std::move(tokenOrError));
}

std::string GoogleAuthController::FormatExpiry(Engine::UtcTime instant) {
    return Model::FormatRoundTrip(Model::DateFromUtc(instant));
}

std::optional<Engine::UtcTime> GoogleAuthController::ParseExpiry(std::string_view text) {
    if (auto iso = Model::ReadDateText(text, Model::ZonelessDate::Utc)) return Model::DateToUtc(*iso);
    // The general date form of older caches: "M/d/yyyy h:mm:ss AM" or 24-hour "M/d/yyyy H:mm:ss", in UTC.
    const std::string value(text);
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, consumed = 0;
    // %n is not counted in the result, so 6 means all numbers were read. For "3/7/2021 1:05:09 PM"
    // consumed is 16 and the rest is " PM".
    if (std::sscanf(value.c_str(), "%d/%d/%d %d:%d:%d%n", &month, &day, &year, &hour, &minute, &second, &consumed) != 6)
        return std::nullopt;
    std::string rest = value.substr(static_cast<size_t>(consumed));
    while (!rest.empty() && rest.front() == ' ') rest.erase(rest.begin());
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    if (rest == "AM" || rest == "PM") {
        if (hour < 1 || hour > 12) return std::nullopt;
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        hour = hour % 12 + (rest == "PM" ? 12 : 0);
    } else if (!rest.empty()) {
        return std::nullopt;
    }
    char iso[40];
    // Rewritten in the ISO form, the example becomes "2021-03-07T13:05:09Z" and goes through the
    // same reader as newer caches; a text it refuses gives no expiry.
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, hour, minute, second);
    const auto read = Model::ReadDateText(iso, Model::ZonelessDate::Utc);
    if (!read) return std::nullopt;
    return Model::DateToUtc(*read);
}

}  // namespace DV::Auth
