#pragma once
// Wraps the social network's log-in SDK for the sign-in service: initialises (or activates) it, logs
// the player in with the read permissions "public_profile" and "email", and keeps the access token of
// the last log-in. Every failure is reported as (false, "cancel"), so the sign-in service ends it
// without a dialog. While the SDK's screens cover the game the time scale is 0.
//
// A plain object owned by the sign-in service (a new one per initialisation). Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/sdk/social/SocialLogin.h"

namespace DV::Auth {

class FacebookAuthController {
public:
    FacebookAuthController();
    FacebookAuthController(const FacebookAuthController&) = delete;
    FacebookAuthController& operator=(const FacebookAuthController&) = delete;

    void InitializeController(std::function<void(bool)> completion);
    // (true, access token) or (false, "cancel").
    void FBLogIn(std::function<void(bool, std::string)> completion);
    const std::string& CurrentToken() const { return currentToken; }

private:
    void OnInitComplete();
    static void OnGameShown(bool isGameShown);

    Engine::Social::SocialLogin& m_Sdk;
    std::function<void(bool)> OnInitialized;
    std::function<void(bool, std::string)> OnLoginInComplete;
    std::string currentToken;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

}  // namespace DV::Auth
