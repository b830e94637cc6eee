/*
 * Ties a toggle to one of the manager's two mute flags in both directions. InitToggle drops the
 * old listeners, reads the flag and subscribes; after that OnToggleChanged carries the toggle's
 * value to the manager and UpdateMuteState carries the manager's value to the toggle.
 */
#include "src/ui/audio/AudioUIToggleSubscriptor.h"

#include "platform/core/Debug.h"
#include "src/ui/audio/AudioManager.h"

namespace QRV::Audio {

void AudioUIToggleSubscriptor::InitToggle() {
    UnSubscribeEvents();
    if (m_toggle && m_ToggleToken) m_toggle->onValueChanged.Remove(m_ToggleToken);
    m_ToggleToken = 0;
    m_toggle = GetComponent<Engine::Toggle>();
    if (!m_toggle) {
        Engine::Debug::LogError("[AUDIO] the mute toggle \"" + GetName() + "\" has no toggle on its object");
        return;
    }
    m_ToggleToken = m_toggle->onValueChanged.Add(this, [this](bool on) { OnToggleChanged(on); });
    AudioManager* manager = AudioManager::Instance();
    const bool muted = m_isMusicToggle ? manager->MutedMusic() : manager->MutedSFX();
    // The toggle listener is already on, but the value set here equals the manager's flag, so
    // OnToggleChanged would pass nothing on.
    if (muted) m_toggle->SetIsOn(true);
    auto& event = m_isMusicToggle ? manager->OnMusicMute : manager->OnSFXMute;
    m_MuteToken = event.Add(this, [this](bool mute) { UpdateMuteState(mute); });
    // Remembered because m_isMusicToggle is public and may change before the token is removed.
    m_MuteOnMusic = m_isMusicToggle;
}

void AudioUIToggleSubscriptor::OnToggleChanged(bool mute) {
    AudioManager* manager = AudioManager::Instance();
    if (m_isMusicToggle) {
        if (mute != manager->MutedMusic()) manager->SetMuteMusic(mute);
    } else {
        if (mute != manager->MutedSFX()) manager->SetMuteSFX(mute);
    }
}

void AudioUIToggleSubscriptor::UpdateMuteState(bool mute) {
    if (m_toggle) m_toggle->SetIsOn(mute);
}

void AudioUIToggleSubscriptor::UnSubscribeEvents() {
    // Instance() is asked for only while the manager is alive; the token is cleared either way.
    if (m_MuteToken && AudioManager::IsAlive()) {
        auto& event = m_MuteOnMusic ? AudioManager::Instance()->OnMusicMute : AudioManager::Instance()->OnSFXMute;
        event.Remove(m_MuteToken);
    }
    m_MuteToken = 0;
}

void AudioUIToggleSubscriptor::OnDestroy() { UnSubscribeEvents(); }

}  // namespace QRV::Audio
