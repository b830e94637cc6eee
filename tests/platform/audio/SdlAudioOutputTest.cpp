// The SDL sound device on SDL's disk driver (no sound card needed): what it mixes from the audio
// model's voices, sample by sample, and what reaches the device.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/sdl/SdlAudioOutput.h"
#include "platform/core/Debug.h"

using namespace Engine;

namespace {

// A mono 16-bit WAV file of the given samples.
void WriteWav(const std::filesystem::path& path, int rate, const std::vector<int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("dv_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir / "device.raw").c_str(), 1);
        AudioMixer::Get().Reset();
        // 8 kHz: one clip frame is six device frames at 48 kHz.
        std::vector<int16_t> flat(800, 16384);  // 0.5 for 0.1 s
        WriteWav(dir / "flat.wav", 8000, flat);
        std::vector<int16_t> ramp(800);
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 32);
        WriteWav(dir / "ramp.wav", 8000, ramp);
    }
    void TearDown() override {
        output.Close();
        AudioMixer::Get().Reset();
        std::filesystem::remove_all(dir);
    }
    std::shared_ptr<AudioClip> Clip(const char* name, const std::string& file) {
        return AudioClip::FromData({.name = name, .frequency = 8000, .samples = 800, .file = (dir / file).string()});
    }
    std::vector<float> Mix(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        output.Mix(out.data(), frames);
        return out;
    }

    std::filesystem::path dir;
    SdlAudioOutput output;
};

}  // namespace

// Volume x listener volume x mute, the listener's pause and stopped voices.
TEST_F(SdlAudioTest, MixesAtTheModelsVolume) {
    ASSERT_TRUE(output.Open()) << "the disk driver opens without a sound card";
    ASSERT_EQ(48000, output.SampleRate());
    output.SetDeviceHeld(true);  // this test mixes by hand
    AudioVoice voice("click");
    voice.SetClip(Clip("flat", "flat.wav"));
    voice.SetVolume(0.5f);
    AudioMixer::Get().SetListenerVolume(0.5f);
    voice.Play();
    output.Snapshot();
    auto out = Mix(16);
    EXPECT_NEAR(0.125f, out[0], 1e-3f);
    EXPECT_NEAR(0.125f, out[1], 1e-3f) << "mono clips play on both channels";
    EXPECT_NEAR(0.125f, out[31], 1e-3f);

    voice.SetMute(true);
    output.Snapshot();
    EXPECT_EQ(0.0f, Mix(4)[0]) << "muted";
    voice.SetMute(false);
    AudioMixer::Get().SetListenerPaused(true);
    output.Snapshot();
    EXPECT_EQ(0.0f, Mix(4)[0]) << "held by the listener's pause";
    voice.ignoreListenerPause = true;
    output.Snapshot();
    EXPECT_NEAR(0.125f, Mix(4)[0], 1e-3f) << "ignores the listener's pause";
    voice.Stop();
    output.Snapshot();
    EXPECT_EQ(0.0f, Mix(4)[0]) << "stopped";
}

// Pitch resamples (twice as fast through a ramp); a clip ends, or wraps when looping.
TEST_F(SdlAudioTest, PitchAndLoop) {
    ASSERT_TRUE(output.Open());
    output.SetDeviceHeld(true);  // this test mixes by hand
    AudioVoice voice("ramp");
    voice.SetClip(Clip("ramp", "ramp.wav"));
    voice.SetPitch(2.0f);
    voice.Play();
    output.Snapshot();
    auto out = Mix(60);
    // Device frame k reads clip frame k x 8000 / 48000 x 2 = k / 3.
    for (int k : {0, 3, 30, 57}) EXPECT_NEAR((k / 3.0f) * 32 / 32768.0f, out[k * 2], 2e-4f) << k;

    // 800 clip frames at pitch 2 last 2400 device frames: after them, silence.
    voice.SetPitch(1.0f);
    voice.Play();
    output.Snapshot();
    out = Mix(4800 + 10);
    EXPECT_GT(out[4799 * 2], 0.7f) << "the ramp's end";
    EXPECT_EQ(0.0f, out[4801 * 2]) << "over";

    voice.SetLoop(true);
    voice.Play();
    output.Snapshot();
    out = Mix(4800 + 12);
    EXPECT_NEAR(out[6 * 2], out[(4800 + 6) * 2], 1e-4f) << "wrapped to the start";
}

