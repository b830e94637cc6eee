/*
 * Runs the player's sign-in from start-up to tear-down, over one identity controller and two
 * provider controllers. A guest goes straight to the identity controller; Google and Facebook
 * first yield a token, which becomes a credential for signing in or linking. A success stores the
 * mode in the preferences before the caller hears of it, so the next start can restore it.
 * InitializeService must run before the sign-in calls, since it creates the controllers they use.
 * Answers that may come late hold a weak life mark and are dropped once the service is gone.
 */
#include "src/startup/signin/AuthMediationService.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Debug.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "src/core/server/ClientConstants.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerComService.h"
#include "src/startup/signin/Utils.h"

namespace DV::Auth {

using DV::Utils::ClientConstants;

// --- PrefsSaveController ---

void PrefsSaveController::Initialize(std::function<void()> completion) {
    if (completion) completion();
}
bool PrefsSaveController::HasKey(const std::string& key) { return Engine::Prefs::HasKey(key); }
void PrefsSaveController::RemoveKey(const std::string& key, std::function<void(bool)> completion) {
    Engine::Prefs::DeleteKey(key);
    // Saved at once, so the change does not wait for some later save.
    Engine::Prefs::Save();
    if (completion) completion(true);
}
void PrefsSaveController::LoadKeyValue(const std::string& key, const std::string& defaultValue,
                                       std::function<void(bool, std::string)> completion) {
    // A missing key still reports success, with the default as its value; a caller that must tell
    // the two apart asks HasKey first.
    std::string value = Engine::Prefs::GetString(key, defaultValue);
    if (completion) completion(true, std::move(value));
}
void PrefsSaveController::SetKeyValue(const std::string& key, const std::string& value, std::function<void(bool)> completion) {
    Engine::Prefs::SetString(key, value);
    Engine::Prefs::Save();
    if (completion) completion(true);
}

// --- Settings ---

void AuthMediationService::DeclareSettings() {
    // Both settings are declared together, so finding the first one is enough to skip a repeated
    // call.
    if (Engine::Settings::IsDeclared(SETTING_SocialPictureHost)) return;
    Engine::Settings::Declare(std::string(SETTING_SocialPictureHost), Engine::SettingType::String, "graph.facebook.com");
    Engine::Settings::Declare(std::string(SETTING_ProviderPictureHosts), Engine::SettingType::String, "googleusercontent.com");
}

namespace {

// The host of an https address in lower case; empty for anything else (other schemes, user info).
std::string HttpsHost(std::string_view uri) {
    constexpr std::string_view scheme = "https://";
    // A text no longer than the scheme has no host, so the bare scheme is refused here too, and
    // the loop below cannot read past the end.
    if (uri.size() <= scheme.size()) return {};
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(uri[i])) != scheme[i]) return {};
    const std::string_view rest = uri.substr(scheme.size());
    // The host part ends at the first path, query or fragment sign; with none of them, end is npos
    // and substr takes the whole rest.
    const size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    // Text before an '@' can look like a host although the real one follows it, so such an address
    // is refused outright.
    if (authority.find('@') != std::string_view::npos) return {};
    // A port plays no part in the comparison: "host:443" becomes "host".
    if (const size_t colon = authority.find(':'); colon != std::string_view::npos) authority = authority.substr(0, colon);
    std::string host(authority);
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return host;
}

