#pragma once
// The one place that knows who the player is. Restores the sign-in mode of an earlier run, signs in as
// a guest, with Google or with Facebook, links a guest account to either, signs out, renews the
// identity token when the game server reports it expired (it fills the error service's renewal seam),
// and answers the identity token every request carries (it installs the commands' token source), the
// identity user id, the platform user id and the A/B segment. It also gives the social profile and
// turns a stored picture address into a downloadable one.
//
// Picture addresses: https only; the Facebook access token is added only for the social network's
// picture host (a setting, the host or a subdomain) while in Facebook mode; provider pictures pass
// only from the provider's picture hosts (a setting); anything else gives the empty text (the
// not-loaded picture then shows). The fixed-user debug sign-in works only in the development environment.
//
// A scene singleton kept across scene loads, and a mediation service. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "src/core/foundation/IMediationService.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/server/ServerComSeams.h"
#include "src/startup/signin/AuthTypes.h"
#include "src/startup/signin/FacebookAuthController.h"
#include "src/startup/signin/GoogleAuthController.h"
#include "src/startup/signin/IdentityAuthController.h"

namespace DV::Auth {

// A key-value store with callbacks.
class IKeyPairSaveController {
public:
    virtual ~IKeyPairSaveController() = default;
    virtual void Initialize(std::function<void()> completion) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void RemoveKey(const std::string& key, std::function<void(bool)> completion) = 0;
    virtual void LoadKeyValue(const std::string& key, const std::string& defaultValue,
                              std::function<void(bool, std::string)> completion) = 0;
    virtual void SetKeyValue(const std::string& key, const std::string& value, std::function<void(bool)> completion) = 0;
};

// Over the device preferences; every callback runs before the call returns and reports success.
class PrefsSaveController final : public IKeyPairSaveController {
public:
    void Initialize(std::function<void()> completion) override;
    bool HasKey(const std::string& key) override;
    void RemoveKey(const std::string& key, std::function<void(bool)> completion) override;
    void LoadKeyValue(const std::string& key, const std::string& defaultValue,
                      std::function<void(bool, std::string)> completion) override;
    void SetKeyValue(const std::string& key, const std::string& value, std::function<void(bool)> completion) override;
};

// The developer token service behind the fixed-user debug sign-in.
class IFixedUserTokenSource {
public:
    virtual ~IFixedUserTokenSource() = default;
    // Calls back with the game user token of `userId`; an empty text when the request failed.
    virtual void GetTokenFromUserId(const std::string& userId, const std::string& apiKey, const std::string& projectId,
                                    std::function<void(std::string)> completion) = 0;
};

class AuthMediationService : public SingletonAsComponent<AuthMediationService>,
                             public IMediationService,
                             public ServerCom::ITokenRenewal {
public:
    static constexpr bool KeepAcrossSceneLoads = true;
    static constexpr std::string_view KEY_AUTH = "authMode";
    static constexpr int IMG_WIDTH = 800;
    static constexpr int IMG_HEIGHT = 800;
    // Settings: the social network's picture host and the provider's picture hosts (comma-separated);
    // each allows the host itself and its subdomains.
    static constexpr std::string_view SETTING_SocialPictureHost = "auth.socialPictureHost";
    static constexpr std::string_view SETTING_ProviderPictureHosts = "auth.providerPictureHosts";
    static void DeclareSettings();

    AuthMediationService();
    ~AuthMediationService() override;

    // --- Neighbours (each must outlive its use; null unplugs) ---
    void SetDialogs(ServerCom::IErrorDialogs* dialogs) { m_Dialogs = dialogs; }
    void SetLocalisation(const ServerCom::ILocalisation* localisation) { m_Localisation = localisation; }
    void SetFixedUserTokenSource(IFixedUserTokenSource* source) { m_FixedTokens = source; }

    // --- Start-up ---
    void InitializeService(ServiceReadyCallback ready) override;
    bool IsReady() const override { return m_IsReady; }
    AuthMode CachedLoginProtocol(bool success, const std::string& storedMode);

    // --- Read-only ---
    AuthMode Mode() const { return m_AuthMode; }
    bool IsLoggedIn() const { return m_IsLoggedIn; }
    std::string UserID() const;
    std::string TokenID() const;
    std::string TVUserId() const;
    std::string SegmentID() const;
    bool IsInSocialMode() const { return m_AuthMode > AuthMode::authAnon; }
    std::string SocialName() const;
    std::string SocialPicUri() const;

    // --- Sign-in, link, sign-out ---
    void AuthAsGuest(std::function<void(bool)> completion);
    void AuthWithGoogle(std::function<void(bool)> completion);
    void AuthWithFacebook(std::function<void(bool)> completion);
    void LinkWithGoogle(std::function<void(AuthErr)> completion);
    void LinkWithFacebook(std::function<void(AuthErr)> completion);
    // Development environment only; elsewhere logged and answered false.
    void SetFixedCredentials(const std::string& userId, const std::string& apiKey, const std::string& projectId,
                             std::function<void(bool)> completion);
    void Logout(std::function<void()> completion);
    void RenovateToken(std::function<void(bool)> completion) override;
    void ShowAuthErrorMessage(std::function<void()> closed);

    // --- Profile ---
    std::optional<SocialProfile> GetSocialProfile() const;
    std::string GetSocialPictureUrl(const std::string& uri) const;

    // --- Events and forwarding ---
    Engine::Event<> OnUserIdChanged;
    void OnDeepLinkReceived();

    // The controllers of the latest initialisation (null before the first).
    IdentityAuthController* AuthController() const { return m_AuthController.get(); }
    GoogleAuthController* GoogleController() const { return m_GoogleController.get(); }
    FacebookAuthController* FacebookController() const { return m_FacebookController.get(); }

protected:
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

private:
    using TokenStep = std::function<void(std::function<void(bool, std::string)>)>;
    void SignInWithProvider(const TokenStep& tokenStep, bool google, AuthMode mode, std::function<void(bool)> completion);
    void LinkWithProvider(const TokenStep& tokenStep, bool google, AuthMode mode, std::function<void(AuthErr)> completion);
    void StoreMode(AuthMode mode, std::function<void()> stored);
    std::weak_ptr<bool> Life() const { return m_Life; }

    AuthMode m_AuthMode = AuthMode::none;
    bool m_IsLoggedIn = false;
    bool m_IsReady = false;
    std::unique_ptr<IdentityAuthController> m_AuthController;
    std::unique_ptr<GoogleAuthController> m_GoogleController;
    std::unique_ptr<FacebookAuthController> m_FacebookController;
    std::unique_ptr<IKeyPairSaveController> m_LocalSaveController;
    ServerCom::IErrorDialogs* m_Dialogs = nullptr;
    const ServerCom::ILocalisation* m_Localisation = nullptr;
    IFixedUserTokenSource* m_FixedTokens = nullptr;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

}  // namespace DV::Auth
