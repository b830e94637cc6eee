// Music: direct plays, end checks and follow-ups, cross-fades, layers, the master volume.

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "src/ui/audio/MusicEndTime.h"
#include "tests/ui/audio/AudioTestFixture.h"

using namespace AudioTest;

namespace {

class MusicTest : public AudioFixture {};

// Loop_Loading and Intro_Combat (3 s, plays once, then INDIRECT_Loop_Combat; fade 0.5 s, offset 0.2 s).
RigSpec CombatSpec() {
    RigSpec rigSetup;
    PieceSpec& intro = rigSetup.pieces[static_cast<size_t>(MusicID::Intro_Combat)];
    intro.loop = false;
    intro.length = 3.0;
    intro.followUp = MusicID::INDIRECT_Loop_Combat;
    intro.fadeDuration = 0.5f;
    intro.fadeOffset = 0.2f;
    return rigSetup;
}

}  // namespace

// The end-time formulas, with C = 0.29 s.
TEST(MusicEndWait, FourFormulas) {
    struct Case { MusicSwitchType type; float L, T; int R; float D, F, expected; };
    const Case cases[] = {
        {MusicSwitchType::None, 10.0f, 0.0f, 1, 1.0f, 0.0f, 10.0f - 0.29f - 1.0f},
        {MusicSwitchType::None, 10.0f, 7.0f, 3, 0.5f, 0.25f, 9.71f + 20.0f - 0.75f},  // T plays no part
        {MusicSwitchType::Crossfade_Standard, 4.0f, 2.0f, 2, 1.0f, 0.5f, 3.71f + 4.0f - 1.5f},
        {MusicSwitchType::Crossfade_Offset_Type1, 10.0f, 4.0f, 1, 1.0f, 0.0f, 10.0f - 4.0f - 0.29f - 1.0f},
        {MusicSwitchType::Crossfade_Offset_Type1, 10.0f, 4.0f, 2, 1.0f, 0.5f, 5.71f + 10.0f - 1.5f},
        {MusicSwitchType::Crossfade_Offset_Type2, 10.0f, 9.8f, 1, 1.0f, 0.0f, (10.0f - 9.8f - 0.29f) + 10.0f - 1.0f},
        {MusicSwitchType::Crossfade_Offset_Type2, 10.0f, 9.8f, 2, 0.0f, 0.0f, (10.0f - 9.8f - 0.29f) + 20.0f},
    };
    for (const auto& c : cases) {
        MusicEndInputs in{c.L, c.T, c.R, c.D, c.F, 0.29f};
        EXPECT_NEAR(c.expected, MusicEndWait(c.type, in), 1e-4f) << static_cast<int>(c.type) << " L=" << c.L << " T=" << c.T
                                                                  << " R=" << c.R;
    }
}

// The music of a session: loading, then the board, then a battle intro whose end starts its loop;
// a later play makes the intro's pending end check harmless.
TEST_F(MusicTest, LoadingBoardCombatAndFollowUp) {
    Rig rig(CombatSpec());
    rig.Start();
    AudioManager& audio = *rig.manager;

    audio.PlayMusic(MusicID::Loop_Loading, false, false, false, 0, 1.0f);
    Run(1.0);
    EXPECT_EQ(MusicID::Loop_Loading, rig.Audible());
    EXPECT_EQ(MusicID::Loop_Loading, audio.GetCurrentMusicID());

    audio.PlayMusic(MusicID::Loop_Board_Gameplay, false, false, false, 0, 1.0f);
    EXPECT_FALSE(rig.Layer(MusicID::Loop_Loading, 0)->isPlaying());
    Run(2.0);
    EXPECT_EQ(MusicID::Loop_Board_Gameplay, rig.Audible());

    // Intro_Combat reports its end after (3 - 0.29) - 0.5 - 0.2 = 2.01 s.
    audio.PlayMusic(MusicID::Intro_Combat, false, false, false, 0, 1.0f);
    EXPECT_FALSE(rig.Layer(MusicID::Loop_Board_Gameplay, 0)->isPlaying());
    Run(2.0);
    EXPECT_EQ(MusicID::Intro_Combat, rig.Audible());
    EXPECT_FALSE(rig.Layer(MusicID::INDIRECT_Loop_Combat, 0)->isPlaying());
    Run(1.0 / 30.0);
    EXPECT_EQ(MusicID::INDIRECT_Loop_Combat, rig.Audible());
    EXPECT_EQ(MusicID::INDIRECT_Loop_Combat, audio.GetCurrentMusicID());
    EXPECT_FALSE(rig.Layer(MusicID::Intro_Combat, 0)->isPlaying());

    // The intro again, replaced by the board a second later: its end check no longer fires.
    audio.PlayMusic(MusicID::Intro_Combat, false, false, false, 0, 1.0f);
    Run(1.0);
    audio.PlayMusic(MusicID::Loop_Board_Gameplay, false, false, false, 0, 1.0f);
    Run(4.0);
    EXPECT_EQ(MusicID::Loop_Board_Gameplay, rig.Audible());
    EXPECT_FALSE(rig.Layer(MusicID::INDIRECT_Loop_Combat, 0)->isPlaying());
}

