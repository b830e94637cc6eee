// Mute preferences and events, the listener, the settings toggles and the screen hooks.

#include <gtest/gtest.h>

#include "platform/anim/AnimationClip.h"
#include "platform/ui/Selectable.h"
#include "src/ui/audio/AudioUIHooks.h"
#include "src/ui/audio/AudioUIToggleSubscriptor.h"
#include "tests/ui/audio/AudioTestFixture.h"

using namespace AudioTest;

namespace {
class MuteTest : public AudioFixture {};
}  // namespace

// "MutedSFX" = 1 at start mutes effects and loops before the first sound; a missing key is created
// with 0; a value other than 1 reads as not muted and is kept as stored.
TEST_F(MuteTest, StoredFlagsApplyAtStart) {
    Engine::Prefs::SetInt("MutedSFX", 1);
    Engine::Prefs::SetInt("MutedMusic", 5);
    Rig rig;
    rig.Start();
    EXPECT_TRUE(rig.manager->MutedSFX());
    EXPECT_FALSE(rig.manager->MutedMusic());
    EXPECT_TRUE(rig.SfxVoice(0)->mute());
    EXPECT_TRUE(rig.LoopVoice(1)->mute());
    EXPECT_FALSE(rig.Layer(MusicID::Loop_Board_Gameplay, 0)->mute());
    EXPECT_EQ(5, Engine::Prefs::GetInt("MutedMusic"));

    rig.manager->PlaySFX(P_SfxID::DICE_THROW);
    EXPECT_TRUE(rig.SfxVoice(0)->isPlaying());
    EXPECT_EQ(0.0f, rig.SfxVoice(0)->voice().EffectiveVolume());
}

TEST_F(MuteTest, MissingKeysAreCreated) {
    Rig rig;
    rig.Start();
    EXPECT_TRUE(Engine::Prefs::HasKey("MutedMusic"));
    EXPECT_EQ(0, Engine::Prefs::GetInt("MutedMusic", -1));
    EXPECT_EQ(0, Engine::Prefs::GetInt("MutedSFX", -1));
}

// Set* mute, store and raise the event; the toggles do the same without the event.
TEST_F(MuteTest, SettersRaiseTogglesDoNot) {
    Rig rig;
    rig.Start();
    AudioManager& audio = *rig.manager;
    std::vector<std::pair<char, bool>> events;
    audio.OnMusicMute.Add([&](bool m) { events.emplace_back('M', m); });
    audio.OnSFXMute.Add([&](bool m) { events.emplace_back('S', m); });

    audio.SetMuteMusic(true);
    EXPECT_TRUE(rig.Layer(MusicID::Loop_Raid, 0)->mute());
    EXPECT_EQ(1, Engine::Prefs::GetInt("MutedMusic"));
    audio.SetMuteSFX(true);
    EXPECT_TRUE(rig.SfxVoice(3)->mute());
    EXPECT_TRUE(rig.LoopVoice(0)->mute());
    EXPECT_EQ(1, Engine::Prefs::GetInt("MutedSFX"));
    EXPECT_EQ((std::vector<std::pair<char, bool>>{{'M', true}, {'S', true}}), events);

    events.clear();
    EXPECT_FALSE(audio.ToggleMusicButton());
    EXPECT_FALSE(audio.ToggleSFXButton());
    audio.ToggleSFX();
    EXPECT_TRUE(audio.MutedSFX());
    EXPECT_FALSE(rig.Layer(MusicID::Loop_Raid, 0)->mute());
    EXPECT_EQ(0, Engine::Prefs::GetInt("MutedMusic"));
    EXPECT_EQ(1, Engine::Prefs::GetInt("MutedSFX"));
    EXPECT_TRUE(events.empty());
}

// MuteAll silences the listener; PauseListener holds every voice except those that ignore the pause.
TEST_F(MuteTest, ListenerVolumeAndPause) {
    RigSpec rigSetup;
    rigSetup.sfx.resize(kSfxCount);
    rigSetup.sfx[static_cast<size_t>(P_SfxID::MAIN_BUTTON_UI)].m_Clip = Clip("click", 3.0);
    rigSetup.sfx[static_cast<size_t>(P_SfxID::MAIN_BUTTON_UI)].m_ignoreListenerPause = true;
    rigSetup.sfx[static_cast<size_t>(P_SfxID::DICE_THROW)].m_Clip = Clip("dice", 3.0);
    Rig rig(rigSetup);
    rig.Start();
    rig.manager->MuteAll(true);
    EXPECT_EQ(0.0f, Engine::AudioListener::volume());
    rig.manager->MuteAll(false);
    EXPECT_EQ(1.0f, Engine::AudioListener::volume());

    rig.manager->PlayMusic(MusicID::Loop_Board_Gameplay);
    rig.manager->PlaySFX(P_SfxID::MAIN_BUTTON_UI);
    rig.manager->PlaySFX(P_SfxID::DICE_THROW);
    rig.manager->PauseListener(true);
    Run(1.0);
    EXPECT_NEAR(1.0f, rig.SfxVoice(0)->time(), 1e-3f);
    EXPECT_EQ(0.0f, rig.SfxVoice(1)->time());
    EXPECT_EQ(0.0f, rig.Layer(MusicID::Loop_Board_Gameplay, 0)->time());
    EXPECT_TRUE(rig.SfxVoice(1)->isPlaying());
    rig.manager->PauseListener(false);
    Run(0.5);
    EXPECT_NEAR(0.5f, rig.SfxVoice(1)->time(), 1e-3f);
}

