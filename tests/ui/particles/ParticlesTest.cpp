// UI particle bursts and the world effects: lifetimes, on-enable plays, tints, the vertex-animation
// clock, billboards and the camera attachment.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Player.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Graphic.h"
#include "src/ui/canvas/WorldUIComp.h"
#include "src/ui/particles/CameraFacing.h"
#include "src/ui/particles/ParticlePlayers.h"
#include "src/ui/particles/ParticlesContent.h"
#include "src/ui/particles/InertEffects.h"
#include "src/ui/particles/UIParticles.h"
#include "src/ui/particles/UIParticlesImage.h"
#include "src/ui/particles/VAT_Manager.h"

using namespace Engine;
using namespace DV::ViewController;

namespace {

// Steps a manually clocked engine in exact sixteenths of a second, so effects can be checked by
// frame count without waiting in real time. A typical test builds its objects, often inactive so
// that fields are in place before the wake hooks run, then activates them, steps frames and reads
// back component state or captured log text. The camera tests extend the same fixture with a
// tagged main camera. The frame length is a power of two, so sixteen steps add up to 1 s without
// rounding drift.
constexpr double kFrame = 1.0 / 16.0;

// The capture is declared after the engine, so it starts once the engine exists and ends before
// the engine is destroyed. Captured text accumulates through a test, so a check that a message is
// absent must come before the step that logs it.
struct ParticlesTest : ::testing::Test {
    Player engine{ClockMode::Manual};
    ScopedLogCapture logs;

    void SetUp() override { engine.Step(kFrame); }
    void Frames(int count) { engine.StepFrames(count, kFrame); }
};

// A subclass, as the payout labels are: its creation hook runs after the base's.
class CoinLabel : public UIParticles {
public:
    int plays = 0;
    bool sawAnimators = false;
    void Play() override {
        ++plays;
        UIParticles::Play();
    }

protected:
    // The base hook has to run first, because the flag reads the references as that hook left
    // them. One missing reference out of the three is enough to make it false.
    void Awake() override {
        UIParticles::Awake();
        sawAnimators = alphaAnimator && spriteAnimator && worldUIComp;
    }
};

}  // namespace

