/*
 * Registers the engine's own components first, then the audio ones as a group. The group is
 * treated as all or nothing, with the presence of one name standing for the rest.
 */
#include "src/ui/audio/AudioContent.h"

#include "platform/content/Content.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/audio/AudioSources.h"
#include "src/ui/audio/AudioUIHooks.h"
#include "src/ui/audio/AudioUIToggleSubscriptor.h"

namespace QRV::Audio {

void RegisterAudioContent() {
    Engine::ComponentRegistry::RegisterEngineComponents();
    // "AudioManager" is the marker for the whole group, so a component added below needs no check
    // of its own.
    if (Engine::ComponentRegistry::IsRegistered("AudioManager")) return;
    Engine::ComponentRegistry::Register<AudioManager>("AudioManager");
    Engine::ComponentRegistry::Register<AudioSources>("AudioSources");
    Engine::ComponentRegistry::Register<AudioSuscribeToUIButton>("AudioSuscribeToUIButton");
    Engine::ComponentRegistry::Register<AudioPlaySFXInterface>("AudioPlaySFXInterface");
    Engine::ComponentRegistry::Register<AudioUIToggleSubscriptor>("AudioUIToggleSubscriptor");
    Engine::ComponentRegistry::Register<AudioButtonExtended>("AudioButtonExtended");
}

}  // namespace QRV::Audio
