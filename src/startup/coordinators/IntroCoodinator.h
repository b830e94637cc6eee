#pragma once
// Brings the game up in the intro scene: registers the weighted loading activities, raises the intro
// curtain, signs in by the stored mode or through the sign-in screen, loads the configuration, sets
// up the language, asks once for the terms consent, starts the facade and the tutorial, loads the
// player state (or the tutorial's for a new player), the raid state when a raid runs, analytics and
// notifications, enters the board or raid context and loads the gameplay scene.
//
// The chain is made of callbacks; each Initialize starts a new generation and callbacks of an older
// one are dropped, so a soft reset during the chain never lets a stale chain go on. A sign-in choice
// while one is pending is ignored; the Apple choice, which has no sign-in path, counts as a failed
// sign-in. The fixed-user debug sign-in (settings "debug.fixedUserId", "debug.fixedUserApiKey",
// "debug.fixedUserProjectId") replaces the guest sign-in in the development environment only.
//
// A scene component of the intro scene. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "src/startup/coordinators/StartupSeams.h"

namespace DV::Startup {

class IntroCoodinator : public Engine::Component {
public:
    static constexpr std::string_view SETTING_FixedUserId = "debug.fixedUserId";
    static constexpr std::string_view SETTING_FixedUserApiKey = "debug.fixedUserApiKey";
    static constexpr std::string_view SETTING_FixedUserProjectId = "debug.fixedUserProjectId";
    static void DeclareSettings();

    // Starts the chain (again, after a soft reset in this scene).
    void Initialize();
    bool Reseting() const { return reseting; }
    void SetReseting(bool value) { reseting = value; }

    void OnSignInWithFacebook();
    void OnSignInWithGoogle();
    void OnSignInWithApple();
    void OnSignInAsGuest();
    void OnSignInCompleted(bool success);

    // Chains started so far; observers in tests.
    uint64_t Generation() const { return m_Generation; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void FirstStep();
    void SecondStep();
    void ThirdStep();
    void FourthStep();
    void OnRaidStateLoaded();
    void OnAnalyticsReady();
    // Whether a sign-in may start now; marks it pending.
    bool BeginSignIn(const char* choice);
    // A callback that runs `step` only for this chain and while this object lives.
    std::function<void()> Step(std::function<void()> step);

    bool reseting = false;
    bool m_SignInPending = false;
    uint64_t m_Generation = 0;
    std::vector<Engine::EventToken> m_ScreenTokens;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

DV_RECORD(IntroCoodinator)

}  // namespace DV::Startup
