// Effects on the voice pool, the release tick, fade-outs, delayed effects, the bypass, and loops.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "tests/ui/audio/AudioTestFixture.h"

using namespace AudioTest;

namespace {

class EffectsTest : public AudioFixture {
protected:
    std::vector<P_SfxID> PlayingIds(const Rig& rig) const { return rig.sources->m_SFX_PlayingID; }
    static AudioUnit Unit(double seconds, bool unique = false) {
        AudioUnit u;
        u.m_Clip = Clip("unit", seconds);
        u.m_UniqueID = unique;
        return u;
    }
};

constexpr P_SfxID A = P_SfxID::DICE_THROW;
constexpr P_SfxID B = P_SfxID::UI_BUTTON_CLICK_IN;
constexpr P_SfxID U = P_SfxID::HC_POP_ONCE;  // unique in these tests
constexpr P_SfxID N = P_SfxID::None;

}  // namespace

// Who gets a voice: the lowest free one; a full pool drops the effect; a unique effect is refused
// while any voice records it.
TEST_F(EffectsTest, VoiceAllocation) {
    struct Case {
        const char* name;
        std::vector<P_SfxID> before;   // plays made first (3 voices)
        P_SfxID play;
        std::vector<P_SfxID> after;    // ids the voices record afterwards
    };
    const Case cases[] = {
        {"first free voice", {}, A, {A, N, N}},
        {"next free voice", {A}, B, {A, B, N}},
        {"same id twice", {A}, A, {A, A, N}},
        {"full pool drops", {A, B, A}, B, {A, B, A}},
        {"unique refused while recorded", {U}, U, {U, N, N}},
        {"unique beside others", {A}, U, {A, U, N}},
        {"none plays nothing", {A}, N, {A, N, N}},
    };
    for (const auto& c : cases) {
        RigSpec rigSetup;
        rigSetup.sfxVoices = 3;
        rigSetup.sfx.resize(kSfxCount);
        rigSetup.sfx[static_cast<size_t>(U)] = Unit(0.5, true);
        Rig rig(rigSetup);
        rig.Start();
        for (P_SfxID id : c.before) rig.manager->PlaySFX(id);
        const auto clipsBefore = std::vector<std::string>{
            rig.SfxVoice(0)->clip() ? rig.SfxVoice(0)->clip()->name() : "", rig.SfxVoice(2)->clip() ? rig.SfxVoice(2)->clip()->name() : ""};
        rig.manager->PlaySFX(c.play);
        EXPECT_EQ(c.after, PlayingIds(rig)) << c.name;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(c.after[static_cast<size_t>(i)] != N, rig.SfxVoice(i)->isPlaying()) << c.name << " " << i;
        if (c.before.size() == 3) {
            EXPECT_EQ(clipsBefore[1], rig.SfxVoice(2)->clip()->name()) << c.name << ": a busy voice was taken";
        }
        rig.root->SetActive(false);
    }
}

// A finished voice keeps its id until the next release tick: a unique effect right after its end is
// refused, and plays once the tick has freed the voice.
TEST_F(EffectsTest, UniqueEffectWaitsForReleaseTick) {
    RigSpec rigSetup;
    rigSetup.sfx.resize(kSfxCount);
    rigSetup.sfx[static_cast<size_t>(U)] = Unit(0.3, true);
    Rig rig(rigSetup);
    rig.Start();  // ticks at 0, 0.5, 1.0, ...
    player.Step();
    rig.manager->PlaySFX(U);
    Run(0.35);  // ended at about 0.32 s, next tick at 0.5 s
    EXPECT_FALSE(rig.SfxVoice(0)->isPlaying());
    EXPECT_EQ(U, rig.sources->m_SFX_PlayingID[0]);
    EXPECT_FALSE(rig.sources->m_SFX_Available[0]);
    rig.manager->PlaySFX(U);
    EXPECT_FALSE(rig.SfxVoice(0)->isPlaying());
    EXPECT_FALSE(rig.SfxVoice(1)->isPlaying());

    Run(0.2);  // past the 0.5 s tick
    EXPECT_TRUE(rig.sources->m_SFX_Available[0]);
    EXPECT_EQ(N, rig.sources->m_SFX_PlayingID[0]);
    rig.manager->PlaySFX(U);
    EXPECT_TRUE(rig.SfxVoice(0)->isPlaying());
}

