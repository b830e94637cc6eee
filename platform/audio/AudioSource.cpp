/*
 * Puts a mixer voice on a game object: authored settings go into the voice on waking, and the
 * voice starts on enable or on request and stops on disable. Nothing here moves playback forward
 * itself; a hook on the current player advances the shared mixer, and both waking and playing make
 * sure that hook exists.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"

namespace Engine {
namespace {
// Expires when the hook holding the token is destroyed, so a later player can get a hook of its
// own.
std::weak_ptr<int> g_Hooked;

// A new world starts with a fresh listener (volume 1, not paused) and an empty log.
struct MixerReset {
    ~MixerReset() { AudioMixer::Get().Reset(); }
};
}  // namespace

void EnsureAudioDriven() {
    if (!g_Hooked.expired()) return;
    Player* player = Player::Current();
    if (!player) return;
    auto token = std::make_shared<int>(0);
    auto reset = std::make_shared<MixerReset>();
    g_Hooked = token;
    player->AddInputHook([token, reset] { AudioMixer::Get().Advance(Time::UnscaledDeltaTime()); });
}

AudioSource::AudioSource() : m_Voice("AudioSource") {}

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      playOnAwake(other.playOnAwake),
      m_AudioClip(other.m_AudioClip),
      m_Volume(other.m_Volume),
      m_Pitch(other.m_Pitch),
      m_Mute(other.m_Mute),
      m_Loop(other.m_Loop),
      m_IgnoreListenerPause(other.m_IgnoreListenerPause),
      m_Voice("AudioSource") {
    m_Voice.SetClip(other.m_Voice.clip());
    m_Voice.SetVolume(other.m_Voice.volume());
    m_Voice.SetPitch(other.m_Voice.pitch());
    m_Voice.SetMute(other.m_Voice.mute());
    m_Voice.SetLoop(other.m_Voice.loop());
    m_Voice.ignoreListenerPause = other.m_Voice.ignoreListenerPause;
}

void AudioSource::Awake() {
    m_Voice.name = GetName();
    // A copy made by Instantiate already carries its original's voice settings.
    if (m_AudioClip && !m_Voice.clip()) m_Voice.SetClip(m_AudioClip);
    // Only values that differ from the defaults are pushed: a copy whose voice is at 0.3 keeps it
    // when the authored volume is 1, while an authored 0.5 replaces it.
    if (m_Volume != 1.0f) m_Voice.SetVolume(m_Volume);
    if (m_Pitch != 1.0f) m_Voice.SetPitch(m_Pitch);
    if (m_Mute) m_Voice.SetMute(true);
    if (m_Loop) m_Voice.SetLoop(true);
    if (m_IgnoreListenerPause) m_Voice.ignoreListenerPause = true;
    EnsureAudioDriven();
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { m_Voice.Stop(); }

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Debug::LogWarning("[AUDIO] '" + GetName() + "' cannot play: the source is disabled or its object inactive");
        return;
    }
    m_Voice.name = GetName();
    // There may have been no player yet when the source woke, or a different one.
    EnsureAudioDriven();
    m_Voice.Play();
}

}  // namespace Engine
