/*
 * Drives AudioVoice objects directly through the shared AudioMixer, with no player or game objects
 * involved. Time moves only when a test calls Frames, so expected positions follow from the frame
 * count, the pitch and the clip's sample rate. The tests then read the voice's state, or look up
 * the mixer's event log by the voice's name. Because the mixer is one instance for the whole
 * process, the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Debug.h"

using namespace Engine;

namespace {

class AudioVoiceTest : public ::testing::Test {
protected:
    void SetUp() override { AudioMixer::Get().Reset(); }
    void TearDown() override { AudioMixer::Get().Reset(); }

    // Steps the mixer in 60 Hz frames.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) AudioMixer::Get().Advance(1.0 / 60.0);
    }
    // The count passed to Create is per channel, so a 1 s clip at 44100 is 44100 samples although
    // it has two channels. The cast drops any fraction of a sample.
    static std::shared_ptr<AudioClip> Clip(double seconds, int rate = 44100) {
        return AudioClip::Create("clip", static_cast<int64_t>(seconds * rate), 2, rate);
    }
};

}  // namespace

TEST_F(AudioVoiceTest, ClipsFromAuthoredMetadata) {
    AudioClipData data;
    data.name = "UI_BUTTON_CLICK_IN";
    data.frequency = 48000;
    data.samples = 24000;
    auto clip = AudioClip::FromData(data);
    ASSERT_TRUE(clip);
    EXPECT_EQ("UI_BUTTON_CLICK_IN", clip->name());
    EXPECT_FLOAT_EQ(0.5f, clip->length());

    // With no sample count, the clip's size comes from length times frequency: 2.0 s x 48000 =
    // 96000.
    data.samples = 0;
    data.length = 2.0;
    EXPECT_EQ(96000, AudioClip::FromData(data)->samples());

    ScopedLogCapture log;
    // A clip without a rate is refused with an empty pointer, and the log must name the clip so
    // that the bad data can be found.
    data.frequency = 0;
    EXPECT_FALSE(AudioClip::FromData(data));
    EXPECT_TRUE(log.Sink().ContainsSubstring("UI_BUTTON_CLICK_IN"));
}

// A non-looping voice plays for length / pitch seconds, then stops and rewinds; the end is logged.
TEST_F(AudioVoiceTest, StopsAtTheEndOfItsClip) {
    // The frame count is 60 / pitch for the 1 s clip: at pitch 2 it is used up in 30 frames.
    struct Case { float pitch; int framesToEnd; };
    const Case cases[] = {{1.0f, 60}, {2.0f, 30}, {0.5f, 120}};
    for (const auto& c : cases) {
        // Each case needs the mixer's clock back at zero, as the End event's time is compared with
        // the frames of this case alone.
        AudioMixer::Get().Reset();
        AudioVoice voice("sfx");
        voice.SetClip(Clip(1.0));
        voice.SetPitch(c.pitch);
        voice.Play();
        // Stops one frame short of the end: at pitch 2, 29 frames put the position at 29 / 60 x 2
        // = 0.967 s.
        Frames(c.framesToEnd - 1);
        EXPECT_TRUE(voice.isPlaying()) << c.pitch;
        EXPECT_NEAR((c.framesToEnd - 1) / 60.0f * c.pitch, voice.time(), 1e-4f) << c.pitch;
        Frames(1);
        EXPECT_FALSE(voice.isPlaying()) << c.pitch;
        EXPECT_EQ(0.0f, voice.time());
        const auto events = AudioMixer::Get().EventsOf("sfx");
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(AudioEventKind::End, events.back().kind);
        EXPECT_NEAR(c.framesToEnd / 60.0, events.back().time, 1e-9);
    }
}

TEST_F(AudioVoiceTest, LoopingVoiceWrapsAndKeepsExactSamples) {
    AudioVoice voice("music");
    voice.SetClip(Clip(1.0));
    voice.SetLoop(true);
    voice.Play();
    // Two full passes are dropped and 0.25 s remains, which is 0.25 x 44100 = 11025 samples.
    Frames(135);  // 2.25 s
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_NEAR(0.25f, voice.time(), 1e-4f);
    EXPECT_EQ(11025, voice.timeSamples());

    // 1000 frames of 1/60 s at 44.1 kHz are exactly 735000 samples, read back without drift.
    AudioVoice longer("long");
    // The clip must outlast the 16.67 s played, or the position would stop or rewind before it is
    // read.
    longer.SetClip(Clip(100.0));
    longer.Play();
    Frames(1000);
    EXPECT_EQ(735000, longer.timeSamples());
}

// The listener's pause freezes voices that do not ignore it; their is-playing stays true.
TEST_F(AudioVoiceTest, ListenerPauseFreezesVoices) {
    AudioVoice game("game"), ui("ui");
    ui.ignoreListenerPause = true;
    for (AudioVoice* v : {&game, &ui}) {
        v->SetClip(Clip(10.0));
        v->Play();
    }
    Frames(60);
    AudioMixer::Get().SetListenerPaused(true);
    Frames(60);
    EXPECT_TRUE(game.isPlaying());
    EXPECT_NEAR(1.0f, game.time(), 1e-4f);
    EXPECT_NEAR(2.0f, ui.time(), 1e-4f);
    AudioMixer::Get().SetListenerPaused(false);
    // The paused second is not caught up: game goes on from 1.0 s and gains only these 0.5 s.
    Frames(30);
    EXPECT_NEAR(1.5f, game.time(), 1e-4f);

    // A voice's own pause keeps its position but reads as not playing.
    game.Pause();
    Frames(30);
    EXPECT_FALSE(game.isPlaying());
    EXPECT_NEAR(1.5f, game.time(), 1e-4f);
    game.UnPause();
    EXPECT_TRUE(game.isPlaying());
}

TEST_F(AudioVoiceTest, MuteAndVolumeDoNotChangePlaying) {
    AudioVoice voice("v");
    voice.SetClip(Clip(1.0));
    voice.Play();
    voice.SetMute(true);
    voice.SetVolume(0.0f);
    Frames(10);
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_EQ(0.0f, voice.EffectiveVolume());
    voice.SetMute(false);
    // Volume is capped at 1, so the listener's 0.5 below gives 1 x 0.5 rather than 0.75.
    voice.SetVolume(1.5f);
    EXPECT_EQ(1.0f, voice.volume());
    AudioMixer::Get().SetListenerVolume(0.5f);
    EXPECT_EQ(0.5f, voice.EffectiveVolume());
}

TEST_F(AudioVoiceTest, PlayPositionReadAndWrite) {
    AudioVoice voice("v");
    voice.SetClip(Clip(2.0));
    voice.Play();
    voice.SetTimeSamples(44100);
    EXPECT_NEAR(1.0f, voice.time(), 1e-6f);
    voice.SetTime(1.5f);
    EXPECT_EQ(66150, voice.timeSamples());
    // Playback carries on from the written position: 1.5 s plus 15 / 60 s.
    Frames(15);
    EXPECT_NEAR(1.75f, voice.time(), 1e-4f);
    // Writes are held inside the clip.
    voice.SetTime(-3.0f);
    EXPECT_EQ(0, voice.timeSamples());
    // The upper limit is the clip's full length, 2 x 44100 = 88200, one past the last sample, and
    // the write alone does not end playback.
    voice.SetTimeSamples(10'000'000);
    EXPECT_EQ(88200, voice.timeSamples());
    // The next frame reaches the end.
    Frames(1);
    EXPECT_FALSE(voice.isPlaying());

    // A voice without a clip reads 0 and does not play.
    ScopedLogCapture log;
    AudioVoice empty("empty");
    empty.Play();
    EXPECT_FALSE(empty.isPlaying());
    EXPECT_EQ(0.0f, empty.time());
    EXPECT_EQ(1u, log.Sink().Count(LogLevel::Warning));
}

TEST_F(AudioVoiceTest, EventLogRecordsChangesInOrder) {
    AudioVoice voice("v");
    voice.SetClip(Clip(1.0));
    voice.Play();
    voice.SetVolume(0.5f);
    voice.SetVolume(0.5f);  // no change, no event
    voice.SetPitch(1.2f);
    voice.Stop();
    voice.Stop();           // already stopped
    std::vector<AudioEventKind> kinds;
    for (const auto& e : AudioMixer::Get().EventsOf("v")) kinds.push_back(e.kind);
    // SetClip is logged as well, so Clip comes first. There is no End, since no frame is advanced.
    EXPECT_EQ((std::vector<AudioEventKind>{AudioEventKind::Clip, AudioEventKind::Play, AudioEventKind::Volume,
                                           AudioEventKind::Pitch, AudioEventKind::Stop}),
              kinds);
    // Indexes 2 and 1 rely on the order checked above: Volume carries the new value, Play the
    // clip's name.
    EXPECT_EQ(0.5f, AudioMixer::Get().EventsOf("v")[2].value);
    EXPECT_EQ("clip", AudioMixer::Get().EventsOf("v")[1].clip);
}
