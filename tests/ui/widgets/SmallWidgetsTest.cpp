// The small widgets: the element registry, overlay count, screen adapters, press reactions, the dim
// button, the tooltip, the visibility watcher, the page snapper and the look-up tables.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "src/ui/widgets/ButtonDim.h"
#include "src/ui/widgets/ButtonReactions.h"
#include "src/ui/widgets/GlobeTooltip.h"
#include "src/ui/widgets/LookupTables.h"
#include "src/ui/widgets/ScreenAdapters.h"
#include "src/ui/widgets/ScrollWatchers.h"
#include "src/ui/widgets/UIReference.h"

using namespace Engine;

namespace {

// An exact binary fraction: four frames are the 0.25 s of a tooltip clip and eight are half a
// second.
constexpr double kFrame = 1.0 / 16.0;

// The log capture lets the tests check messages as well as state, for instance for an unregistered
// element or an unknown key.
struct WidgetsTest : ::testing::Test {
    Player engine{ClockMode::Manual};
    ScopedLogCapture logs;
    Canvas* canvas = nullptr;

    void SetUp() override {
        Screen::SetSize(1000, 800);
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
        engine.Step(kFrame);
    }
    // Screen is static, so a size set by one test would otherwise leak into the next.
    void TearDown() override { Screen::Reset(); }
    void Frames(int count) { engine.StepFrames(count, kFrame); }
    // Adds an element under the canvas. With the default position its offset from the anchor is
    // zero.
    RectTransform* Rect(const char* name, glm::vec2 size, glm::vec2 position = {0, 0}) {
        auto* rect = GameObject::Create(name, canvas->GetTransform())->AddComponent<RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return rect;
    }
};

}  // namespace

// The tutorial asks for registered elements; an unregistered one answers none and logs.
TEST_F(WidgetsTest, UIReferenceAnswersRegisteredElementsOnly) {
    RectTransform* dice = Rect("Dice", {100, 100});
    RectTransform* other = Rect("Other", {100, 100});
    // Created inactive, so the array is filled before the registry wakes and reads it.
    auto* object = GameObject::Create("UIReference", nullptr, false);
    auto* registry = object->AddComponent<UIReference>();
    // Both entries use the same key on purpose: the first one is kept and the second only logged.
    registry->uiElementsArray = {{dice, UIElement::Dice}, {other, UIElement::Dice}};
    object->SetActive(true);
    EXPECT_EQ(dice, UIReference::Instance()->GetUI(UIElement::Dice));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Dice is registered twice"));
    // A missing element is an answer callers must expect: they get null and a log line, not a
    // failure.
    EXPECT_EQ(nullptr, registry->GetUI(UIElement::StartBattle));
    EXPECT_TRUE(logs.Sink().Contains("[error] UIReference: no screen element registered for StartBattle") ||
                logs.Sink().ContainsSubstring("no screen element registered for StartBattle"));
}

TEST_F(WidgetsTest, OverlayCountHoldsWhileAnyIsEnabled) {
    // The count is static, so an overlay left over from elsewhere would spoil the checks below;
    // the test stops here in that case.
    ASSERT_FALSE(UIOverlap::IsOverlapping());
    auto* a = GameObject::Create("A")->AddComponent<UIOverlap>();
    auto* b = GameObject::Create("B")->AddComponent<UIOverlap>();
    EXPECT_TRUE(UIOverlap::IsOverlapping());
    // An overlay leaves the count in two ways, both used here: its object is deactivated, or only
    // the component is disabled.
    a->GetGameObject()->SetActive(false);
    EXPECT_TRUE(UIOverlap::IsOverlapping());
    b->SetEnabled(false);
    EXPECT_FALSE(UIOverlap::IsOverlapping());
    // Both overlays have already left the count. Destroying them must not subtract again, or it
    // would end below zero.
    Object::DestroyImmediate(a->GetGameObject());
    Object::DestroyImmediate(b->GetGameObject());
    EXPECT_EQ(0, UIOverlap::overlapCount);
}

