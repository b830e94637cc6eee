#pragma once
// The terms consent pop-up: links to the terms of service and the privacy policy (settings, opened
// in the system browser) and records the acceptance on the device ("terms" = 1). Continue is taken
// once per opening: it is switched off at the first press, and the completion runs once.
//
// A scene singleton of the intro scene; its root, buttons and animation are authored. Main thread only.

#include <functional>
#include <memory>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Selectable.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/startup/coordinators/StartupSeams.h"

namespace DV::Startup {

class TermsNConditionsViewController : public SingletonAsComponent<TermsNConditionsViewController>, public ITermsConsent {
public:
    static constexpr std::string_view PREF_TERMSNCONDITIONS = "terms";
    static constexpr std::string_view SETTING_TermsUrl = "legal.termsUrl";
    static constexpr std::string_view SETTING_PrivacyUrl = "legal.privacyUrl";
    static void DeclareSettings();

    Engine::Ref<Engine::GameObject> m_Popup;
    Engine::Ref<Engine::Button> m_BtnTerms;
    Engine::Ref<Engine::Button> m_BtnPrivacy;
    Engine::Ref<Engine::Button> m_BtnContinue;
    IPopupAnimation* animPlayer = nullptr;  // none: the pop-up opens and closes at once

    bool AreTermsAccepted() const override;
    void OpenPopup(std::function<void()> completion) override;
    bool IsBusyOpeningOrClosing() const { return false; }
    void ShowUI();
    void HideUI();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnContinue();
    static Engine::Routine CloseRoutine(TermsNConditionsViewController* self, std::weak_ptr<bool> life);

    std::function<void()> OnTermsAccepted;
    bool m_Closing = false;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

}  // namespace DV::Startup
