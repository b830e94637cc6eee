// The preview tools' maths and steps: the free camera's bounded, gliding pan, its tilt map, the pinch
// that zooms at once and Match; the light watcher's spacing and tolerance; the effects stepper.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "src/debug/previews/BoardVisuals_Camera.h"
#include "src/debug/previews/PreviewTools.h"

namespace {

using DV::DevDebug::BoardVisuals_Camera;
using DV::DevDebug::BoardVisuals_DirLight;
using DV::DevDebug::FreeCameraInput;
using DV::DevDebug::Tool_VFXTest;

constexpr float kDt = 1.0f / 64.0f;

class PreviewTools : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetState();
        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
    }
    void TearDown() override {
        player.reset();
        Engine::Application::ResetState();
    }
    BoardVisuals_Camera* Rig(float tiltAngle = 50.0f) {
        Engine::GameObject* root = Engine::GameObject::Create("FreeCamera", nullptr, false);
        auto* container = Engine::GameObject::Create("Container", root->GetTransform());
        auto* tilter = Engine::GameObject::Create("Tilter", container->GetTransform());
        tilter->GetTransform()->SetLocalEulerAngles({tiltAngle, 0, 0});
        auto* cam = Engine::GameObject::Create("VirtCam", tilter->GetTransform());
        auto* rig = root->AddComponent<BoardVisuals_Camera>();
        rig->container = container->GetTransform();
        rig->tilter = tilter->GetTransform();
        rig->virtCam = cam->GetTransform();
        rig->_vcam = cam->AddComponent<Engine::VirtualCamera>();
        rig->SetInput([] { return FreeCameraInput{}; });
        root->SetActive(true);
        return rig;
    }
    std::unique_ptr<Engine::Player> player;
};

// Dragging far stops on the bounding sphere, and the camera glides there: each frame covers a share of
// what is left, never more.
TEST_F(PreviewTools, FreeCameraPanIsBoundedAndGlides) {
    BoardVisuals_Camera* rig = Rig();
    const auto& s = rig->settings;
    rig->Step({.dragOnGround = {100, 0, 0}}, kDt);
    EXPECT_NEAR(s.boundingRadius, glm::length(rig->targPanningPosition), 1e-4);
    float last = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const float before = glm::length(rig->currPanningPosition);
        rig->Step({.dragOnGround = {100, 0, 0}}, kDt);
        const float now = glm::length(rig->currPanningPosition);
        const float expected = before + (s.boundingRadius - before) * std::min(1.0f, kDt * s.panningSpeed);
        ASSERT_NEAR(expected, now, 1e-3) << "frame " << frame;
        ASSERT_LE(now, s.boundingRadius + 1e-4);
        last = now;
    }
    EXPECT_NEAR(s.boundingRadius, last, 1e-3);
    EXPECT_NEAR(last, glm::length(rig->container->GetPosition()), 1e-4);
}

// The tilter's angle maps onto 0..1 between the up and down angles (clamped); the two-finger drag
// moves the target within it and the tilt glides; the pinch sets the field of view at once.
TEST_F(PreviewTools, TiltMapAndZoom) {
    struct Case {
        float angle, lerp;
    } cases[] = {{35, 0}, {65, 1}, {50, 0.5f}, {20, 0}, {80, 1}};
    for (const Case& c : cases) {
        BoardVisuals_Camera* rig = Rig(c.angle);
        rig->Step({}, kDt);
        EXPECT_NEAR(c.lerp, rig->targTiltLerpT, 1e-3) << c.angle;
        rig->GetGameObject()->SetActive(false);
    }
    BoardVisuals_Camera* rig = Rig(50);
    rig->Step({}, kDt);
    rig->Step({.twoFingerDrag = {0, 2, 0}}, kDt);
    EXPECT_FLOAT_EQ(1.0f, rig->targTiltLerpT);
    EXPECT_LT(rig->currTiltLerpT, 1.0f);  // glides
    EXPECT_GT(rig->currTiltLerpT, 0.5f);
    EXPECT_NEAR(rig->settings.TiltAngle(rig->currTiltLerpT), rig->tilter->GetLocalEulerAngles().x, 1e-2);

    rig->Step({.pinch = 0.25f}, kDt);
    EXPECT_FLOAT_EQ(rig->settings.GetZoomFov(0.25f), rig->_vcam->lens.fieldOfView);  // no smoothing
    rig->Step({.pinch = 5}, kDt);
    EXPECT_FLOAT_EQ(rig->settings.GetZoomFov(1.0f), rig->_vcam->lens.fieldOfView);
}

// Match: the free camera takes the pitch, the ground point, the yaw and the zoom of another camera.
TEST_F(PreviewTools, MatchTakesAnotherCamerasView) {
    struct Case {
        glm::vec3 position;
        float pitch, yaw, fov;
        glm::vec3 ground;
    } cases[] = {
        {{0, 10, -10}, 45, 0, 30, {0, 0, 0}},
        {{3, 5, 0}, 90, 0, 40, {3, 0, 0}},
        {{0, 2, 0}, 30, 90, 20, {2 * std::sqrt(3.0f), 0, 0}},
    };
    for (const Case& c : cases) {
        BoardVisuals_Camera* rig = Rig();
        auto* other = Engine::GameObject::Create("Other");
        other->GetTransform()->SetPosition(c.position);
        other->GetTransform()->SetEulerAngles({c.pitch, c.yaw, 0});
        rig->Match(*other->GetTransform(), c.fov);
        const glm::vec3 at = rig->container->GetPosition();
        EXPECT_NEAR(c.ground.x, at.x, 1e-3) << c.pitch;
        EXPECT_NEAR(c.ground.y, at.y, 1e-3) << c.pitch;
        EXPECT_NEAR(c.ground.z, at.z, 1e-3) << c.pitch;
        // The step applied at once keeps the tilt within its two angles.
        EXPECT_NEAR(rig->settings.TiltAngle(rig->settings.TiltLerp(c.pitch)), rig->tilter->GetLocalEulerAngles().x, 1e-2);
        EXPECT_NEAR(rig->settings.TiltLerp(c.pitch), rig->currTiltLerpT, 1e-4);
        EXPECT_NEAR(c.yaw, rig->currRotateAngle, 1e-2);
        EXPECT_NEAR(c.fov, rig->_vcam->lens.fieldOfView, 1e-3);
        // Nothing glides afterwards: the targets were the matched values.
        rig->Step({}, kDt);
        EXPECT_NEAR(c.ground.x, rig->container->GetPosition().x, 1e-3);
        rig->GetGameObject()->SetActive(false);
    }
}

