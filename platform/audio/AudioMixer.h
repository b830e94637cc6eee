#pragma once
// The mixer: every voice's play position, advanced by unscaled time times its pitch, the global
// listener volume and pause, and an event log for tests. This null mixer produces no sound and
// keeps exact timing (positions are counted in samples, in double precision).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace Engine {

enum class AudioEventKind { Play, Stop, End, Pause, UnPause, Volume, Pitch, Mute, Loop, Seek, Clip };

struct AudioEvent {
    double time = 0.0;         // the mixer's clock (unscaled seconds it has advanced)
    std::string source;        // the voice's name (its object's name for sources)
    AudioEventKind kind = AudioEventKind::Play;
    float value = 0.0f;        // volume, pitch, mute/loop as 0/1, seek position in seconds
    std::string clip;          // the clip's name, when there is one
};

class AudioMixer;

// One playing channel. Its timing: while playing (and neither paused nor held by the listener's
// pause) the position moves by dt x pitch; a non-looping voice stops at the clip's end and goes
// back to 0; a looping one wraps. Volume and mute never change is-playing.
class AudioVoice {
public:
    explicit AudioVoice(std::string name = {});
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    std::string name;

    const std::shared_ptr<AudioClip>& clip() const { return m_Clip; }
    // A new clip stops the voice and rewinds it.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return m_Volume; }
    void SetVolume(float v);      // clamped to 0..1
    float pitch() const { return m_Pitch; }
    void SetPitch(float p);       // clamped to -3..3; negative plays backwards
    bool mute() const { return m_Mute; }
    void SetMute(bool m);
    bool loop() const { return m_Loop; }
    void SetLoop(bool l);
    bool ignoreListenerPause = false;

    // Plays from the start (a voice without a clip logs a warning and stays silent).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return m_Playing && !m_Paused; }

    // Play position in seconds and in sample frames; writes are clamped into the clip.
    float time() const;
    void SetTime(float seconds);
    int64_t timeSamples() const;
    void SetTimeSamples(int64_t samples);

    // The volume a speaker would get: 0 when muted, else volume x listener volume.
    float EffectiveVolume() const;

    // Moves the position by `dt` unscaled seconds (the mixer calls this once per frame).
    void Advance(double dt, bool listenerPaused);
    // Counts jumps of the position (play, seek, a new clip), so a sound device knows when to follow.
    uint64_t jumps() const { return m_Jumps; }

private:
    void Record(AudioEventKind kind, float value = 0.0f);

    AudioMixer& m_Mixer;
    std::shared_ptr<AudioClip> m_Clip;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Mute = false;
    bool m_Loop = false;
    bool m_Playing = false;
    bool m_Paused = false;
    double m_Position = 0.0;  // in sample frames
    uint64_t m_Jumps = 0;
};

class AudioMixer {
public:
    static AudioMixer& Get();

    // Advances every voice by `unscaledDt` seconds; called once per frame by the frame loop's audio phase.
    void Advance(double unscaledDt);

    float listenerVolume() const { return m_ListenerVolume; }
    void SetListenerVolume(float v);
    bool listenerPaused() const { return m_ListenerPaused; }
    void SetListenerPaused(bool p);

    double clock() const { return m_Clock; }
    const std::vector<AudioEvent>& events() const { return m_Events; }
    // Events of one voice, in order.
    std::vector<AudioEvent> EventsOf(const std::string& source) const;
    void ClearEvents() { m_Events.clear(); }
    // Back to a fresh state (listener volume 1, not paused, clock 0, empty log); voices stay registered.
    void Reset();

    size_t voiceCount() const { return m_Voices.size(); }
    // Every voice, in creation order (a sound device reads them once per frame).
    const std::vector<AudioVoice*>& voices() const { return m_Voices; }

private:
    friend class AudioVoice;
    void Register(AudioVoice* voice);
    void Unregister(AudioVoice* voice);
    void Record(AudioEvent event);

    std::vector<AudioVoice*> m_Voices;
    std::vector<AudioEvent> m_Events;
    double m_Clock = 0.0;
    float m_ListenerVolume = 1.0f;
    bool m_ListenerPaused = false;
};

}  // namespace Engine