// With every voice free the release tick asks the loop for no frame; an effect brings it back on the
// grid of ticks it had (0, 0.5, 1.0, ...), not half a period after the play.
TEST_F(EffectsTest, ReleaseTickSleepsWhileEveryVoiceIsFree) {
    RigSpec rigSetup;
    rigSetup.sfx.resize(kSfxCount);
    rigSetup.sfx[static_cast<size_t>(A)] = Unit(0.1);
    Rig rig(rigSetup);
    rig.Start();
    Run(0.7);
    EXPECT_EQ(std::nullopt, player.IdleTimeUntilDue()) << "a quiet game has nothing due";

    rig.manager->PlaySFX(A);
    ASSERT_TRUE(player.IdleTimeUntilDue().has_value());
    EXPECT_NEAR(0.3, *player.IdleTimeUntilDue(), 0.02) << "the next tick is the grid's, at 1.0 s";
    Run(0.25);  // ended at about 0.8 s, the tick not yet come
    EXPECT_FALSE(rig.SfxVoice(0)->isPlaying());
    EXPECT_FALSE(rig.sources->m_SFX_Available[0]);
    Run(0.1);  // past the 1.0 s tick
    EXPECT_TRUE(rig.sources->m_SFX_Available[0]);
    EXPECT_EQ(N, rig.sources->m_SFX_PlayingID[0]);
    EXPECT_EQ(std::nullopt, player.IdleTimeUntilDue()) << "every voice free again";

    rig.manager->PlaySFX(A);  // at about 1.05 s: freed at the 1.5 s tick
    Run(0.4);
    EXPECT_FALSE(rig.sources->m_SFX_Available[0]);
    Run(0.1);
    EXPECT_TRUE(rig.sources->m_SFX_Available[0]);
}

// StopSFX fades the highest voice holding the effect over one second, then frees it at its volume.
TEST_F(EffectsTest, StopFadesTheHighestVoice) {
    RigSpec rigSetup;
    rigSetup.sfxVoices = 6;
    rigSetup.sfx.resize(kSfxCount);
    rigSetup.sfx[static_cast<size_t>(A)] = Unit(5.0);
    rigSetup.sfx[static_cast<size_t>(A)].m_Volume = 0.8f;
    Rig rig(rigSetup);
    rig.Start();
    for (P_SfxID id : {B, B, A, B, B, A}) rig.manager->PlaySFX(id);
    rig.manager->StopSFX(A);
    Run(0.5);
    EXPECT_NEAR(0.4f, rig.SfxVoice(5)->volume(), 0.02f);
    EXPECT_FLOAT_EQ(0.8f, rig.SfxVoice(2)->volume());
    Run(0.55);
    EXPECT_FALSE(rig.SfxVoice(5)->isPlaying());
    EXPECT_FLOAT_EQ(0.8f, rig.SfxVoice(5)->volume());
    EXPECT_TRUE(rig.sources->m_SFX_Available[5]);
    EXPECT_EQ(N, rig.sources->m_SFX_PlayingID[5]);
    EXPECT_TRUE(rig.SfxVoice(2)->isPlaying());
}

// A fade-out whose voice was freed and taken by another effect leaves that effect alone.
TEST_F(EffectsTest, FadeOutLeavesAReusedVoiceAlone) {
    RigSpec rigSetup;
    rigSetup.sfxVoices = 1;
    rigSetup.sfx.resize(kSfxCount);
    rigSetup.sfx[static_cast<size_t>(A)] = Unit(0.2);
    rigSetup.sfx[static_cast<size_t>(B)] = Unit(3.0);
    Rig rig(rigSetup);
    rig.Start();
    player.Step();
    rig.manager->PlaySFX(A);
    rig.manager->StopSFX(A);
    Run(0.5);  // A ended; the tick at 0.5 s freed the voice
    rig.manager->PlaySFX(B);
    EXPECT_EQ(B, rig.sources->m_SFX_PlayingID[0]);
    Run(1.0);
    EXPECT_TRUE(rig.SfxVoice(0)->isPlaying());
    EXPECT_EQ(B, rig.sources->m_SFX_PlayingID[0]);
    EXPECT_FLOAT_EQ(1.0f, rig.SfxVoice(0)->volume());
}

