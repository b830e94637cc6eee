#pragma once
// The SDL2 sound device: plays what the engine's audio model says. The model (AudioMixer and its
// voices, with exact timing) stays the truth; once per frame the output takes a snapshot of every
// voice (clip, position, volume x listener volume x mute, pitch, loop, playing and not held by the
// listener's pause) and hands it to SDL's audio thread under the device lock. The audio thread mixes
// the clips' samples, resampled by clip rate x pitch, and keeps each voice's position running
// between snapshots; it jumps to the model's position on a play or a seek, and follows it again
// when the two drift apart by more than a twentieth of a second.
//
// Clips are decoded on first play from their WAV file (SDL_LoadWAV, converted by SDL_AudioStream to
// float stereo at the clip's own rate). A clip without a readable file stays silent with one warning.
// A device that cannot open logs once; the game goes on silent.
//
// Main thread, except the mixing, which runs on SDL's audio thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {

class AudioClip;

class SdlAudioOutput {
public:
    SdlAudioOutput();
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Opens the default output (48 kHz float stereo, or what the device gives). False, with one
    // warning in the log, when there is no device.
    bool Open(std::string* error = nullptr);
    void Close();
    bool IsOpen() const { return m_Device != 0; }
    int SampleRate() const { return m_Rate; }

    // Takes a snapshot every frame of the running player (after the frame's logic) until Detach.
    void Attach();
    void Detach();
    void Snapshot();

    // Where a clip's file is (default: the file name as it is).
    std::function<std::string(const AudioClip&)> resolvePath;

    // Mixes `frames` stereo frames of the last snapshot into `out` (what the device callback does).
    // Call it by hand only while the device is held, or the two mixes race.
    void Mix(float* out, int frames);
    // Holds or resumes the device's callback; once held, the callback no longer runs.
    void SetDeviceHeld(bool held);

    struct Pcm {
        std::vector<float> samples;  // interleaved stereo at the clip's rate
        int64_t frames = 0;
        int rate = 0;
    };
    // A sound file's bytes (WAV) decoded to float stereo; null with *error when they are not a WAV this
    // device plays, or are larger than the caps below.
    static constexpr size_t MaxWavBytes = 32u << 20;
    static constexpr size_t MaxDecodedSamples = 64u << 20;
    static std::shared_ptr<const Pcm> DecodeWav(std::string_view bytes, std::string* error);

private:
    struct VoiceState {
        const void* voice = nullptr;
        std::shared_ptr<const Pcm> pcm;
        double modelPosition = 0.0;  // clip frames
        float volume = 0.0f;
        float pitch = 1.0f;
        bool loop = false;
        uint64_t jumps = 0;
    };
    struct Playing {
        double position = 0.0;
        uint64_t jumps = ~uint64_t(0);
    };
    std::shared_ptr<const Pcm> PcmFor(const AudioClip& clip);
    static void Callback(void* self, uint8_t* stream, int bytes);

    uint32_t m_Device = 0;
    int m_Rate = 48000;
    bool m_OwnsAudio = false;
    int m_Hook = 0;
    std::unordered_map<const AudioClip*, std::shared_ptr<const Pcm>> m_Decoded;
    std::vector<VoiceState> m_Pending;                // built on the main thread
    std::vector<VoiceState> m_Live;                   // read by the audio thread
    std::unordered_map<const void*, Playing> m_Positions;  // audio thread only
};

}  // namespace Engine
