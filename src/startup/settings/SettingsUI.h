#pragma once
// The opener of the settings pop-up: the currency HUD's settings button (the client plugs it into
// OnClickSettings) and a second one on the raid bar, hidden until the raid bar shows it; an authored
// btnSettings is wired too. It shows the player's user id and the application version, and
// the graphics-quality switch. The first opening tells the language toggles the saved language.
// After an account switch it refreshes the user id and the profile. Awaking, it makes sure the
// settings controller exists, so the stored graphics preset is applied.

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/core/foundation/Notifier.h"
#include "src/startup/settings/PopUpSettings.h"
#include "src/ui/localization/Language.h"

namespace DV::Startup {

// A notifier of its own for every copy of a component (a copy starts without subscriptions).
struct OwnNotifier {
    OwnNotifier() = default;
    OwnNotifier(const OwnNotifier&) {}
    OwnNotifier& operator=(const OwnNotifier&) { return *this; }
    Notifier notifier;
};

class SettingsUI : public Engine::Component {
public:
    Engine::Ref<PopUpSettings> popUpSettings;
    Engine::Ref<Engine::Button> btnSettings, btnSettingsRaid;
    Engine::Ref<Engine::Text> txtUserId, txtVersion;
    Engine::Ref<Engine::Toggle> toggleMaxQuality;
    Language CacheLanguage = Language::Unknown;

    void OnClickSettings();
    void OpenSettings();
    void CloseSettings();
    // The raid bar's player-raided information shows or hides the raid settings button.
    void ShowBtnSettingsRaid(bool show);
    void OnToggleClick(bool isOn);
    void OnAuthModeSwitched();

protected:
    void Awake() override;

private:
    OwnNotifier m_Notifier;
};
DV_RECORD(SettingsUI, popUpSettings, btnSettings, btnSettingsRaid, txtUserId, txtVersion, toggleMaxQuality)

// One language toggle: turning it on switches the game to its language; it can be turned off only by
// turning another on.
class ChangeLanguage : public Engine::Component {
public:
    Language m_language = Language::English;
    std::shared_ptr<Engine::Sprite> holderEnable, holderDisable;
    Engine::Ref<Engine::Toggle> toggle;
    Engine::Ref<Engine::Image> holder;

protected:
    void Awake() override;

private:
    void OnToggle(bool isOn);
    OwnNotifier m_Notifier;
};
DV_RECORD(ChangeLanguage, m_language, holderEnable, holderDisable)

}  // namespace DV::Startup
