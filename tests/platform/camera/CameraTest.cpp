#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Mathf.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace Engine;

namespace {

void ExpectNear(glm::vec3 expected, glm::vec3 actual, float tolerance, const char* what) {
    EXPECT_NEAR(0.0f, glm::length(expected - actual), tolerance) << what << ": (" << actual.x << ", " << actual.y
                                                                 << ", " << actual.z << ")";
}

// Distance from a point to the line of a ray.
float DistanceToRay(const Ray& ray, glm::vec3 p) {
    const glm::vec3 v = p - ray.origin;
    return glm::length(v - ray.direction * glm::dot(v, ray.direction));
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(1000, 500); }
    Player player;
};

}  // namespace

// Known points of a 90 degree camera, and of an orthographic one.
TEST_F(CameraTest, ProjectsKnownPoints) {
    GameObject* object = GameObject::Create("Main Camera");
    auto* camera = object->AddComponent<Camera>();
    camera->fieldOfView = 90.0f;  // vertical; aspect 2
    struct Case { glm::vec3 world; glm::vec3 screen; };
    const Case cases[] = {
        {{0, 0, 5}, {500, 250, 5}},
        {{0, 1, 1}, {500, 500, 1}},    // top edge
        {{2, 0, 1}, {1000, 250, 1}},   // right edge: aspect x tan(45)
        {{-1, -0.5f, 2}, {375, 187.5f, 2}},
    };
    for (const auto& c : cases) {
        ExpectNear(c.screen, camera->WorldToScreenPoint(c.world), 1e-3f, "world to screen");
        ExpectNear(c.world, camera->ScreenToWorldPoint(c.screen), 1e-4f, "screen to world");
    }
    ExpectNear({0.5f, 1.0f, 1.0f}, camera->WorldToViewportPoint({0, 1, 1}), 1e-5f, "viewport");

    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    ExpectNear({500, 500, 3}, camera->WorldToScreenPoint({0, 5, 3}), 1e-3f, "ortho top");
    ExpectNear({1000, 250, 7}, camera->WorldToScreenPoint({10, 0, 7}), 1e-3f, "ortho right");
    const Ray ray = camera->ScreenPointToRay(glm::vec2(1000, 500));
    ExpectNear({0, 0, 1}, ray.direction, 1e-6f, "ortho ray direction");
    ExpectNear({10, 5, camera->nearClipPlane}, ray.origin, 1e-4f, "ortho ray origin");

    // A camera drawing into the right half of the screen.
    camera->orthographic = false;
    camera->rect = ViewportRect{0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_EQ(500, camera->pixelWidth());
    ExpectNear({750, 250, 4}, camera->WorldToScreenPoint({0, 0, 4}), 1e-3f, "half-screen centre");
}

// For a moved and turned camera, projecting and un-projecting give the point back, and the ray
// through a screen point passes through the world point seen there.
TEST_F(CameraTest, RoundTripsAndRaysForAPosedCamera) {
    GameObject* object = GameObject::Create("Main Camera");
    auto* camera = object->AddComponent<Camera>();
    object->GetTransform()->SetPosition({3, 12, -9});
    object->GetTransform()->LookAt(glm::vec3(0, 0, 0));
    camera->fieldOfView = 35.0f;
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(2, 1, 3), glm::vec3(-4, 0, 6), glm::vec3(1, -2, -3)}) {
        const glm::vec3 screen = camera->WorldToScreenPoint(p);
        ExpectNear(p, camera->ScreenToWorldPoint(screen), 1e-3f, "round trip");
        const Ray ray = camera->ScreenPointToRay(glm::vec2(screen));
        EXPECT_NEAR(0.0f, DistanceToRay(ray, p), 1e-3f);
        EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0.0f);
    }
    // The target looked at is at the centre of the screen, at its distance.
    const glm::vec3 centre = camera->WorldToScreenPoint(glm::vec3(0));
    EXPECT_NEAR(500.0f, centre.x, 1e-3f);
    EXPECT_NEAR(250.0f, centre.y, 1e-3f);
    EXPECT_NEAR(glm::length(glm::vec3(3, 12, -9)), centre.z, 1e-4f);
    // The ray starts on the near plane.
    const Ray through = camera->ScreenPointToRay(glm::vec2(500, 250));
    EXPECT_NEAR(camera->nearClipPlane, glm::length(through.origin - glm::vec3(3, 12, -9)), 1e-4f);
}