// A settings toggle shows the flag, sets it when the player changes it, follows the event, and the
// echo of the event does not set the flag again.
TEST_F(MuteTest, ToggleFollowsFlagWithoutEcho) {
    Engine::Prefs::SetInt("MutedMusic", 1);
    Rig rig;
    auto* toggleObject = Engine::GameObject::Create("MusicToggle");
    auto* toggle = toggleObject->AddComponent<Engine::Toggle>();
    toggle->SetIsOn(false);
    auto* subscriptor = toggleObject->AddComponent<AudioUIToggleSubscriptor>();
    subscriptor->m_isMusicToggle = true;
    rig.Start();
    ASSERT_EQ(1u, rig.manager->m_AudioToggles.size());  // collected from the scene

    int raised = 0;
    rig.manager->OnMusicMute.Add([&](bool) { ++raised; });
    rig.manager->SetAudioToggles();
    EXPECT_TRUE(toggle->GetIsOn());
    EXPECT_EQ(1, raised);

    toggle->SetIsOn(false);  // the player unmutes: one event, whose echo changes nothing
    EXPECT_FALSE(rig.manager->MutedMusic());
    EXPECT_EQ(2, raised);
    EXPECT_EQ(0, Engine::Prefs::GetInt("MutedMusic"));

    rig.manager->SetMuteMusic(true);  // elsewhere: the toggle follows
    EXPECT_TRUE(toggle->GetIsOn());
    EXPECT_EQ(3, raised);

    rig.manager->SetAudioToggles();  // again: still one subscription
    rig.manager->SetMuteMusic(false);
    EXPECT_FALSE(toggle->GetIsOn());
    EXPECT_EQ(5, raised);

    subscriptor->UnSubscribeEvents();
    rig.manager->SetMuteMusic(true);
    EXPECT_FALSE(toggle->GetIsOn());
}

// A button's press plays its effect once; a run-time id change is heard on the next press.
TEST_F(MuteTest, ButtonHook) {
    Rig rig;
    rig.Start();
    auto* buttonObject = Engine::GameObject::Create("Portrait");
    auto* button = buttonObject->AddComponent<Engine::Button>();
    auto* hook = buttonObject->AddComponent<AudioSuscribeToUIButton>();
    hook->m_SFXID = P_SfxID::UI_BUTTON_CLICK_IN;
    player.Step();
    button->onClick.Invoke();
    EXPECT_EQ((std::vector<P_SfxID>{P_SfxID::UI_BUTTON_CLICK_IN, P_SfxID::None, P_SfxID::None, P_SfxID::None,
                                    P_SfxID::None, P_SfxID::None}),
              rig.sources->m_SFX_PlayingID);
    hook->m_SFXID = P_SfxID::CLICK_LOCKED;
    button->onClick.Invoke();
    EXPECT_EQ(P_SfxID::CLICK_LOCKED, rig.sources->m_SFX_PlayingID[1]);
    EXPECT_EQ(1.0f, rig.SfxVoice(1)->pitch());
    EXPECT_EQ(P_SfxID::None, rig.sources->m_SFX_PlayingID[2]);
}

// Effects by index, from code and from animation events; indices outside the list play nothing.
TEST_F(MuteTest, EffectsByIndex) {
    Rig rig;
    rig.Start();
    auto* object = Engine::GameObject::Create("Chest");
    auto* sfx = object->AddComponent<AudioPlaySFXInterface>();
    sfx->m_IDs = {P_SfxID::CASE_OPEN, P_SfxID::CASE_RECLAIM};
    struct Case { int index; P_SfxID expected; };
    const Case cases[] = {{-1, P_SfxID::None}, {2, P_SfxID::None}, {1, P_SfxID::CASE_RECLAIM}, {0, P_SfxID::CASE_OPEN}};
    for (const auto& c : cases) {
        sfx->PlaySFX(c.index);
        EXPECT_EQ(c.expected, rig.sources->m_SFX_PlayingID[0]) << c.index;
        rig.sources->m_SFX_PlayingID[0] = P_SfxID::None;
        rig.sources->m_SFX_Available[0] = true;
    }
    Engine::AnimationEvent event;
    event.functionName = "PlaySFX";
    event.intParameter = 1;
    Engine::SendAnimationEvent(object, event, "chest_open");
    EXPECT_EQ(P_SfxID::CASE_RECLAIM, rig.sources->m_SFX_PlayingID[0]);
}

TEST_F(MuteTest, PointerDownAction) {
    auto* object = Engine::GameObject::Create("Hold");
    auto* trigger = object->AddComponent<AudioButtonExtended>();
    std::vector<std::string> order;
    trigger->AddListener(Engine::EventTriggerType::PointerDown, [&](Engine::PointerEventData&) { order.push_back("base"); });
    Engine::PointerEventData data;
    trigger->OnPointerDown(data);  // no action set: only the base handling
    trigger->onPointerDown = [&] { order.push_back("action"); };
    trigger->OnPointerDown(data);
    EXPECT_EQ((std::vector<std::string>{"base", "base", "action"}), order);
}
