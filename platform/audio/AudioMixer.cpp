/*
 * Simulates playback by moving each voice's position through its clip and logging what happens.
 * Voices register with the one shared mixer on construction and leave it on destruction. The
 * mixer's Advance moves the clock, then each voice, which applies its own pitch, pause and loop
 * state. State changes are logged through the voice's Record, which stamps them with the mixer's
 * clock and the current clip's name.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"

namespace Engine {

// Calling Get here finishes the mixer's construction before the voice's, so even a static voice is
// destroyed while the mixer still exists.
AudioVoice::AudioVoice(std::string n) : name(std::move(n)), m_Mixer(AudioMixer::Get()) { m_Mixer.Register(this); }

AudioVoice::~AudioVoice() { m_Mixer.Unregister(this); }

void AudioVoice::Record(AudioEventKind kind, float value) {
    m_Mixer.Record(AudioEvent{m_Mixer.clock(), name, kind, value, m_Clip ? m_Clip->name() : std::string()});
}

void AudioVoice::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves playback and position untouched.
    if (clip == m_Clip) return;
    ++m_Jumps;
    m_Playing = false;
    m_Paused = false;
    m_Position = 0.0;
    m_Clip = std::move(clip);
    Record(AudioEventKind::Clip);
}

void AudioVoice::SetVolume(float v) {
    // Clamping comes before the comparison, so asking for 1.5 at volume 1 changes and logs
    // nothing.
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == m_Volume) return;
    m_Volume = v;
    Record(AudioEventKind::Volume, v);
}

void AudioVoice::SetPitch(float p) {
    p = std::clamp(p, -3.0f, 3.0f);
    if (p == m_Pitch) return;
    m_Pitch = p;
    Record(AudioEventKind::Pitch, p);
}

void AudioVoice::SetMute(bool m) {
    if (m == m_Mute) return;
    m_Mute = m;
    Record(AudioEventKind::Mute, m ? 1.0f : 0.0f);
}

void AudioVoice::SetLoop(bool l) {
    if (l == m_Loop) return;
    m_Loop = l;
    Record(AudioEventKind::Loop, l ? 1.0f : 0.0f);
}

void AudioVoice::Play() {
    if (!m_Clip) {
        Debug::LogWarning("[AUDIO] '" + name + "' has no clip to play");
        return;
    }
    ++m_Jumps;
    m_Playing = true;
    m_Paused = false;
    // A voice playing backwards starts at the end.
    m_Position = m_Pitch < 0.0f ? static_cast<double>(m_Clip->samples()) : 0.0;
    Record(AudioEventKind::Play);
}

void AudioVoice::Stop() {
    // A paused voice still counts as playing here, so stopping it logs a Stop; stopping an idle
    // voice only rewinds it.
    const bool was = m_Playing;
    m_Playing = false;
    m_Paused = false;
    m_Position = 0.0;
    if (was) Record(AudioEventKind::Stop);
}

void AudioVoice::Pause() {
    if (!m_Playing || m_Paused) return;
    m_Paused = true;
    Record(AudioEventKind::Pause);
}

void AudioVoice::UnPause() {
    if (!m_Playing || !m_Paused) return;
    m_Paused = false;
    Record(AudioEventKind::UnPause);
}

float AudioVoice::time() const {
    if (!m_Clip) return 0.0f;
    return static_cast<float>(m_Position / m_Clip->frequency());
}

void AudioVoice::SetTime(float seconds) {
    if (!m_Clip) return;
    ++m_Jumps;
    const double max = static_cast<double>(m_Clip->samples());
    // The end itself is a valid position; a voice playing forwards from there ends or wraps on its
    // next advance.
    m_Position = std::clamp(static_cast<double>(seconds) * m_Clip->frequency(), 0.0, max);
    Record(AudioEventKind::Seek, time());
}

// Positions are sums of frame steps; a hair of tolerance keeps 1/60 s steps from reading one sample short.
constexpr double kSampleTolerance = 1e-4;

int64_t AudioVoice::timeSamples() const { return static_cast<int64_t>(std::floor(m_Position + kSampleTolerance)); }

void AudioVoice::SetTimeSamples(int64_t samples) {
    if (!m_Clip) return;
    ++m_Jumps;
    m_Position = static_cast<double>(std::clamp<int64_t>(samples, 0, m_Clip->samples()));
    Record(AudioEventKind::Seek, time());
}

float AudioVoice::EffectiveVolume() const { return m_Mute ? 0.0f : m_Volume * m_Mixer.listenerVolume(); }

void AudioVoice::Advance(double dt, bool listenerPaused) {
    if (!m_Playing || m_Paused || !m_Clip) return;
    // A voice held by the listener keeps its playing flag, so isPlaying stays true meanwhile.
    if (listenerPaused && !ignoreListenerPause) return;
    const double length = static_cast<double>(m_Clip->samples());
    // An empty clip ends on its first advance even when looping, which also keeps the fmod below
    // from dividing by zero.
    if (length <= 0.0) {
        m_Playing = false;
        m_Position = 0.0;
        Record(AudioEventKind::End);
        return;
    }
    // In sample frames: 1/60 s at pitch 2 and 44100 Hz moves 1470.
    m_Position += dt * m_Pitch * m_Clip->frequency();
    if (m_Position >= length - kSampleTolerance || m_Position < 0.0) {
        if (m_Loop) {
            // With a length of 100, 130 wraps to 30, and -30 stays -30 until the length is added,
            // giving 70.
            m_Position = std::fmod(m_Position, length);
            if (m_Position < 0.0) m_Position += length;
            // A tiny negative position lands just under the length after the addition; it counts
            // as the start.
            if (m_Position >= length - kSampleTolerance) m_Position = 0.0;
        } else {
            m_Playing = false;
            m_Position = 0.0;
            Record(AudioEventKind::End);
        }
    }
}

AudioMixer& AudioMixer::Get() {
    static AudioMixer mixer;
    return mixer;
}

void AudioMixer::Register(AudioVoice* voice) { m_Voices.push_back(voice); }

void AudioMixer::Unregister(AudioVoice* voice) { std::erase(m_Voices, voice); }

void AudioMixer::Record(AudioEvent event) { m_Events.push_back(std::move(event)); }

void AudioMixer::Advance(double unscaledDt) {
    if (unscaledDt <= 0.0) return;
    // The clock moves first, so End events logged during this step carry the time at its end.
    m_Clock += unscaledDt;
    for (AudioVoice* voice : m_Voices) voice->Advance(unscaledDt, m_ListenerPaused);
}

void AudioMixer::SetListenerVolume(float v) { m_ListenerVolume = std::clamp(v, 0.0f, 1.0f); }

void AudioMixer::SetListenerPaused(bool p) { m_ListenerPaused = p; }

std::vector<AudioEvent> AudioMixer::EventsOf(const std::string& source) const {
    std::vector<AudioEvent> out;
    for (const auto& e : m_Events)
        if (e.source == source) out.push_back(e);
    return out;
}

// Voices keep their own clip, position and playing state; only the mixer's values are reset.
void AudioMixer::Reset() {
    m_Events.clear();
    m_Clock = 0.0;
    m_ListenerVolume = 1.0f;
    m_ListenerPaused = false;
}

}  // namespace Engine
