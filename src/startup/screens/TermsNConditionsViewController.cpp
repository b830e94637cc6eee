/*
 * Shows the consent pop-up and reports the acceptance through one stored completion. OpenPopup
 * stores it and shows the view; OnContinue writes the preference and starts CloseRoutine, which
 * plays the animation backwards and then calls HideUI, where the completion runs. m_Closing covers
 * the stretch from the press to the next ShowUI.
 */
#include "src/startup/screens/TermsNConditionsViewController.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "platform/routines/Wait.h"

namespace DV::Startup {

void TermsNConditionsViewController::DeclareSettings() {
    // Both settings are declared together, so testing one is enough. The settings pop-up calls
    // this too, possibly before Start has run.
    if (Engine::Settings::IsDeclared(SETTING_TermsUrl)) return;
    Engine::Settings::Declare(std::string(SETTING_TermsUrl), Engine::SettingType::String, "https://dunvarro.example/terms");
    Engine::Settings::Declare(std::string(SETTING_PrivacyUrl), Engine::SettingType::String, "https://dunvarro.example/privacy");
}

void TermsNConditionsViewController::Awake() {
    SingletonAsComponent::Awake();
    StartupNeighbours().terms = this;
}

void TermsNConditionsViewController::OnDestroy() {
    SingletonAsComponent::OnDestroy();
    if (StartupNeighbours().terms == this) StartupNeighbours().terms = nullptr;
}

void TermsNConditionsViewController::Start() {
    DeclareSettings();
    // An animation set before Start wins. With neither that nor an authored player the pointer
    // stays null, and opening and closing skip the animation.
    if (!animPlayer && m_AnimationPlayer) animPlayer = &m_Authored;
    if (m_BtnTerms) m_BtnTerms->onClick.Add([] { Engine::Application::OpenURL(Engine::Settings::GetString(SETTING_TermsUrl)); });
    if (m_BtnPrivacy)
        m_BtnPrivacy->onClick.Add([] { Engine::Application::OpenURL(Engine::Settings::GetString(SETTING_PrivacyUrl)); });
    if (m_BtnContinue) m_BtnContinue->onClick.Add([this] { OnContinue(); });
}

bool TermsNConditionsViewController::AreTermsAccepted() const {
    // A missing entry reads as 0, so the terms count as not accepted until OnContinue has stored
    // 1.
    return Engine::Prefs::GetInt(PREF_TERMSNCONDITIONS, 0) == 1;
}

void TermsNConditionsViewController::OpenPopup(std::function<void()> completion) {
    OnTermsAccepted = std::move(completion);
    ShowUI();
}

void TermsNConditionsViewController::ShowUI() {
    m_Closing = false;
    if (m_BtnContinue) m_BtnContinue->SetInteractable(true);
    if (m_Popup) m_Popup->SetActive(true);
    if (animPlayer) animPlayer->PlayForward();
}

void TermsNConditionsViewController::HideUI() {
    // Cleared before it runs, so it can run only once.
    if (auto accepted = std::exchange(OnTermsAccepted, nullptr)) accepted();
    if (m_Popup) m_Popup->SetActive(false);
}

void TermsNConditionsViewController::OnContinue() {
    if (m_Closing) {
        Engine::Debug::Log("Terms: continue pressed again while closing; ignored");
        return;
    }
    m_Closing = true;
    if (m_BtnContinue) m_BtnContinue->SetInteractable(false);
    // Stored and saved before the closing animation, so quitting during it does not lose the
    // acceptance.
    Engine::Prefs::SetInt(PREF_TERMSNCONDITIONS, 1);
    Engine::Prefs::Save();
    if (IStartupAudio* audio = StartupNeighbours().audio) audio->PlayButtonClick();
    Engine::Routines::Start(CloseRoutine(this, m_Life));
}

Engine::Routine TermsNConditionsViewController::CloseRoutine(TermsNConditionsViewController* self, std::weak_ptr<bool> life) {
    if (self->animPlayer) {
        self->animPlayer->PlayBackwards();
        IPopupAnimation* animation = self->animPlayer;
        const std::weak_ptr<bool>* alive = &life;  // the frame's own copy; the condition holds plain pointers only
        // Expiry is tested first: once the controller is gone, animation may point into its
        // destroyed m_Authored member.
        co_await Engine::Wait::Until([animation, alive] { return alive->expired() || !animation->IsPlaying(); });
    }
    if (life.expired()) co_return;
    self->HideUI();
}

}  // namespace DV::Startup
