// Board cameras: smoothing, zoom, tilt, sphere and match maths as tables, then the rig from the
// shipped configuration: the free camera under the mouse, the bounding sphere, what stops it, Match,
// the hub's switches, layer masks and the shake of the live camera.

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "src/board/cameras/CameraMath.h"
#include "src/board/cameras/CameraRig.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/popups/WindowController.h"
#include "src/ui/widgets/ScreenAdapters.h"

using namespace DV::Cameras;

namespace {

// The maths is checked with literal tables against free functions and a settings object filled by
// hand, so these cases need no player, rig or catalogue. The CameraTest cases further down run the
// same maths inside a rig that is stepped frame by frame.
TEST(CameraMath, SmoothingMapsAndSphere) {
    struct Step { float current, target, dt, speed, result; };
    // The step covers the share dt * speed of the remaining distance, capped at one. 0.1 * 5 moves
    // half of the way from 0 to 10, giving 5. 0.5 * 5 would be 2.5 times the distance but stops at
    // 10. A zero dt leaves the value alone.
    for (const Step c : {Step{0, 10, 0.1f, 5, 5}, Step{0, 10, 0.5f, 5, 10}, Step{4, 2, 0.1f, 2.5f, 3.5f}, Step{1, 3, 0, 9, 1}})
        EXPECT_NEAR(c.result, Approach(c.current, c.target, c.dt, c.speed), 1e-5f);
    // The zoom rows rely on the default range of 20 to 40 degrees; with a linear curve, t = 0.25
    // gives 20 + 0.25 * 20 = 25.
    CamBoardSettings s;
    s.zoomCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    struct Zoom { float t, fov; };
    for (const Zoom c : {Zoom{0, 20}, Zoom{1, 40}, Zoom{0.25f, 25}}) EXPECT_NEAR(c.fov, s.GetZoomFov(c.t), 1e-4f);
    struct Value { float fov, value; };
    // The value runs against the field of view: the narrowest view, 20, is 1 and the widest, 40,
    // is 0. Angles outside the range clamp to the nearer end, so 10 gives 1 and 50 gives 0.
    for (const Value c : {Value{20, 1}, Value{40, 0}, Value{30, 0.5f}, Value{10, 1}, Value{50, 0}})
        EXPECT_NEAR(c.value, s.GetZoomValue(c.fov), 1e-5f) << c.fov;
    CamBoardSettings flat = s;
    // With both limits equal the range has no width to divide by, and the result is fixed at 1
    // whatever the angle.
    flat.zoomMax = flat.zoomMin;
    EXPECT_EQ(1.0f, flat.GetZoomValue(33));
    s.tiltAngleUp = 30;
    s.tiltAngleDown = 70;
    struct Tilt { float angle, lerp; };
    for (const Tilt c : {Tilt{30, 0}, Tilt{70, 1}, Tilt{50, 0.5f}, Tilt{10, 0}, Tilt{90, 1}}) {
        EXPECT_NEAR(c.lerp, s.TiltLerp(c.angle), 1e-5f) << c.angle;
    }
    // 30 + 0.75 * (70 - 30) = 60. In the next check the factor 3 is clamped to 1, which gives the
    // lower limit of 70.
    EXPECT_NEAR(60.0f, s.TiltAngle(0.75f), 1e-4f);
    EXPECT_NEAR(70.0f, s.TiltAngle(3.0f), 1e-4f);
    // The copy was taken before the tilt limits were set on s, so its own two limits are made
    // equal here. An empty tilt range answers 0, unlike the empty zoom range.
    flat.tiltAngleDown = flat.tiltAngleUp;
    EXPECT_EQ(0.0f, flat.TiltLerp(50));
    // Length 5 lies exactly on the sphere and comes back unchanged, hence the exact comparison.
    // Below, length 20 is scaled by 10 / 20, which keeps the direction and gives (6, 0, 8).
    EXPECT_EQ(glm::vec3(3, 0, 4), ClampToSphere({3, 0, 4}, 5));
    EXPECT_NEAR(0.0f, glm::length(glm::vec3(6, 0, 8) - ClampToSphere({12, 0, 16}, 10)), 1e-4f);
}

// Pitch counts positive downwards, in degrees. The ground point is where the view ray meets the
// plane y = 0, which exists only for a ray that descends.
TEST(CameraMath, MatchPitchAndGroundPoint) {
    EXPECT_NEAR(90.0f, PitchOf({0, -1, 0}), 1e-3f);
    EXPECT_NEAR(45.0f, PitchOf(glm::normalize(glm::vec3(0, -1, 1))), 1e-3f);
    EXPECT_NEAR(0.0f, PitchOf({0, 0, 1}), 1e-3f);
    // From height 10 at 45 degrees the ray runs 10 / sin 45 = 14.14 units, so it moves 10 down and
    // 10 forward and lands on the origin.
    const auto ground = MatchGroundPoint({0, 10, -10}, glm::normalize(glm::vec3(0, -1, 1)), 45.0f);
    ASSERT_TRUE(ground);
    EXPECT_NEAR(0.0f, glm::length(*ground), 1e-3f);
    EXPECT_FALSE(MatchGroundPoint({0, 10, 0}, {0, 0, 1}, 0.0f));     // horizontal: no ground point
    EXPECT_FALSE(MatchGroundPoint({0, 10, 0}, {0, 0.1f, 1}, -5.0f));  // looking up
}

// Builds a fresh rig for each test from the loaded catalogues. Catalogue, input, screen and the
// gesture switch are static state, so SetUp puts them into a known condition before the rig is
// made.
class CameraTest : public ::testing::Test {
protected:
    // With the manual clock, frames pass only when a test steps the player. It is declared before
    // the rig and is therefore destroyed after it.
    Engine::Player player{Engine::ClockMode::Manual};
    BoardCameraRig rig;

