/*
 * Turns presses of the four sign-in buttons into events for the start-up chain, which reaches this
 * screen through the signInScreen slot filled in Awake. A press locks the buttons until
 * SetInteractable(true) or the next ShowFTAuthScreen.
 */
#include "src/startup/screens/FTAuthViewController.h"

#include "platform/core/GameObject.h"
#include "src/ui/animation/UITween.h"

namespace DV::Startup {

void FTAuthViewController::Awake() { StartupNeighbours().signInScreen = this; }

void FTAuthViewController::OnDestroy() {
    // Cleared only if the slot still holds this screen, so another one that has registered since
    // is kept.
    if (StartupNeighbours().signInScreen == this) StartupNeighbours().signInScreen = nullptr;
}

void FTAuthViewController::Start() {
    auto wire = [this](Engine::Ref<Engine::Button>& button, Engine::Event<>& event) {
        if (!button) return;
        // The buttons are locked before the event runs, so a handler that shows the screen again
        // leaves them enabled. The event is held by reference, so handlers added after Start are
        // called too.
        button->onClick.Add([this, &event] {
            OnButtonClick();
            event.Invoke();
        });
    };
    wire(m_BtnFacebook, OnFacebookSelected);
    wire(m_BtnGoogle, OnGoogleSelected);
    wire(m_BtnApple, OnAppleSelected);
    wire(m_BtnGuest, OnGuestSelected);
}

void FTAuthViewController::OnButtonClick() {
    SetInteractable(false);
    if (IStartupAudio* audio = StartupNeighbours().audio) audio->PlayButtonClick();
}

void FTAuthViewController::ShowFTAuthScreen() {
    if (m_ViewGo) {
        m_ViewGo->SetActive(true);
        // The screen's authored entrance, when it has one.
        if (UITween* tween = m_ViewGo->GetComponent<UITween>()) tween->PopIn();
    }
    SetInteractable(true);
}

void FTAuthViewController::HideFTAuthScreen() {
    SetInteractable(false);
    if (m_ViewGo) m_ViewGo->SetActive(false);
}

void FTAuthViewController::SetInteractable(bool interactable) {
    for (auto* button : {&m_BtnFacebook, &m_BtnGoogle, &m_BtnApple, &m_BtnGuest})
        if (*button) (*button)->SetInteractable(interactable);
}

}  // namespace DV::Startup