// Any number of plays in between never brings an old end check back to life (the token does not wrap).
TEST_F(MusicTest, StaleEndCheckStaysStaleAfterManyPlays) {
    Rig rig(CombatSpec());
    rig.Start();
    rig.manager->PlayMusic(MusicID::Intro_Combat);
    for (int i = 0; i < 256; ++i) rig.sources->MusicSourcesStop();
    // 256 stops brought an 8-bit token back to the intro's value; now the intro plays on unobserved.
    rig.Layer(MusicID::Intro_Combat, 0)->Play();
    rig.sources->m_CurrentActiveMusicSource = MusicID::Intro_Combat;
    Run(2.5);
    EXPECT_FALSE(rig.Layer(MusicID::INDIRECT_Loop_Combat, 0)->isPlaying());
}

TEST_F(MusicTest, EndWithoutFollowUpStaysSilent) {
    RigSpec rigSetup = CombatSpec();
    rigSetup.pieces[static_cast<size_t>(MusicID::Intro_Combat)].followUp = MusicID::None;
    Rig rig(rigSetup);
    rig.Start();
    rig.manager->PlayMusic(MusicID::Intro_Combat);
    Run(4.0);
    EXPECT_EQ(MusicID::None, rig.Audible());
    for (int m = 0; m < kMusicCount; ++m) EXPECT_FALSE(rig.Layer(static_cast<MusicID>(m), 0)->isPlaying()) << m;
}

// A follow-up that cross-fades in: fade out the ended piece, fade in the next one over the ended
// piece's fade duration.
TEST_F(MusicTest, FollowUpCrossFadesIn) {
    RigSpec rigSetup = CombatSpec();
    auto& intro = rigSetup.pieces[static_cast<size_t>(MusicID::Intro_Combat)];
    intro.fadeToNext = true;
    intro.applyFadeToNew = true;
    intro.fadeDuration = 1.0f;
    intro.fadeOffset = 0.0f;
    Rig rig(rigSetup);
    rig.Start();
    rig.manager->PlayMusic(MusicID::Intro_Combat);
    Run(1.71 + 1.0 / 60.0);  // (3 - 0.29) - 1
    auto* next = rig.Layer(MusicID::INDIRECT_Loop_Combat, 0);
    auto* intro0 = rig.Layer(MusicID::Intro_Combat, 0);
    EXPECT_TRUE(next->isPlaying());
    EXPECT_TRUE(rig.sources->FadeInProgress());
    EXPECT_EQ(MusicID::INDIRECT_Loop_Combat, rig.manager->GetCurrentMusicID());
    Run(0.5);
    EXPECT_NEAR(0.5f, next->volume(), 0.05f);
    EXPECT_NEAR(0.5f, intro0->volume(), 0.05f);
    Run(0.6);
    EXPECT_FALSE(rig.sources->FadeInProgress());
    EXPECT_FLOAT_EQ(1.0f, next->volume());
    EXPECT_FLOAT_EQ(0.0f, intro0->volume());
    EXPECT_EQ(MusicID::INDIRECT_Loop_Combat, rig.sources->m_CurrentActiveMusicSource);
}

// Unsynced cross-fade: the two pieces meet half-way; fades are refused while one runs; a faded-out
// piece keeps running silently.
TEST_F(MusicTest, UnsyncedCrossFadeAndRefusals) {
    Rig rig;
    rig.Start();
    AudioManager& audio = *rig.manager;
    audio.PlayMusic(MusicID::Loop_Board_Gameplay);
    Run(0.5);
    audio.PlayMusic(MusicID::Loop_Raid, true, true, false, 0, 2.0f);
    auto* board = rig.Layer(MusicID::Loop_Board_Gameplay, 0);
    auto* raid = rig.Layer(MusicID::Loop_Raid, 0);
    EXPECT_TRUE(raid->isPlaying());
    EXPECT_EQ(MusicID::Loop_Raid, audio.GetCurrentMusicID());
    EXPECT_EQ(MusicID::Loop_Board_Gameplay, rig.sources->m_CurrentActiveMusicSource);
    Run(1.0);
    EXPECT_NEAR(0.5f, rig.sources->GetFadeLerpValue(), 0.02f);
    EXPECT_NEAR(0.5f, board->volume(), 0.02f);
    EXPECT_NEAR(0.5f, raid->volume(), 0.02f);

    // Refused while the fade runs.
    audio.PlayMusic(MusicID::Loop_Loading, true, true, false, 0, 1.0f);
    audio.PlayMusicFade(MusicID::Loop_Loading, 0);
    audio.StopMusicFade(MusicID::Loop_Raid);
    EXPECT_FALSE(rig.Layer(MusicID::Loop_Loading, 0)->isPlaying());

    Run(1.1);
    EXPECT_FALSE(rig.sources->FadeInProgress());
    EXPECT_EQ(MusicID::Loop_Raid, rig.sources->m_CurrentActiveMusicSource);
    EXPECT_TRUE(board->isPlaying());
    EXPECT_FLOAT_EQ(0.0f, board->volume());
    EXPECT_FLOAT_EQ(1.0f, raid->volume());
}

