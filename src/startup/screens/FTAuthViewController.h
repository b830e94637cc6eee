#pragma once
// The first-time sign-in screen: Facebook, Google, Apple and guest buttons that only report the
// choice. A press switches all four buttons off (so a second choice cannot start a second sign-in)
// and plays the click; showing the screen switches them on again. It is the chain's sign-in screen
// while it exists.
//
// A scene component of the intro scene; its buttons and root are authored. Main thread only.

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "src/startup/coordinators/StartupSeams.h"

namespace DV::Startup {

class FTAuthViewController : public Engine::Component, public ISignInScreen {
public:
    Engine::Ref<Engine::Button> m_BtnFacebook;
    Engine::Ref<Engine::Button> m_BtnGoogle;
    Engine::Ref<Engine::Button> m_BtnApple;
    Engine::Ref<Engine::Button> m_BtnGuest;
    Engine::Ref<Engine::GameObject> m_ViewGo;

    void ShowFTAuthScreen() override;
    void HideFTAuthScreen() override;
    void SetInteractable(bool interactable);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnButtonClick();
};

DV_RECORD(FTAuthViewController, m_BtnFacebook, m_BtnGoogle, m_BtnApple, m_BtnGuest, m_ViewGo)

}  // namespace DV::Startup