// A clip whose file is missing plays silent with one warning, and the device still plays others;
// what the device writes is the mix.
TEST_F(SdlAudioTest, MissingFileIsSilentAndTheDeviceGetsTheMix) {
    ScopedLogCapture logs;
    ASSERT_TRUE(output.Open());
    AudioVoice missing("missing");
    missing.SetClip(Clip("gone", "gone.wav"));
    missing.SetLoop(true);
    missing.Play();
    AudioVoice flat("flat");
    flat.SetClip(Clip("flat", "flat.wav"));
    flat.SetLoop(true);
    flat.Play();
    output.Snapshot();
    output.SetDeviceHeld(true);
    output.Snapshot();
    EXPECT_EQ(1u, logs.Sink().Count(LogLevel::Warning));
    EXPECT_NEAR(0.5f, Mix(4)[0], 1e-3f);
    output.SetDeviceHeld(false);

    // SDL's audio thread writes the device file at its own pace: wait until it holds enough, or give up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        if (std::filesystem::file_size(dir / "device.raw", ec) > 4000 * sizeof(float) && !ec) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    output.Close();
    std::ifstream raw(dir / "device.raw", std::ios::binary);
    std::vector<float> samples(static_cast<size_t>(std::filesystem::file_size(dir / "device.raw")) / sizeof(float));
    raw.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    ASSERT_GT(samples.size(), 1000u) << "the device was fed";
    int mixed = 0;
    for (float s : samples)
        if (std::abs(s - 0.5f) < 1e-3f) ++mixed;
    EXPECT_GT(mixed, 500) << "the flat clip's samples reached the device";
}

// A WAV whose chunk claims more bytes than the file holds (the decoder would allocate what it claims),
// or whose samples are compressed, is refused before decoding; a plain PCM file decodes to stereo.
TEST(SdlAudioOutputDecode, ChunkSizesAreCheckedBeforeDecoding) {
    auto wav = [](uint32_t dataClaim, uint16_t format, size_t dataBytes) {
        auto le = [](std::string& out, uint32_t v, int n) {
            for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        std::string out = "RIFF";
        le(out, static_cast<uint32_t>(36 + dataBytes), 4);
        out += "WAVEfmt ";
        le(out, 16, 4);
        le(out, format, 2);
        le(out, 1, 2);       // mono
        le(out, 8000, 4);    // rate
        le(out, 16000, 4);   // bytes per second
        le(out, 2, 2);       // block
        le(out, 16, 2);      // bits
        out += "data";
        le(out, dataClaim, 4);
        out.append(dataBytes, '\x10');
        return out;
    };
    std::string error;
    const auto plain = Engine::SdlAudioOutput::DecodeWav(wav(64, 1, 64), &error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(32, plain->frames);
    EXPECT_EQ(8000, plain->rate);
    EXPECT_FALSE(Engine::SdlAudioOutput::DecodeWav(wav(0xC9C9C907u, 1, 64), &error));
    EXPECT_NE(std::string::npos, error.find("the \"data\" chunk claims 3385444615 bytes; the file holds 64 after it")) << error;
    EXPECT_FALSE(Engine::SdlAudioOutput::DecodeWav(wav(64, 2, 64), &error));
    EXPECT_NE(std::string::npos, error.find("compressed (format 2)")) << error;
    EXPECT_FALSE(Engine::SdlAudioOutput::DecodeWav("RIFF", &error));
}