// A direct play during a fade plays at once, and the fade it interrupts does not bring its piece back.
TEST_F(MusicTest, DirectPlayDuringFadeWins) {
    Rig rig;
    rig.Start();
    AudioManager& audio = *rig.manager;
    audio.PlayMusic(MusicID::Loop_Board_Gameplay);
    audio.PlayMusic(MusicID::Loop_Raid, true, true, false, 0, 2.0f);
    Run(0.5);
    audio.PlayMusic(MusicID::Intro_Boss_Combat);
    EXPECT_TRUE(rig.Layer(MusicID::Intro_Boss_Combat, 0)->isPlaying());
    EXPECT_FALSE(rig.sources->FadeInProgress());
    Run(3.0);
    EXPECT_EQ(MusicID::Intro_Boss_Combat, rig.Audible());
    EXPECT_EQ(MusicID::Intro_Boss_Combat, audio.GetCurrentMusicID());
}

// Synced cross-fade: the new piece starts at the current piece's sample position; its end check
// counts from there (type 1 before the last C seconds of the clip, type 2 within them).
TEST_F(MusicTest, SyncedCrossFadeCopiesPosition) {
    struct Case { double at; double reportAfter; };
    // Battle wait piece: 4 s, not looping, 2 rounds, fade 0.5 s, follow-up Loop_Loading.
    const Case cases[] = {
        {1.0, (4.0 - 1.0 - 0.29) + 4.0 - 0.5},    // type 1
        {3.8, (4.0 - 3.8 - 0.29) + 8.0 - 0.5},    // type 2
    };
    for (const auto& c : cases) {
        RigSpec rigSetup;
        auto& wait = rigSetup.pieces[static_cast<size_t>(MusicID::INDIRECT_Loop_Combat_Wait)];
        wait.loop = false;
        wait.rounds = 2;
        wait.fadeDuration = 0.5f;
        wait.followUp = MusicID::Loop_Loading;
        Rig rig(rigSetup);
        rig.Start();
        rig.manager->PlayMusic(MusicID::INDIRECT_Loop_Combat);
        Run(c.at);
        const int64_t position = rig.Layer(MusicID::INDIRECT_Loop_Combat, 0)->timeSamples();
        rig.manager->PlayMusic(MusicID::INDIRECT_Loop_Combat_Wait, true, true, true, 0, 0.5f);
        EXPECT_EQ(position, rig.Layer(MusicID::INDIRECT_Loop_Combat_Wait, 0)->timeSamples()) << c.at;
        Run(c.reportAfter - 0.02);
        EXPECT_FALSE(rig.Layer(MusicID::Loop_Loading, 0)->isPlaying()) << c.at;
        Run(0.04);
        EXPECT_TRUE(rig.Layer(MusicID::Loop_Loading, 0)->isPlaying()) << c.at;
    }
}

// With no current piece (after a fade-out) the synced cross-fade is an unsynced one of 1 s.
TEST_F(MusicTest, FadeOutThenSyncedFadeWithoutCurrentPiece) {
    Rig rig;
    rig.Start();
    AudioManager& audio = *rig.manager;
    audio.PlayMusic(MusicID::Loop_Board_Gameplay);
    audio.StopMusicFade(MusicID::Loop_Board_Gameplay);
    EXPECT_EQ(MusicID::None, audio.GetCurrentMusicID());
    Run(1.05);
    EXPECT_EQ(MusicID::None, rig.sources->m_CurrentActiveMusicSource);
    EXPECT_EQ(MusicID::None, rig.Audible());
    EXPECT_TRUE(rig.Layer(MusicID::Loop_Board_Gameplay, 0)->isPlaying());  // silent, not stopped

    Run(0.5);
    audio.PlayMusic(MusicID::Loop_Raid, true, false, true, 0, 3.0f);
    EXPECT_EQ(0, rig.Layer(MusicID::Loop_Raid, 0)->timeSamples());
    Run(1.05);
    EXPECT_FALSE(rig.sources->FadeInProgress());
    EXPECT_EQ(MusicID::Loop_Raid, rig.Audible());
}