// The matrices the renderer draws with put every point where the projections say it shows:
// clip-space x, y match the viewport point, depth grows from near (-1) to far (+1).
TEST_F(CameraTest, MatricesAgreeWithTheProjections) {
    GameObject* object = GameObject::Create("Main Camera");
    auto* camera = object->AddComponent<Camera>();
    object->GetTransform()->SetPosition({3, 12, -9});
    object->GetTransform()->LookAt(glm::vec3(0, 0, 0));
    for (bool ortho : {false, true}) {
        camera->orthographic = ortho;
        const glm::mat4 vp = camera->projectionMatrix() * camera->worldToCameraMatrix();
        for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(2, 1, 3), glm::vec3(-4, 0, 6)}) {
            const glm::vec4 clip = vp * glm::vec4(p, 1.0f);
            const glm::vec3 ndc = glm::vec3(clip) / clip.w;
            const glm::vec3 viewport = camera->WorldToViewportPoint(p);
            EXPECT_NEAR(viewport.x, ndc.x * 0.5f + 0.5f, 1e-4f) << ortho;
            EXPECT_NEAR(viewport.y, ndc.y * 0.5f + 0.5f, 1e-4f) << ortho;
        }
        const auto depthAt = [&](float z) {
            const glm::vec4 clip = camera->projectionMatrix() * glm::vec4(0, 0, z, 1);
            return clip.z / clip.w;
        };
        EXPECT_NEAR(-1.0f, depthAt(camera->nearClipPlane), 1e-4f) << ortho;
        EXPECT_NEAR(1.0f, depthAt(camera->farClipPlane), 1e-3f) << ortho;
    }
    camera->rect = ViewportRect{0.5f, 0.25f, 0.5f, 0.5f};
    EXPECT_EQ(glm::ivec4(270, 240, 270, 480), camera->PixelRect(540, 960));
}

TEST_F(CameraTest, MainCameraAndCullingMaskByLayerName) {
    Layers::Define(8, "OverUI");
    GameObject* other = GameObject::Create("Dice Camera");
    auto* dice = other->AddComponent<Camera>();
    GameObject* object = GameObject::Create("Main Camera");
    object->SetTag("MainCamera");
    auto* main = object->AddComponent<Camera>();
    EXPECT_EQ(main, Camera::main());
    EXPECT_EQ(2u, Camera::allCameras().size());

    // Hide "Default" and "OverUI" (the layer mask for full-screen windows), then restore.
    const LayerMask kept = main->cullingMask;
    main->cullingMask = LayerMask::Everything().Without(Layers::NameToLayer("Default")).Without(Layers::NameToLayer("OverUI"));
    EXPECT_FALSE(main->Sees(0));
    EXPECT_FALSE(main->Sees(8));
    EXPECT_TRUE(main->Sees(Layers::NameToLayer("UI")));
    main->cullingMask = kept;
    EXPECT_TRUE(main->Sees(8));
    main->cullingMask = LayerMask::GetMask({"OverUI", "NoSuchLayer"});
    EXPECT_EQ(1u << 8, main->cullingMask.value);

    // A disabled camera is neither main nor listed.
    main->SetEnabled(false);
    EXPECT_EQ(nullptr, Camera::main());
    EXPECT_EQ((std::vector<Camera*>{dice}), Camera::allCameras());
    main->SetEnabled(true);
    object->SetActive(false);
    EXPECT_EQ(nullptr, Camera::main());
}