TEST_F(WidgetsTest, ScaleWithResolutionOnlyShrinksSmallScreens) {
    struct Case {
        int width, height;
        float scale;
    };
    // 720 / 1080 gives 2/3 and 1000 / 1080 gives 0.926. At 540 x 1920 the scale stays 1 although
    // the width is half of 1080, so a small width alone does not shrink the HUD.
    const Case cases[] = {{720, 1280, 2.0f / 3.0f}, {1080, 1920, 1.0f}, {540, 1920, 1.0f}, {1000, 800, 1000.0f / 1080.0f}};
    for (const auto& c : cases) {
        Screen::SetSize(c.width, c.height);
        auto* object = GameObject::Create("Hud");
        // A depth of 5 shows that z is left alone; with 1 a change to it could go unnoticed at
        // full scale.
        object->GetTransform()->SetLocalScale({1, 1, 5});
        object->AddComponent<UIScaleWithResolution>();
        Frames(1);  // it acts when it starts
        EXPECT_NEAR(c.scale, object->GetTransform()->GetLocalScale().x, 1e-5f) << c.width << "x" << c.height;
        EXPECT_NEAR(c.scale, object->GetTransform()->GetLocalScale().y, 1e-5f);
        EXPECT_FLOAT_EQ(5.0f, object->GetTransform()->GetLocalScale().z);
    }
}

TEST_F(WidgetsTest, SafeAreaBecomesTheAnchors) {
    // Set before the component is added, because the anchors are read right after that, without a
    // frame in between.
    Screen::SetSafeArea({0, 50, 1000, 700});
    RectTransform* rect = Rect("Safe", {0, 0});
    rect->GetGameObject()->AddComponent<UIAdjustSafeArea>();
    // The lower anchor is 50 / 800 = 0.0625 and the upper one (50 + 700) / 800 = 0.9375. Both are
    // exact in binary, so plain equality works.
    EXPECT_EQ(glm::vec2(0.0f, 0.0625f), rect->GetAnchorMin());
    EXPECT_EQ(glm::vec2(1.0f, 0.9375f), rect->GetAnchorMax());
    // The safe area is static as well and has to be cleared for later tests.
    Screen::ClearSafeArea();
}

// A press pops the scale along the curve at `speed`, then settles at 1; a second press restarts it.
TEST_F(WidgetsTest, ButtonReactionPopsAndSettles) {
    // Inactive until the curve and the flag are set, so the reaction hooks up the button with its
    // final settings.
    auto* object = GameObject::Create("Play", canvas->GetTransform(), false);
    object->AddComponent<RectTransform>();
    object->AddComponent<Image>();
    auto* button = object->AddComponent<Button>();
    auto* reaction = object->AddComponent<ButtonReaction>();
    reaction->scaleBehaviorOnClick = AnimationCurve::Linear(0, 0.8f, 1, 1.2f);
    reaction->excludeChildrens = true;
    object->SetActive(true);
    button->Press();
    // The first value of the curve is applied within the press itself, before a frame has passed.
    EXPECT_FLOAT_EQ(0.8f, object->GetTransform()->GetLocalScale().x);
    // Two frames are 0.125 s, times 4 gives 0.5, and the curve there is 0.8 + 0.4 x 0.5 = 1.0.
    Frames(2);  // t = 0.5 at speed 4
    EXPECT_FLOAT_EQ(1.0f, object->GetTransform()->GetLocalScale().x);
    Frames(1);
    // At t = 0.75 the curve gives 0.8 + 0.4 x 0.75 = 1.1. A value other than 1 shows that the pop
    // is still running when the next press comes.
    EXPECT_FLOAT_EQ(1.1f, object->GetTransform()->GetLocalScale().x);
    button->Press();
    EXPECT_FLOAT_EQ(0.8f, object->GetTransform()->GetLocalScale().x) << "restarted";
    // The curve takes four frames at this speed, so six leave room for the final step back to 1.
    Frames(6);
    EXPECT_FLOAT_EQ(1.0f, object->GetTransform()->GetLocalScale().x);
    // Zero routines shows that the second press replaced the first run and left nothing behind.
    EXPECT_EQ(0u, reaction->RunningRoutineCount());
}

