#pragma once
// The settings pop-up: the sound-effect and music switches (on = muted) with their off marks, the
// terms of service, the account section and, in development builds, the graphics tuning panel and the
// analytics test button.
//
// Account section: a guest sees the two link buttons, a player signed in with an account the log-out
// button. Linking an account another player already uses offers to sign in with it instead; signing
// in or logging out (back to a new guest) loads that player's state from the server (creating it when
// there is none), soft-resets the game and raises OnAuthSwitched. An overlay covers the section while
// an account operation runs.

#include <functional>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/startup/graphics/SettingsPerformanceView.h"
#include "src/startup/signin/AuthTypes.h"
#include "src/ui/popups/PopUp.h"

namespace DV::Startup {

class PopUpSettings : public AnimatedPopUp {
public:
    Engine::Ref<Engine::Toggle> toggleSFX, toggleMusic;
    Engine::Ref<Engine::Image> imgOffSFX, imgOffMusic;
    // The switches' labels, which say the state in words ("Sounds: on"); optional.
    Engine::Ref<Engine::Text> txtSFX, txtMusic;
    Engine::Ref<Engine::Button> btnClose, btnTermsNConds, btnTest;
    Engine::Ref<SettingsPerformanceView> performanceView;
    Engine::Ref<Engine::Button> btnLinkWithFacebook, btnLinkWithGoogle, btnLogout;
    Engine::Ref<Engine::GameObject> authInProgress;
    Engine::Event<> OnAuthSwitched;

    void SetStateSounds(bool muted);
    void SetStateMusic(bool muted);
    void RefreshAuthButtons(Auth::AuthMode mode);
    void PopInVisuals() override;

    // The account operations behind the buttons.
    void LinkWithFacebook() { Link(false); }
    void LinkWithGoogle() { Link(true); }
    void Logout();

protected:
    void Awake() override;

private:
    void Link(bool google);
    void SignInInstead(bool google);
    void GuestAfterLogout();
    void LoadState();
    void CompleteSwitch();
    void ShowProgress(bool shown);
    void RefreshAuthButtons();
    std::function<void()> Alive(std::function<void()> step);

    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
DV_RECORD(PopUpSettings, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, player,
          toggleSFX, toggleMusic, imgOffSFX, imgOffMusic, btnClose, btnTermsNConds, btnTest, performanceView,
          btnLinkWithFacebook, btnLinkWithGoogle, btnLogout, authInProgress, txtSFX, txtMusic)

}  // namespace DV::Startup