namespace {

class BrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        cameraObject->SetTag("MainCamera");
        brain->defaultBlendTime = 0.5f;
        a->GetTransform()->SetPosition({0, 10, 0});
        b->GetTransform()->SetPosition({10, 10, 0});
        b->GetTransform()->SetEulerAngles({0, 90, 0});
        vcamA->lens.fieldOfView = 40.0f;
        vcamB->lens.fieldOfView = 60.0f;
        b->SetActive(false);
    }
    glm::vec3 CameraPosition() const { return cameraObject->GetTransform()->GetPosition(); }

    Player player;
    GameObject* cameraObject = GameObject::Create("Main Camera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    CameraBrain* brain = cameraObject->AddComponent<CameraBrain>();
    GameObject* a = GameObject::Create("CamBoard");
    VirtualCamera* vcamA = a->AddComponent<VirtualCamera>();
    GameObject* b = GameObject::Create("CamFocus");
    VirtualCamera* vcamB = b->AddComponent<VirtualCamera>();
};

}  // namespace

// The first camera cuts; a switch blends pose and lens over the blend time, eased, counted from the
// frame of the switch; IsBlending already tells the switch before the brain has run.
TEST_F(BrainTest, BlendProgressOverTime) {
    player.Step(1.0 / 60.0);
    ExpectNear({0, 10, 0}, CameraPosition(), 1e-5f, "cut to the first camera");
    EXPECT_EQ(40.0f, brain->CurrentFieldOfView());
    EXPECT_FALSE(brain->IsBlending());

    a->SetActive(false);
    b->SetActive(true);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(vcamB, brain->ActiveVirtualCamera());
    player.Step(1.0 / 60.0);  // the switch frame: the blend starts at progress 0
    EXPECT_EQ(0.0f, brain->BlendProgress());
    ExpectNear({0, 10, 0}, CameraPosition(), 1e-4f, "blend start");
    for (int frame = 1; frame <= 30; ++frame) {
        player.Step(1.0 / 60.0);
        const float p = std::min(1.0f, frame / 30.0f);
        const float w = p * p * (3.0f - 2.0f * p);  // the default ease-in-out curve
        if (frame < 30) {
            EXPECT_TRUE(brain->IsBlending()) << frame;
            EXPECT_NEAR(p, brain->BlendProgress(), 1e-4f) << frame;
        }
        EXPECT_NEAR(10.0f * w, CameraPosition().x, 1e-3f) << frame;
        EXPECT_NEAR(40.0f + 20.0f * w, camera->fieldOfView, 1e-3f) << frame;
    }
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(1.0f, std::abs(glm::dot(Math::Euler({0, 90, 0}), cameraObject->GetTransform()->GetRotation())), 1e-5f);

    // A blend follows the brain's time: frozen at time scale 0 unless told to ignore it.
    b->SetActive(false);
    a->SetActive(true);
    player.Step(1.0 / 60.0);
    Time::SetTimeScale(0.0f);
    player.StepFrames(30, 1.0 / 60.0);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(0.0f, brain->BlendProgress());
    brain->ignoreTimeScale = true;
    player.StepFrames(30, 1.0 / 60.0);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear({0, 10, 0}, CameraPosition(), 1e-4f, "back on the first camera");
}

// The live camera is the highest priority one; on equal priority the one switched on last.
// A blend time of 0 cuts.
TEST_F(BrainTest, PriorityAndCuts) {
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> switches;
    brain->CameraActivated.Add([&](VirtualCamera* to, VirtualCamera* from) { switches.emplace_back(to, from); });
    b->SetActive(true);
    EXPECT_EQ(vcamB, brain->ActiveVirtualCamera());
    vcamA->priority = 20;
    EXPECT_EQ(vcamA, brain->ActiveVirtualCamera());
    player.Step(0.1);
    brain->defaultBlendTime = 0.0f;
    vcamA->priority = 10;
    EXPECT_FALSE(brain->IsBlending());
    player.Step(0.1);
    ExpectNear({10, 10, 0}, CameraPosition(), 1e-5f, "cut");
    ASSERT_EQ(2u, switches.size());
    EXPECT_EQ(vcamA, switches[0].first);
    EXPECT_EQ(nullptr, switches[0].second);
    EXPECT_EQ(vcamB, switches[1].first);
    EXPECT_EQ(vcamA, switches[1].second);

    // No live camera: the camera stays where it was.
    a->SetActive(false);
    b->SetActive(false);
    player.Step(0.1);
    EXPECT_EQ(nullptr, brain->ActiveVirtualCamera());
    ExpectNear({10, 10, 0}, CameraPosition(), 1e-5f, "kept");
}