// Without excludeChildrens every button below reacts, inactive ones included.
TEST_F(WidgetsTest, ButtonReactionHooksEveryButtonBelow) {
    auto* row = GameObject::Create("Row", canvas->GetTransform(), false);
    auto* hidden = GameObject::Create("Hidden", row->GetTransform());
    // The button is still inactive when the reaction wakes, so a search of active children alone
    // would miss it.
    hidden->SetActive(false);
    auto* button = hidden->AddComponent<Button>();
    auto* reaction = row->AddComponent<ButtonReaction>();
    // A constant curve gives 0.5 at whatever moment it is read, so the check does not depend on
    // timing.
    reaction->scaleBehaviorOnClick = AnimationCurve::Constant(0, 1, 0.5f);
    row->SetActive(true);
    hidden->SetActive(true);
    button->Press();
    // It is the row carrying the reaction that scales, not the button that was pressed.
    EXPECT_FLOAT_EQ(0.5f, row->GetTransform()->GetLocalScale().x);
}

TEST_F(WidgetsTest, ButtonReactionWithAlphaTintsAndEndsAtTheTargetColour) {
    auto* object = GameObject::Create("Claim");
    auto* image = object->AddComponent<Image>();
    auto* reaction = object->AddComponent<ButtonReactionWithAlpha>();
    reaction->target = object->GetTransform();
    reaction->imageTarget = image;
    reaction->scaleCurve = AnimationCurve::Linear(0, 1, 1, 1.5f);
    // The curve runs from -1 to 2 to show the clamping: at t = 0 the value -1 counts as 0, which
    // is the pure start colour. At t = 0.5 it is 0.5 and needs no clamping.
    reaction->colorCurve = AnimationCurve::Linear(0, -1, 1, 2);  // clamped to 0..1
    reaction->colorFrom = Color(1, 1, 1, 1);
    reaction->colorTo = Color(0, 0, 0, 1);
    // Called directly, so no button is needed here.
    reaction->React();
    EXPECT_FLOAT_EQ(1.0f, image->GetColor().r);
    Frames(2);
    EXPECT_FLOAT_EQ(0.5f, image->GetColor().r) << "colour curve 0.5 at t = 0.5";
    // The scale follows its own curve: 1 + 0.5 x 0.5 = 1.25 at the same moment.
    EXPECT_FLOAT_EQ(1.25f, object->GetTransform()->GetLocalScale().x);
    // Six frames in all, past the end at four. The colour is then exactly the target.
    Frames(4);
    EXPECT_EQ(Color(0, 0, 0, 1), image->GetColor());
    // This differs from ButtonReaction, which settles at 1 after its curve, so the last key of the
    // scale curve decides the resting size.
    EXPECT_FLOAT_EQ(1.5f, object->GetTransform()->GetLocalScale().x) << "the scale stays at the last value";
}

TEST_F(WidgetsTest, DimButtonShowsTheDimMaterialWhileNotInteractable) {
    auto dim = std::make_shared<Material>();
    // The dim material is held by this one controller and not by the buttons, so it has to be
    // there before a button is dimmed.
    GameObject::Create("ButtonDimController")->AddComponent<ButtonDimController>()->materialDim = dim;
    for (bool excludeChildren : {false, true}) {
        auto* object = GameObject::Create("Buy", canvas->GetTransform(), false);
        object->AddComponent<RectTransform>();
        auto* image = object->AddComponent<Image>();
        auto* icon = GameObject::Create("Icon", object->GetTransform())->AddComponent<Image>();
        auto* button = object->AddComponent<ButtonDim>();
        button->m_TargetGraphic = image;
        button->excludeChildrens = excludeChildren;
        object->SetActive(true);
        button->SetInteractable(false);
        EXPECT_EQ(dim, image->GetMaterial());
        // The icon is a child: it is dimmed along with the button unless children are excluded,
        // and then it keeps its null material.
        EXPECT_EQ(excludeChildren ? nullptr : dim, icon->GetMaterial()) << excludeChildren;
        button->SetInteractable(true);
        // Null is what the graphics had at the start, so enabling the button undoes the dimming
        // completely.
        EXPECT_EQ(nullptr, image->GetMaterial());
        EXPECT_EQ(nullptr, icon->GetMaterial());
    }
}