    void SetUp() override {
        Engine::Catalogue::Clear();
        std::string error;
        for (const char* catalogue : {"/content/boardscene/catalogue.json", "/content/engine/catalogue.json",
                                      "/content/ui/contexts/catalogue.json"})
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + catalogue, &error)) << error;
        Engine::Input::Reset();
        Engine::Screen::SetSize(800, 600);
        Engine::Screen::SetDpi(0.0f);
        DV::Gestures::Gestures::EnableGestures();
        rig = MakeBoardCameraRig();
        // The hub's start-up is called by hand, awake before start and both after the rig exists;
        // the two frames that follow let the scene run before a test reads a pose.
        Hub()->CustomAwake();
        Hub()->CustomStart();
        player.StepFrames(2);
    }
    void TearDown() override {
        Engine::Input::Reset();
        Engine::Catalogue::Clear();
    }
    static CameraController* Hub() { return CameraController::Instance(); }
    // Plays a left-button drag: one frame for the press, one for each evenly spaced move and one
    // for the release, so frames + 2 in all. From x = 400 to 300 in 10 frames the pointer moves 10
    // pixels a frame.
    void Drag(glm::vec2 from, glm::vec2 to, int frames) {
        Engine::Input::QueueMouseButton(0, true, from);
        player.Step();
        for (int i = 1; i <= frames; ++i) {
            // The cast keeps i / frames from being an integer division, which would hold the
            // pointer at the start until the last move.
            Engine::Input::QueueMouseMove(from + (to - from) * (static_cast<float>(i) / frames));
            player.Step();
        }
        Engine::Input::QueueMouseButton(0, false);
        player.Step();
    }
};

