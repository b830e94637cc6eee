#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"

using namespace Engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override { AudioMixer::Get().Reset(); }
    void TearDown() override { AudioMixer::Get().Reset(); }
    Player player;
    GameObject* object = GameObject::Create("Music Layer 0");
    AudioSource* source = object->AddComponent<AudioSource>();
    std::shared_ptr<AudioClip> clip = AudioClip::Create("Loop_Board_Gameplay", 44100, 2, 44100);  // 1 s
};

}  // namespace

// A source follows unscaled time: a 1 s clip played in a frame is over exactly 1 s later, even at
// time scale 0, and its end is in the event log under the object's name.
TEST_F(AudioSourceTest, EndOfClipOnUnscaledTime) {
    source->SetClip(clip);
    player.Step(0.1);
    Time::SetTimeScale(0.0f);
    source->Play();
    player.StepFrames(9, 0.1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(0.9f, source->time(), 1e-4f);
    player.Step(0.1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(0, source->timeSamples());
    const auto events = AudioMixer::Get().EventsOf("Music Layer 0");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(AudioEventKind::End, events.back().kind);
    EXPECT_EQ("Loop_Board_Gameplay", events.back().clip);

    // Looping, a pitch of 2 wraps every half second.
    source->SetLoop(true);
    source->SetPitch(2.0f);
    source->Play();
    player.StepFrames(7, 0.1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(0.4f, source->time(), 1e-4f);
}

// The listener's pause holds the sources that do not ignore it; their is-playing stays true.
TEST_F(AudioSourceTest, ListenerPauseAndVolume) {
    source->SetClip(clip);
    GameObject* uiObject = GameObject::Create("UI Sfx");
    auto* ui = uiObject->AddComponent<AudioSource>();
    ui->SetClip(clip);
    ui->SetIgnoreListenerPause(true);
    source->Play();
    ui->Play();
    player.StepFrames(2, 0.1);
    AudioListener::SetPause(true);
    player.StepFrames(3, 0.1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(0.2f, source->time(), 1e-4f);
    EXPECT_NEAR(0.5f, ui->time(), 1e-4f);
    AudioListener::SetPause(false);
    player.Step(0.1);
    EXPECT_NEAR(0.3f, source->time(), 1e-4f);

    AudioListener::SetVolume(0.25f);
    source->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(0.125f, source->voice().EffectiveVolume());
    source->SetMute(true);
    EXPECT_EQ(0.0f, source->voice().EffectiveVolume());
    EXPECT_TRUE(source->isPlaying());
}

// Seeking in seconds or samples; a disabled source stops and refuses to play; playOnAwake plays on enable.
TEST_F(AudioSourceTest, SeekDisableAndPlayOnAwake) {
    source->SetClip(AudioClip::Create("Crossfade", 48000 * 4, 2, 48000));
    source->Play();
    source->SetTimeSamples(96000);
    EXPECT_NEAR(2.0f, source->time(), 1e-6f);
    player.StepFrames(5, 0.1);
    EXPECT_EQ(120000, source->timeSamples());
    // A synced cross-fade copies the play position from one layer to another.
    GameObject* next = GameObject::Create("Music Layer 1");
    auto* layer = next->AddComponent<AudioSource>();
    layer->SetClip(source->clip());
    layer->Play();
    layer->SetTimeSamples(source->timeSamples());
    player.Step(0.1);
    EXPECT_EQ(source->timeSamples(), layer->timeSamples());

    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    ScopedLogCapture capture;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(1u, capture.Sink().Count(LogLevel::Warning));

    GameObject* sfx = GameObject::Create("Sfx", nullptr, false);
    auto* auto_ = sfx->AddComponent<AudioSource>();
    auto_->SetClip(source->clip());
    auto_->playOnAwake = true;
    sfx->SetActive(true);
    EXPECT_TRUE(auto_->isPlaying());
}

// The listener's pause and volume do not leak from one world into the next.
TEST(AudioWorld, ListenerStateEndsWithThePlayer) {
    {
        Player first;
        GameObject::Create("Music")->AddComponent<AudioSource>();
        AudioListener::SetPause(true);
        AudioListener::SetVolume(0.1f);
    }
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(1.0f, AudioListener::volume());
}

// Authored values reach the voice when the source wakes.
TEST(AudioAuthoring, AuthoredValuesApplyAtAwake) {
    AudioMixer::Get().Reset();
    Player player;
    GameObject* object = GameObject::Create("Sfx", nullptr, false);
    auto* source = object->AddComponent<AudioSource>();
    source->m_AudioClip = AudioClip::Create("TOKEN_MOVE", 22050, 1, 22050);
    source->m_Volume = 0.4f;
    source->m_Pitch = 1.5f;
    source->m_Loop = true;
    source->m_IgnoreListenerPause = true;
    source->playOnAwake = true;
    object->SetActive(true);
    EXPECT_EQ("TOKEN_MOVE", source->clip()->name());
    EXPECT_FLOAT_EQ(0.4f, source->volume());
    EXPECT_FLOAT_EQ(1.5f, source->pitch());
    EXPECT_TRUE(source->loop());
    EXPECT_TRUE(source->ignoreListenerPause());
    EXPECT_TRUE(source->isPlaying());
}
