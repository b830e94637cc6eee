// The frame-stepped animators (alpha, sprite, scale) and the pop-in/pop-out tween.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "src/ui/animation/UIAnimatorAlpha.h"
#include "src/ui/animation/UIAnimatorScale.h"
#include "src/ui/animation/UIAnimatorSprite.h"
#include "src/ui/animation/UITween.h"

using namespace Engine;
using namespace DV::ViewController;

namespace {

constexpr double kFrame = 1.0 / 16.0;

struct AnimatorsTest : ::testing::Test {
    Player engine{ClockMode::Manual};
    ScopedLogCapture logs;

    void SetUp() override {
        Random::InitState(7);
        engine.Step(kFrame);
    }
    void Frames(int count) { engine.StepFrames(count, kFrame); }

    // An inactive root with `children` graphics below it: images, then a plain text.
    GameObject* Burst(int images) {
        auto* root = GameObject::Create("Burst", nullptr, false);
        for (int i = 0; i < images; ++i) {
            GameObject::Create("Coin" + std::to_string(i), root->GetTransform())->AddComponent<Image>();
        }
        GameObject::Create("Label", root->GetTransform())->AddComponent<Text>()->SetColor(Color(1, 0, 0, 1));
        return root;
    }
};

std::vector<std::shared_ptr<Sprite>> Sprites(int count) {
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (int i = 0; i < count; ++i) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = "f" + std::to_string(i);
        sprites.push_back(sprite);
    }
    return sprites;
}

std::string Shown(const Image* image) { return image->GetSprite() ? image->GetSprite()->name : "authored"; }

}  // namespace

// frameCount 10 and frameDiff 3: every child ends on frame 7, 8 or 9 and then holds the curve's end.
TEST_F(AnimatorsTest, AlphaChildrenEndOnTheirOwnFrames) {
    GameObject* root = Burst(12);
    auto* alpha = root->AddComponent<UIAnimatorAlpha>();
    alpha->frameCount = 10;
    alpha->frameDiff = 3;
    alpha->frameDuration = 1.0f / 16.0f;
    alpha->applyForChildren = true;
    alpha->alphaBehavior = AnimationCurve::Linear(0, 1, 1, 0);
    root->SetActive(true);
    ASSERT_EQ(13u, alpha->injected.size()) << "12 images and the text";

    alpha->Play();
    std::set<int> ends;
    for (auto& driver : alpha->injected) {
        ends.insert(driver->endFrame);
        EXPECT_GE(driver->endFrame, 7);
        EXPECT_LE(driver->endFrame, 9);
    }
    EXPECT_GT(ends.size(), 1u) << "the children drift apart";
    Frames(3);
    // Every child is part-way, at curFrame / endFrame on the curve.
    for (auto& driver : alpha->injected) {
        EXPECT_NEAR(1.0f - 4.0f / static_cast<float>(driver->endFrame), driver->color.a, 1e-5f);
    }
    Frames(12);
    for (auto& driver : alpha->injected) EXPECT_FLOAT_EQ(0.0f, driver->color.a);
    // The text keeps its red, only its alpha moved; ResetAlpha restores the colours.
    auto* label = root->GetTransform()->Find("Label")->GetGameObject()->GetComponent<Text>();
    EXPECT_FLOAT_EQ(1.0f, label->GetColor().r);
    EXPECT_FLOAT_EQ(0.0f, label->GetColor().a);
    alpha->ResetAlpha();
    EXPECT_FLOAT_EQ(1.0f, label->GetColor().a);
}

// An authored end frame of 0 would divide by zero: it is clamped to 1 and reported.
TEST_F(AnimatorsTest, AlphaEndFrameBelowOneIsClampedWithAnAuthoringError) {
    GameObject* root = Burst(1);
    auto* alpha = root->AddComponent<UIAnimatorAlpha>();
    alpha->frameCount = 1;
    alpha->frameDiff = 2;  // end frames drawn from [-1, 0]
    alpha->applyForChildren = true;
    alpha->alphaBehavior = AnimationCurve::Linear(0, 1, 1, 0);
    root->SetActive(true);
    alpha->Play();
    EXPECT_GE(logs.Sink().Count(LogLevel::Error), 1u);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("give an end frame below 1"));
    for (auto& driver : alpha->injected) EXPECT_EQ(1, driver->endFrame);
    Frames(10);
    for (auto& driver : alpha->injected) EXPECT_FLOAT_EQ(0.0f, driver->color.a);
}

