/*
 * Turns the mixer's voices into sound on an SDL device. Each frame a render hook copies the
 * playing voices into a list and swaps it in under the device lock; SDL's thread then mixes from
 * that list alone and keeps its own running positions. Decoded clips are cached and shared with
 * the snapshots, so the audio thread reads samples without touching clips or files. Opening the
 * device and attaching to the player are independent steps, and snapshots are taken even when no
 * device is open.
 */
#include "platform/audio/sdl/SdlAudioOutput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"

namespace Engine {

namespace {

// Assembles the value byte by byte, so the result does not depend on the host's byte order. The
// caller must make sure that four bytes exist at `at`.
uint32_t LittleEndian32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Why the bytes are not a plain WAV (empty when they are): RIFF/WAVE chunks that each fit in the file,
// a format chunk of uncompressed PCM or float samples, and a data chunk. The decoder trusts the sizes
// it reads (a chunk claiming gigabytes is allocated), so they are checked first.
std::string CheckWavLayout(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return "not a RIFF/WAVE file";
    bool format = false, samples = false;
    // Each pass needs a whole 8-byte chunk header, which also keeps the subtraction below from
    // wrapping. Fewer trailing bytes end the walk without an error.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const uint64_t size = LittleEndian32(bytes, at + 4);
        if (size > bytes.size() - at - 8)
            return "the \"" + std::string(id) + "\" chunk claims " + std::to_string(size) + " bytes; the file holds " +
                   std::to_string(bytes.size() - at - 8) + " after it";
        if (id == "fmt ") {
            if (size < 16) return "the format chunk is too short";
            const unsigned tag = static_cast<unsigned char>(bytes[at + 8]) | (static_cast<unsigned char>(bytes[at + 9]) << 8);
            // 1: integer PCM, 3: float, 0xFFFE: the extensible header (its sub-format is checked by the decoder).
            if (tag != 1 && tag != 3 && tag != 0xFFFE) return "the samples are compressed (format " + std::to_string(tag) + ")";
            format = true;
        } else if (id == "data") {
            samples = true;
        }
        // Chunks are padded to an even length: a 5-byte chunk at offset 12 puts the next header at
        // 12 + 8 + 5 + 1 = 26.
        at += 8 + static_cast<size_t>(size) + static_cast<size_t>(size & 1);
    }
    if (!format || !samples) return "no format or no data chunk";
    return {};
}

}  // namespace

SdlAudioOutput::SdlAudioOutput() = default;

SdlAudioOutput::~SdlAudioOutput() { Close(); }

bool SdlAudioOutput::Open(std::string* error) {
    if (m_Device) return true;
    // Reads SDL's error text before quitting the subsystem, and quits it only if this object
    // started it, so a later Open can try again.
    const auto fail = [&](const std::string& what) {
        const std::string message = what + ": " + SDL_GetError();
        Debug::LogWarning("No sound (" + message + "); the game goes on silent");
        if (error) *error = message;
        if (m_OwnsAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_OwnsAudio = false;
        return false;
    };
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("cannot start SDL audio");
        m_OwnsAudio = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = this;
    // Only the frequency may differ from the request. SDL converts the other properties itself, so
    // Mix can count on float stereo.
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!m_Device) return fail("cannot open the sound device");
    // Stored before the device is resumed: SDL opens it paused, and the callback divides by this
    // rate.
    m_Rate = have.freq;
    SDL_PauseAudioDevice(m_Device, 0);
    return true;
}

