#pragma once
// The adapter between the sign-in service and the identity SDK: anonymous and credential sign-in,
// credential linking, forced token renewal, the debug fixed login and sign-out. Every sign-in and the
// renewal end in the same tail: a fresh ID token, then the platform user id and segments through the
// server facade, then the callback and the user-id-changed action.
//
// Holds the identity user id, the ID token, the platform user id and the segments; a sign-out clears
// none of them. A plain object owned by the sign-in service (a new one per initialisation); SDK
// continuations that arrive after it is gone are dropped. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/identity/IdentityAuth.h"
#include "src/startup/signin/AuthTypes.h"

namespace DV::Auth {

class IdentityAuthController {
public:
    using Credential = Engine::Identity::Credential;

    explicit IdentityAuthController(std::function<void()> onUserIdChanged);
    IdentityAuthController(const IdentityAuthController&) = delete;
    IdentityAuthController& operator=(const IdentityAuthController&) = delete;

    const std::string& UserID() const { return m_IdentityUserId; }
    const std::string& TokenID() const { return m_IdentityTokenId; }
    const std::string& TVUserId() const { return m_TervoltUserId; }
    const std::optional<std::vector<std::string>>& TVSegments() const { return m_TervoltSegments; }
    Engine::Identity::IdentityAuth& Auth() const { return m_Auth; }
    // The current user's display name and photo address (empty without a user or a photo).
    std::string SocialName() const;
    std::string SocialPicUri() const;

    void AnonymousLogin(std::function<void(bool)> completion);
    // (true, user id) or (false, "cancel"/"unknown"); a failed token fetch after a good SDK sign-in
    // gives (false, user id).
    void LogInWithCredential(const Credential& credential, std::function<void(bool, std::string)> completion);
    void LinkWithCredential(const Credential& credential, std::function<void(std::string, AuthErr)> completion);
    static Credential GetGoogleCredentialWithToken(const std::string& token);
    static Credential GetFacebookCredentialWithToken(const std::string& token);
    void RenovateToken(std::function<void(bool)> completion);
    void SetFixedLogin(const std::string& userId, const std::string& tokenId, std::function<void()> completion);
    void LogOut();
    std::optional<SocialProfile> GetSocialProfile() const;

    // Whether the first identity error among the task's errors (groups opened, other kinds skipped)
    // has `code`.
    static bool CheckError(const std::vector<Engine::Identity::SdkError>& errors, int code);

private:
    void GetTokenFromUser(const Engine::Identity::User& user, std::function<void(bool)> completion);
    void AskPlatformUserId(std::function<void()> then);
    std::weak_ptr<bool> Life() const { return m_Life; }

    std::string m_IdentityUserId;
    std::string m_IdentityTokenId;
    std::string m_TervoltUserId;
    std::optional<std::vector<std::string>> m_TervoltSegments;
    Engine::Identity::IdentityAuth& m_Auth;
    std::function<void()> OnUserIdChanged;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

}  // namespace DV::Auth
