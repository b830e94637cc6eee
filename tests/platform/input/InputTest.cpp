/*
 * Feeds mouse, wheel, touch and key events into a frame-based input state and checks what a reader
 * sees in each frame. A test queues events, calls NewFrame to apply them, and then reads the
 * state, which holds until the following NewFrame. A press and a release of the same button,
 * finger or key are spread over two frames, so that neither is missed. The state is static and
 * shared by all tests, which is why the fixture resets it before and after each one.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

struct InputTest : ::testing::Test {
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

}  // namespace

// A press and a release injected between two frames read as Down in one frame and Up in the next.
TEST_F(InputTest, MouseClickInOneBatchSpansTwoFrames) {
    Input::QueueMouseButton(0, true, {10, 20});
    Input::QueueMouseButton(0, false, {30, 40});
    Input::NewFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    // The release and its position (30,40) wait for the next frame, so this one still shows where
    // the press happened.
    EXPECT_EQ(glm::vec2(10, 20), Input::mousePosition());
    // With no touches present, mouse button 0 acts as the primary pointer.
    EXPECT_TRUE(Input::PrimaryPressedThisFrame());

    Input::NewFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(glm::vec2(30, 40), Input::mousePosition());
    EXPECT_TRUE(Input::PrimaryReleasedThisFrame());

    Input::NewFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::PrimaryReleasedThisFrame());
}

TEST_F(InputTest, ButtonsAreIndependentAndHeldUntilReleased) {
    Input::QueueMouseButton(1, true);
    Input::QueueMouseButton(2, true);
    Input::NewFrame();
    // The second frame has no events: Down is over after one frame, while the buttons stay held
    // until a release is queued.
    Input::NewFrame();
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButton(2));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(7));  // out of range reads as not held
    Input::QueueMouseButton(1, false);
    Input::NewFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_TRUE(Input::GetMouseButton(2));
}

TEST_F(InputTest, WheelSumsWithinAFrameAndResets) {
    Input::QueueWheel({0, 1});
    Input::QueueWheel({0, 2.5f});
    Input::NewFrame();
    // Unlike a press and a release, wheel events of one batch are merged: 1 + 2.5 = 3.5. The sum
    // belongs to a single frame and is not carried over.
    EXPECT_EQ(glm::vec2(0, 3.5f), Input::mouseScrollDelta());
    Input::NewFrame();
    EXPECT_EQ(glm::vec2(0, 0), Input::mouseScrollDelta());
}

// Touch phases over a finger's life: began, moved (with delta), stationary, ended, gone.
TEST_F(InputTest, TouchPhasesFollowTheFinger) {
    Input::QueueTouch(3, TouchPhase::Began, {100, 100});
    Input::NewFrame();
    ASSERT_EQ(1, Input::touchCount());
    EXPECT_EQ(TouchPhase::Began, Input::GetTouch(0).phase);
    // The argument of GetTouch is a position in the current list, not the finger's id: finger 3
    // sits at index 0.
    EXPECT_EQ(3, Input::GetTouch(0).fingerId);
    EXPECT_TRUE(Input::PrimaryPressedThisFrame());

    Input::QueueTouch(3, TouchPhase::Moved, {110, 95});
    Input::NewFrame();
    EXPECT_EQ(TouchPhase::Moved, Input::GetTouch(0).phase);
    // The step from the previous position: 110 - 100 = 10 and 95 - 100 = -5.
    EXPECT_EQ(glm::vec2(10, -5), Input::GetTouch(0).deltaPosition);
    EXPECT_TRUE(Input::PrimaryHeld());

    // A frame without events for a finger that is still down makes it Stationary and clears its
    // delta.
    Input::NewFrame();
    EXPECT_EQ(TouchPhase::Stationary, Input::GetTouch(0).phase);
    EXPECT_EQ(glm::vec2(0, 0), Input::GetTouch(0).deltaPosition);

    Input::QueueTouch(3, TouchPhase::Ended, {112, 95});
    Input::NewFrame();
    // An ended touch stays in the list for one more frame, so that its phase and last position can
    // be read; the next NewFrame removes it.
    ASSERT_EQ(1, Input::touchCount());
    EXPECT_EQ(TouchPhase::Ended, Input::GetTouch(0).phase);
    EXPECT_TRUE(Input::PrimaryReleasedThisFrame());
    EXPECT_EQ(glm::vec2(112, 95), Input::PrimaryPosition());

    Input::NewFrame();
    EXPECT_EQ(0, Input::touchCount());
    EXPECT_FALSE(Input::PrimaryReleasedThisFrame());
}

// A tap injected in one batch is still seen: began this frame, ended the next.
TEST_F(InputTest, TapInOneBatchIsNotLost) {
    Input::QueueTouch(0, TouchPhase::Began, {5, 5});
    Input::QueueTouch(0, TouchPhase::Ended, {5, 5});
    Input::NewFrame();
    ASSERT_EQ(1, Input::touchCount());
    EXPECT_EQ(TouchPhase::Began, Input::GetTouch(0).phase);
    Input::NewFrame();
    ASSERT_EQ(1, Input::touchCount());
    EXPECT_EQ(TouchPhase::Ended, Input::GetTouch(0).phase);
    // The tap takes three frames in all: one for each phase and one to drop the touch.
    Input::NewFrame();
    EXPECT_EQ(0, Input::touchCount());
}

// With multi-touch off a second finger is ignored for its whole life, even after the first lifts.
TEST_F(InputTest, MultiTouchSwitchKeepsOnlyTheFirstFinger) {
    Input::SetMultiTouchEnabled(false);
    Input::QueueTouch(0, TouchPhase::Began, {1, 1});
    Input::QueueTouch(1, TouchPhase::Began, {2, 2});
    Input::NewFrame();
    ASSERT_EQ(1, Input::touchCount());
    EXPECT_EQ(0, Input::GetTouch(0).fingerId);

    Input::QueueTouch(0, TouchPhase::Ended, {1, 1});
    Input::QueueTouch(1, TouchPhase::Moved, {3, 3});
    Input::NewFrame();
    // The first of these frames shows finger 0 as ended, the second removes it. Finger 1 is still
    // down and has moved, but it went down while finger 0 was active, so it doesn't take its
    // place.
    Input::NewFrame();
    EXPECT_EQ(0, Input::touchCount());
    Input::QueueTouch(1, TouchPhase::Ended, {3, 3});
    Input::NewFrame();
    EXPECT_EQ(0, Input::touchCount());

    Input::SetMultiTouchEnabled(true);
    // Both ids are used again: a new Began starts a new touch, and the earlier refusal of finger 1
    // doesn't last beyond its release.
    Input::QueueTouch(0, TouchPhase::Began, {1, 1});
    Input::QueueTouch(1, TouchPhase::Began, {2, 2});
    Input::NewFrame();
    EXPECT_EQ(2, Input::touchCount());
    // The primary pointer is the first touch, not the mouse.
    Input::QueueMouseMove({500, 500});
    Input::NewFrame();
    // Touch 0 has had no event since it began at (1,1), so the primary position stays there.
    EXPECT_EQ(glm::vec2(1, 1), Input::PrimaryPosition());
}

TEST_F(InputTest, KeysReadDownHeldUp) {
    Input::QueueKey(KeyCode::Q, true);
    Input::QueueKey(KeyCode::Q, false);
    Input::NewFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Q));
    // The key counts as held in the frame of its press although its release is already queued; the
    // release takes effect in the next frame.
    EXPECT_TRUE(Input::GetKey(KeyCode::Q));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    Input::NewFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Q));
    EXPECT_FALSE(Input::GetKey(KeyCode::Q));
}
