// Gestures: the ground, pinch and circle maths as tables, then the mouse and touch paths on injected
// input with a main camera above the board, and the shake's schedule.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/prefs/Settings.h"
#include "src/board/gestures/CameraShake.h"
#include "src/board/gestures/GestureMath.h"
#include "src/board/gestures/Gestures.h"

using namespace DV::Gestures;

namespace {

// Checks the path from pointer input to gesture values, first the pure functions and then the
// whole chain. Each fixture test queues mouse or touch events and steps the manual player one
// frame at a time, and a small component reads the gestures late in that frame and keeps the
// results for the test. Most gestures are differences between two frames, so the frame in which a
// button or finger goes down yields zero. Whether gestures are enabled is shared static state,
// which the fixture restores around each test. The last test uses the same player to time the
// fading of a camera shake.
TEST(GestureMath, GroundPinchCircleAndDpi) {
    // The ground is the plane y = 0. The result is empty when the ray cannot reach it, so it has
    // to be tested before it is dereferenced.
    const auto down = GroundPoint(Engine::Ray({1, 10, 2}, {0, -1, 0}));
    ASSERT_TRUE(down);
    EXPECT_NEAR(0.0f, glm::length(*down - glm::vec3(1, 0, 2)), 1e-5f);
    EXPECT_FALSE(GroundPoint(Engine::Ray({0, 10, 0}, {0, 1, 0})));  // looking up
    EXPECT_FALSE(GroundPoint(Engine::Ray({0, 10, 0}, {1, 0, 0})));  // parallel
    struct Dpi { float screen, fallback, used; };
    // The screen's own value is used when it is above zero, then the fall-back, and 96 when both
    // are zero. This keeps the later division by dpi away from zero.
    for (const Dpi c : {Dpi{160, 96, 160}, Dpi{0, 96, 96}, Dpi{-1, 120, 120}, Dpi{0, 0, 96}})
        EXPECT_EQ(c.used, EffectiveDpi(c.screen, c.fallback)) << c.screen << "/" << c.fallback;
    // The change in distance is divided by the dpi and scaled by 0.4: (200 - 100) / 100 * 0.4 =
    // 0.4. Fingers moving together give a negative amount.
    EXPECT_NEAR(0.4f, PinchAmount(100, 200, 100), 1e-6f);
    EXPECT_NEAR(-0.2f, PinchAmount(200, 150, 100), 1e-6f);
    struct Circle { glm::vec2 previous, current; float amount; };
    // A counter-clockwise turn is positive and counts 10 per degree, so 90 degrees give 900. A
    // zero vector has no angle and gives 0. The last case stays just short of a half turn, because
    // at exactly 180 degrees the sign would be open.
    for (const Circle c : {Circle{{1, 0}, {0, 1}, 900}, Circle{{0, 1}, {1, 0}, -900}, Circle{{1, 0}, {1, 0}, 0},
                           Circle{{0, 0}, {1, 0}, 0}, Circle{{1, 0}, {-1, 0.0001f}, 1800}}) {
        EXPECT_NEAR(c.amount, CircleAmount(c.previous, c.current), 0.1f);
    }
}

class GestureTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    Gestures gestures;
    Engine::Camera* camera = nullptr;
    // What the gestures read in each late update.
    struct Reading : Engine::Component {
        Gestures* gestures = nullptr;
        glm::vec3 drag{0.0f}, twoFinger{0.0f};
        float pinch = 0.0f, circle = 0.0f;
        bool begin = false;
        // The values are taken while the frame runs and overwritten in the next one, so a test
        // sees only the latest frame after a step.
        void LateUpdate() override {
            drag = gestures->DragOnGround();
            pinch = gestures->Pinch();
            twoFinger = gestures->TwoFingerDrag();
            circle = gestures->Circle();
            begin = gestures->InteractionBegin();
        }
    };
    Reading* reading = nullptr;

