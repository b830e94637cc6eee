/*
 * Fills and opens the settings pop-up and keeps the language toggles in step with the language in
 * use. Opening reads the mute switches, user id, version and graphics preset afresh from their
 * owners, so the pop-up holds no state of its own to go stale. The two components talk through
 * notices: the first opening announces the saved language, the matching toggle turns itself on,
 * and a toggle turned on by the player sets the language and announces the change.
 */
#include "src/startup/settings/SettingsUI.h"

#include <any>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/profile/ProfileController.h"
#include "src/startup/settings/SettingsController.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::Startup {

void SettingsUI::Awake() {
    SettingsController::Instance();  // applies the stored graphics preset on its first frame
    // Either button may be left unassigned in the scene, so each is checked before it is wired.
    for (Engine::Button* button : {btnSettings.Get(), btnSettingsRaid.Get()})
        if (button) button->onClick.Add(this, [this] { OnClickSettings(); });
    if (Engine::Toggle* quality = toggleMaxQuality.Get())
        quality->onValueChanged.Add(this, [this](bool on) { OnToggleClick(on); });
    if (PopUpSettings* popUp = popUpSettings.Get()) popUp->OnAuthSwitched.Add(this, [this] { OnAuthModeSwitched(); });
    ShowBtnSettingsRaid(false);
}

void SettingsUI::OnClickSettings() {
    // The pop-up opens before the notice goes out, so toggles that wake with its content can
    // already be subscribed.
    OpenSettings();
    // Unknown marks that no language was announced yet; once a known one is cached, later openings
    // skip the notice.
    if (CacheLanguage == Language::Unknown) {
        CacheLanguage = LanguageService::Instance()->preferenceSaved();
        m_Notifier.notifier.Notify(std::string(LanguageService::ON_DEFAULT_LANGUAGE), {CacheLanguage});
    }
}

void SettingsUI::OpenSettings() {
    PopUpSettings* popUp = popUpSettings.Get();
    if (!popUp) return;
    auto* audio = QRV::Audio::AudioManager::Instance();
    popUp->SetStateSounds(audio->MutedSFX());
    popUp->SetStateMusic(audio->MutedMusic());
    const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
    // Without a game state the id is cleared rather than left showing an earlier player's.
    if (Engine::Text* id = txtUserId.Get()) id->SetText(state ? std::string(Model::TextOrEmpty(state->UserID)) : "");
    if (Engine::Text* version = txtVersion.Get()) version->SetText(Engine::Application::Version());
    popUp->SetContext(state && state->InRaidMode ? GameContext::raid : GameContext::board);
    popUp->Open();
    if (Engine::Toggle* quality = toggleMaxQuality.Get()) quality->SetIsOn(SettingsController::Instance()->MaxQuality());
}

void SettingsUI::CloseSettings() {
    if (PopUpSettings* popUp = popUpSettings.Get()) popUp->Close();
}

void SettingsUI::ShowBtnSettingsRaid(bool show) {
    if (Engine::Button* raid = btnSettingsRaid.Get()) raid->GetGameObject()->SetActive(show);
}

// On selects preset 1 and off preset 0.
void SettingsUI::OnToggleClick(bool isOn) { SettingsController::Instance()->SetPerformanceSettings(isOn ? 1 : 0); }

void SettingsUI::OnAuthModeSwitched() {
    const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
    if (Engine::Text* id = txtUserId.Get()) id->SetText(state ? std::string(Model::TextOrEmpty(state->UserID)) : "");
    ProfileController::Instance()->UpdateProfile();
}

// --- Language toggles ---

void ChangeLanguage::Awake() {
    // References that are already set win; only missing ones are taken from this object.
    if (!holder) holder = GetComponent<Engine::Image>();
    if (!toggle) toggle = GetComponent<Engine::Toggle>();
    if (Engine::Toggle* own = toggle.Get()) own->onValueChanged.Add(this, [this](bool on) { OnToggle(on); });
    m_Notifier.notifier.Subscribe(std::string(LanguageService::ON_DEFAULT_LANGUAGE),
                       NotifyDelegate::FromCallable([this](const NotificationArgs& args) {
                           if (args.empty()) return;
                           // The pointer form of any_cast gives null for an argument of another
                           // type instead of throwing, so such a notice is ignored.
                           const Language* language = std::any_cast<Language>(&args[0]);
                           if (language && *language == m_language)
                               if (Engine::Toggle* own = toggle.Get()) own->SetIsOn(true);
                       }));
    // The pop-up's content may wake after the default-language notice went out (a queued opening):
    // the toggle of the language in use is on from the start all the same.
    if (LanguageService::IsAlive() && LanguageService::Instance()->CurrentLanguage() == m_language)
        if (Engine::Toggle* own = toggle.Get()) own->SetIsOn(true);
}

void ChangeLanguage::OnToggle(bool isOn) {
    if (Engine::Image* image = holder.Get()) image->SetSprite(isOn ? holderEnable : holderDisable);
    // The toggle that is on cannot be tapped, and it becomes tappable again once it goes off.
    if (Engine::Toggle* own = toggle.Get()) own->SetInteractable(!isOn);
    if (!isOn) return;
    LanguageService* languages = LanguageService::Instance();
    // Turning the toggle on from code for the language already in use stops here, so it neither
    // sets the language again nor sends a notice.
    if (languages->CurrentLanguage() == m_language) return;
    languages->SetLanguage(m_language);
    m_Notifier.notifier.Notify(std::string(LanguageService::ON_CHANGED_LANGUAGE));
}

}  // namespace DV::Startup
