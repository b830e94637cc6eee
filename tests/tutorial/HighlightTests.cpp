// The highlight pointer built from its shipped template, headless on the manual clock, over a small
// panel of two buttons: the pointer's place and turn per side, the lift over the dimmer with its
// placeholder and the way back, the click watch (only a pulsing highlight that waits for it), the
// timed pointer, a focus while focused, and a press that reaches only the lifted button.

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/debug/testcomponents/Temp_Highlight.h"
#include "src/tutorial/highlight/HighlightContent.h"
#include "src/tutorial/highlight/HighlightController.h"

using namespace DV::Steps;
using Engine::RectTransform;

namespace {

// The table uses half extents of 50 and 20 around the point (200, 300), so up adds 20 to y, left
// takes 50 from x, and a corner mode does both. Angle 0 means the pointer faces up, as it does
// from below in the down row, and positive angles turn it counter-clockwise, so from the right it
// needs 90 to face left.
TEST(HighlightPointer, PlaceAndTurnBySide) {
    const glm::vec3 p{200, 300, 0};
    struct Case { IndicatorMode mode; glm::vec3 at; float angle; };
    // The angle is measured from the vertical, hence the width goes first in atan2: 50 across and
    // 20 up give about 68.2 degrees. The lower corners turn by that amount either way, and the
    // upper ones by 180 - 68.2 = 111.8.
    const float corner = std::atan2(50.0f, 20.0f) * 180.0f / 3.14159265f;  // from a corner to the centre
    for (const Case c : {Case{IndicatorMode::up, {200, 320, 0}, 180}, Case{IndicatorMode::down, {200, 280, 0}, 0},
                         Case{IndicatorMode::left, {150, 300, 0}, -90}, Case{IndicatorMode::right, {250, 300, 0}, 90},
                         Case{IndicatorMode::up_left, {150, 320, 0}, -(180 - corner)}, Case{IndicatorMode::up_right, {250, 320, 0}, 180 - corner},
                         Case{IndicatorMode::down_left, {150, 280, 0}, -corner}, Case{IndicatorMode::down_right, {250, 280, 0}, corner},
                         Case{IndicatorMode::hidden, {0, 0, 0}, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const glm::vec3 at = HighlightController::PointerPosition(c.mode, p, 50, 20);
        // Exact comparison works here because the inputs and their sums are small whole numbers,
        // which a float holds without rounding.
        EXPECT_EQ(c.at, at);
        // The hidden mode yields the origin rather than a place beside the element, so the angle
        // in its row is only a filler and is not checked.
        if (c.mode != IndicatorMode::hidden) {
            const float angle = HighlightController::PointerAngle(at, p);
            // Both angles are shifted by 540 and wrapped to 0..360, so equal turns written
            // differently compare equal: 180 becomes 720 and then 0, and -180 becomes 360 and then
            // 0.
            EXPECT_NEAR(std::fmod(c.angle + 540.0f, 360.0f), std::fmod(angle + 540.0f, 360.0f), 0.01f);
        }
    }
    EXPECT_EQ(0.0f, HighlightController::PointerAngle(p, p)) << "no direction: no turn";
}

// Each test gets a fresh player, pointer and panel. The raw pointers refer to objects in the
// scene, so a test uses them but does not delete them, while the two counters live in the fixture
// and are written by the buttons' click handlers.
class Highlight : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Input::Reset();
        RegisterHighlightContent();
        std::string error;
        Engine::ContentLoader::SetContentRoot(std::string(DV_SOURCE_DIR) + "/content");
        // A fatal assertion in SetUp stops gtest from running the test body, so a missing
        // catalogue or template shows its error text instead of a null pointer further on.
        ASSERT_TRUE(Engine::Catalogue::LoadText(R"({"include": ["tutorial/catalogue.json"]})", Engine::ContentLoader::ContentRoot(),
                                                "the test's catalogue", &error))
            << error;
        Engine::GameObject* original = Engine::Catalogue::Template("tutorial/Highlight", &error);
        ASSERT_TRUE(original) << error;
        Engine::Object::Instantiate(original);
        // The controller is fetched only after the template has been instantiated, because that
        // copy is what puts it in the scene.
        highlight = HighlightController::Instance();
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        // A panel of two buttons on a canvas under the focus canvas.
        Engine::GameObject* canvas = Engine::GameObject::Create("Panel");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Engine::Canvas>()->m_SortingOrder = 10;
        // First is created before Second, which gives it sibling index 0 under the panel. The lift
        // test relies on this when it checks the placeholder's index and the index restored by
        // Defocus.
        first = MakeButton(canvas, "First", {-100, 0}, &firstPresses);
        second = MakeButton(canvas, "Second", {100, 0}, &secondPresses);
        player.Step();
    }
    // The player shuts down while the catalogue is still loaded, and input is reset here as well
    // as in SetUp so that no press carries over into another test.
    void TearDown() override {
        player.Shutdown();
        Engine::Catalogue::Clear();
        Engine::Input::Reset();
    }
    // Buttons are 120 by 60, and their half height of 30 appears again in the pointer checks. With
    // centres at -100 and 100 they leave a gap of 80, so a click on one cannot land on the other.
    RectTransform* MakeButton(Engine::GameObject* canvas, const char* name, glm::vec2 at, int* presses) {
        Engine::GameObject* object = Engine::GameObject::Create(name, canvas->GetTransform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetSizeDelta({120, 60});
        rect->SetAnchoredPosition(at);
        object->AddComponent<Engine::Image>();
        auto* button = object->AddComponent<Engine::Button>();
        // The handler keeps the address of the fixture's counter, so the counter has to outlive
        // any press on the button.
        button->onClick.Add([presses] { ++*presses; });
        return rect;
    }
    Engine::Button* ButtonOf(RectTransform* rect) { return rect->GetComponent<Engine::Button>(); }

    Engine::ScopedLogCapture logs;
    Engine::Player player{Engine::ClockMode::Manual};
    HighlightController* highlight = nullptr;
    RectTransform *first = nullptr, *second = nullptr;
    int firstPresses = 0, secondPresses = 0;
};

TEST_F(Highlight, LiftsTheElementOverTheDimmerAndPutsItBack) {
    // Parent and world rectangle are read before the focus, since lifting changes the parent and
    // the later checks need the original values.
    Engine::Transform* parent = first->GetTransform()->GetParent();
    const Engine::Rect before = first->GetWorldRect();
    highlight->Focus(first, IndicatorMode::up, true, true, true);
    EXPECT_EQ(highlight->focusCanvas->GetTransform(), first->GetTransform()->GetParent());
    EXPECT_EQ(1, first->GetTransform()->GetSiblingIndex()) << "just above the dimmer";
    // Changing the parent must not move or resize the element on screen, so the world rectangle is
    // compared rather than the local position.
    EXPECT_EQ(before.min(), first->GetWorldRect().min());
    EXPECT_EQ(before.size(), first->GetWorldRect().size());
    EXPECT_TRUE(highlight->dimmer->ActiveSelf());
    auto* placeholder = RectTransform::Of(highlight->invisibleSubstitute->GetGameObject());
    EXPECT_TRUE(placeholder->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(parent, placeholder->GetTransform()->GetParent());
    // The placeholder takes the lifted button's old slot, index 0, with the same size, so the
    // panel keeps its arrangement while the button is away.
    EXPECT_EQ(0, placeholder->GetTransform()->GetSiblingIndex());
    EXPECT_EQ(before.size(), placeholder->GetWorldRect().size());
    EXPECT_TRUE(highlight->indicatorImage->IsEnabled());
    // Pointer above, turned down towards the centre, moved back a quarter of its height.
    const glm::vec3 centre = first->GetTransform()->GetPosition();
    const glm::vec3 pointer = highlight->indicator->GetTransform()->GetPosition();
    EXPECT_NEAR(centre.x, pointer.x, 0.01f);
    // Half the button's height is 30 and a quarter of the pointer's 144 is 36, which puts the
    // pointer 66 above the centre.
    EXPECT_NEAR(centre.y + 30 + 0.25f * 144, pointer.y, 0.01f);
    // A half turn may be reported as 180 or -180, so only its size is compared.
    EXPECT_NEAR(180.0f, std::fabs(highlight->indicator->GetTransform()->GetLocalEulerAngles().z), 0.01f);
    player.RunFor(1.0);
    EXPECT_TRUE(highlight->InProgress()) << "the pulse goes on";

    highlight->Defocus();
    // No frame has run since Defocus, so these checks show that the element, placeholder, pointer
    // and dimmer are put back within the call itself. InProgress is read only after the next step.
    EXPECT_EQ(parent, first->GetTransform()->GetParent());
    EXPECT_EQ(0, first->GetTransform()->GetSiblingIndex());
    EXPECT_EQ(before.min(), first->GetWorldRect().min());
    EXPECT_FALSE(placeholder->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(highlight->indicatorImage->IsEnabled());
    EXPECT_FALSE(highlight->dimmer->ActiveSelf());
    player.Step();
    EXPECT_FALSE(highlight->InProgress());
    // An index of -1 means that no element's old place is being remembered.
    EXPECT_EQ(-1, highlight->currOriginalSiblingIndex);
}

TEST_F(Highlight, APressGoesOnlyToTheLiftedButtonAndEndsAPulsingHighlight) {
    highlight->Focus(first, IndicatorMode::right, true, true, true);
    player.Step();
    // The covered button is tried first, because the press on the lifted one ends the highlight
    // and takes the dimmer out of the way.
    EXPECT_FALSE(Engine::UITest::Click(ButtonOf(second)).ReachedTarget()) << "the dimmer takes it";
    EXPECT_EQ(0, secondPresses);
    EXPECT_TRUE(Engine::UITest::Click(ButtonOf(first)).ReachedTarget());
    EXPECT_EQ(1, firstPresses) << "the button's own press runs too";
    EXPECT_TRUE(highlight->elementClicked);
    // The element is already back when the click returns, while InProgress is checked one frame
    // later.
    EXPECT_FALSE(highlight->Lifted());
    EXPECT_TRUE(logs.Sink().Contains("TRACK: elementClicked = true First"));
    EXPECT_TRUE(logs.Sink().Contains("TRACK: elementClicked = removed First"));
    player.Step();
    EXPECT_FALSE(highlight->InProgress());
    EXPECT_TRUE(Engine::UITest::Click(ButtonOf(second)).ReachedTarget()) << "nothing in the way once it ended";
}

TEST_F(Highlight, ASlidingHighlightWatchesNoClick) {
    // The flag is set by hand so that a focus which cleared it would be noticed; the label test
    // below shows a pulsing focus doing just that.
    highlight->elementClicked = true;
    highlight->Focus(first, IndicatorMode::down, false, false, true);
    player.Step();
    EXPECT_TRUE(Engine::UITest::Click(ButtonOf(first)).ReachedTarget());
    EXPECT_TRUE(highlight->Lifted()) << "the press does not end it";
    EXPECT_TRUE(highlight->elementClicked) << "and the flag is not cleared";
    // The press left the highlight running, so the test has to end it itself.
    highlight->Defocus();
}

// The drag hint's end is read while the lifted element slides with it; a pulsing focus after it, or
// the highlight's end, has none.
TEST_F(Highlight, TheDragHintEndIsKnownOnlyWhileTheElementSlidesWithIt) {
    EXPECT_FALSE(highlight->DragHintEnd());
    // The destination is handed over before the focus that slides towards it. The later pulsing
    // focus gets no new data, and the drag end must still be gone.
    highlight->SetDestinationData(glm::vec3(10.0f, 20.0f, 0.0f), glm::vec3(300.0f, 400.0f, 0.0f));
    highlight->Focus(first, IndicatorMode::down_right, false, false, false);
    player.Step();
    ASSERT_TRUE(highlight->DragHintEnd());
    EXPECT_EQ(glm::vec3(300.0f, 400.0f, 0.0f), *highlight->DragHintEnd());
    highlight->Focus(second, IndicatorMode::up, false, true, true);
    EXPECT_FALSE(highlight->DragHintEnd()) << "a pulsing focus shows no drag";
    highlight->Defocus();
    EXPECT_FALSE(highlight->DragHintEnd());
}

TEST_F(Highlight, TheTimedPointerShowsAfterItsDelayUnlessEndedBefore) {
    // A float as third argument selects the timed overload. The element is lifted at once and only
    // the pointer waits for the delay.
    highlight->Focus(first, IndicatorMode::left, 1.0f, false, true);
    EXPECT_TRUE(highlight->Lifted());
    EXPECT_FALSE(highlight->indicatorImage->IsEnabled());
    player.RunFor(0.5);
    EXPECT_FALSE(highlight->indicatorImage->IsEnabled());
    // In total 1.1 seconds have passed, just beyond the delay of 1.0, whereas the check before it
    // was made at 0.5.
    player.RunFor(0.6);
    EXPECT_TRUE(highlight->indicatorImage->IsEnabled());
    highlight->Defocus();

    highlight->Focus(second, IndicatorMode::left, 1.0f, false, true);
    player.RunFor(0.3);
    highlight->Defocus();
    // This runs to 1.8 seconds after the focus, well past the delay, so a timer that survived
    // Defocus would have shown the pointer by now.
    player.RunFor(1.5);
    EXPECT_FALSE(highlight->indicatorImage->IsEnabled()) << "ended before its delay: never shown";
}

TEST_F(Highlight, HiddenModeTopAnchoredElementsAndAFocusWhileFocused) {
    highlight->Focus(first, IndicatorMode::hidden, false, true, false);
    EXPECT_FALSE(highlight->indicatorImage->IsEnabled());
    EXPECT_TRUE(highlight->Lifted());
    // A second focus puts the first element back before it lifts the next.
    Engine::Transform* parent = second->GetTransform()->GetParent();
    second->SetPivot({0.5f, 1.0f});
    highlight->Focus(second, IndicatorMode::down, false, true, false);
    // Both buttons share one parent, so the pointer read from the second also tells where the
    // first must return to.
    EXPECT_EQ(parent, first->GetTransform()->GetParent());
    EXPECT_EQ(highlight->focusCanvas->GetTransform(), second->GetTransform()->GetParent());
    EXPECT_EQ(glm::vec2(0.5f, 1.0f), highlight->indicator->GetPivot()) << "not centred: the pointer hangs from its top";
    const glm::vec3 pointer = highlight->indicator->GetTransform()->GetPosition();
    // The offset is half the button's height, 30, taken from its pivot position, without the
    // further 36 that a centred element gets.
    EXPECT_NEAR(second->GetTransform()->GetPosition().y - 30, pointer.y, 0.01f) << "and is not moved back";
    highlight->Defocus();
    EXPECT_EQ(parent, second->GetTransform()->GetParent());
}

TEST_F(Highlight, AnElementWithoutAButtonIsNotWatched) {
    Engine::GameObject* label = Engine::GameObject::Create("Label", first->GetTransform()->GetParent());
    auto* rect = label->AddComponent<RectTransform>();
    highlight->elementClicked = true;
    highlight->Focus(rect, IndicatorMode::up, false, true, true);
    // The flag was set beforehand, so false here means the focus cleared it even though the label
    // has no button to watch. listenerRemoved reads true because no click listener is waiting.
    EXPECT_FALSE(highlight->elementClicked);
    EXPECT_TRUE(highlight->listenerRemoved);
    highlight->Defocus();
    // The cast gives the null the element type that the other calls pass. The call logs the null
    // and returns instead of crashing.
    highlight->Focus(static_cast<RectTransform*>(nullptr), IndicatorMode::up, false, true, true);
    EXPECT_TRUE(logs.Sink().Contains("Null Ref"));
}

TEST_F(Highlight, TheTryoutComponentDrivesThePointer) {
    auto* tryout = Engine::GameObject::Create("Tryout")->AddComponent<DV::DevDebug::Temp_Highlight>();
    tryout->highlight2 = second;
    tryout->indicatorMode = IndicatorMode::left;
    tryout->Highlight2();
    EXPECT_EQ(highlight->focusCanvas->GetTransform(), second->GetTransform()->GetParent());
    EXPECT_FALSE(highlight->listenerRemoved) << "it waits for a press";
    // Left mode puts the pointer at a smaller x than the element's own position.
    EXPECT_LT(highlight->indicator->GetTransform()->GetPosition().x, second->GetTransform()->GetPosition().x);
    tryout->Defocus();
    EXPECT_FALSE(highlight->Lifted());
    Engine::GameObject* board = Engine::GameObject::Create("Building");
    tryout->highlightWorldSpace = board->GetTransform();
    tryout->HighlightWorld();
    EXPECT_TRUE(highlight->indicatorImage->IsEnabled());
    EXPECT_FALSE(highlight->Lifted()) << "a board object is only pointed at";
    tryout->Defocus();
}

}  // namespace
