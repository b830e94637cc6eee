// The settings in-process: the quality switch stores and applies the graphics presets (and a restart
// applies the stored one), the tuning panel and the analytics test button exist in development
// builds only, the sound switches mute and show their off marks, and the language toggles.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "src/core/foundation/NotificationCenter.h"
#include "src/core/server/ServerComConstants.h"
#include "src/startup/graphics/GraphicsBackend.h"
#include "src/startup/settings/SettingsController.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/localization/LanguageService.h"
#include "tests/startup/settings/SettingsScene.h"

using namespace DV::Startup;

namespace {

// Gives each test its own player, graphics backend and unbuilt scene. The clock is manual, so time
// moves only when a test steps or runs the player. Members are destroyed in reverse order, so the
// player, declared first, goes last.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the test body, so the preference store is chosen before a controller or the
        // language service is created and reads from it.
        Engine::Prefs::Use(nullptr);
        DV::ServerCom::ServerComConstants::DeclareSettings();
        SetGraphicsBackend(&graphics);
    }
    void TearDown() override {
        // The registered pointer leads to a member of this fixture, so it is withdrawn before that
        // member is destroyed.
        SetGraphicsBackend(nullptr);
        Engine::Settings::ClearSources();
    }
    // Call it before building the scene: the tuning panel and the test button are expected to be
    // right as soon as Build returns.
    void Environment(const char* tag) {
        Engine::Settings::Override(std::string(DV::ServerCom::ServerComConstants::SETTING_Environment), tag);
    }
    void Open() {
        scene.ui->btnSettings->Press();
        // Opening takes several frames, so the player runs until the pop-up can be closed again.
        // The assertion ends only this helper, which is why tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(player.RunUntil([&] { return scene.popUp->CanBeClosed(); }, 5.0, "settings open"));
    }
    void Close() {
        scene.popUp->btnClose->Press();
        ASSERT_TRUE(player.RunUntil([&] { return !scene.popUp->openCalled; }, 5.0, "settings closed"));
    }

    Engine::Player player{Engine::ClockMode::Manual};
    EngineGraphics graphics;
    SettingsTest::SettingsScene scene;
};

// The quality switch round trip: a first start runs the full preset; switching it off stores the
// lighter one and applies it at once; the next opening shows the switch off; a restart applies it.
TEST_F(Settings, QualitySwitchStoresAndAppliesThePreset) {
    Environment("prod");
    // The controller exists before the first step because it applies its preset on its first
    // frame.
    SettingsController::Instance();
    scene.Build();
    player.Step();
    EXPECT_TRUE(SettingsController::Instance()->MaxQuality());
    EXPECT_FLOAT_EQ(1.0f, graphics.Values().renderScale);
    // The full preset pairs 30 frames with a count of 2, and the tuning test pairs 60 with 1; both
    // products are 60.
    EXPECT_EQ(30, graphics.Values().targetFrameRate);
    EXPECT_EQ(2, graphics.Values().vSyncCount);

    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(scene.ui->toggleMaxQuality->GetIsOn());
    EXPECT_FALSE(Engine::Prefs::HasKey("performance")) << "opening stores nothing while the switch agrees";

    // Unlike SetIsOnWithoutNotify, this raises the change event, so the switch's listener stores
    // and applies the preset.
    scene.ui->toggleMaxQuality->SetIsOn(false);
    // The default of -1 tells a missing key from a stored 0, which is the lighter preset.
    EXPECT_EQ(0, Engine::Prefs::GetInt("performance", -1));
    EXPECT_EQ("0.0.1", Engine::Prefs::GetString("performanceVersion"));
    EXPECT_FALSE(SettingsController::Instance()->MaxQuality());
    EXPECT_FLOAT_EQ(0.8f, graphics.Values().renderScale);
    EXPECT_TRUE(graphics.Values().allowDynamicResolution);
    EXPECT_FLOAT_EQ(0.8f, graphics.Values().resolutionWidthScale);

    ASSERT_NO_FATAL_FAILURE(Close());
    scene.ui->toggleMaxQuality->SetIsOnWithoutNotify(true);  // whatever the switch showed, opening sets it
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_FALSE(scene.ui->toggleMaxQuality->GetIsOn());
    // Opening corrected the switch from on to off, and the stored value must still be 0: showing
    // the state must not write it back as a choice.
    EXPECT_EQ(0, Engine::Prefs::GetInt("performance", -1));

    // A restart: a new controller applies the stored preset on its first frame.
    Engine::Object::DestroyImmediate(SettingsController::Instance()->GetGameObject());
    // Clears the values left from before, so the 0.8 below can only come from the new controller.
    // Assigning in place keeps the address, so the registered backend pointer stays valid.
    graphics = EngineGraphics{};
    SettingsController::Instance();
    player.Step();
    EXPECT_FALSE(SettingsController::Instance()->MaxQuality());
    EXPECT_FLOAT_EQ(0.8f, graphics.Values().renderScale);
}

