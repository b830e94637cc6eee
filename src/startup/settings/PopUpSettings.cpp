/*
 * Connects the settings controls to the audio state and runs the account operations as chains of
 * callbacks. Linking and logging out raise the progress overlay first; a change of player goes
 * through LoadState to CompleteSwitch, which lowers it, while the cancel and error branches lower
 * it themselves. Account callbacks can arrive after the pop-up is destroyed, so they test m_Life
 * before touching it, through Alive or, when they take an argument, by hand.
 */
#include "src/startup/settings/PopUpSettings.h"

#include "src/ui/localization/LanguageService.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Settings.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/coordinators/StartupSeams.h"
#include "src/startup/reset/ResetManager.h"
#include "src/startup/screens/TermsNConditionsViewController.h"
#include "src/startup/settings/SettingsController.h"
#include "src/startup/settings/SettingsSeams.h"
#include "src/startup/signin/AuthMediationService.h"

namespace DV::Startup {

namespace {

// "<switch's word>: on" or ": off", in the current language.
void ShowSwitchState(const Engine::Ref<Engine::Text>& label, std::string_view key, bool muted) {
    Engine::Text* text = label.Get();
    // Without a label or a language service the authored text is left as it is.
    if (!text || !LanguageService::IsAlive()) return;
    LanguageService* texts = LanguageService::Instance();
    text->SetText(texts->GetMessageByKey(key) + ": " + texts->GetMessageByKey(muted ? "txt_Off" : "txt_On"));
}

}  // namespace

namespace {
Auth::AuthMediationService* Auth() { return Auth::AuthMediationService::Instance(); }

const DialogKeys kAlreadyLinked{"ERR_AL2PAuth_Header", "ERR_AL2PAuth_Details", {"Btn_Close"}};
const DialogKeys kInUse{"ERR_CIUAuth_Header", "ERR_CIUAuth_Details", {"Btn_SignIn", "Btn_Cancel"}};
const DialogKeys kLogout{"WAR_Logout_Header", "WAR_Logout_Details", {"Btn_Logout", "Btn_Cancel"}};
const DialogKeys kComm{"ERR_Comm_Header", "ERR_Comm_Details", {"Btn_Retry"}};
}  // namespace

// Wraps a step so that it does nothing once the pop-up is destroyed. The wrapper holds m_Life
// weakly, because a strong copy would keep the flag alive and the test would always pass. An empty
// step is tolerated.
std::function<void()> PopUpSettings::Alive(std::function<void()> step) {
    return [life = std::weak_ptr<bool>(m_Life), step = std::move(step)] {
        if (!life.expired() && step) step();
    };
}

void PopUpSettings::Awake() {
    AnimatedPopUp::Awake();
    const bool development = ServerCom::ServerComConstants::InDevEnv();
    if (SettingsPerformanceView* view = performanceView.Get()) {
        view->GetGameObject()->SetActive(development);
        if (development) view->Initialize();
    }
    // The analytics test event is a developer tool, shown with the tuning panel only.
    if (Engine::Button* test = btnTest.Get()) {
        test->GetGameObject()->SetActive(development);
        test->onClick.Add(this, [] {
            if (ISettingsAnalytics* analytics = SettingsNeighbour().analytics) analytics->TEST_CUSTOMEVENT();
            else Engine::Debug::LogWarning("Settings: no analytics service for the test event");
        });
    }
    if (Engine::Button* close = btnClose.Get()) close->onClick.Add(this, [this] { Close(); });
    // The switches' words follow the language.
    if (LanguageService::IsAlive())
        LanguageService::Instance()->OnRefreshLanguage.Add(this, [this] {
            // The mute state is read back from the controller, since a language change brings no
            // toggle value with it.
            ShowSwitchState(txtSFX, "Txt_Sounds", SettingsController::Instance()->AreSoundsMuted());
            ShowSwitchState(txtMusic, "Txt_Music", SettingsController::Instance()->IsMusicMuted());
        });
    if (Engine::Toggle* sfx = toggleSFX.Get()) sfx->onValueChanged.Add(this, [this](bool on) { SetStateSounds(on); });
    if (Engine::Toggle* music = toggleMusic.Get()) music->onValueChanged.Add(this, [this](bool on) { SetStateMusic(on); });
    if (Engine::Button* terms = btnTermsNConds.Get())
        terms->onClick.Add(this, [] {
            // The terms screen may not have declared the address yet; a repeated declaration
            // returns at once.
            TermsNConditionsViewController::DeclareSettings();
            Engine::Application::OpenURL(Engine::Settings::GetString(TermsNConditionsViewController::SETTING_TermsUrl));
        });
    if (Engine::Button* link = btnLinkWithFacebook.Get()) link->onClick.Add(this, [this] { LinkWithFacebook(); });
    if (Engine::Button* link = btnLinkWithGoogle.Get()) link->onClick.Add(this, [this] { LinkWithGoogle(); });
    if (Engine::Button* logout = btnLogout.Get()) logout->onClick.Add(this, [this] { Logout(); });
    // The overlay starts hidden, whatever state it was authored in.
    ShowProgress(false);
}


// Changes the audio, the off mark and the label together so that they agree. With muted = true the
// mark is shown and the label takes its second word from txt_Off.
void PopUpSettings::SetStateSounds(bool muted) {
    SettingsController::Instance()->SetStateSounds(muted);
    if (Engine::Image* mark = imgOffSFX.Get()) mark->GetGameObject()->SetActive(muted);
    ShowSwitchState(txtSFX, "Txt_Sounds", muted);
}

void PopUpSettings::SetStateMusic(bool muted) {
    SettingsController::Instance()->SetStateMusic(muted);
    if (Engine::Image* mark = imgOffMusic.Get()) mark->GetGameObject()->SetActive(muted);
    ShowSwitchState(txtMusic, "Txt_Music", muted);
}

void PopUpSettings::PopInVisuals() {
    AnimatedPopUp::PopInVisuals();
    if (SettingsPerformanceView* view = performanceView.Get()) view->HighlightCurrentSettings();
    // The mode may have changed since the last opening, so the buttons are chosen afresh whenever
    // the pop-up is shown.
    RefreshAuthButtons();
}

void PopUpSettings::RefreshAuthButtons() { RefreshAuthButtons(Auth()->Mode()); }

void PopUpSettings::RefreshAuthButtons(Auth::AuthMode mode) {
    // Any mode other than authAnon counts as signed in: the link buttons are hidden and log-out is
    // shown.
    const bool guest = mode == Auth::AuthMode::authAnon;
    for (Engine::Button* link : {btnLinkWithFacebook.Get(), btnLinkWithGoogle.Get()})
        if (link) link->GetGameObject()->SetActive(guest);
    if (Engine::Button* logout = btnLogout.Get()) logout->GetGameObject()->SetActive(!guest);
}

void PopUpSettings::ShowProgress(bool shown) {
    if (Engine::GameObject* overlay = authInProgress.Get()) overlay->SetActive(shown);
}

// --- Linking a guest to an account ---

void PopUpSettings::Link(bool google) {
    ShowProgress(true);
    // The result comes with a value, which Alive cannot pass on, so the callback tests the life
    // flag itself.
    auto done = [this, life = std::weak_ptr<bool>(m_Life), google](Auth::AuthErr result) {
        if (life.expired()) return;
        switch (result) {
            case Auth::AuthErr::alreadyLinkedToProvider:
                SettingsDialogs().ShowError(kAlreadyLinked, Alive([this] {
                    ShowProgress(false);
                    SettingsDialogs().CloseError();
                    RefreshAuthButtons();
                }));
                break;
            case Auth::AuthErr::credentialsAlreadyInUse:
                // When the player accepts, the overlay stays up: SignInInstead carries on under it
                // until CompleteSwitch or the failure callback lowers it.
                SettingsDialogs().ShowDualOpt(kInUse, Alive([this, google] { SignInInstead(google); }), Alive([this] {
                                                  ShowProgress(false);
                                                  SettingsDialogs().CloseDualOpt();
                                              }));
                break;
            // Every other result, success included, ends alike: no message here, only the overlay
            // lowered and the buttons set from the current mode.
            default:
                ShowProgress(false);
                RefreshAuthButtons();
                break;
        }
    };
    if (google) Auth()->LinkWithGoogle(done);
    else Auth()->LinkWithFacebook(done);
}

void PopUpSettings::SignInInstead(bool google) {
    auto done = [this, life = std::weak_ptr<bool>(m_Life)](bool success) {
        if (life.expired()) return;
        if (!success) {
            // The overlay and the offer are taken down in the message's callback, not at the
            // moment of failure.
            Auth()->ShowAuthErrorMessage(Alive([this] {
                ShowProgress(false);
                SettingsDialogs().CloseDualOpt();
            }));
            return;
        }
        LoadState();
    };
    if (google) Auth()->AuthWithGoogle(done);
    else Auth()->AuthWithFacebook(done);
}

// --- Logging out ---

void PopUpSettings::Logout() {
    ShowProgress(true);
    // The first callback confirms, the second cancels. Confirming leaves the overlay and the
    // dialog to CompleteSwitch; cancelling removes both and closes the settings as well.
    SettingsDialogs().ShowDualOpt(
        kLogout, Alive([this] { Auth()->Logout(Alive([this] { GuestAfterLogout(); })); }), Alive([this] {
            ShowProgress(false);
            SettingsDialogs().CloseDualOpt();
            Close();
        }));
}

// Repeats until a guest sign-in succeeds. The old account has already been signed out by now, so
// the error offers only a retry, and the overlay stays up meanwhile.
void PopUpSettings::GuestAfterLogout() {
    Auth()->AuthAsGuest([this, life = std::weak_ptr<bool>(m_Life)](bool success) {
        if (life.expired()) return;
        if (success) {
            LoadState();
            return;
        }
        SettingsDialogs().ShowError(kComm, Alive([this] {
            SettingsDialogs().CloseError();
            GuestAfterLogout();
        }));
    });
}

// --- The new player's state, then the switch ---

void PopUpSettings::LoadState() {
    auto* api = ServerMediation::ClientAPIService::Instance();
    // The first callback continues with the loaded state, the second creates a new one; both paths
    // end in CompleteSwitch.
    api->LoadGameState(
        Alive([this] {
            const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
            IRaidService* raid = StartupNeighbours().raid;
            // A player in raid mode needs the raid state as well, so the switch completes only
            // after it has loaded. Outside raid mode, or without a raid service, this step is
            // skipped.
            if (state && state->InRaidMode && raid) {
                raid->LoadRaidState(Alive([this] { CompleteSwitch(); }));
                return;
            }
            if (state && state->InRaidMode) Engine::Debug::LogWarning("Settings: no raid service; the raid state is not loaded");
            CompleteSwitch();
        }),
        Alive([this, api] { api->CreateGameState(Alive([this] { CompleteSwitch(); })); }));
}

// Common end of each change of player. The dual-option dialog is closed before ResetGame is
// called, because the reset waits until no dialog is open and would otherwise be held up by it.
void PopUpSettings::CompleteSwitch() {
    ShowProgress(false);
    SettingsDialogs().CloseDualOpt();
    ResetManager::Instance()->ResetGame();
    RefreshAuthButtons();
    OnAuthSwitched.Invoke();
    ServerMediation::GameStateService::Instance()->SwitchToSocialMode();
}

}  // namespace DV::Startup