// Random pitch within the unit's range and a random clip of its list, the same for the same seed.
TEST_F(EffectsTest, RandomPitchAndClipFollowTheSeed) {
    RigSpec rigSetup;
    rigSetup.sfxVoices = 8;
    rigSetup.sfx.resize(kSfxCount);
    AudioUnit& u = rigSetup.sfx[static_cast<size_t>(A)];
    u.m_RandomPitch = true;
    u.m_PitchVariation = {0.9f, 1.1f};
    u.m_MultipleClips = true;
    u.m_Clips = {Clip("throw_a", 1.0), Clip("throw_b", 1.0), Clip("throw_c", 1.0)};
    auto playAll = [&] {
        Rig rig(rigSetup);
        rig.Start();
        std::vector<std::pair<float, std::string>> out;
        for (int i = 0; i < 8; ++i) rig.manager->PlaySFX(A, 3.0f);
        for (int i = 0; i < 8; ++i) out.emplace_back(rig.SfxVoice(i)->pitch(), rig.SfxVoice(i)->clip()->name());
        rig.root->SetActive(false);
        return out;
    };
    Engine::Random::InitState(42);
    const auto first = playAll();
    Engine::Random::InitState(42);
    EXPECT_EQ(first, playAll());
    std::set<std::string> clips;
    for (const auto& [pitch, clip] : first) {
        EXPECT_GE(pitch, 0.9f);
        EXPECT_LE(pitch, 1.1f);
        clips.insert(clip);
    }
    EXPECT_GT(clips.size(), 1u);
}

TEST_F(EffectsTest, DelayedEffectAndBypass) {
    Rig rig;
    rig.Start();
    rig.manager->PlaySFXDelayed(A, 0.5f, 1.2f);
    Run(0.45);
    EXPECT_FALSE(rig.SfxVoice(0)->isPlaying());
    Run(0.1);
    EXPECT_TRUE(rig.SfxVoice(0)->isPlaying());
    EXPECT_FLOAT_EQ(1.2f, rig.SfxVoice(0)->pitch());

    // With the bypass on, effects neither play nor stop.
    rig.manager->m_Bypass_SFX = true;
    rig.manager->PlaySFX(B);
    rig.manager->StopSFX(A);
    Run(0.2);
    EXPECT_FALSE(rig.SfxVoice(1)->isPlaying());
    EXPECT_TRUE(rig.SfxVoice(0)->isPlaying());
    EXPECT_FLOAT_EQ(1.0f, rig.SfxVoice(0)->volume());
}

// The effect volume is the master volume times the unit's.
TEST_F(EffectsTest, MasterVolumes) {
    RigSpec rigSetup;
    rigSetup.sfx.resize(kSfxCount);
    rigSetup.sfx[static_cast<size_t>(A)] = Unit(1.0);
    rigSetup.sfx[static_cast<size_t>(A)].m_Volume = 0.5f;
    Rig rig(rigSetup);
    rig.Start();
    rig.manager->SetSfxVolume(0.6f);
    rig.manager->SetLoopSfxVolume(0.25f);
    rig.manager->PlaySFX(A);
    rig.manager->PlayLoopSFX(P_LoopID::REWARD_SHIMMER);
    EXPECT_FLOAT_EQ(0.3f, rig.SfxVoice(0)->volume());
    EXPECT_FLOAT_EQ(0.25f, rig.LoopVoice(0)->volume());
}

// Loops: a second play takes another voice, stop frees the first holder, stop-all frees them all so
// later loops still find a voice.
TEST_F(EffectsTest, Loops) {
    Rig rig;
    rig.Start();
    AudioManager& audio = *rig.manager;
    audio.PlayLoopSFX(P_LoopID::REWARD_SHIMMER);
    audio.PlayLoopSFX(P_LoopID::REWARD_SHIMMER);
    audio.PlayLoopSFX(P_LoopID::REWARD_SHIMMER);  // no voice left
    EXPECT_TRUE(rig.LoopVoice(0)->isPlaying());
    EXPECT_TRUE(rig.LoopVoice(1)->isPlaying());
    Run(5.0);
    EXPECT_TRUE(rig.LoopVoice(0)->isPlaying());  // it loops

    audio.StopLoopSFX(P_LoopID::REWARD_SHIMMER);
    EXPECT_FALSE(rig.LoopVoice(0)->isPlaying());
    EXPECT_TRUE(rig.LoopVoice(1)->isPlaying());
    EXPECT_EQ(P_LoopID::None, rig.sources->m_LoopSFX_PlayingID[0]);

    audio.StopAllLoopsSFX();
    EXPECT_FALSE(rig.LoopVoice(1)->isPlaying());
    audio.PlayLoopSFX(P_LoopID::REWARD_SHIMMER);
    audio.PlayLoopSFX(P_LoopID::REWARD_SHIMMER);
    EXPECT_TRUE(rig.LoopVoice(0)->isPlaying());
    EXPECT_TRUE(rig.LoopVoice(1)->isPlaying());

    Engine::ScopedLogCapture log;
    audio.PlayLoopSFX(P_LoopID::None);
    EXPECT_EQ(1u, log.Sink().Count(Engine::LogLevel::Error));
}