// Without children the own image fades along the curve at i / frameCount; a second Play runs beside
// the first and Stop ends only the latest.
TEST_F(AnimatorsTest, AlphaOwnImageAndTwoPlaysSideBySide) {
    auto* object = GameObject::Create("Glow", nullptr, false);
    auto* image = object->AddComponent<Image>();
    image->SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
    auto* alpha = object->AddComponent<UIAnimatorAlpha>();
    alpha->frameCount = 4;
    alpha->frameDuration = 1.0f / 16.0f;
    alpha->alphaBehavior = AnimationCurve::Linear(0, 0, 1, 1);
    object->SetActive(true);
    alpha->Play();
    EXPECT_FLOAT_EQ(0.0f, image->GetColor().a);
    Frames(2);
    EXPECT_FLOAT_EQ(0.5f, image->GetColor().a);
    EXPECT_FLOAT_EQ(0.4f, image->GetColor().g) << "colour channels unchanged";
    EXPECT_EQ(1u, alpha->RunningRoutineCount());
    alpha->Play();
    EXPECT_EQ(2u, alpha->RunningRoutineCount());
    alpha->Stop();
    EXPECT_EQ(1u, alpha->RunningRoutineCount()) << "the first fade runs on";
    Frames(10);
    EXPECT_FLOAT_EQ(0.75f, image->GetColor().a) << "ends at the last frame's value";
    alpha->ResetAlpha();
    EXPECT_FLOAT_EQ(1.0f, image->GetColor().a);
}

// A driver steps at most one sprite per engine frame; without loop it stays on the last sprite,
// with loop sprite 0 comes only after a wrap.
TEST_F(AnimatorsTest, SpriteDriverTable) {
    struct Case {
        bool loop;
        std::vector<std::string> shown;  // after each frame of 0.1 s with a frame duration of 0.09 s
    };
    const Case cases[] = {
        {false, {"f1", "f2", "f3", "f3", "f3"}},
        {true, {"f1", "f2", "f3", "f0", "f1"}},
    };
    for (const auto& c : cases) {
        auto* object = GameObject::Create("Flip");
        auto* image = object->AddComponent<Image>();
        auto* driver = object->AddComponent<UIAnimatorSprite_Injected>();
        driver->InitParameters(image, Sprites(4), c.loop, 0.09f);
        std::vector<std::string> shown;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            driver->EvaluateFrame(0.1f);
            shown.push_back(Shown(image));
        }
        EXPECT_EQ(c.shown, shown) << (c.loop ? "loop" : "once");
        // A long frame still moves only one sprite.
        driver->InitParameters(image, Sprites(4), c.loop, 0.09f);
        driver->EvaluateFrame(1.0f);
        EXPECT_EQ(1, driver->curFrame);
    }
}

// The animator gives every image below it a driver with a jittered duration; Play replaces a running
// flip, and disabling stops it.
TEST_F(AnimatorsTest, SpriteAnimatorDrivesEveryImageAndReplaces) {
    GameObject* root = Burst(3);
    auto* flip = root->AddComponent<UIAnimatorSprite>();
    flip->sprites = Sprites(3);
    flip->frameDuration = 0.1f;
    flip->durationVariation = 0.04f;
    flip->loop = true;
    root->SetActive(true);
    ASSERT_EQ(3u, flip->injected.size());
    for (auto& driver : flip->injected) {
        EXPECT_GE(driver->frameDuration, 0.08f);
        EXPECT_LE(driver->frameDuration, 0.12f);
    }
    flip->Play();
    flip->Play();
    EXPECT_EQ(1u, flip->RunningRoutineCount());
    Frames(3);
    for (auto& driver : flip->injected) EXPECT_NE("authored", Shown(driver->image.Get()));
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(0u, flip->RunningRoutineCount()) << "stopped when disabled; not played on enable";
}

// 5 frames on a curve from 1 to 1.3: the scale ends at the curve's value for 0.8.
TEST_F(AnimatorsTest, ScaleEndsAtTheLastFramesValue) {
    auto* object = GameObject::Create("Claim");
    object->GetTransform()->SetLocalScale(glm::vec3(2.0f));
    auto* pulse = object->AddComponent<UIAnimatorScale>();
    pulse->frameCount = 5;
    pulse->frameDuration = 1.0f / 16.0f;
    pulse->scaleBehavior = AnimationCurve::Linear(0, 1, 1, 1.3f);
    pulse->Play();
    EXPECT_TRUE(pulse->busy);
    EXPECT_FLOAT_EQ(1.0f, object->GetTransform()->GetLocalScale().x);
    Frames(4);
    EXPECT_FLOAT_EQ(1.24f, object->GetTransform()->GetLocalScale().x);
    EXPECT_TRUE(pulse->busy);
    Frames(1);
    EXPECT_FALSE(pulse->busy);
    EXPECT_FLOAT_EQ(1.24f, object->GetTransform()->GetLocalScale().z);
    pulse->ResetScale();
    EXPECT_FLOAT_EQ(2.0f, object->GetTransform()->GetLocalScale().y);
}