    void SetUp() override {
        Engine::Input::Reset();
        Engine::Screen::SetSize(800, 600);
        Engine::Screen::SetDpi(0.0f);  // as the desktop window reports
        // The switch is static and could still be off from another test. TearDown turns it on
        // again for the same reason.
        Gestures::EnableGestures();
        Engine::GameObject* object = Engine::GameObject::Create("Main Camera");
        // The gestures object is not handed this camera. The tag is what marks it as the main one.
        object->SetTag("MainCamera");
        camera = object->AddComponent<Engine::Camera>();
        object->GetTransform()->SetPosition({0, 10, -10});
        object->GetTransform()->SetEulerAngles({45, 30, 0});  // the yaw plays no part
        reading = Engine::GameObject::Create("Reader")->AddComponent<Reading>();
        // Has to be set before the first step, since LateUpdate uses the pointer without a check.
        reading->gestures = &gestures;
        player.Step();
    }
    void TearDown() override {
        Gestures::EnableGestures();
        Engine::Input::Reset();
    }
    void Frame() { player.Step(); }
};

TEST_F(GestureTest, TheMouseDragsOnTheGroundFromTheSecondFrame) {
    // The press is at the middle of the 800 by 600 screen, where the ray of the camera, 10 units
    // up and pitched 45 degrees, meets the ground.
    Engine::Input::QueueMouseButton(0, true, {400, 300});
    Frame();
    EXPECT_TRUE(reading->begin);
    EXPECT_EQ(glm::vec3(0.0f), reading->drag);  // the press frame
    Engine::Input::QueueMouseMove({500, 300});
    Frame();
    EXPECT_FALSE(reading->begin);
    // The drag is the previous ground point minus the current one, hence the negative sign.
    EXPECT_LT(reading->drag.x, -0.1f);  // pointer right: the ground moves with it, the drag points back
    EXPECT_NEAR(0.0f, reading->drag.z, 1e-3f);
    EXPECT_NEAR(0.0f, reading->drag.y, 1e-5f);
    Engine::Input::QueueMouseMove({500, 400});
    Frame();
    EXPECT_LT(reading->drag.z, -0.1f);  // pointer up: deeper into the screen
    // The release and a further move are queued for the same frame. Only the second of the two
    // frames below is checked, when the button is up for good.
    Engine::Input::QueueMouseButton(0, false);
    Engine::Input::QueueMouseMove({600, 400});
    Frame();
    Frame();
    EXPECT_EQ(glm::vec3(0.0f), reading->drag);  // released
}

TEST_F(GestureTest, WheelPinchesAndButtonsTurnAndTilt) {
    // Two wheel units give 0.2, which is 0.1 for each. The dpi plays no part here.
    Engine::Input::QueueWheel({0, 2});
    Frame();
    EXPECT_NEAR(0.2f, reading->pinch, 1e-6f);
    Engine::Input::QueueMouseButton(1, true, {300, 300});
    Frame();
    EXPECT_EQ(0.0f, reading->circle);  // the press frame
    Engine::Input::QueueMouseMove({340, 300});
    Frame();
    // With the right button held, each pixel to the right counts one: 340 - 300 = 40.
    EXPECT_NEAR(40.0f, reading->circle, 1e-4f);
    EXPECT_EQ(glm::vec3(0.0f), reading->twoFinger);  // only with the middle button
    Engine::Input::QueueMouseButton(1, false);
    Engine::Input::QueueMouseButton(2, true, {340, 300});
    Frame();
    Engine::Input::QueueMouseMove({340, 396});
    Frame();
    // the screen reports no dpi: the fall-back setting (96) gives one unit per 96 pixels
    EXPECT_NEAR(1.0f, reading->twoFinger.y, 1e-4f);
    // Dividing the 96 pixels by the reported dpi of 0 would give infinity.
    EXPECT_TRUE(std::isfinite(reading->twoFinger.y));
}