// Lifetime 1 s, played at 0 s and again at 0.5 s: deactivated at 1 s; the second play restarted the
// animators but kept the lifetime.
TEST_F(ParticlesTest, SecondPlayKeepsTheRunningLifetime) {
    // Created inactive so the animators and the world UI component are already on the object when
    // activation runs the creation hook that looks for them.
    auto* object = GameObject::Create("Coins", nullptr, false);
    object->AddComponent<Image>();
    auto* alpha = object->AddComponent<UIAnimatorAlpha>();
    alpha->frameCount = 100;
    // 100 frames of 1/16 s make 6.25 s, well past the 1 s lifetime, so the first fade is still
    // running when the second play is counted.
    alpha->frameDuration = 1.0f / 16.0f;
    object->AddComponent<UIAnimatorSprite>()->sprites = {std::make_shared<Sprite>()};
    object->AddComponent<WorldUIComp>();
    auto* burst = object->AddComponent<CoinLabel>();
    burst->lifeTime = 1.0f;
    object->SetActive(true);
    EXPECT_TRUE(burst->sawAnimators);

    burst->Play();
    EXPECT_EQ(1u, alpha->RunningRoutineCount());
    Frames(8);
    burst->Play();
    EXPECT_EQ(2, burst->plays);
    EXPECT_EQ(2u, alpha->RunningRoutineCount()) << "the alpha fade runs twice, side by side";
    // 8 + 7 = 15 frames is 0.9375 s, just short of the lifetime; the next frame reaches 1 s. Had
    // the second play restarted the lifetime, the object would have stayed active until frame 24.
    Frames(7);
    EXPECT_TRUE(object->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(object->ActiveSelf());
    // Played again once it is over: a new lifetime.
    object->SetActive(true);
    burst->Play();
    Frames(15);
    EXPECT_TRUE(object->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(ParticlesTest, ParticleImageSwitchesTheUiParticle) {
    auto* object = GameObject::Create("Shine", nullptr, false);
    // The system sits on a child and does not start by itself, so a playing state later on can
    // only come from the image's Play.
    GameObject::Create("System", object->GetTransform())->AddComponent<ParticleSystem>()->main.playOnAwake = false;
    auto* particle = object->AddComponent<UIParticle>();
    auto* image = object->AddComponent<UIParticlesImage>();
    image->particle = particle;
    // Called while the object is still inactive: Play itself has to activate it, just as Stop
    // deactivates it again.
    image->Play();
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_TRUE(particle->isPlaying());
    EXPECT_TRUE(logs.Sink().Contains("Play New Particle!!"));
    image->Stop();
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_FALSE(particle->isPlaying());
    EXPECT_TRUE(logs.Sink().Contains("Stop New Particle!!"));
}

TEST_F(ParticlesTest, TintedPlaySetsTheStartColourAndPlaysWithChildren) {
    auto* parent = GameObject::Create("Card", nullptr, false);  // set up before the systems wake
    auto* root = parent->AddComponent<ParticleSystem>();
    root->main.playOnAwake = false;
    auto* tinted = GameObject::Create("Glow", parent->GetTransform())->AddComponent<ParticleSystem>();
    tinted->main.playOnAwake = false;
    // A burst gives the system particles as soon as it plays, so their colour can be checked
    // without stepping a frame.
    tinted->emission.burstCount = 5;
    auto* player = parent->AddComponent<PlayParticlesWithColor>();
    player->m_ParentParticle = root;
    player->m_ParticlesWithColorChange = {tinted};
    parent->SetActive(true);
    // Shows that activation alone started nothing; otherwise the playing checks below would prove
    // little.
    ASSERT_FALSE(tinted->isPlaying());

    // Only the child is listed for tinting and only the root is given as parent, so the child
    // starts through the root's play with children.
    player->PlayParticle(Color(1, 0, 0, 1));
    EXPECT_TRUE(player->m_Initialized);
    EXPECT_TRUE(root->isPlaying());
    EXPECT_TRUE(tinted->isPlaying());
    EXPECT_EQ(Color(1, 0, 0, 1), tinted->main.startColor);
    ASSERT_GT(tinted->particleCount(), 0);
    // A particle takes its start colour when it is emitted, so the tint must be set before the
    // play that emits the burst.
    EXPECT_EQ(Color(1, 0, 0, 1), tinted->particles().front().startColor);
    player->PlayParticle(Color(0, 0, 1, 1));
    EXPECT_EQ(Color(0, 0, 1, 1), tinted->main.startColor);
    player->StopAndClear();
    EXPECT_FALSE(root->isPlaying());
    EXPECT_EQ(0, tinted->particleCount());
}

// With the flag set, the first enable (by the engine, at creation) does not play; every later does.
TEST_F(ParticlesTest, PlayerOnEnableCanSkipTheFirstEnable) {
    for (bool skipFirst : {true, false}) {
        auto* object = GameObject::Create("Fx", nullptr, false);
        auto* system = object->AddComponent<ParticleSystem>();
        system->main.playOnAwake = false;
        object->AddComponent<ParticlePlayerOnEnable>()->ignoreOnFirstEnableByEngine = skipFirst;
        object->SetActive(true);
        EXPECT_EQ(!skipFirst, system->isPlaying()) << skipFirst;
        // Stopped and cleared so that the playing state checked after the second enable cannot be
        // left over from the first.
        system->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
        object->SetActive(false);
        object->SetActive(true);
        EXPECT_TRUE(system->isPlaying()) << skipFirst;
    }
    // Checked before the object without a system is made, since the log keeps everything captured
    // so far.
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Cannot find particle system"));
    GameObject::Create("Empty")->AddComponent<ParticlePlayerOnEnable>();
    EXPECT_TRUE(logs.Sink().Contains("Cannot find particle system"));
}

// With speed 1 the vertex-animation time runs to just above 20 and jumps back to 0; quitting sets 0.
TEST_F(ParticlesTest, VertexAnimationClockWrapsAboveTwenty) {
    // The test shares ownership of the material, so its value can still be read after the engine
    // has shut down.
    auto material = std::make_shared<Material>();
    auto* vat = GameObject::Create("VAT")->AddComponent<VAT_Manager>();
    vat->m_VATMaterials = {material};
    vat->m_TimeSpeed = 1.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(1.0f / 16.0f, material->GetFloat("Time"));
    float highest = 0.0f;
    int wraps = 0;
    float last = material->GetFloat("Time");
    // 45 s of frames. The time climbs by 1/16 to 20.0625 on frame 321, the first value above 20,
    // and frame 322 reads 1/16 again. With the frame stepped before the loop that makes 721
    // frames, which holds the wraps at frames 322 and 643 but not the one at 964.
    for (int i = 0; i < 16 * 45; ++i) {
        Frames(1);
        const float now = material->GetFloat("Time");
        highest = std::max(highest, now);
        // The time only rises within a cycle, so a drop marks a wrap. The zero itself is not seen
        // here, because the same frame already adds its step.
        if (now < last) {
            ++wraps;
            EXPECT_FLOAT_EQ(1.0f / 16.0f, now) << "restarts from the next frame's step";
        }
        last = now;
    }
    EXPECT_GT(highest, 20.0f);
    // The overshoot is at most one frame's step; the small extra allows for float rounding.
    EXPECT_LT(highest, 20.0f + 1.0f / 16.0f + 1e-4f);
    EXPECT_EQ(2, wraps);
    engine.Shutdown();
    EXPECT_FLOAT_EQ(0.0f, material->GetFloat("Time"));
}

namespace {

struct CameraTest : ParticlesTest {
    Camera* camera = nullptr;
    void SetUp() override {
        // The base set-up steps the engine's first frame before the camera is made.
        ParticlesTest::SetUp();
        auto* object = GameObject::Create("Main Camera");
        object->SetTag("MainCamera");
        camera = object->AddComponent<Camera>();
        object->GetTransform()->SetPosition({0, 10, -10});
    }
};

}  // namespace

// The billboard turns in the horizontal plane toward the camera, easing, until it holds the target.
TEST_F(CameraTest, BillboardTurnsTowardTheCamera) {
    ASSERT_EQ(camera, Camera::main());
    auto* sign = GameObject::Create("Sign");
    sign->AddComponent<Billboard>();
    // From the origin the camera at (0, 10, -10) lies along (0, -10 in z) once its height is
    // dropped, giving the look direction (0, 0, -1). The 90 degree pitch is multiplied on the
    // right, so it applies in the sign's own axes after the look.
    const glm::quat target =
        Math::LookRotation(glm::vec3(0, 0, -1), glm::vec3(0, -1, 0)) * Math::Euler(glm::vec3(90, 0, 0));
    Frames(1);
    const float first = Math::Angle(sign->GetTransform()->GetRotation(), target);
    EXPECT_GT(first, 1.0f) << "eases, does not jump";
    Frames(120);
    EXPECT_NEAR(0.0f, Math::Angle(sign->GetTransform()->GetRotation(), target), 1e-2f);
    // Deactivating puts the local rotation back to identity; the quaternion constructor takes w
    // first.
    sign->SetActive(false);
    EXPECT_NEAR(0.0f, Math::Angle(sign->GetTransform()->GetLocalRotation(), glm::quat(1, 0, 0, 0)), 1e-4f);
}

// Directly below the camera there is no horizontal offset: a zero look direction, the identity look.
TEST_F(CameraTest, BillboardBelowTheCameraGetsTheZeroLookDirection) {
    auto* sign = GameObject::Create("Sign");
    // Same x and z as the camera, so only the height differs and dropping it leaves a zero vector.
    // The expected rotation is then the 90 degree pitch alone.
    sign->GetTransform()->SetPosition({0, 0, -10});
    sign->AddComponent<Billboard>();
    Frames(200);
    const glm::quat expected = Math::Euler(glm::vec3(90, 0, 0));
    EXPECT_NEAR(0.0f, Math::Angle(sign->GetTransform()->GetRotation(), expected), 1e-2f);
}

TEST_F(CameraTest, AttachInFrontOfCamBecomesAChildOfTheMainCamera) {
    auto* hud = GameObject::Create("Hud");
    // A position away from zero, so the zero local position below shows that attaching resets the
    // offset instead of keeping the world position.
    hud->GetTransform()->SetPosition({5, 5, 5});
    auto* attach = hud->AddComponent<AttachInFrontOfCam>();
    Frames(1);
    EXPECT_EQ(camera->GetTransform(), hud->GetTransform()->GetParent());
    EXPECT_EQ(glm::vec3(0.0f), hud->GetTransform()->GetLocalPosition());
    EXPECT_EQ(camera->GetTransform(), attach->m_AttachedTo.Get());
    // The attaching routine must have ended by now and not go on running each frame.
    Frames(2);
    EXPECT_EQ(0u, attach->RunningRoutineCount());
}

TEST_F(CameraTest, PlaceholdersDoNothingButHideTheirImage) {
    // Inactive while the image is added, so the placeholder finds it when activation runs its
    // hooks.
    auto* object = GameObject::Create("Shuriken", nullptr, false);
    auto* image = object->AddComponent<Image>();
    auto* shuriken = object->AddComponent<UIParticlesShuriken>();
    object->SetActive(true);
    EXPECT_FALSE(image->IsEnabled());
    EXPECT_TRUE(logs.Sink().Contains("UIParticlesShuriken on Shuriken"));
    EXPECT_EQ(camera, shuriken->CachedCamera());
    EXPECT_EQ(nullptr, shuriken->PartSystem());
    EXPECT_FALSE(GameObject::Create("Fx")->AddComponent<Fx_emision>()->IsPlaying());
}

// Every effect component can be authored by name, with its fields.
TEST_F(ParticlesTest, EffectsLoadFromContent) {
    // The component types must be registered before the scene text is loaded, since the loader
    // looks them up by name.
    DV::UI::RegisterParticlesContent();
    const auto scene = ContentLoader::LoadSceneText(R"({"objects": [
        {"name": "Coins", "components": [{"type": "Image"}, {"type": "UIAnimatorAlpha", "frameCount": 4},
                                         {"type": "WorldUIComp"}, {"type": "UIParticles", "lifeTime": 0.75}]},
        {"name": "Shine", "components": [{"type": "UIParticle"}, {"type": "UIParticlesImage", "particle": "Shine"}]},
        {"name": "Card", "components": [{"type": "ParticleSystem"},
                                        {"type": "PlayParticlesWithColor", "m_ParentParticle": "Card",
                                         "m_ParticlesWithColorChange": ["Card"]},
                                        {"type": "ParticlePlayerOnEnable", "ignoreOnFirstEnableByEngine": true},
                                        {"type": "AnimEventForParticles"}, {"type": "Fx_emision"}]},
        {"name": "VAT", "components": [{"type": "VAT_Manager", "m_TimeSpeed": 2}]},
        {"name": "Sign", "components": [{"type": "Billboard"}, {"type": "AttachInFrontOfCam"}]},
        {"name": "Shuriken", "components": [{"type": "UIParticlesShuriken", "fieldOfView": 30}]}]})",
                                                    "effects.scene.json");
    // Stops the test on a failed load, before the lookups below dereference objects that would not
    // exist.
    ASSERT_TRUE(scene.ok) << scene.error;
    auto* coins = GameObject::Find("Coins")->GetComponent<UIParticles>();
    EXPECT_FLOAT_EQ(0.75f, coins->lifeTime);
    // The scene text sets no such field, so the component must have found its sibling by itself.
    EXPECT_NE(nullptr, coins->worldUIComp.Get());
    // Here the reference does come from the text: the object name "Shine" is resolved to the
    // particle component on that object.
    EXPECT_NE(nullptr, GameObject::Find("Shine")->GetComponent<UIParticlesImage>()->particle.Get());
    EXPECT_FLOAT_EQ(2.0f, GameObject::Find("VAT")->GetComponent<VAT_Manager>()->m_TimeSpeed);
}