// The watcher samples every 20th frame and reports a turn only at or above its tolerance.
TEST_F(PreviewTools, LightWatcherSpacingAndTolerance) {
    Engine::GameObject* sun = Engine::GameObject::Create("Sun");
    auto* watcher = sun->AddComponent<BoardVisuals_DirLight>();
    player->StepFrames(1, kDt);
    while (Engine::Time::FrameCount() % 20 != 0) player->StepFrames(1, kDt);
    struct Case {
        float degrees;
        bool changing;
    } cases[] = {{10.0f, true}, {1e-7f, false}, {0.0f, false}, {0.5f, true}};
    float yaw = 0;
    for (const Case& c : cases) {
        yaw += c.degrees;
        sun->GetTransform()->SetEulerAngles({0, yaw, 0});
        // Nothing is reported before the next multiple of 20.
        const bool before = watcher->changingDirLight();
        for (int i = 0; i < 19; ++i) {
            player->StepFrames(1, kDt);
            ASSERT_EQ(before, watcher->changingDirLight()) << "frame " << Engine::Time::FrameCount();
        }
        player->StepFrames(1, kDt);
        EXPECT_EQ(c.changing, watcher->changingDirLight()) << c.degrees;
    }
}

TEST_F(PreviewTools, EffectsStepperShowsOneAtATime) {
    Engine::GameObject* root = Engine::GameObject::Create("VFX", nullptr, false);
    auto* tool = root->AddComponent<Tool_VFXTest>();
    std::vector<Engine::ParticleSystem*> effects;
    for (const char* name : {"A", "B", "C"}) {
        auto* parent = Engine::GameObject::Create(name, root->GetTransform());
        auto* child = Engine::GameObject::Create("Effect", parent->GetTransform());
        effects.push_back(child->AddComponent<Engine::ParticleSystem>());
        tool->parents.emplace_back(parent);
    }
    tool->startAt = 1;
    root->SetActive(true);
    tool->StartPlay();
    auto active = [&](int i) { return tool->parents[static_cast<size_t>(i)]->ActiveInHierarchy(); };
    EXPECT_FALSE(active(0));
    EXPECT_TRUE(active(1));
    EXPECT_FALSE(active(2));
    EXPECT_TRUE(effects[1]->isPlaying());
    tool->Next();
    EXPECT_FALSE(active(1));
    EXPECT_TRUE(active(2));
    EXPECT_TRUE(effects[2]->isPlaying());
    // At the last one Next only hides it.
    tool->Next();
    EXPECT_EQ(3, tool->currentIndex);
    EXPECT_FALSE(active(0) || active(1) || active(2));
    tool->Repeat();  // nothing there
    EXPECT_FALSE(active(2));
}

// The board-to-layouts table, the camera switch and the clip player's guard.
TEST_F(PreviewTools, LinkerSwitcherAndClipPlayer) {
    DV::DevDebug::BoardToolLinker linker{{{"b1", "b1_partial", "b1_final"}, {"b2", "b2_partial", "b2_final"}, {"b1", "dup", "dup"}}};
    ASSERT_NE(nullptr, linker.GetLink("b1"));
    EXPECT_EQ("b1_final", linker.GetLink("b1")->layoutFinal);  // the first one
    EXPECT_EQ(nullptr, linker.GetLink("b9"));

    auto* root = Engine::GameObject::Create("Arena");
    auto* switcher = root->AddComponent<DV::DevDebug::DEBUG_battleCameraSwitcher>();
    switcher->cameraFormation = Engine::GameObject::Create("Formation");
    switcher->cameraBattle = Engine::GameObject::Create("Battle");
    switcher->canvasFormation = Engine::GameObject::Create("FormationCanvas");
    switcher->SwitchBattle();
    EXPECT_EQ((std::vector<bool>{false, true, false}), (std::vector<bool>{switcher->cameraFormation->ActiveInHierarchy(),
                                                                          switcher->cameraBattle->ActiveInHierarchy(),
                                                                          switcher->canvasFormation->ActiveInHierarchy()}));
    switcher->SwitchFormation();
    EXPECT_EQ((std::vector<bool>{true, false, true}), (std::vector<bool>{switcher->cameraFormation->ActiveInHierarchy(),
                                                                         switcher->cameraBattle->ActiveInHierarchy(),
                                                                         switcher->canvasFormation->ActiveInHierarchy()}));

    auto* clips = root->AddComponent<DV::DevDebug::TEMPTestPlayAnims>();
    clips->m_Anim = root->AddComponent<Engine::Animation>();
    clips->m_AnimNames = {"idle"};
    clips->m_TestIndex = 3;
    EXPECT_FALSE(clips->PlayAnimation());  // no clip at that index: nothing, no crash

    auto* button = root->AddComponent<DV::DevDebug::BoardVisuals_PrefBoardBtn>();
    button->SetBoardId("b2");
    EXPECT_EQ("b2", button->GetBoardId());
}

}  // namespace
