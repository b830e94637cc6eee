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
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Selectable.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/startup/coordinators/StartupSeams.h"
#include "src/ui/animation/UIAnimationPlayer.h"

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
    // The authored open and close animation; it plays unless a test put its own in `animPlayer`.
    Engine::Ref<UIAnimationPlayer> m_AnimationPlayer;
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

    // The authored animation as the pop-up's animation.
    class AuthoredAnimation final : public IPopupAnimation {
    public:
        explicit AuthoredAnimation(Engine::Ref<UIAnimationPlayer>& player) : m_Player(player) {}
        void PlayForward() override {
            if (m_Player) m_Player->PlayForward();
        }
        void PlayBackwards() override {
            if (m_Player) m_Player->PlayBackwards();
        }
        bool IsPlaying() const override { return m_Player && m_Player->isPlaying; }

    private:
        Engine::Ref<UIAnimationPlayer>& m_Player;
    };

    AuthoredAnimation m_Authored{m_AnimationPlayer};
    std::function<void()> OnTermsAccepted;
    bool m_Closing = false;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

DV_RECORD(TermsNConditionsViewController, m_Popup, m_BtnTerms, m_BtnPrivacy, m_BtnContinue, m_AnimationPlayer)

}  // namespace DV::Startup