// Noise: gain 0 is still; offsets scale with the amplitude gain; the wave runs at the frequency gain.
TEST_F(BrainTest, NoiseGains) {
    auto* noise = a->AddComponent<CameraNoise>();
    noise->profile.positionAmplitude = {0.5f, 0.5f, 0.0f};
    noise->amplitudeGain = 0.0f;
    player.StepFrames(10, 0.05);
    ExpectNear({0, 10, 0}, CameraPosition(), 1e-6f, "no amplitude");
    EXPECT_NEAR(0.5, noise->NoiseTime(), 1e-6);

    noise->amplitudeGain = 1.0f;
    player.Step(0.05);
    const glm::vec3 offset1 = noise->RotationOffset();
    noise->amplitudeGain = 2.0f;
    ExpectNear(offset1 * 2.0f, noise->RotationOffset(), 1e-6f, "twice the amplitude");
    EXPECT_GT(glm::length(offset1), 0.0f);
    EXPECT_LE(std::abs(noise->PositionOffset().x), 1.0f + 1e-6f);
    const glm::vec3 shaken = CameraPosition();
    EXPECT_GT(glm::length(shaken - glm::vec3(0, 10, 0)), 0.0f);

    // Gain 2 for n frames reaches the wave's position of gain 1 for 2n frames.
    auto* other = b->AddComponent<CameraNoise>();
    noise->frequencyGain = 2.0f;
    for (int i = 0; i < 20; ++i) noise->Advance(0.01f);
    other->frequencyGain = 1.0f;
    for (int i = 0; i < 40; ++i) other->Advance(0.01f);
    EXPECT_NEAR(0.55 + 0.4, noise->NoiseTime(), 1e-6);
    EXPECT_NEAR(0.4, other->NoiseTime(), 1e-6);

    // The shake's decay: the amplitude drops in ten steps while the frequency holds.
    noise->amplitudeGain = 0.2f;
    noise->frequencyGain = 25.0f;
    for (int step = 1; step <= 10; ++step) noise->amplitudeGain -= 0.02f;
    EXPECT_NEAR(0.0f, noise->amplitudeGain, 1e-6f);
    noise->amplitudeGain = 0.0f;
    player.Step(0.05);
    ExpectNear({0, 10, 0}, CameraPosition(), 1e-6f, "still again");
    EXPECT_EQ(25.0f, noise->frequencyGain);
}

// The camera-zoom feedback zooms to its value in set mode and back to where it started in reset mode.
TEST_F(BrainTest, ZoomFeedbackSetAndReset) {
    auto* player2 = a->AddComponent<FeedbackPlayer>();
    auto* zoom = player2->AddFeedback<CameraZoomFeedback>();
    zoom->duration = 0.5f;
    zoom->zoomFieldOfView = 25.0f;
    zoom->SetTarget(vcamA);
    bool complete = false;
    player2->OnComplete.Add([&] { complete = true; });
    player2->PlayFeedbacks();
    player.StepFrames(5, 0.05);
    EXPECT_NEAR(32.5f, vcamA->lens.fieldOfView, 1e-3f);  // half way on the ease-in-out curve
    player.StepFrames(5, 0.05);
    EXPECT_TRUE(complete);
    EXPECT_NEAR(25.0f, vcamA->lens.fieldOfView, 1e-4f);
    EXPECT_NEAR(25.0f, brain->CurrentFieldOfView(), 1e-4f);

    complete = false;
    zoom->mode = CameraZoomFeedback::Mode::Reset;
    player2->PlayFeedbacks();
    player.StepFrames(10, 0.05);
    EXPECT_TRUE(complete);
    EXPECT_NEAR(40.0f, vcamA->lens.fieldOfView, 1e-4f);
}
