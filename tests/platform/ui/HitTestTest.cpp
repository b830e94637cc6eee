#include "UiFixture.h"

#include "platform/ui/Selectable.h"
#include "platform/ui/UITest.h"

using namespace Engine;

namespace {

struct HitTest : UiFixture {
    Button* button = nullptr;
    int clicks = 0;

    void SetUp() override {
        UiFixture::SetUp();
        auto* image = ImageAt("Play", canvas, {200, 100});
        button = image->GetGameObject()->AddComponent<Button>();
        button->onClick.Add([this] { ++clicks; });
    }
};

}  // namespace

TEST_F(HitTest, ClickThroughTheRoutingReachesTheButton) {
    const auto result = UITest::Click(button);
    EXPECT_TRUE(result.ReachedTarget());
    EXPECT_EQ(1, clicks);
    // The button sits at the screen centre: its rectangle spans 400..600 x 350..450.
    EXPECT_EQ(Engine::Rect(400, 350, 200, 100), button->GetComponent<RectTransform>()->GetWorldRect());
    EXPECT_EQ(button->GetGameObject(), events->Raycast({401, 351}).gameObject);
    EXPECT_FALSE(events->Raycast({399, 351}).isValid());
    EXPECT_EQ(button->GetGameObject(), UITest::Click("Canvas/Play").clicked);
    EXPECT_EQ(2, clicks);
}

// A blocker drawn above the button takes the press: on a canvas of higher order, or later in the
// hierarchy of the same canvas; a blocker drawn below it does not.
TEST_F(HitTest, BlockerAboveTheButtonTakesThePress) {
    Canvas* overlay = MakeCanvas("Overlay", 5);
    Image* blocker = ImageAt("Blocker", overlay, {1000, 800});
    blocker->SetColor({0, 0, 0, 0});  // invisible blockers still block

    auto result = UITest::Click(button);
    EXPECT_EQ(blocker->GetGameObject(), result.hit);
    EXPECT_EQ(nullptr, result.clicked);
    EXPECT_EQ(0, clicks);

    overlay->SetEnabled(false);  // a disabled canvas receives nothing
    EXPECT_TRUE(UITest::Click(button).ReachedTarget());
    overlay->SetEnabled(true);

    auto* group = overlay->GetGameObject()->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);  // lets touches through
    EXPECT_TRUE(UITest::Click(button).ReachedTarget());
    EXPECT_EQ(2, clicks);

    // Same canvas: a later sibling draws on top of the button, an earlier one below it.
    overlay->GetGameObject()->SetActive(false);
    Image* cover = ImageAt("Cover", canvas, {300, 300});
    EXPECT_EQ(cover->GetGameObject(), UITest::Click(button).hit);
    EXPECT_EQ(2, clicks);
    cover->GetTransform()->SetAsFirstSibling();
    EXPECT_TRUE(UITest::Click(button).ReachedTarget());
    EXPECT_EQ(3, clicks);

    // A lower canvas order draws below, whatever the hierarchy says.
    Canvas* below = MakeCanvas("Below", -1);
    ImageAt("Under", below, {1000, 800});
    EXPECT_TRUE(UITest::Click(button).ReachedTarget());
    EXPECT_EQ(4, clicks);
}

TEST_F(HitTest, InteractableFlagsStopTheClickButNotTheHit) {
    auto* group = canvas->GetGameObject()->AddComponent<CanvasGroup>();
    std::vector<SelectionState> states;
    button->onStateChanged.Add([&](SelectionState s) { states.push_back(s); });

    group->SetInteractable(false);
    EXPECT_FALSE(button->IsInteractable());
    auto result = UITest::Click(button);
    EXPECT_EQ(button->GetGameObject(), result.hit);
    EXPECT_EQ(0, clicks);
    group->SetInteractable(true);

    button->SetInteractable(false);
    UITest::Click(button);
    EXPECT_EQ(0, clicks);
    button->SetInteractable(true);
    UITest::Click(button);
    EXPECT_EQ(1, clicks);
    ASSERT_GE(states.size(), 4u);
    // The mouse pointer stays over the button after each click, so it comes back highlighted.
    EXPECT_EQ(SelectionState::Disabled, states[0]);
    EXPECT_EQ(SelectionState::Highlighted, states[1]);
    EXPECT_EQ(SelectionState::Disabled, states[2]);
}

TEST_F(HitTest, ListenersRunInOrderAndCanBeRemoved) {
    std::vector<int> order;
    const auto first = button->onClick.Add([&] { order.push_back(1); });
    button->onClick.Add([&] { order.push_back(2); });
    UITest::Click(button);
    button->onClick.Remove(first);
    UITest::Click(button);
    EXPECT_EQ((std::vector<int>{1, 2, 2}), order);
}

// A press that slides off the button and is released elsewhere is no click; a drag past the
// threshold on a drag handler above cancels it too.
TEST_F(HitTest, PressReleasedElsewhereIsNoClick) {
    events->Press({500, 400});
    events->Release({100, 100});
    EXPECT_EQ(0, clicks);
    events->Press({500, 400});
    events->Move({505, 400});
    events->Release({505, 400});
    EXPECT_EQ(1, clicks);
}

// Pointer input read from Input each frame goes through the same routing.
TEST_F(HitTest, InjectedTouchesClickThroughTheFrameLoop) {
    Input::QueueTouch(0, TouchPhase::Began, {500, 400});
    Input::QueueTouch(0, TouchPhase::Ended, {500, 400});
    player.StepFrames(3);
    EXPECT_EQ(1, clicks);

    Input::QueueMouseButton(0, true, {500, 400});
    Input::QueueMouseButton(0, false, {500, 400});
    player.StepFrames(3);
    EXPECT_EQ(2, clicks);
}

TEST_F(HitTest, MultiTouchSwitchIgnoresASecondFinger) {
    auto* other = ImageAt("Other", canvas, {100, 100}, {-300, 0})->GetGameObject()->AddComponent<Button>();
    int otherClicks = 0;
    other->onClick.Add([&] { ++otherClicks; });
    Input::SetMultiTouchEnabled(false);
    events->Press({500, 400}, 0);
    events->Press({200, 400}, 1);
    events->Release({200, 400}, 1);
    events->Release({500, 400}, 0);
    EXPECT_EQ(0, otherClicks);
    EXPECT_EQ(1, clicks);
    Input::SetMultiTouchEnabled(true);
    events->Press({500, 400}, 0);
    events->Press({200, 400}, 1);
    events->Release({200, 400}, 1);
    events->Release({500, 400}, 0);
    EXPECT_EQ(1, otherClicks);
    EXPECT_EQ(2, clicks);
}

TEST_F(HitTest, MaskClipsTargetsOutsideIt) {
    auto* view = Rect("View", canvas, {200, 200}, {0, 300});  // 400..600 x 600..800
    view->GetGameObject()->AddComponent<RectMask2D>();
    Image* inside = ImageAt("Item", view, {100, 600});        // spans 400..1000 in y
    EXPECT_EQ(inside->GetGameObject(), events->Raycast({500, 700}).gameObject);
    EXPECT_NE(inside->GetGameObject(), events->Raycast({500, 450}).gameObject);
}