// The tooltip hides itself when it starts; Show opens it, and with autoClose it closes after its time.
TEST_F(WidgetsTest, TooltipOpensAndClosesItself) {
    auto* object = GameObject::Create("Tooltip");
    auto* clips = object->AddComponent<Animation>();
    // The clips must run only when the tooltip starts them, or the checks on what is playing would
    // mean little.
    clips->playAutomatically = false;
    auto* text = object->AddComponent<RichText>();
    auto* tooltip = object->AddComponent<GlobeTooltip>();
    tooltip->animator = clips;
    tooltip->openAnim = std::make_shared<AnimationClip>("tip_open", 0.25f);
    tooltip->closeAnim = std::make_shared<AnimationClip>("tip_close", 0.25f);
    tooltip->txt = text;
    tooltip->prefix = "Tip:";
    tooltip->timeShown = 1.0f;
    // Hiding happens at the start, one frame after creation, so a Show() before this frame would
    // be undone by it.
    Frames(1);
    EXPECT_FALSE(object->ActiveSelf()) << "hidden when it starts";
    tooltip->SetText("roll the dice");
    // The space after "Tip:" is added by SetText; the prefix itself has none.
    EXPECT_EQ("Tip: roll the dice", text->GetText());
    tooltip->Show();
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_TRUE(clips->IsPlaying("tip_open"));
    // Half a second is less than the 1 s the tooltip stays up, so closing must not have begun.
    Frames(8);
    EXPECT_FALSE(logs.Sink().Contains("[ToolTip] Closing"));
    // This makes 24 frames or 1.5 s, more than the 0.25 s opening clip and the 1 s shown time
    // together.
    Frames(16);
    EXPECT_TRUE(logs.Sink().Contains("[ToolTip] Closing"));
    EXPECT_TRUE(clips->IsPlaying("tip_close"));
    // Another half second, twice the length of the closing clip, so the end must have been
    // reached.
    Frames(8);
    EXPECT_TRUE(logs.Sink().Contains("[ToolTip] Ends"));
}

// The watcher raises "outside" when its section leaves the viewport and "inside" when it comes back.
TEST_F(WidgetsTest, VisibilityWatcherRaisesOnChangeOnly) {
    RectTransform* view = Rect("Viewport", {400, 400});
    RectTransform* section = Rect("Section", {100, 100});
    auto* watcher = section->GetGameObject()->AddComponent<DisableIfNotVisible>();
    int inside = 0, outside = 0;
    // The handlers are added before Init, so no change could be missed.
    watcher->onInsideAction.Add([&] { ++inside; });
    watcher->onOutsideAction.Add([&] { ++outside; });
    watcher->Init(view);
    // Seven frames are 0.4375 s, short of the watcher's own check after half a second. The changes
    // below therefore come from the direct calls.
    Frames(7);
    EXPECT_EQ(0, inside + outside) << "inside, as it started: no change";
    // The viewport reaches 200 from its centre, while the section now starts at 950, so no part of
    // it overlaps.
    section->SetAnchoredPosition({0, 1000});
    watcher->OnValueOverlaping();
    EXPECT_EQ(1, outside);
    EXPECT_FALSE(watcher->isInside);
    // A repeated check with the same result raises nothing: the action marks the change, not the
    // state.
    watcher->OnValueOverlaping();
    EXPECT_EQ(1, outside);
    section->SetAnchoredPosition({0, 0});
    watcher->OnValueOverlaping();
    EXPECT_EQ(1, inside);
    EXPECT_TRUE(watcher->isInside);
}

