#pragma once
// Registers the audio components with the content loader, so scenes and templates can name them:
// "AudioManager", "AudioSources", "AudioSuscribeToUIButton", "AudioPlaySFXInterface",
// "AudioUIToggleSubscriptor", "AudioButtonExtended". Safe to call more than once.

namespace QRV::Audio {
void RegisterAudioContent();
}
