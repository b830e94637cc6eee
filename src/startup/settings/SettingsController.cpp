/*
 * Forwards mute requests to the audio manager and graphics choices to m_Presets along with the
 * graphics backend. Mute state is read from the audio manager each time, so no copy here can go
 * stale.
 */
#include "src/startup/settings/SettingsController.h"

#include "src/ui/audio/AudioManager.h"

namespace DV::Startup {

bool SettingsController::AreSoundsMuted() const { return QRV::Audio::AudioManager::Instance()->MutedSFX(); }
bool SettingsController::IsMusicMuted() const { return QRV::Audio::AudioManager::Instance()->MutedMusic(); }
void SettingsController::SetStateSounds(bool muted) { QRV::Audio::AudioManager::Instance()->SetMuteSFX(muted); }
void SettingsController::SetStateMusic(bool muted) { QRV::Audio::AudioManager::Instance()->SetMuteMusic(muted); }

// Graphics begin with performanceConfig1, before any choice by index.
void SettingsController::Start() { ApplyPerformanceSettings(performanceConfig1); }

void SettingsController::ApplyPerformanceSettings(const PerformanceConfig& config) {
    m_Presets.ApplyPerformanceSettings(config, GraphicsBackend());
}

void SettingsController::SetPerformanceSettings(int index) {
    // The index goes on unchecked; m_Presets resolves it with performanceConfig1 at hand.
    m_Presets.SetPerformanceSettings(index, performanceConfig1, GraphicsBackend());
}

}  // namespace DV::Startup