TEST_F(WidgetsTest, VisibilityWatcherChecksHalfASecondAfterInit) {
    RectTransform* view = Rect("Viewport", {400, 400});
    RectTransform* section = Rect("Section", {100, 100}, {0, 2000});
    auto* watcher = section->GetGameObject()->AddComponent<DisableIfNotVisible>();
    watcher->Init(view);
    Frames(7);
    // The flag starts as true even though the section lies 2000 away, and holds until the first
    // check corrects it.
    EXPECT_TRUE(watcher->isInside);
    // The eighth frame completes the half second.
    Frames(1);
    EXPECT_FALSE(watcher->isInside);
}

TEST_F(WidgetsTest, PageSnapperSnapsToThreeStops) {
    auto* scrollObject = GameObject::Create("Store", canvas->GetTransform(), false);
    scrollObject->AddComponent<RectTransform>()->SetSizeDelta({300, 300});
    auto* content = GameObject::Create("Content", scrollObject->GetTransform())->AddComponent<RectTransform>();
    content->SetSizeDelta({300, 900});
    // The pages are in place before the object is activated, so the snapper finds them when it
    // wakes.
    for (int i = 0; i < 3; ++i) GameObject::Create("Page", content->GetTransform())->AddComponent<RectTransform>();
    auto* scroll = scrollObject->AddComponent<ScrollRect>();
    scroll->SetContent(content);
    auto* clamp = scrollObject->AddComponent<LayoutClamp>();
    clamp->content = content;
    clamp->viewport = scrollObject->GetComponent<RectTransform>();
    scrollObject->SetActive(true);
    // An assertion, since the next line indexes the list and must not run on an empty one.
    ASSERT_EQ(3u, clamp->elements.size());
    EXPECT_EQ(glm::vec2(300, 300), clamp->elements[0]->GetSize()) << "square pages of the viewport's width";
    struct Case {
        float from, to;
    };
    // The content is 900 high in a 300 viewport, so 600 can be scrolled and the stops 1, 0.5 and 0
    // are 300 apart, one page each. From 0.9 the top stop is taken, from 0.2 the bottom one, and
    // 0.5 is already a stop.
    for (const Case c : {Case{0.9f, 1.0f}, Case{0.5f, 0.5f}, Case{0.2f, 0.0f}, Case{0.66f, 0.0f}}) {
        scroll->SetVerticalNormalizedPosition(c.from);
        clamp->ClampTarget();
        EXPECT_NEAR(c.to, scroll->GetVerticalNormalizedPosition(), 1e-4f) << c.from;
    }
    EXPECT_TRUE(logs.Sink().ContainsSubstring("numberSections: 3 eachLenght: 0.33"));
}

TEST_F(WidgetsTest, LookupTablesAnswerByTypeAndReportUnknownKeys) {
    auto sprite = std::make_shared<Sprite>();
    auto* object = GameObject::Create("Tables", nullptr, false);
    auto* tiles = object->AddComponent<TypeTileImageDictionary>();
    // "Casino" names no value of the tile type. It is reported and skipped, and the valid entry
    // beside it still works.
    tiles->entries = {{"Business", sprite}, {"Casino", sprite}};
    auto* roles = object->AddComponent<TypeRoleColorDictionary>();
    roles->entries = {{"healer", Color(0, 1, 0, 1)}};
    object->SetActive(true);
    // A missing entry would turn into null here and fail the comparison rather than throw.
    EXPECT_EQ(sprite, tiles->Get(TileInfoType::Business).value_or(nullptr));
    // Bank is a valid key without an entry, so the answer is an empty optional, which callers must
    // check before using it.
    EXPECT_FALSE(tiles->Get(TileInfoType::Bank).has_value());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("\"Casino\" is no key of its type"));
    // Keys are matched by the exact name of the enum value, lower case included.
    EXPECT_EQ(Color(0, 1, 0, 1), roles->Get(DV::Model::RoleSlotType::healer).value());
}
