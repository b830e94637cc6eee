#pragma once
// The in-process stand-in of the social network's log-in SDK. A log-in shows the SDK's screens (the
// game is hidden, then shown again) and ends as the test set it: the player accepts (a fresh access
// token, or the one given), refuses, or the log-in fails. Initialisation can be made to fail.
// Main thread only; callbacks are posted to the main-thread dispatcher.

#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/social/SocialLogin.h"

namespace Engine::Social {

class SocialStandIn final : public SocialLogin {
public:
    enum class Answer { Accept, Refuse, Fail };

    void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onGameShown) override;
    bool IsInitialized() const override { return m_Initialized; }
    void ActivateApp() override { ++m_Activations; }
    bool IsLoggedIn() const override { return !m_Token.empty(); }
    void LogInWithReadPermissions(std::vector<std::string> permissions,
                                  std::function<void(const LoginResult&)> onResult) override;
    std::string CurrentAccessToken() const override { return m_Token; }
    void LogOut() override { m_Token.clear(); }

    // --- Knobs ---
    void SetInitFails(bool fails) { m_InitFails = fails; }
    // How the next log-ins end; `token` empty: a fresh random one.
    void SetAnswer(Answer answer, std::string token = {}) {
        m_Answer = answer;
        m_NextToken = std::move(token);
    }
    // Whether a log-in covers the game (hide, then show) before it answers.
    void SetHidesGame(bool hides) { m_HidesGame = hides; }
    // Holds the log-in's answer until Release() (the SDK's screen is on top meanwhile).
    void SetHoldAnswer(bool hold) { m_Hold = hold; }
    void Release();

    // --- Inspection ---
    int Activations() const { return m_Activations; }
    int LogInDialogs() const { return m_Dialogs; }
    const std::vector<std::string>& LastPermissions() const { return m_LastPermissions; }

private:
    void Respond();

    bool m_Initialized = false;
    bool m_InitFails = false;
    bool m_HidesGame = true;
    bool m_Hold = false;
    Answer m_Answer = Answer::Accept;
    std::string m_NextToken;
    std::string m_Token;
    int m_Activations = 0;
    int m_Dialogs = 0;
    std::vector<std::string> m_LastPermissions;
    std::function<void(bool)> m_OnGameShown;
    std::function<void(const LoginResult&)> m_Pending;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);  // posted work checks it
};

}  // namespace Engine::Social