TEST_F(GestureTest, TouchesPinchTurnAndNeedOneFingerToDrag) {
    // With 100 pixels to the inch the pinch numbers below stay round. The override outlives the
    // fixture's objects, so the test clears it at its end, and a failed EXPECT does not keep it
    // from getting there.
    Engine::Settings::Override(Gestures::kFallbackDpiSetting, "100");
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Began, {300, 300});
    Frame();
    EXPECT_TRUE(reading->begin);
    EXPECT_EQ(glm::vec3(0.0f), reading->drag);
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Moved, {320, 300});
    Frame();
    EXPECT_LT(reading->drag.x, -0.01f);
    Engine::Input::QueueTouch(1, Engine::TouchPhase::Began, {400, 300});
    Frame();
    // A pinch or a turn needs the pair's position in the previous frame, and there was no pair
    // yet.
    EXPECT_EQ(0.0f, reading->pinch);  // the frame the second finger goes down
    EXPECT_EQ(0.0f, reading->circle);
    EXPECT_EQ(glm::vec3(0.0f), reading->drag);
    Engine::Input::QueueTouch(1, Engine::TouchPhase::Moved, {420, 300});  // 80 -> 100 pixels apart
    Frame();
    EXPECT_NEAR(20.0f / 100.0f * 0.4f, reading->pinch, 1e-5f);
    EXPECT_EQ(glm::vec3(0.0f), reading->drag);  // two fingers never drag on the ground
    // Seen from the first finger at (320, 300), the second goes from (100, 0) to (0, 100). The
    // distance stays 100, so this is a pure turn: 90 * 10 = 900.
    Engine::Input::QueueTouch(1, Engine::TouchPhase::Moved, {320, 400});  // the pair turns by 90 degrees
    Frame();
    EXPECT_NEAR(900.0f, reading->circle, 0.5f);
    Engine::Settings::ClearOverride(Gestures::kFallbackDpiSetting);
}

TEST_F(GestureTest, DisabledGesturesReadNothing) {
    Gestures::DisableGestures();
    Engine::Input::QueueMouseButton(0, true, {400, 300});
    Engine::Input::QueueWheel({0, 3});
    Frame();
    EXPECT_FALSE(reading->begin);
    EXPECT_EQ(0.0f, reading->pinch);
    // The button is still held from before, so this would be a drag if gestures were enabled.
    Engine::Input::QueueMouseMove({500, 300});
    Frame();
    EXPECT_EQ(glm::vec3(0.0f), reading->drag);
}

TEST_F(GestureTest, TheShakeStepsDownInTenthsAndANewOneReplacesIt) {
    auto* noise = Engine::GameObject::Create("VCam")->AddComponent<Engine::CameraNoise>();
    CameraShakeController shake;
    shake.Shake({0.2f, 25.0f, 1.2f}, noise);
    // The first tenth is taken off within the call: 0.2 * 0.9 = 0.18. Each later step takes off
    // another 0.02, a tenth of the starting amplitude and not of the current one.
    EXPECT_NEAR(0.18f, noise->amplitudeGain, 1e-5f);
    EXPECT_EQ(25.0f, noise->frequencyGain);
    player.RunFor(0.125, 0.005);
    EXPECT_NEAR(0.16f, noise->amplitudeGain, 1e-5f);  // one step every 0.12 s
    player.RunFor(0.13, 0.005);  // each step waits from the frame the last ended
    EXPECT_NEAR(0.14f, noise->amplitudeGain, 1e-5f);
    // If the first shake went on stepping, it would write its own smaller values over this one.
    shake.Shake({0.5f, 10.0f, 1.0f}, noise);
    EXPECT_NEAR(0.45f, noise->amplitudeGain, 1e-5f);
    // From 0.45 it takes nine steps of 0.05, one every 0.1 s, to reach zero. The 1.2 s leave room
    // for steps that end a little late.
    player.RunFor(1.2, 0.01);
    EXPECT_NEAR(0.0f, noise->amplitudeGain, 1e-5f);
    // The end of a shake brings only the amplitude to zero and leaves the frequency as it was set.
    EXPECT_EQ(10.0f, noise->frequencyGain);
    EXPECT_FALSE(shake.IsShaking());
}

}  // namespace
