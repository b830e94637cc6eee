// Graphics presets: which preset the stored preferences give, what applying it sets in the engine,
// what the quality switch stores, and the tuning panel's buttons and highlights.

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Graphic.h"
#include "src/startup/graphics/PerformanceConfig.h"
#include "src/startup/graphics/SettingsPerformanceView.h"

using namespace DV::Startup;

namespace {

// Gives each test a camera tagged as the main one and a graphics backend whose values can be read
// back. The presets are never handed the camera, yet the tests expect its dynamic resolution flag
// to follow them.
struct PresetsFixture : ::testing::Test {
    void SetUp() override {
        Engine::Prefs::Use(nullptr);
        graphics = EngineGraphics{};
        // The tuning panel is given no graphics object, so it has to reach this one through the
        // global backend. TearDown takes it out because the object dies with the fixture.
        SetGraphicsBackend(&graphics);
        auto* cameraObject = Engine::GameObject::Create("Main Camera");
        camera = cameraObject->AddComponent<Engine::Camera>();
        cameraObject->SetTag("MainCamera");
        player.Step();
    }
    void TearDown() override { SetGraphicsBackend(nullptr); }

    Engine::Player player{Engine::ClockMode::Manual};
    EngineGraphics graphics;
    Engine::Camera* camera = nullptr;
    PerformanceConfig config = PerformanceConfig::Default();
};

// A stored index counts only when the stored version is "0.0.1" and the index names one of the two
// presets; otherwise preset 1 applies. So index 0 with "0.0.1" gives 0, while index 0 with "0.0.2"
// gives 1.
TEST_F(PresetsFixture, StoredPreferencesChooseThePreset) {
    // An empty optional means the key is not written at all, which differs from a stored 0.
    struct Case {
        const char* name;
        std::optional<int> index;
        std::optional<std::string> version;
        int expected;
    };
    const Case cases[] = {
        {"first start", std::nullopt, std::nullopt, 1},
        {"lighter preset", 0, "0.0.1", 0},
        {"full preset", 1, "0.0.1", 1},
        {"other version", 0, "0.0.2", 1},
        {"index without version", 0, std::nullopt, 1},
        {"index past the presets", 2, "0.0.1", 1},
        {"negative index", -1, "0.0.1", 1},
    };
    for (const Case& c : cases) {
        // Preferences outlive a loop pass, so without this the index of one case would still be
        // there for a case that stores none.
        Engine::Prefs::DeleteAll();
        if (c.index) Engine::Prefs::SetInt("performance", *c.index);
        if (c.version) Engine::Prefs::SetString("performanceVersion", *c.version);
        // A new object for each case, so AppliedIndex can't be left over from the case before.
        GraphicsPresets presets;
        presets.ApplyPerformanceSettings(config, graphics);
        EXPECT_EQ(c.expected, presets.AppliedIndex()) << c.name;
        EXPECT_EQ(c.expected != 0, presets.MaxQuality()) << c.name;
        if (c.index) {
            // Falling back does not rewrite the preference: with a stored index of 2, preset 1 is
            // applied and the 2 is still there afterwards.
            EXPECT_EQ(*c.index, Engine::Prefs::GetInt("performance")) << c.name << ": the stored index stays";
        }
    }
}

TEST_F(PresetsFixture, PresetsSetTheEngineValues) {
    GraphicsPresets presets;
    presets.ApplyPerformanceSettings(config, graphics);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ((GraphicsValues{.vSyncCount = 2, .targetFrameRate = 30, .renderScale = 1.0f,
                              .allowDynamicResolution = false, .resolutionWidthScale = 1.0f,
                              .resolutionHeightScale = 1.0f}),
              graphics.Values());
    EXPECT_FALSE(camera->allowDynamicResolution);

    presets.SetPerformanceSettings(0, config, graphics);
    // The default of -1 makes a missing key visible; a default of 0 would equal the expected value
    // and hide it.
    EXPECT_EQ(0, Engine::Prefs::GetInt("performance", -1));
    EXPECT_EQ("0.0.1", Engine::Prefs::GetString("performanceVersion"));
    EXPECT_FALSE(presets.MaxQuality());
    // Preset 0 keeps the frame rate of preset 1 and lowers the scales from 1.0 to 0.8, so the two
    // differ in resolution only.
    EXPECT_EQ((GraphicsValues{.vSyncCount = 2, .targetFrameRate = 30, .renderScale = 0.8f,
                              .allowDynamicResolution = true, .resolutionWidthScale = 0.8f,
                              .resolutionHeightScale = 0.8f}),
              graphics.Values());
    EXPECT_TRUE(camera->allowDynamicResolution);

    // A configuration that leaves out the dynamic resolution switches it off.
    PerformanceConfig noDynamic = config;
    noDynamic.UseDynamicResolution = false;
    // The change is made to entry 0 because the switch above stored index 0, and the next apply
    // reads that index back. The expected vSyncCount follows the frame rate: 2 at 30 and 1 at 60,
    // so the product stays 60.
    noDynamic.PerformanceSettings[0].Fps = 60;
    presets.ApplyPerformanceSettings(noDynamic, graphics);
    EXPECT_FALSE(graphics.Values().allowDynamicResolution);
    EXPECT_FALSE(camera->allowDynamicResolution);
    EXPECT_EQ(1, graphics.Values().vSyncCount);
    EXPECT_EQ(60, graphics.Values().targetFrameRate);
}

// Presses the panel's buttons one group at a time and reads the result from the backend, the
// camera and the button colours.
TEST_F(PresetsFixture, TuningPanelAppliesAndHighlightsWithoutStoring) {
    auto* root = Engine::GameObject::Create("Tuning");
    auto* view = root->AddComponent<SettingsPerformanceView>();
    auto button = [&](const char* name) {
        auto* object = Engine::GameObject::Create(name, root->GetTransform());
        auto* image = object->AddComponent<Engine::Image>();
        auto* b = object->AddComponent<Engine::Button>();
        // The highlight is read from the button's target graphic, so each button needs an image of
        // its own; a shared one would show the same colour for the whole group.
        b->m_TargetGraphic = image;
        return b;
    };
    view->btnFps30 = button("30");
    view->btnFps60 = button("60");
    view->btnFpsMax = button("max");
    view->btnRenderScale1 = button("rs1");
    view->btnRenderScale2 = button("rs2");
    view->btnRenderScale3 = button("rs3");
    view->btnEnableDynamicResolution = button("dyn on");
    view->btnDisableDynamicResolution = button("dyn off");
    view->btnDynamicResolution1 = button("dr1");
    view->btnDynamicResolution2 = button("dr2");
    view->btnDynamicResolution3 = button("dr3");
    view->Initialize();
    view->Initialize();  // wiring twice adds nothing
    player.Step();

    auto colour = [](const Engine::Ref<Engine::Button>& b) { return b->targetGraphic()->GetColor(); };
    const Engine::Color green = SettingsPerformanceView::ActiveColor(), grey = SettingsPerformanceView::InactiveColor();

    // A press paints its own button green and the others of its group grey, so one frame rate at
    // most is shown as chosen.
    view->btnFps60->Press();
    EXPECT_EQ(1, graphics.Values().vSyncCount);
    EXPECT_EQ(60, graphics.Values().targetFrameRate);
    EXPECT_EQ(green, colour(view->btnFps60));
    EXPECT_EQ(grey, colour(view->btnFps30));
    EXPECT_EQ(grey, colour(view->btnFpsMax));

    view->btnFps30->Press();
    EXPECT_EQ(2, graphics.Values().vSyncCount);
    view->btnRenderScale2->Press();
    EXPECT_FLOAT_EQ(0.9f, graphics.Values().renderScale);
    view->btnEnableDynamicResolution->Press();
    EXPECT_TRUE(camera->allowDynamicResolution);
    view->btnDynamicResolution3->Press();
    EXPECT_FLOAT_EQ(0.8f, graphics.Values().resolutionWidthScale);
    EXPECT_FLOAT_EQ(0.8f, graphics.Values().resolutionHeightScale);
    // The panel changes the running engine only. SetPerformanceSettings is the path that writes
    // this key, so a choice made here is not read back as a stored preset.
    EXPECT_FALSE(Engine::Prefs::HasKey("performance"));

    // The pop-in highlights what was chosen last.
    for (auto* b : {&view->btnFps30, &view->btnRenderScale2, &view->btnEnableDynamicResolution, &view->btnDynamicResolution3})
        (*b)->targetGraphic()->SetColor(grey);
    // The four chosen buttons were painted grey just before, so any green found now comes from
    // this call and not from the earlier presses. It has to work out the choice from the current
    // settings, for example 30 frames and a render scale of 0.9.
    view->HighlightCurrentSettings();
    EXPECT_EQ(green, colour(view->btnFps30));
    EXPECT_EQ(green, colour(view->btnRenderScale2));
    EXPECT_EQ(grey, colour(view->btnRenderScale1));
    EXPECT_EQ(green, colour(view->btnEnableDynamicResolution));
    EXPECT_EQ(grey, colour(view->btnDisableDynamicResolution));
    EXPECT_EQ(green, colour(view->btnDynamicResolution3));
}

}  // namespace