namespace {

struct TweenTest : AnimatorsTest {
    GameObject* badge = nullptr;
    UITween* tween = nullptr;
    std::vector<std::string> events;

    void Build() {
        auto settings = std::make_shared<SettingUITween>();
        settings->curvEaseOut = AnimationCurve::Linear(0, 0, 1, 2);  // doubles: easy to tell apart
        badge = GameObject::Create("Badge");
        badge->GetTransform()->SetPosition({10, 0, 0});
        tween = badge->AddComponent<UITween>();
        tween->settings = settings;
        tween->timePopIn = 1.0f;
        tween->timePopOut = 0.5f;
        tween->popIn = UITweenType::Linear;
        tween->popOut = UITweenType::EaseOut;
        tween->scale = true;
        tween->rotate = true;
        tween->offset = true;
        tween->rotationB = 90.0f;
        tween->offsetB = {0, 4, 0};
        tween->OnPoppedIn.Add([this] { events.push_back("in"); });
        tween->OnPoppedOut.Add([this] { events.push_back("out"); });
        // Re-enabled so that the tween captures its start position.
        badge->SetActive(false);
        badge->SetActive(true);
    }
    float Scale() const { return badge->GetTransform()->GetLocalScale().x; }
};

}  // namespace

TEST_F(TweenTest, PopInReachesTheEndPoseAndRaisesOnce) {
    Build();
    tween->PopIn();
    EXPECT_TRUE(tween->isInTransition);
    Frames(7);
    EXPECT_FLOAT_EQ(0.5f, tween->lerpT);
    EXPECT_FLOAT_EQ(0.5f, Scale());
    EXPECT_NEAR(45.0f, badge->GetTransform()->GetLocalEulerAngles().z, 1e-3f);
    EXPECT_NEAR(2.0f, badge->GetTransform()->GetPosition().y, 1e-5f);
    EXPECT_NEAR(10.0f, badge->GetTransform()->GetPosition().x, 1e-5f);
    Frames(10);
    EXPECT_TRUE(tween->isPopped);
    EXPECT_FALSE(tween->isClosed);
    EXPECT_FALSE(tween->isInTransition);
    EXPECT_EQ(std::vector<std::string>{"in"}, events);
    // Already in: completes at once and raises again.
    tween->PopIn();
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"in", "in"}), events);
}

// A pop-out halfway through a pop-in runs back from the reached lerpT with the pop-out curve, then
// hides the element.
TEST_F(TweenTest, PopOutHalfwayRunsBackWithThePopOutCurve) {
    Build();
    tween->PopIn();
    Frames(7);
    ASSERT_FLOAT_EQ(0.5f, tween->lerpT);
    tween->PopOut();
    EXPECT_FLOAT_EQ(0.375f, tween->lerpT) << "the first step runs at once";
    EXPECT_FLOAT_EQ(0.75f, Scale()) << "pop-out curve doubles: 2 x 0.375";
    Frames(3);
    EXPECT_FLOAT_EQ(0.0f, tween->lerpT);
    EXPECT_TRUE(badge->ActiveSelf()) << "hidden on the frame after it reaches 0";
    Frames(1);
    EXPECT_FALSE(badge->ActiveSelf());
    EXPECT_TRUE(tween->isClosed);
    EXPECT_FALSE(tween->isInTransition);
    EXPECT_EQ(std::vector<std::string>{"out"}, events);
}

TEST_F(TweenTest, AutoPopOutAfterTheAuthoredTime) {
    Build();
    tween->autoPopOutOnTime = 1.0f;
    tween->PopIn();
    Frames(17);
    EXPECT_TRUE(tween->isPopped);
    EXPECT_TRUE(tween->isInTransition) << "waiting to pop out";
    Frames(16);
    EXPECT_FALSE(tween->isPopped);
    Frames(10);
    EXPECT_FALSE(badge->ActiveSelf());
    EXPECT_EQ((std::vector<std::string>{"in", "out"}), events);
}

TEST_F(TweenTest, RecoverLastStatusReturnsToTheSavedState) {
    Build();
    tween->PopIn();
    Frames(20);
    tween->SaveStatus();  // open
    tween->PopOut();
    Frames(20);
    ASSERT_FALSE(badge->ActiveSelf());
    tween->RecoverLastStatus();
    Frames(20);
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_TRUE(tween->isPopped);
}
