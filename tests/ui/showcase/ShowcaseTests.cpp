// Showcase items: entry and exit timing, the completion, the drift, the spin and the coin sound stop.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "src/ui/showcase/ItemPresentation.h"
#include "tests/ui/audio/AudioRig.h"

using namespace Engine;

namespace {

constexpr double kDt = 1.0 / 64.0;  // exact in binary: phase times add up without rounding

class ShowcaseTest : public ::testing::Test {
protected:
    ItemPresentation* Item(float in, float out, bool move) {
        auto* root = GameObject::Create("EpicCoins", nullptr, false);
        auto* position = GameObject::Create("Position", root->GetTransform());
        auto* rotation = GameObject::Create("Rotation", position->GetTransform());
        auto* scale = GameObject::Create("Scale", rotation->GetTransform());
        auto* item = root->AddComponent<ItemPresentation>();
        item->m_PositionPivot = position->GetTransform();
        item->m_RotationPivot = rotation->GetTransform();
        item->m_ScalePivot = scale->GetTransform();
        item->m_IdlePivot = GameObject::Create("Idle")->GetTransform();
        item->m_IdlePivot->SetPosition({1, 2, 3});
        item->m_FadeOutPivot = GameObject::Create("Exit")->GetTransform();
        item->m_FadeOutPivot->SetPosition({5, 2, 3});
        item->m_WillMove = move;
        item->m_FadeInDuration = in;
        item->m_FadeOutDuration = out;
        auto* particles = GameObject::Create("Sparkles", root->GetTransform())->AddComponent<ParticleSystem>();
        particles->main.playOnAwake = false;
        item->m_Particles = particles;
        root->SetActive(true);
        player.Step(kDt);
        return item;
    }
    Player player;
};

}  // namespace

// An entry of 0.5 s sets its flags on the first frame after 0.5 s of frame time; the item then
// rests at full size at the idle point with its particles on, spinning at the idle speed.
TEST_F(ShowcaseTest, EntryTiming) {
    ItemPresentation* item = Item(0.5f, 0.5f, true);
    item->FadeIn();  // the first step counts the last frame: 1/64 s
    EXPECT_TRUE(item->m_IsRotating);
    EXPECT_TRUE(item->m_Particles->isPlaying());
    EXPECT_EQ(glm::vec3(1, 2, 3), item->m_PositionPivot->GetPosition());
    player.StepFrames(31, kDt);  // 0.5 s in all
    EXPECT_FALSE(item->m_scaleFadeInDone);
    EXPECT_FALSE(item->m_rotationFadeInDone);
    player.Step(kDt);
    EXPECT_TRUE(item->m_scaleFadeInDone);
    EXPECT_TRUE(item->m_rotationFadeInDone);
    EXPECT_EQ(glm::vec3(1.0f), item->m_ScalePivot->GetLocalScale());
    EXPECT_FLOAT_EQ(item->m_IdleRotationSpeed, item->m_RotationAngle);
}

// The spin turns the pivot about its up axis by angle x dt x 200 degrees a frame, and stops after the
// spin exit.
TEST_F(ShowcaseTest, SpinFollowsTheAngle) {
    ItemPresentation* item = Item(0.25f, 0.25f, false);
    item->m_Rotation_Curve_FadeIn = AnimationCurve::Constant(0, 1, 1);  // straight to the idle speed
    item->m_IdleRotationSpeed = 0.9f;
    item->FadeIn();
    player.StepFrames(20, kDt);
    const glm::vec3 before = item->m_RotationPivot->GetLocalRotation() * glm::vec3(1, 0, 0);
    player.Step(kDt);
    const glm::vec3 after = item->m_RotationPivot->GetLocalRotation() * glm::vec3(1, 0, 0);
    const float turned = glm::degrees(std::acos(std::clamp(glm::dot(before, after), -1.0f, 1.0f)));
    EXPECT_NEAR(0.9f * kDt * 200.0f, turned, 0.05f);

    item->FadeOut();
    player.StepFrames(18, kDt);
    EXPECT_FALSE(item->m_IsRotating);
    EXPECT_TRUE(item->m_rotationFadeOutDone);
    const glm::quat still = item->m_RotationPivot->GetLocalRotation();
    player.StepFrames(3, kDt);
    EXPECT_EQ(still, item->m_RotationPivot->GetLocalRotation());
}

// The exit's completion runs when the scale exit ends; a moving item drifts to the exit point, a
// still one stays where it is.
TEST_F(ShowcaseTest, ExitCompletionAndDrift) {
    for (bool move : {true, false}) {
        ItemPresentation* item = Item(0.25f, 0.5f, move);
        item->FadeIn();
        player.StepFrames(20, kDt);
        const glm::vec3 rest = item->m_PositionPivot->GetPosition();
        int completions = 0;
        bool scaleDoneAtCompletion = false;
        item->FadeOut([&] {
            ++completions;
            scaleDoneAtCompletion = item->m_scaleFadeOutDone;
        });
        EXPECT_FALSE(item->m_Particles->isPlaying()) << move;
        player.StepFrames(31, kDt);
        EXPECT_EQ(0, completions) << move;
        player.Step(kDt);
        EXPECT_EQ(1, completions) << move;
        EXPECT_TRUE(scaleDoneAtCompletion) << move;
        EXPECT_EQ(glm::vec3(0.0f), item->m_ScalePivot->GetLocalScale()) << move;
        EXPECT_EQ(move ? glm::vec3(5, 2, 3) : rest, item->m_PositionPivot->GetPosition()) << move;
        EXPECT_EQ(move, item->m_positionFadeOutDone) << move;
        Object::DestroyImmediate(item->GetGameObject());
    }
}

// A zero duration is an authoring error: logged, and the phase ends at once instead of never.
TEST_F(ShowcaseTest, ZeroDurationIsTiny) {
    ScopedLogCapture log;
    ItemPresentation* item = Item(0.0f, 0.5f, false);
    EXPECT_TRUE(log.Sink().ContainsSubstring("entry duration"));
    EXPECT_EQ(1u, log.Sink().Count(LogLevel::Error));
    item->FadeIn();
    player.Step(kDt);
    EXPECT_TRUE(item->m_scaleFadeInDone);
    EXPECT_EQ(glm::vec3(1.0f), item->m_ScalePivot->GetLocalScale());
}

// 1.5 s after a fade-out the coin sound is faded out, whichever item faded out.
TEST_F(ShowcaseTest, FadeOutStopsTheCoinSound) {
    AudioTest::RigSpec rigSetup;
    rigSetup.sfx.resize(QRV::Audio::kSfxCount);
    rigSetup.sfx[static_cast<size_t>(QRV::Audio::P_SfxID::INTRO_COIN_ANIMATION)].m_Clip = AudioTest::Clip("coins", 10.0);
    AudioTest::Rig rig(rigSetup);
    rig.Start();
    ItemPresentation* diamond = Item(0.25f, 0.25f, false);
    rig.manager->PlaySFX(QRV::Audio::P_SfxID::INTRO_COIN_ANIMATION);
    diamond->FadeIn();
    player.StepFrames(20, kDt);
    diamond->FadeOut();
    player.RunFor(1.45, kDt);
    EXPECT_FLOAT_EQ(1.0f, rig.SfxVoice(0)->volume());
    player.RunFor(0.6, kDt);
    EXPECT_LT(rig.SfxVoice(0)->volume(), 0.95f);
    player.RunFor(1.0, kDt);
    EXPECT_FALSE(rig.SfxVoice(0)->isPlaying());
}