// Builds a fresh scene for each environment and checks visibility with no frame in between, so it
// has to be settled while Build wakes the objects.
TEST_F(Settings, TuningPanelAndTestButtonOnlyInDevelopmentBuilds) {
    struct Case {
        const char* environment;
        bool shown;
    };
    for (const Case c : {Case{"prod", false}, Case{"dev", true}}) {
        Environment(c.environment);
        SettingsTest::SettingsScene built;
        built.Build();
        EXPECT_EQ(c.shown, built.tuning->GetGameObject()->ActiveSelf()) << c.environment;
        EXPECT_EQ(c.shown, built.popUp->btnTest->GetGameObject()->ActiveSelf()) << c.environment;
        if (c.shown) {
            // A controller applies its preset on its first frame, so that frame runs before the
            // press and the pressed values come last.
            player.Step();
            built.tuning->btnFps60->Press();
            EXPECT_EQ(60, graphics.Values().targetFrameRate);
            EXPECT_EQ(1, graphics.Values().vSyncCount);
            EXPECT_EQ(SettingsPerformanceView::ActiveColor(), built.tuning->btnFps60->targetGraphic()->GetColor());
            EXPECT_EQ(SettingsPerformanceView::InactiveColor(), built.tuning->btnFps30->targetGraphic()->GetColor());
            // The tuning buttons change the running values only; the player's stored quality
            // choice is left alone.
            EXPECT_FALSE(Engine::Prefs::HasKey("performance"));
        }
    }
}

TEST_F(Settings, SoundSwitchesMuteAndShowTheirOffMarks) {
    Environment("prod");
    auto* audio = QRV::Audio::AudioManager::Instance();
    // Music starts muted and effects audible while both toggles are built off, so the marks
    // checked after opening must come from the audio manager and not from the toggles' built
    // state.
    audio->SetMuteMusic(true);
    audio->SetMuteSFX(false);
    scene.Build();
    player.Step();
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(scene.popUp->imgOffMusic->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(scene.popUp->imgOffSFX->GetGameObject()->ActiveSelf());

    scene.popUp->toggleSFX->SetIsOn(true);
    EXPECT_TRUE(audio->MutedSFX());
    EXPECT_EQ(1, Engine::Prefs::GetInt("MutedSFX"));
    EXPECT_TRUE(scene.popUp->imgOffSFX->GetGameObject()->ActiveSelf());
    scene.popUp->toggleMusic->SetIsOn(true);
    // Turning the toggle on first makes this a real change whatever state opening left it in;
    // setting off a toggle that is already off might raise no event.
    scene.popUp->toggleMusic->SetIsOn(false);
    EXPECT_FALSE(audio->MutedMusic());
    EXPECT_FALSE(scene.popUp->imgOffMusic->GetGameObject()->ActiveSelf());
}

// The first opening turns on the saved language's toggle without setting the language again; turning
// on another language's toggle sets that language once and tells the game.
TEST_F(Settings, LanguageToggles) {
    Environment("prod");
    // Written before the first Instance call, since the service is expected to hold the saved
    // language from the start.
    Engine::Prefs::SetString(LanguageService::KEY_LANGUAGE_PREFERENCE, "English");
    LanguageService* languages = LanguageService::Instance();
    ASSERT_EQ(Language::English, languages->preferenceSaved());
    int changes = 0;
    // Kept in a variable because Unsubscribe needs the same delegate. It captures a local by
    // reference, so the subscription must end before the test returns.
    auto counter = NotifyDelegate::FromCallable([&](const NotificationArgs&) { ++changes; });
    NotificationCenter::Instance().Subscribe(std::string(LanguageService::ON_CHANGED_LANGUAGE), counter);

    std::map<Language, ChangeLanguage*> toggles;
    for (Language language : {Language::English, Language::Spanish}) {
        auto* object = SettingsTest::Node("Language", nullptr);
        // Inactive until the language and both sprites are set, so the component wakes with them
        // in place.
        object->SetActive(false);
        object->AddComponent<Engine::Image>();
        object->AddComponent<Engine::Toggle>()->SetIsOnWithoutNotify(false);
        auto* change = object->AddComponent<ChangeLanguage>();
        change->m_language = language;
        change->holderEnable = Engine::Sprite::CreateSized("enabled", 8, 8);
        change->holderDisable = Engine::Sprite::CreateSized("disabled", 8, 8);
        object->SetActive(true);
        toggles[language] = change;
    }
    // Ask only for English or Spanish: indexing the map with another language would insert a null
    // entry, which is then dereferenced.
    auto toggleOf = [&](Language l) { return toggles[l]->GetGameObject()->GetComponent<Engine::Toggle>(); };
    auto holderOf = [&](Language l) { return toggles[l]->GetGameObject()->GetComponent<Engine::Image>(); };

    scene.Build();
    player.Step();
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Language::English, scene.ui->CacheLanguage);
    EXPECT_TRUE(toggleOf(Language::English)->GetIsOn());
    // The chosen language's toggle is locked, so a player cannot switch it off and leave no
    // language selected.
    EXPECT_FALSE(toggleOf(Language::English)->IsInteractable());
    EXPECT_EQ(toggles[Language::English]->holderEnable, holderOf(Language::English)->GetSprite());
    EXPECT_FALSE(toggleOf(Language::Spanish)->GetIsOn());
    // The counter was subscribed before the scene was built, so a language set during waking or
    // opening would show here.
    EXPECT_EQ(0, changes);
    EXPECT_EQ(Language::English, languages->CurrentLanguage());

    toggleOf(Language::Spanish)->SetIsOn(true);
    EXPECT_EQ(Language::Spanish, languages->CurrentLanguage());
    // Exactly 1 also rules out a second announcement from the English toggle reacting to the
    // change.
    EXPECT_EQ(1, changes);
    EXPECT_FALSE(toggleOf(Language::Spanish)->IsInteractable());

    // Later openings tell the toggles nothing again.
    ASSERT_NO_FATAL_FAILURE(Close());
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(1, changes);
    NotificationCenter::Instance().Unsubscribe(std::string(LanguageService::ON_CHANGED_LANGUAGE), counter);
}

}  // namespace