TEST_F(CameraTest, TheMouseMovesTurnsTiltsAndZoomsTheFreeCamera) {
    ASSERT_TRUE(rig.board && rig.board->GetGameObject()->ActiveSelf());
    EXPECT_EQ(rig.board->_vcam, Engine::VirtualCamera::Live());
    const glm::vec3 before = rig.board->container->GetPosition();
    Drag({400, 300}, {300, 300}, 10);  // pointer left: the board follows, the camera goes right
    // The pose is smoothed towards its target, so it needs frames after the release before it is
    // measured.
    player.StepFrames(30);
    EXPECT_GT(rig.board->container->GetPosition().x, before.x + 0.2f);
    EXPECT_LE(glm::length(rig.board->container->GetPosition()), rig.board->settings.boundingRadius + 1e-3f);

    const float fov = rig.board->_vcam->lens.fieldOfView;
    Engine::Input::QueueWheel({0, 3});
    player.StepFrames(20);
    EXPECT_LT(rig.board->_vcam->lens.fieldOfView, fov);  // wheel up zooms in
    EXPECT_GE(rig.board->_vcam->lens.fieldOfView, rig.board->settings.zoomMin - 1e-3f);

    const float yaw = rig.board->container->GetEulerAngles().y;
    Engine::Input::QueueMouseButton(1, true, {400, 300});
    player.Step();
    Engine::Input::QueueMouseMove({450, 300});
    player.Step();
    Engine::Input::QueueMouseButton(1, false);
    player.StepFrames(60);
    // 50 pixels turn the rig by 50 * rotationSpeed degrees. Adding 360 before the modulo keeps a
    // slightly negative sum in the range 0 to 360.
    EXPECT_NEAR(std::fmod(yaw + 50 * rig.board->settings.rotationSpeed + 360.0f, 360.0f),
                rig.board->container->GetEulerAngles().y, 0.2f);

    const float tilt = rig.board->tilter->GetLocalEulerAngles().x;
    Engine::Input::QueueMouseButton(2, true, {400, 300});
    player.Step();
    Engine::Input::QueueMouseMove({400, 320});
    player.StepFrames(20);
    EXPECT_GT(rig.board->tilter->GetLocalEulerAngles().x, tilt + 1.0f);
    EXPECT_LE(rig.board->tilter->GetLocalEulerAngles().x, rig.board->settings.tiltAngleDown + 1e-3f);
}

TEST_F(CameraTest, PanningStopsAtTheBoundingSphere) {
    // Twelve drags of 600 pixels push far past the limit, so the distance from the origin must
    // equal the radius and not merely stay below it.
    for (int i = 0; i < 12; ++i) Drag({100, 300}, {700, 300}, 4);
    player.StepFrames(60);
    EXPECT_NEAR(rig.board->settings.boundingRadius, glm::length(rig.board->container->GetPosition()), 1e-2f);
}

TEST_F(CameraTest, CurtainOverlapAndDisabledGesturesKeepThePose) {
    const glm::vec3 before = rig.board->container->GetPosition();
    // The wait expression returns false, which holds the curtain in place during the drag until it
    // is overridden below.
    TransitionController::Instance()->GameContextTransition(GameContext::board, TransitionStyle::Loading, {}, [] { return false; });
    Drag({400, 300}, {200, 300}, 5);
    EXPECT_EQ(before, rig.board->container->GetPosition());
    TransitionController::Instance()->OverrideWaitExpression([] { return true; });
    // The curtain has to be gone before the next drag, or it would still be the reason the pose
    // holds and the overlap would go untested.
    ASSERT_TRUE(player.RunUntil([] { return !TransitionController::Instance()->CurtainInProgress(); }, 10, "the curtain"));
    auto* overlap = Engine::GameObject::Create("Panel")->AddComponent<UIOverlap>();
    player.Step();
    ASSERT_TRUE(UIOverlap::IsOverlapping());
    Drag({400, 300}, {200, 300}, 5);
    EXPECT_EQ(before, rig.board->container->GetPosition());
    // Removing the panel leaves the disabled gestures as the one thing that can stop the last
    // drag.
    Engine::Object::DestroyImmediate(overlap->GetGameObject());
    DV::Gestures::Gestures::DisableGestures();
    Drag({400, 300}, {200, 300}, 5);
    EXPECT_EQ(before, rig.board->container->GetPosition());
    DV::Gestures::Gestures::EnableGestures();
}

