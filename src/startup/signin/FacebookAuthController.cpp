/*
 * Hands the SDK's answers to one stored completion for initialisation and one for log-in. If the
 * SDK is already initialised or logged in, the completion runs before the call returns; otherwise
 * it runs from the SDK's callback. A second request made while the first is pending replaces its
 * completion.
 */
#include "src/startup/signin/FacebookAuthController.h"

#include "platform/core/Time.h"

namespace DV::Auth {

FacebookAuthController::FacebookAuthController() : m_Sdk(Engine::Social::DefaultInstance()) {}

void FacebookAuthController::InitializeController(std::function<void(bool)> completion) {
    if (m_Sdk.IsInitialized()) {
        m_Sdk.ActivateApp();
        if (completion) completion(true);
        return;
    }
    OnInitialized = std::move(completion);
    // The SDK may answer after this object is gone, so the callback checks m_Life before it
    // touches `this`.
    m_Sdk.Init([this, life = std::weak_ptr<bool>(m_Life)] {
        if (!life.expired()) OnInitComplete();
    }, &FacebookAuthController::OnGameShown);
}

void FacebookAuthController::OnInitComplete() {
    const bool ok = m_Sdk.IsInitialized();
    if (ok) m_Sdk.ActivateApp();
    if (auto callback = std::move(OnInitialized)) callback(ok);
}

void FacebookAuthController::OnGameShown(bool isGameShown) { Engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }

void FacebookAuthController::FBLogIn(std::function<void(bool, std::string)> completion) {
    OnLoginInComplete = std::move(completion);
    if (m_Sdk.IsLoggedIn()) {
        currentToken = m_Sdk.CurrentAccessToken();
        if (OnLoginInComplete) OnLoginInComplete(true, currentToken);
        return;
    }
    m_Sdk.LogInWithReadPermissions({"public_profile", "email"},
                                   [this, life = std::weak_ptr<bool>(m_Life)](const Engine::Social::LoginResult&) {
        if (life.expired() || !OnLoginInComplete) return;
        // The SDK's own state decides the outcome, not the result object passed in.
        if (m_Sdk.IsLoggedIn()) {
            currentToken = m_Sdk.CurrentAccessToken();
            OnLoginInComplete(true, currentToken);
        } else {
            OnLoginInComplete(false, "cancel");
        }
    });
}

}  // namespace DV::Auth