// Detaches first so that no more snapshots come from the player, then closes the device, after
// which the callback no longer runs and its data may be destroyed. Each step checks its own state,
// so a second call does nothing.
void SdlAudioOutput::Close() {
    Detach();
    if (m_Device) SDL_CloseAudioDevice(m_Device);
    m_Device = 0;
    if (m_OwnsAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_OwnsAudio = false;
}

void SdlAudioOutput::Attach() {
    Player* player = Player::Current();
    if (!player || m_Hook) return;
    m_Hook = player->AddRenderHook([this] { Snapshot(); }, Player::RenderStage::Present);
}

void SdlAudioOutput::Detach() {
    if (!m_Hook) return;
    if (Player* player = Player::Current()) player->RemoveHook(m_Hook);
    m_Hook = 0;
}

// Decodes a clip on the first request and keeps the result. A failure is kept too, as null, so a
// missing file costs one attempt and one warning instead of one per frame.
std::shared_ptr<const SdlAudioOutput::Pcm> SdlAudioOutput::PcmFor(const AudioClip& clip) {
    auto it = m_Decoded.find(&clip);
    if (it != m_Decoded.end()) return it->second;
    std::shared_ptr<const Pcm> result;
    const std::string path = resolvePath ? resolvePath(clip) : clip.file();
    if (path.empty()) {
        Debug::LogWarning("[AUDIO] clip '" + clip.name() + "' has no sound file; it plays silent");
    } else {
        std::string bytes, why;
        std::error_code sized;
        // The size is asked for before reading, so an oversized file is refused without being
        // loaded.
        const auto size = std::filesystem::file_size(path, sized);
        if (sized) {
            why = "cannot read it: " + sized.message();
        } else if (size > MaxWavBytes) {
            why = std::to_string(size) + " bytes, above the sound file limit of " + std::to_string(MaxWavBytes) + " bytes";
        } else {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            result = DecodeWav(bytes, &why);
        }
        if (!result) Debug::LogWarning("[AUDIO] clip '" + clip.name() + "': " + path + ": " + why + "; it plays silent");
    }
    m_Decoded.emplace(&clip, result);
    return result;
}

std::shared_ptr<const SdlAudioOutput::Pcm> SdlAudioOutput::DecodeWav(std::string_view bytes, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return std::shared_ptr<const Pcm>();
    };
    if (bytes.size() > MaxWavBytes) return fail("larger than " + std::to_string(MaxWavBytes) + " bytes");
    if (std::string why = CheckWavLayout(bytes); !why.empty()) return fail(why);
    SDL_AudioSpec wavFormat{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The size cap checked above also keeps this cast within the range of an int.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The argument 1 makes SDL free the source, whether loading succeeds or fails.
    if (!source || !SDL_LoadWAV_RW(source, 1, &wavFormat, &data, &length)) return fail(std::string("not a WAV sound: ") + SDL_GetError());
    std::shared_ptr<const Pcm> result;
    std::string why;
    SDL_AudioStream* stream = SDL_NewAudioStream(wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, 2, wavFormat.freq);
    // Float stereo at the same rate: 8 bytes a frame out of at least one byte a frame in.
    const size_t frameBytes = std::max<size_t>(1, static_cast<size_t>(SDL_AUDIO_BITSIZE(wavFormat.format) / 8) * std::max<Uint8>(1, wavFormat.channels));
    // Two output samples per input frame: 16-bit stereo has 4 bytes a frame, so 4,000,000 bytes
    // make 1,000,000 frames and 2,000,000 samples.
    if (static_cast<size_t>(length) / frameBytes * 2 > MaxDecodedSamples) {
        why = "more than " + std::to_string(MaxDecodedSamples / 2) + " frames";
    } else if (stream && SDL_AudioStreamPut(stream, data, static_cast<int>(length)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        auto pcm = std::make_shared<Pcm>();
        pcm->rate = wavFormat.freq;
        pcm->samples.resize(static_cast<size_t>(std::max(0, SDL_AudioStreamAvailable(stream))) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream, pcm->samples.data(), static_cast<int>(pcm->samples.size() * sizeof(float)));
        // Trims the buffer to what the stream delivered; a negative error code counts as no
        // samples.
        pcm->samples.resize(static_cast<size_t>(std::max(0, got)) / sizeof(float));
        pcm->frames = static_cast<int64_t>(pcm->samples.size() / 2);
        result = std::move(pcm);
    } else {
        why = std::string("cannot convert it: ") + SDL_GetError();
    }
    if (stream) SDL_FreeAudioStream(stream);
    SDL_FreeWAV(data);
    return result ? result : fail(why);
}

// Builds the new list in m_Pending, which the audio thread does not read, so decoding and file
// access happen outside the lock.
void SdlAudioOutput::Snapshot() {
    const AudioMixer& mixer = AudioMixer::Get();
    m_Pending.clear();
    for (const AudioVoice* voice : mixer.voices()) {
        if (!voice->isPlaying() || !voice->clip()) continue;
        if (mixer.listenerPaused() && !voice->ignoreListenerPause) continue;
        auto pcm = PcmFor(*voice->clip());
        if (!pcm || pcm->frames == 0) continue;
        // The model counts in the clip's sample frames; the decoded copy has the same rate.
        const double position = static_cast<double>(voice->timeSamples());
        m_Pending.push_back(
            {voice, std::move(pcm), position, voice->EffectiveVolume(), voice->pitch(), voice->loop(), voice->jumps()});
    }
    // Only the swap is locked, which keeps the audio thread's wait short. The old list ends up in
    // m_Pending, where the next snapshot clears it on the main thread.
    if (m_Device) SDL_LockAudioDevice(m_Device);
    m_Live.swap(m_Pending);
    if (m_Device) SDL_UnlockAudioDevice(m_Device);
}

void SdlAudioOutput::SetDeviceHeld(bool held) {
    if (m_Device) SDL_PauseAudioDevice(m_Device, held ? 1 : 0);
}

void SdlAudioOutput::Callback(void* self, uint8_t* stream, int bytes) {
    // SDL gives the length in bytes. A stereo float frame takes 8, so 8192 bytes are 1024 frames.
    static_cast<SdlAudioOutput*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

void SdlAudioOutput::Mix(float* out, int frames) {
    // Voices are added onto the buffer, so it has to start silent.
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    for (const VoiceState& v : m_Live) {
        // A voice without an entry gets a default one, whose jump count is the largest 64-bit
        // value; the comparison below then takes the model's position.
        Playing& p = m_Positions[v.voice];
        // Jump with the model (play, seek), and follow it when far off; the small drift between a
        // frame's snapshot and the device's buffer is left alone.
        const double tolerance = 0.05 * v.pcm->rate;
        // For a 48000 Hz clip the tolerance is 2400 frames: a difference of 1000 is left alone,
        // one of 3000 is corrected.
        if (v.jumps != p.jumps || std::abs(v.modelPosition - p.position) > tolerance) p.position = v.modelPosition;
        p.jumps = v.jumps;
        // Clip frames per output frame: a 24000 Hz clip on a 48000 Hz device advances by 0.5 at
        // pitch 1 and by 1 at pitch 2.
        const double step = static_cast<double>(v.pcm->rate) / m_Rate * v.pitch;
        const auto frameCount = static_cast<double>(v.pcm->frames);
        for (int i = 0; i < frames; ++i) {
            double at = p.position;
            if (at < 0.0 || at >= frameCount) {
                if (!v.loop) break;
                // std::fmod keeps the sign of its first argument, hence the second round: in a
                // clip of 100 frames, 130 becomes 30 and -30 becomes 70.
                at = std::fmod(std::fmod(at, frameCount) + frameCount, frameCount);
                p.position = at;
            }
            const auto index = static_cast<int64_t>(at);
            // The frame to interpolate towards. A loop joins its last frame to the first;
            // otherwise the last frame is used twice, so nothing is read past the samples.
            const int64_t next = index + 1 < v.pcm->frames ? index + 1 : (v.loop ? 0 : index);
            // Position 10.25 takes three quarters of frame 10 and one quarter of frame 11.
            const float t = static_cast<float>(at - static_cast<double>(index));
            const float* a = &v.pcm->samples[static_cast<size_t>(index) * 2];
            const float* b = &v.pcm->samples[static_cast<size_t>(next) * 2];
            out[i * 2] += (a[0] + (b[0] - a[0]) * t) * v.volume;
            out[i * 2 + 1] += (a[1] + (b[1] - a[1]) * t) * v.volume;
            p.position += step;
        }
    }
    // Limits the sum, not the single voices: two samples of 0.7 add up to 1.4 and come out as 1.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // Forget the positions of voices that stopped.
    if (m_Positions.size() > m_Live.size() + 32) {
        std::erase_if(m_Positions, [this](const auto& entry) {
            return std::none_of(m_Live.begin(), m_Live.end(), [&](const VoiceState& v) { return v.voice == entry.first; });
        });
    }
}

}  // namespace Engine