TEST_F(CameraTest, MatchTakesOverAPoseAndAFlatOneKeepsThePanning) {
    Engine::GameObject* pose = Engine::GameObject::Create("Pose");
    pose->GetTransform()->SetPosition({2, 8, -6});
    pose->GetTransform()->SetEulerAngles({50, 20, 0});
    rig.board->Match(pose->GetTransform(), rig.board->settings.zoomMin);
    // The pose is split over two transforms: its pitch goes to the tilter and its yaw to the
    // container.
    EXPECT_NEAR(50.0f, rig.board->tilter->GetLocalEulerAngles().x, 1e-2f);
    EXPECT_NEAR(20.0f, rig.board->container->GetEulerAngles().y, 1e-2f);
    EXPECT_EQ(1.0f, rig.board->currZoomLerpT);
    EXPECT_NEAR(rig.board->settings.zoomMin, rig.board->_vcam->lens.fieldOfView, 1e-3f);
    const glm::vec3 ground = rig.board->container->GetPosition();
    EXPECT_NEAR(0.0f, ground.y, 1e-3f);
    // The forward vector drops sin 50 per unit, so from height 8 it reaches the ground after 8 /
    // sin 50 = 10.44 units. The container must stand at that point.
    const glm::vec3 seen = pose->GetTransform()->GetPosition() +
                           pose->GetTransform()->Forward() * (8.0f / std::sin(glm::radians(50.0f)));
    EXPECT_NEAR(0.0f, glm::length(seen - ground), 1e-2f);

    pose->GetTransform()->SetEulerAngles({0, 90, 0});  // horizontal
    // A level view meets no ground, so the panning position stays as it was and must remain a
    // finite number.
    rig.board->Match(pose->GetTransform(), 30.0f);
    EXPECT_EQ(ground, rig.board->container->GetPosition());
    EXPECT_TRUE(std::isfinite(rig.board->currPanningPosition.x));
}

