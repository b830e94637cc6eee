// The authored audio rig: every effect and piece has its clips, the lists are in id order, and the
// rig plays once instantiated.

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "src/ui/audio/AudioContent.h"
#include "tests/ui/audio/AudioTestFixture.h"

using namespace AudioTest;

namespace {

// The rig is read from the real content file, so these checks cover what is authored there and not
// a rig built in code.
class AudioContentTest : public AudioFixture {
protected:
    // A constructor cannot use the ASSERT macros, so a failed load is only recorded here and kept
    // in `loaded`; the test body asserts on it and stops before it touches the catalogue.
    AudioContentTest() {
        QRV::Audio::RegisterAudioContent();
        std::string error;
        loaded = Engine::Catalogue::LoadFile(DV_SOURCE_DIR "/content/ui/audio/catalogue.json", &error);
        EXPECT_TRUE(loaded) << error;
    }
    // The catalogue is reached through static calls, so what was loaded would otherwise stay there
    // for the next test.
    ~AudioContentTest() override { Engine::Catalogue::Clear(); }
    bool loaded = false;
};

}  // namespace

TEST_F(AudioContentTest, AuthoredRigIsCompleteAndPlays) {
    ASSERT_TRUE(loaded);
    // Capturing starts before the template is fetched and copied, so errors logged while the copy
    // wakes are counted below.
    Engine::ScopedLogCapture log;
    std::string error;
    Engine::GameObject* original = Engine::Catalogue::Template("ui/audio/AudioManager", &error);
    ASSERT_TRUE(original) << error;
    Engine::GameObject* rig = Engine::Object::Instantiate(original);
    auto* sources = rig->GetComponent<AudioSources>();
    auto* manager = rig->GetComponent<AudioManager>();
    ASSERT_TRUE(sources && manager);
    EXPECT_TRUE(manager->m_Initialized);
    EXPECT_EQ(0u, log.Sink().Count(Engine::LogLevel::Error)) << "authoring errors";

    // The size is asserted first because the loop indexes the list by id. Unit i must carry the
    // name of id i, so two swapped entries fail at both places.
    ASSERT_EQ(static_cast<size_t>(kSfxCount), sources->m_Sfx.size());
    for (int i = 0; i < kSfxCount; ++i) {
        const AudioUnit& unit = sources->m_Sfx[static_cast<size_t>(i)];
        EXPECT_EQ(SfxName(static_cast<P_SfxID>(i)), unit.m_Name) << i;
        // A unit may hold one clip or a list of them; either is enough.
        EXPECT_TRUE(unit.m_Clip || !unit.m_Clips.empty()) << unit.m_Name;
    }
    ASSERT_EQ(static_cast<size_t>(kMusicCount), sources->m_MusicTracks.size());
    for (int m = 0; m < kMusicCount; ++m) {
        const MusicTracks& track = sources->m_MusicTracks[static_cast<size_t>(m)];
        ASSERT_FALSE(track.m_MusicSource.empty()) << m;
        for (const auto& layer : track.m_MusicSource) {
            ASSERT_TRUE(layer) << m;
            EXPECT_TRUE(layer->clip()) << MusicName(static_cast<MusicID>(m));
            // The copy's layer references must point at its own voices. One still pointing into
            // the template would have a different root.
            EXPECT_EQ(rig, layer->GetTransform()->GetRoot()->GetGameObject()) << "a layer outside the copy";
        }
    }
    ASSERT_FALSE(sources->m_SfxLoop.empty());
    EXPECT_TRUE(sources->m_SfxLoop[0].m_Clip);
    EXPECT_GE(sources->m_SFX_Source.size(), 8u);

    // The battle intro hands over to its loop on its own.
    manager->PlayMusic(MusicID::Intro_Combat);
    // The effect and the loop are the first on this rig, so each is expected on voice 0 of its own
    // list, while the intro plays beside them.
    manager->PlaySFX(P_SfxID::DICE_THROW);
    manager->PlayLoopSFX(P_LoopID::REWARD_SHIMMER);
    EXPECT_TRUE(sources->m_SFX_Source[0]->isPlaying());
    EXPECT_TRUE(sources->m_SFX_LoopSource[0]->isPlaying());
    const float intro = sources->GetClipLength(MusicID::Intro_Combat);
    // Running for just the intro's clip length must be enough for the loop to become the current
    // piece, with no second PlayMusic call.
    Run(intro);
    EXPECT_EQ(MusicID::INDIRECT_Loop_Combat, manager->GetCurrentMusicID());
    EXPECT_TRUE(sources->m_MusicTracks[static_cast<size_t>(MusicID::INDIRECT_Loop_Combat)].IsPlaying());
    Engine::Object::DestroyImmediate(rig);
}

// Effect ids in content: numbers or names; anything else fails the read.
TEST(SfxIdJson, NumbersAndNames) {
    std::vector<P_SfxID> ids;
    std::string error;
    // 96 reads as None, one past Battle_AVAILABLE at 95, so it is still accepted.
    ASSERT_TRUE(Engine::Json::Read(R"([0, "HC_POP_ONCE", 96, "Battle_AVAILABLE"])", ids, &error)) << error;
    EXPECT_EQ((std::vector<P_SfxID>{P_SfxID::MAIN_BUTTON_UI, P_SfxID::HC_POP_ONCE, P_SfxID::None, P_SfxID::Battle_AVAILABLE}), ids);
    // Content may store ids as bare numbers, so an enumerator inserted in the middle would make
    // old content play other effects; these values pin the numbering.
    EXPECT_EQ(66, static_cast<int>(P_SfxID::HC_POP_ONCE));
    EXPECT_EQ(10, static_cast<int>(P_SfxID::HOUSING_UPGRADE_MONEY));
    EXPECT_EQ(95, static_cast<int>(P_SfxID::Battle_AVAILABLE));
    // Just outside the range at both ends, an unknown name and a fraction.
    for (const char* bad : {"[97]", "[-1]", R"(["NOPE"])", "[1.5]"}) EXPECT_FALSE(Engine::Json::Read(bad, ids)) << bad;
    for (int i = 0; i <= kSfxCount; ++i) EXPECT_FALSE(SfxName(static_cast<P_SfxID>(i)).empty()) << i;
    EXPECT_EQ("None", SfxName(P_SfxID::None));
    EXPECT_EQ("CAPO_VOICE_MUSASHI", SfxName(P_SfxID::CAPO_VOICE_MUSASHI));
}
