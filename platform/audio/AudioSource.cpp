#include "platform/audio/AudioSource.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"

namespace Engine {
namespace {
std::weak_ptr<int> g_Hooked;
}

void EnsureAudioDriven() {
    if (!g_Hooked.expired()) return;
    Player* player = Player::Current();
    if (!player) return;
    auto token = std::make_shared<int>(0);
    g_Hooked = token;
    player->AddInputHook([token] { AudioMixer::Get().Advance(Time::UnscaledDeltaTime()); });
}

AudioSource::AudioSource() : m_Voice("AudioSource") {}

AudioSource::AudioSource(const AudioSource& other) : Component(other), playOnAwake(other.playOnAwake), m_Voice("AudioSource") {
    m_Voice.SetClip(other.m_Voice.clip());
    m_Voice.SetVolume(other.m_Voice.volume());
    m_Voice.SetPitch(other.m_Voice.pitch());
    m_Voice.SetMute(other.m_Voice.mute());
    m_Voice.SetLoop(other.m_Voice.loop());
    m_Voice.ignoreListenerPause = other.m_Voice.ignoreListenerPause;
}

void AudioSource::Awake() {
    m_Voice.name = GetName();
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
    EnsureAudioDriven();
    m_Voice.Play();
}

}  // namespace Engine