// The fade-in play stops the current piece at once and brings the new one up from silence over the
// present fade duration (1 s at start).
TEST_F(MusicTest, FadeInPlay) {
    Rig rig;
    rig.Start();
    rig.manager->PlayMusic(MusicID::Loop_Loading);
    rig.manager->PlayMusicFade(MusicID::Loop_Board_Gameplay, 0);
    auto* board = rig.Layer(MusicID::Loop_Board_Gameplay, 0);
    EXPECT_FALSE(rig.Layer(MusicID::Loop_Loading, 0)->isPlaying());
    EXPECT_TRUE(board->isPlaying());
    EXPECT_FLOAT_EQ(0.0f, board->volume());
    Run(0.5);
    EXPECT_NEAR(0.5f, board->volume(), 0.03f);
    Run(0.55);
    EXPECT_FLOAT_EQ(1.0f, board->volume());
}

// Layers sound in step; the next layer joins, the top layer stays the top, and back down.
TEST_F(MusicTest, Layers) {
    RigSpec rigSetup;
    rigSetup.pieces[static_cast<size_t>(MusicID::Loop_Board_Gameplay)].layers = 3;
    Rig rig(rigSetup);
    rig.Start();
    AudioManager& audio = *rig.manager;
    audio.PlayMusic(MusicID::Loop_Board_Gameplay);
    auto volumes = [&] {
        std::vector<float> v;
        for (int j = 0; j < 3; ++j) v.push_back(rig.Layer(MusicID::Loop_Board_Gameplay, j)->volume());
        return v;
    };
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(rig.Layer(MusicID::Loop_Board_Gameplay, j)->isPlaying());
    EXPECT_EQ((std::vector<float>{1, 0, 0}), volumes());
    Run(1.0);
    audio.PlayNextMusicLayer();
    audio.PlayNextMusicLayer();
    EXPECT_EQ((std::vector<float>{1, 1, 1}), volumes());
    audio.PlayNextMusicLayer();
    EXPECT_EQ((std::vector<float>{1, 1, 1}), volumes());
    EXPECT_EQ(2, rig.sources->m_MusicTracks[0].m_CurrentLayer);
    EXPECT_EQ(rig.Layer(MusicID::Loop_Board_Gameplay, 0)->timeSamples(),
              rig.Layer(MusicID::Loop_Board_Gameplay, 2)->timeSamples());
    audio.ReturnToPreviousLayer();
    EXPECT_EQ((std::vector<float>{1, 1, 0}), volumes());
    audio.ReturnToPreviousLayer();
    audio.ReturnToPreviousLayer();
    EXPECT_EQ((std::vector<float>{1, 0, 0}), volumes());

    // Starting from layer 1.
    audio.PlayMusic(MusicID::Loop_Board_Gameplay, false, false, false, 1, 1.0f);
    EXPECT_EQ((std::vector<float>{1, 1, 0}), volumes());
}

// The master music volume reaches the current piece only; a silently running faded-out piece stays silent.
TEST_F(MusicTest, MusicVolumeOnCurrentPieceOnly) {
    Rig rig;
    rig.Start();
    AudioManager& audio = *rig.manager;
    audio.PlayMusic(MusicID::Loop_Board_Gameplay);
    audio.PlayMusic(MusicID::Loop_Raid, true, true, false, 0, 0.5f);
    Run(0.6);
    audio.SetMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(0.4f, rig.Layer(MusicID::Loop_Raid, 0)->volume());
    EXPECT_FLOAT_EQ(0.0f, rig.Layer(MusicID::Loop_Board_Gameplay, 0)->volume());
    EXPECT_FLOAT_EQ(0.4f, rig.sources->MusicVolume());
}

// The pitch of every layer of every piece; StopMusic stops them all.
TEST_F(MusicTest, PlaybackSpeedAndStop) {
    Rig rig;
    rig.Start();
    rig.manager->PlayMusic(MusicID::Loop_Raid);
    rig.manager->ModifyPlaybackSpd(1.5f);
    for (int m = 0; m < kMusicCount; ++m) EXPECT_FLOAT_EQ(1.5f, rig.Layer(static_cast<MusicID>(m), 0)->pitch());
    Run(1.0);
    EXPECT_NEAR(1.5f, rig.Layer(MusicID::Loop_Raid, 0)->time(), 1e-3f);
    rig.manager->StopMusic();
    EXPECT_FALSE(rig.Layer(MusicID::Loop_Raid, 0)->isPlaying());
}
