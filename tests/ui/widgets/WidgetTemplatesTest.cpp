// Every widget template of content/ui/widgets loads, instantiates under a canvas and works.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectable.h"
#include "src/ui/widgets/ButtonDim.h"
#include "src/ui/widgets/FlexibleLayoutGroup.h"
#include "src/ui/widgets/GlobeTooltip.h"
#include "src/ui/widgets/LookupTables.h"
#include "src/ui/widgets/ProgressBar.h"
#include "src/ui/widgets/ScrollWatchers.h"
#include "src/ui/widgets/TimerProgressBar.h"
#include "src/ui/widgets/UIReference.h"
#include "src/ui/widgets/WidgetsContent.h"

using namespace Engine;

namespace {

// One sixteenth has an exact binary form, so stepped time adds up without rounding: 8 steps are
// exactly 0.5 seconds.
constexpr double kFrame = 1.0 / 16.0;

// GoogleTest builds this fixture anew for each test, while the screen size and the catalogue are
// static and have to be put back in TearDown. The manual clock moves only when a test steps the
// engine, so animation results do not depend on the speed of the machine.
struct WidgetTemplatesTest : ::testing::Test {
    Player engine{ClockMode::Manual};
    ScopedLogCapture logs;
    Canvas* canvas = nullptr;

    void SetUp() override {
        Screen::SetSize(1080, 1920);
        DV::UI::RegisterWidgetsContent();
        std::string error;
        // A fatal failure here ends SetUp and GoogleTest skips the test body, so no test runs with
        // a null canvas. TearDown still runs.
        ASSERT_TRUE(Catalogue::LoadFile(std::filesystem::path(DV_SOURCE_DIR) / "content/ui/widgets/catalogue.json", &error))
            << error;
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
        engine.Step(kFrame);
    }
    void TearDown() override {
        // A template that loads but logs a problem fails its test here, even when the other
        // expectations hold.
        EXPECT_EQ(0u, logs.Sink().Count(LogLevel::Warning) + logs.Sink().Count(LogLevel::Error));
        Catalogue::Clear();
        Screen::Reset();
    }
    // Returns a copy placed under the canvas, not the catalogue's own template. A null result has
    // already been recorded as a failure with the catalogue's reason.
    GameObject* Make(const char* name) {
        std::string error;
        GameObject* original = Catalogue::Template(name, &error);
        EXPECT_NE(nullptr, original) << error;
        if (!original) return nullptr;
        return Object::Instantiate(original, canvas->GetTransform());
    }
    // The path is relative to root, with slashes between levels as in "Buy/Icon", and must name an
    // existing child because the result of Find is used directly.
    static GameObject* Child(GameObject* root, const char* path) { return root->GetTransform()->Find(path)->GetGameObject(); }
};

}  // namespace

TEST_F(WidgetTemplatesTest, BarsFillAndCount) {
    GameObject* barObject = Make("ui/widgets/ProgressBar");
    ASSERT_NE(nullptr, barObject);
    auto* bar = barObject->GetComponent<ProgressBar>();
    bar->SetTotal(40, false);
    bar->SetProgress(10, true, false, false);
    // The bar divides by slightly more than its total: 10 of 40 gives 10 / 40.001, about 0.249994.
    EXPECT_NEAR(10.0f / 40.001f, Child(barObject, "Fill")->GetComponent<Image>()->GetFillAmount(), 1e-5f);
    EXPECT_EQ("10", Child(barObject, "Progress")->GetComponent<Text>()->GetText());

    GameObject* timerObject = Make("ui/widgets/TimerProgressBar");
    auto* timer = timerObject->GetComponent<TimerProgressBar>();
    timer->SetMaxDuration(3600 * 24);
    timer->SetDuration(3725, true, true);
    // 3725 seconds are 1 x 3600 + 2 x 60 + 5, hence 01:02:05.
    EXPECT_EQ("Ends in 01:02:05", Child(timerObject, "Time")->GetComponent<RichText>()->GetText());
}

TEST_F(WidgetTemplatesTest, TooltipGridScrollAndTables) {
    GameObject* tipObject = Make("ui/widgets/GlobeTooltip");
    // The tooltip is expected to be inactive once a frame has passed, so the step has to come
    // before the check.
    engine.Step(kFrame);
    EXPECT_FALSE(tipObject->ActiveSelf());
    tipObject->GetComponent<GlobeTooltip>()->Show();
    EXPECT_TRUE(tipObject->ActiveSelf());
    // Eight frames give the open clip half a second to bring the scale to 1.
    engine.StepFrames(8, kFrame);
    EXPECT_NEAR(1.0f, tipObject->GetTransform()->GetLocalScale().x, 1e-4f) << "the open clip played";

    GameObject* gridObject = Make("ui/widgets/FlexibleGrid");
    // No frame is stepped between making the grid and reading it, so the layout is forced here to
    // fill in columns and rows.
    LayoutRebuilder::ForceRebuildLayoutImmediate(gridObject->GetComponent<RectTransform>());
    auto* grid = gridObject->GetComponent<FlexibleLayoutGroup>();
    EXPECT_EQ(3, grid->columns);
    EXPECT_EQ(2, grid->rows);

    GameObject* scrollObject = Make("ui/widgets/PagedScroll");
    EXPECT_EQ(3u, scrollObject->GetComponent<LayoutClamp>()->elements.size());

    GameObject* tables = Make("ui/widgets/LookupTables");
    EXPECT_TRUE(tables->GetComponent<TypeTileImageDictionary>()->Contains(TileInfoType::Bank));
    EXPECT_TRUE(tables->GetComponent<TypeCurrencyIconDictionary>()->Contains(DV::Model::PriceType::hc));
    EXPECT_TRUE(tables->GetComponent<TutorialSampleSpriteDictionary>()->Contains(DialogSampleIcon::defense));
}

TEST_F(WidgetTemplatesTest, AdaptersAndButtons) {
    GameObject* adapters = Make("ui/widgets/ScreenAdapters");
    EXPECT_EQ(Child(adapters, "Dice")->GetComponent<RectTransform>(), UIReference::Instance()->GetUI(UIElement::Dice));

    GameObject* buttons = Make("ui/widgets/Buttons");
    GameObject* play = Child(buttons, "Play");
    play->GetComponent<Button>()->Press();
    engine.StepFrames(1, kFrame);
    EXPECT_LT(play->GetTransform()->GetLocalScale().x, 1.0f) << "pressed in";
    auto* buy = Child(buttons, "Buy")->GetComponent<ButtonDim>();
    // Switching on first makes the next call a real change to off, whatever state the template
    // starts in.
    buy->SetInteractable(true);
    buy->SetInteractable(false);
    // The dimmed state shows as a material on the child icon; switching the button back on must
    // clear it to null.
    EXPECT_NE(nullptr, Child(buttons, "Buy/Icon")->GetComponent<Image>()->GetMaterial());
    buy->SetInteractable(true);
    EXPECT_EQ(nullptr, Child(buttons, "Buy/Icon")->GetComponent<Image>()->GetMaterial());
}