TEST_F(CameraTest, TheHubSwitchesCamerasAndHandsBackAfterTheFocus) {
    Engine::GameObject* token = Engine::GameObject::Create("Token");
    token->GetTransform()->SetPosition({3, 0, 3});
    // The capture has to exist before the switch, because the log lines checked below are written
    // during that call.
    Engine::ScopedLogCapture log;
    Hub()->EnableCamFocus(token->GetTransform());
    EXPECT_TRUE(rig.focus->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(rig.board->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(log.Sink().ContainsSubstring("CAM: EnableCamera -> camType: [Focus]"));
    EXPECT_TRUE(log.Sink().ContainsSubstring("CAM: SetCameraBlend ->  blendTime: [0.5"));
    EXPECT_EQ(CamType::Focus, Hub()->focusOrBoardUsed);
    Hub()->setFocusActive(true);
    player.StepFrames(30);
    // turned towards the token
    const glm::vec3 toToken = glm::normalize(token->GetTransform()->GetPosition() - rig.focus->GetTransform()->GetPosition());
    // Both directions are flattened to the ground plane, so only the heading counts; a dot product
    // above 0.9 means less than about 26 degrees off.
    EXPECT_GT(glm::dot(glm::normalize(glm::vec3(toToken.x, 0, toToken.z)),
                       glm::normalize(glm::vec3(rig.focus->GetTransform()->Forward().x, 0, rig.focus->GetTransform()->Forward().z))),
              0.9f);
    // a click during the focus waits for its end, then the free camera continues from the focus pose
    Engine::Input::QueueMouseButton(0, true, {400, 300});
    player.Step();
    Engine::Input::QueueMouseButton(0, false);
    player.StepFrames(3);
    EXPECT_TRUE(rig.focus->GetGameObject()->ActiveSelf());
    // The earlier click is remembered: ending the focus is enough to bring the board camera back
    // within two frames, with no further input.
    Hub()->setFocusActive(false);
    player.StepFrames(2);
    EXPECT_TRUE(rig.board->GetGameObject()->ActiveSelf());
    EXPECT_EQ(CamType::Board, Hub()->focusOrBoardUsed);
    Hub()->EnableCamBoard(nullptr);  // already on: nothing
    EXPECT_TRUE(rig.board->GetGameObject()->ActiveSelf());

    Hub()->EnableCamera(CamType::Casino);  // no camera of its own: all off
    EXPECT_FALSE(rig.board->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(rig.focus->GetGameObject()->ActiveSelf());
}

TEST_F(CameraTest, TutorialCamerasAndLayerMasks) {
    for (int i = 0; i < 3; ++i) Hub()->cameraFTUE_Housings.push_back(Engine::GameObject::Create("FTUE" + std::to_string(i), nullptr, false));
    Hub()->cameraFTUE_FocusAllBoard = Engine::GameObject::Create("FTUEAll", nullptr, false);
    // The second argument picks the entry in cameraFTUE_Housings, so index 1 lights up and index 0
    // stays off.
    Hub()->EnableCamFTUE(CamType::FTUE_FocusHousing, 1);
    EXPECT_TRUE(Hub()->cameraFTUE_Housings[1]->ActiveSelf());
    EXPECT_FALSE(Hub()->cameraFTUE_Housings[0]->ActiveSelf());
    Hub()->EnableCamera(CamType::Board);  // leaves the tutorial camera on
    EXPECT_TRUE(Hub()->cameraFTUE_Housings[1]->ActiveSelf());
    // A type that is not a tutorial camera switches the tutorial one off, which EnableCamera does
    // not do.
    Hub()->EnableCamFTUE(CamType::Board, 0);
    EXPECT_FALSE(Hub()->cameraFTUE_Housings[1]->ActiveSelf());

    const int defaultLayer = Engine::Layers::NameToLayer("Default");
    const int overUI = Engine::Layers::NameToLayer("OverUI");
    // An open window takes both layers from the main camera and closing it gives them back;
    // LayerMaskDisableOverUI removes just the one layer.
    WindowController::Instance()->OnOpen.Invoke();
    EXPECT_FALSE(rig.mainCamera->Sees(defaultLayer));
    EXPECT_FALSE(rig.mainCamera->Sees(overUI));
    WindowController::Instance()->OnClose.Invoke();
    EXPECT_TRUE(rig.mainCamera->Sees(defaultLayer));
    Hub()->LayerMaskDisableOverUI();
    EXPECT_TRUE(rig.mainCamera->Sees(defaultLayer));
    EXPECT_FALSE(rig.mainCamera->Sees(overUI));
    Hub()->LayerMaskRestore();
    EXPECT_TRUE(rig.mainCamera->Sees(overUI));
    Hub()->Clean();
    // After Clean the hub no longer reacts to the window's events, so the mask stays whole.
    WindowController::Instance()->OnOpen.Invoke();
    EXPECT_TRUE(rig.mainCamera->Sees(defaultLayer));
}

TEST_F(CameraTest, TheLiveCameraShakes) {
    player.Step();
    Hub()->Shake({0.2f, 25.0f, 1.2f});
    auto* noise = rig.board->_vcam->GetNoise();
    // No frame is stepped between the call and this check, so the gain is set by Shake itself.
    // After 1.4 seconds of running it must be back at exactly zero without another call.
    EXPECT_NEAR(0.18f, noise->amplitudeGain, 1e-5f);
    player.RunFor(1.4);
    EXPECT_EQ(0.0f, noise->amplitudeGain);
}

}  // namespace
