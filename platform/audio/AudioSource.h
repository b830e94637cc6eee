#pragma once
// Audio components: sources (a voice on a game object) and the listener (global volume and pause).
//
// Timing: the mixer advances every voice once per frame, early in the frame (the input phase), by the
// frame's unscaled delta time; the game's time scale does not touch it. A source played during frame
// N has therefore advanced by exactly the unscaled time since then when frame N + k runs: a 1 s clip
// played at time T reads is-playing false from the first frame at or after T + 1 s. Disabling the
// source (or its object) stops it; with playOnAwake it plays when enabled. When the player whose
// frames drove the mixer goes away, the listener and the event log start fresh (AudioMixer::Reset).

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"

namespace Engine {

class AudioSource : public Component {
public:
    AudioSource();
    AudioSource(const AudioSource& other);

    bool playOnAwake = false;
    // Authored values, given to the voice when the source wakes (content sets them before that);
    // at run time use the accessors below.
    std::shared_ptr<AudioClip> m_AudioClip;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Mute = false;
    bool m_Loop = false;
    bool m_IgnoreListenerPause = false;

    const std::shared_ptr<AudioClip>& clip() const { return m_Voice.clip(); }
    void SetClip(std::shared_ptr<AudioClip> clip) { m_Voice.SetClip(std::move(clip)); }
    float volume() const { return m_Voice.volume(); }
    void SetVolume(float v) { m_Voice.SetVolume(v); }
    float pitch() const { return m_Voice.pitch(); }
    void SetPitch(float p) { m_Voice.SetPitch(p); }
    bool mute() const { return m_Voice.mute(); }
    void SetMute(bool m) { m_Voice.SetMute(m); }
    bool loop() const { return m_Voice.loop(); }
    void SetLoop(bool l) { m_Voice.SetLoop(l); }
    bool ignoreListenerPause() const { return m_Voice.ignoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore) { m_Voice.ignoreListenerPause = ignore; }

    // Plays from the start; refused (warning) on a disabled source or an inactive object.
    void Play();
    void Stop() { m_Voice.Stop(); }
    void Pause() { m_Voice.Pause(); }
    void UnPause() { m_Voice.UnPause(); }
    bool isPlaying() const { return m_Voice.isPlaying(); }

    float time() const { return m_Voice.time(); }
    void SetTime(float seconds) { m_Voice.SetTime(seconds); }
    int64_t timeSamples() const { return m_Voice.timeSamples(); }
    void SetTimeSamples(int64_t samples) { m_Voice.SetTimeSamples(samples); }

    const AudioVoice& voice() const { return m_Voice; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioVoice m_Voice;
};
DV_RECORD(AudioSource, playOnAwake, m_AudioClip, m_Volume, m_Pitch, m_Mute, m_Loop, m_IgnoreListenerPause)

// The listener: one per scene, on the camera. Its volume and pause are global.
class AudioListener : public Component {
public:
    static float volume() { return AudioMixer::Get().listenerVolume(); }
    static void SetVolume(float v) { AudioMixer::Get().SetListenerVolume(v); }
    static bool pause() { return AudioMixer::Get().listenerPaused(); }
    static void SetPause(bool p) { AudioMixer::Get().SetListenerPaused(p); }
};
DV_RECORD(AudioListener)

// Installs the mixer's per-frame advance on the current player (done by every source; harmless twice).
void EnsureAudioDriven();

}  // namespace Engine