// Whether `host` is one of the comma-separated `allowed` hosts or a subdomain of one.
bool HostAllowed(const std::string& host, const std::string& allowed) {
    if (host.empty()) return false;
    size_t start = 0;
    // For "a,b", of size 3, the entries start at 0 and 2; the last sets start to 4, which ends the
    // loop. The step past the end is what stops it after the final entry.
    while (start <= allowed.size()) {
        size_t end = allowed.find(',', start);
        if (end == std::string::npos) end = allowed.size();
        std::string entry = allowed.substr(start, end - start);
        // Spaces are dropped, so a list written as "a, b" works; an entry left empty is skipped
        // below, as every host would end with it.
        entry.erase(std::remove_if(entry.begin(), entry.end(), [](unsigned char c) { return std::isspace(c); }), entry.end());
        std::transform(entry.begin(), entry.end(), entry.begin(), [](unsigned char c) { return std::tolower(c); });
        // The sign before the matching ending must be a dot. With the entry
        // "googleusercontent.com" (21 characters), "lh3.googleusercontent.com" (25) has its dot at
        // index 25 - 21 - 1 = 3 and passes, while "mygoogleusercontent.com" (23) has a 'y' at
        // index 1 and fails.
        if (!entry.empty() &&
            (host == entry || (host.size() > entry.size() && host.ends_with(entry) && host[host.size() - entry.size() - 1] == '.')))
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// --- Life ---

AuthMediationService::AuthMediationService() = default;

// m_Life is declared last and so destroyed first: a callback that fires while the controllers are
// being destroyed already finds its life mark expired. Keep it the last member.
AuthMediationService::~AuthMediationService() = default;

void AuthMediationService::OnDestroy() {
    SingletonAsComponent::OnDestroy();
    // The error service was given a plain pointer to this object, so it must be cleared before the
    // object goes. The check keeps a shutdown from reaching for an error service that is already
    // gone.
    if (ServerCom::ServerComService::IsAlive()) ServerCom::ServerComService::Instance()->ErrorService().SetTokenRenewal(nullptr);
    GoogleAuth::SetDeepLinkObserver(nullptr);
}

// --- Start-up ---

void AuthMediationService::InitializeService(ServiceReadyCallback ready) {
    // The order matters: the store and controllers are created first, then the token source and
    // renewal are plugged in, and last the stored mode is read and checked against the identity
    // controller's user. Running it again replaces the controllers, so pointers taken from the
    // getters before are then invalid.
    Engine::Debug::Log("InitializeService: AuthMediationService");
    DeclareSettings();
    m_LocalSaveController = std::make_unique<PrefsSaveController>();
    // The identity controller reports a changed user through this callback, which passes it on to
    // the subscribers of OnUserIdChanged.
    m_AuthController = std::make_unique<IdentityAuthController>([this, life = Life()] {
        if (!life.expired()) OnUserIdChanged.Invoke();
    });
    m_FacebookController = std::make_unique<FacebookAuthController>();
    m_GoogleController = std::make_unique<GoogleAuthController>();
    // Every command sends this service's current token; an expired one is renewed here.
    ServerCom::SetTokenIDSource([] { return IsAlive() ? Instance()->TokenID() : std::string(); });
    ServerCom::ServerComService::Instance()->ErrorService().SetTokenRenewal(this);

    m_GoogleController->InitializeController(ClientConstants::WEB_APP_CLIENT_ID(),
                                             std::string(ClientConstants::WEB_APP_SECRET_KEY), nullptr);
    m_FacebookController->InitializeController(nullptr);
    m_LocalSaveController->Initialize(nullptr);
    if (m_LocalSaveController->HasKey(std::string(KEY_AUTH))) {
        // The preferences store calls back before returning, so m_AuthMode is settled when the
        // guest check below reads it. A store that answered later would break that check.
        m_LocalSaveController->LoadKeyValue(std::string(KEY_AUTH), "", [this](bool success, std::string text) {
            m_AuthMode = CachedLoginProtocol(success, text);
        });
    } else {
        m_AuthMode = AuthMode::none;
    }
    // A guest whose account the device lost is not replaced unseen: the player chooses again.
    if (m_AuthMode == AuthMode::authAnon && !m_AuthController->Auth().CurrentUser()) {
        // A missing user alone does not reset the mode; the store must also name a problem. With
        // an empty text the guest mode stays.
        const std::string lost = m_AuthController->Auth().StoreProblem();
        if (!lost.empty()) {
            Engine::Debug::LogError("AuthMediationService: this device's guest account is lost (" + lost +
                                    "); the sign-in screen is shown");
            // Only the mode in memory is reset. The stored key stays until a later sign-in
            // overwrites it, so a restart before that repeats this check.
            m_AuthMode = AuthMode::none;
        }
    }
    if (ready) ready();
}

// Turns the stored name into a mode; only guest, Facebook and Google are accepted.
AuthMode AuthMediationService::CachedLoginProtocol(bool success, const std::string& storedMode) {
    if (!success) return AuthMode::none;
    const auto mode = AuthModeFromName(storedMode);
    // An empty optional equals none of the three modes, so the dereference is reached only with a
    // value.
    if (mode == AuthMode::authAnon || mode == AuthMode::authFacebook || mode == AuthMode::authGoogle) return *mode;
    Engine::Debug::LogWarning("AuthMediationService: the stored sign-in mode \"" + storedMode + "\" is not one; forgotten");
    // The unusable entry is removed, so the next start finds no key and does not warn again.
    m_LocalSaveController->RemoveKey(std::string(KEY_AUTH), nullptr);
    return AuthMode::none;
}

// --- Read-only ---

std::string AuthMediationService::UserID() const { return m_AuthController ? m_AuthController->UserID() : std::string(); }
// Empty until the service is initialised; the getters beside it follow the same rule.
std::string AuthMediationService::TokenID() const { return m_AuthController ? m_AuthController->TokenID() : std::string(); }
std::string AuthMediationService::TVUserId() const { return m_AuthController ? m_AuthController->TVUserId() : std::string(); }
// Takes the first segment of the list; a missing controller, a missing list and an empty list all
// fall back to the default segment.
std::string AuthMediationService::SegmentID() const {
    if (m_AuthController && m_AuthController->TVSegments() && !m_AuthController->TVSegments()->empty())
        return m_AuthController->TVSegments()->front();
    return std::string(ServerCom::ServerComConstants::DEFAULT_ABSegment);
}
std::string AuthMediationService::SocialName() const { return m_AuthController ? m_AuthController->SocialName() : std::string(); }
std::string AuthMediationService::SocialPicUri() const { return m_AuthController ? m_AuthController->SocialPicUri() : std::string(); }

// --- Sign-in ---

void AuthMediationService::StoreMode(AuthMode mode, std::function<void()> stored) {
    // The preference is written first, then the mode in memory, and only then is the caller told,
    // so a completion that reads Mode() sees the new value. The store's success flag is not looked
    // at.
    m_LocalSaveController->SetKeyValue(std::string(KEY_AUTH), std::string(AuthModeName(mode)), [this, mode, stored](bool) {
        m_AuthMode = mode;
        stored();
    });
}

void AuthMediationService::AuthAsGuest(std::function<void(bool)> completion) {
    if (!m_AuthController) {
        Engine::Debug::LogError("AuthAsGuest: the sign-in service is not initialised");
        if (completion) completion(false);
        return;
    }
    // The answer may come after the service is destroyed; the life check must come before any
    // member is touched, and the completion is then not called.
    m_AuthController->AnonymousLogin([this, life = Life(), completion](bool ok) {
        if (life.expired()) return;
        if (!ok) {
            // The caller hears of the failure only once the player has closed the dialog, or at
            // once when no dialogs are plugged in.
            ShowAuthErrorMessage([completion] {
                if (completion) completion(false);
            });
            return;
        }
        StoreMode(AuthMode::authAnon, [this, completion] {
            // Set before the completion runs, so the caller already finds IsLoggedIn() true.
            m_IsLoggedIn = true;
            if (completion) completion(true);
        });
    });
}

void AuthMediationService::AuthWithGoogle(std::function<void(bool)> completion) {
    // The provider is passed in as a step that yields a token, which lets both providers share the
    // flow in SignInWithProvider; the flag selects the matching kind of credential.
    SignInWithProvider([this](auto done) { m_GoogleController->OnSignIn(std::move(done)); }, true, AuthMode::authGoogle,
                       std::move(completion));
}

void AuthMediationService::AuthWithFacebook(std::function<void(bool)> completion) {
    SignInWithProvider([this](auto done) { m_FacebookController->FBLogIn(std::move(done)); }, false, AuthMode::authFacebook,
                       std::move(completion));
}

// Works in three steps: the provider's token, the identity sign-in with it, then storing the mode.
// A failure in the first two leaves the stored mode and m_IsLoggedIn as they were.
void AuthMediationService::SignInWithProvider(const TokenStep& tokenStep, bool google, AuthMode mode,
                                              std::function<void(bool)> completion) {
    if (!m_AuthController) {
        Engine::Debug::LogError("sign-in: the sign-in service is not initialised");
        if (completion) completion(false);
        return;
    }
    tokenStep([this, life = Life(), google, mode, completion](bool ok, std::string tokenOrError) {
        if (life.expired()) return;
        if (!ok) {
            // The provider gave no token: no dialog.
            if (completion) completion(false);
            return;
        }
        // On success the second argument is the token; on failure the same argument carries the
        // error text, so it may be used as a token only past the check above.
        const auto credential = google ? IdentityAuthController::GetGoogleCredentialWithToken(tokenOrError)
                                       : IdentityAuthController::GetFacebookCredentialWithToken(tokenOrError);
        // The life mark is handed on and checked again, because the service can also go away
        // between the two answers.
        m_AuthController->LogInWithCredential(credential, [this, life, mode, completion](bool success, std::string text) {
            if (life.expired()) return;
            if (success) {
                StoreMode(mode, [this, completion] {
                    m_IsLoggedIn = true;
                    if (completion) completion(true);
                });
                return;
            }
            // On failure the text can be the name of an AuthErr; a cancelled sign-in is the
            // player's own choice and needs no error dialog.
            if (text == AuthErrName(AuthErr::cancel)) {
                if (completion) completion(false);
                return;
            }
            ShowAuthErrorMessage([completion] {
                if (completion) completion(false);
            });
        });
    });
}

// --- Link ---

void AuthMediationService::LinkWithGoogle(std::function<void(AuthErr)> completion) {
    LinkWithProvider([this](auto done) { m_GoogleController->OnSignIn(std::move(done)); }, true, AuthMode::authGoogle,
                     std::move(completion));
}

void AuthMediationService::LinkWithFacebook(std::function<void(AuthErr)> completion) {
    LinkWithProvider([this](auto done) { m_FacebookController->FBLogIn(std::move(done)); }, false, AuthMode::authFacebook,
                     std::move(completion));
}

// Follows the same steps as SignInWithProvider but answers with an AuthErr, so the caller can tell
// a cancel or an account already in use from other failures.
void AuthMediationService::LinkWithProvider(const TokenStep& tokenStep, bool google, AuthMode mode,
                                            std::function<void(AuthErr)> completion) {
    // Wraps the completion once, so that the paths below need not test it for null.
    auto answer = [completion](AuthErr result) {
        if (completion) completion(result);
    };
    if (!m_AuthController) {
        Engine::Debug::LogError("link: the sign-in service is not initialised");
        return answer(AuthErr::unknown);
    }
    tokenStep([this, life = Life(), google, mode, answer](bool ok, std::string tokenOrError) {
        if (life.expired()) return;
        if (!ok) {
            // A cancel at the token step is answered quietly; any other token failure shows the
            // dialog and then answers unknown. Sign-in, by contrast, shows no dialog for a missing
            // token.
            if (tokenOrError == AuthErrName(AuthErr::cancel)) return answer(AuthErr::cancel);
            return ShowAuthErrorMessage([answer] { answer(AuthErr::unknown); });
        }
        const auto credential = google ? IdentityAuthController::GetGoogleCredentialWithToken(tokenOrError)
                                       : IdentityAuthController::GetFacebookCredentialWithToken(tokenOrError);
        m_AuthController->LinkWithCredential(credential, [this, life, mode, answer](std::string, AuthErr result) {
            if (life.expired()) return;
            switch (result) {
                case AuthErr::success:
                // An account that already has this provider ends up in the wanted state, so its
                // mode is stored as for a fresh link; the answer still tells the two apart.
                case AuthErr::alreadyLinkedToProvider:
                    StoreMode(mode, [answer, result] { answer(result); });
                    return;
                // The credential belongs to another account: the mode stays as it is and no dialog
                // is shown here, which leaves the next step to the caller.
                case AuthErr::credentialsAlreadyInUse: answer(result); return;
                case AuthErr::unknown:
                // At this step a cancel is treated as a failure: the dialog is shown and the
                // caller gets unknown, not cancel.
                case AuthErr::cancel: ShowAuthErrorMessage([answer] { answer(AuthErr::unknown); }); return;
            }
        });
    });
}

// --- Debug, sign-out, renewal ---

void AuthMediationService::SetFixedCredentials(const std::string& userId, const std::string& apiKey,
                                               const std::string& projectId, std::function<void(bool)> completion) {
    // The environment is checked first, so elsewhere the token service is not called even when one
    // is plugged in.
    if (!ServerCom::ServerComConstants::InDevEnv()) {
        Engine::Debug::LogError("SetFixedCredentials: the fixed-user sign-in is for the development environment only");
        if (completion) completion(false);
        return;
    }
    if (!m_FixedTokens || !m_AuthController) {
        Engine::Debug::LogError("SetFixedCredentials: no developer token service");
        if (completion) completion(false);
        return;
    }
    m_FixedTokens->GetTokenFromUserId(userId, apiKey, projectId, [this, life = Life(), userId, completion](std::string token) {
        // The token arrives later, so the life mark is tested first: m_AuthController may be read
        // only while this object exists.
        if (life.expired() || !m_AuthController) return;
        // A failed token call answers an empty token: the player chooses again.
        if (token.empty()) {
            Engine::Debug::LogError("SetFixedCredentials: no game user token for the fixed user");
            if (completion) completion(false);
            return;
        }
        m_AuthController->SetFixedLogin(userId, token, [completion] {
            if (completion) completion(true);
        });
    });
}

void AuthMediationService::Logout(std::function<void()> completion) {
    if (m_AuthController) m_AuthController->LogOut();
    if (m_GoogleController) m_GoogleController->LogOut();
    if (completion) completion();
}

void AuthMediationService::RenovateToken(std::function<void(bool)> completion) {
    // Before initialisation there is nothing to renew with, so the answer is an immediate false
    // and the waiting caller is not left hanging.
    if (!m_AuthController) {
        if (completion) completion(false);
        return;
    }
    m_AuthController->RenovateToken(std::move(completion));
}

void AuthMediationService::ShowAuthErrorMessage(std::function<void()> closed) {
    auto text = [this](std::string_view key) {
        // Without a localisation the key itself is shown as the text.
        return m_Localisation ? m_Localisation->GetMessageByKey(key) : std::string(key);
    };
    // Without dialogs, closed runs at once; the sign-in and link flows answer their callers from
    // it and would otherwise never finish.
    if (!m_Dialogs) {
        Engine::Debug::LogError("AuthMediationService: sign-in failed and no dialog can say so");
        if (closed) closed();
        return;
    }
    // The callback keeps its own copy of the pointer, so it closes the same dialogs that showed
    // the error even if others were plugged in meanwhile, and it does not need this object to be
    // alive. The dialogs themselves must still exist then.
    ServerCom::IErrorDialogs* dialogs = m_Dialogs;
    dialogs->ShowError({text(ClientConstants::ERR_HEADER_UNKAUTH), text(ClientConstants::ERR_CONTENT_UNKAUTH),
                        text(ClientConstants::BTN_CLOSE)},
                       [dialogs, closed] {
                           // The dialog is closed before the caller continues, so a dialog opened
                           // by the caller is not closed by this call.
                           dialogs->CloseError();
                           if (closed) closed();
                       });
}

// --- Profile ---

std::optional<SocialProfile> AuthMediationService::GetSocialProfile() const {
    if (!m_AuthController) return std::nullopt;
    auto profile = m_AuthController->GetSocialProfile();
    // Only in Google mode does the Google controller get to update the profile, and only when the
    // identity controller returned one.
    if (profile && m_AuthMode == AuthMode::authGoogle && m_GoogleController) m_GoogleController->RefreshProfile(profile);
    return profile;
}

std::string AuthMediationService::GetSocialPictureUrl(const std::string& uri) const {
    if (uri.empty()) return {};
    // Declared here as well, because a picture may be asked for before InitializeService has run
    // and the host lists are read below.
    DeclareSettings();
    const std::string host = HttpsHost(uri);
    // In Facebook mode an address on the picture host gets
    // "?type=large&width=800&height=800&access_token=" and the token, escaped because it becomes
    // part of a query. An address that fails this test goes on to the provider list, where it is
    // returned unchanged, without the token.
    if (m_AuthMode == AuthMode::authFacebook && m_FacebookController &&
        HostAllowed(host, Engine::Settings::GetString(SETTING_SocialPictureHost)))
        return uri + "?type=large&width=" + std::to_string(IMG_WIDTH) + "&height=" + std::to_string(IMG_HEIGHT) +
               "&access_token=" + Utils::EscapeUri(m_FacebookController->CurrentToken());
    // Reached in any mode, so a provider picture still loads for a player who signed in another
    // way.
    if (HostAllowed(host, Engine::Settings::GetString(SETTING_ProviderPictureHosts))) return uri;
    return {};
}

// --- Forwarding ---

void AuthMediationService::OnDeepLinkReceived() {
    // A link that arrives before initialisation finds no controller and is dropped here.
    if (m_GoogleController) m_GoogleController->OnDeepLinkReceived();
}

void AuthMediationService::OnApplicationFocus(bool focused) {
    if (m_GoogleController) m_GoogleController->OnApplicationFocus(focused);
}

}  // namespace DV::Auth
