// What each track poses over a play: colour and enable on their own clock, rotation and translation
// weighted and clamped, sprites on their interval timer.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "tests/ui/animation/PlayerFixture.h"

using namespace Engine;

namespace {

std::vector<std::shared_ptr<Sprite>> Sprites(int count) {
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (int i = 0; i < count; ++i) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = "s" + std::to_string(i);
        sprites.push_back(sprite);
    }
    return sprites;
}

std::string Shown(const UIAnimationSprite* track) {
    const auto& sprite = track->GetComponent<Image>()->GetSprite();
    return sprite ? sprite->name : "authored";
}

}  // namespace

// With speed 2 the scale track is at its end halfway through, while the colour and enable tracks
// follow the lifetime on their own clock.
TEST_F(PlayerFixture, ColourAndEnableTracksIgnoreTheSpeed) {
    auto* scale = AddTrack<UIAnimationScale>("Scale", [](UIAnimationScale& s) {
        s.scaleOverLifetime = AnimationCurve::Linear(0, 0, 1, 1);
    });
    auto* colour = AddTrack<UIAnimationColor>("Colour", [](UIAnimationColor& c) {
        c.GetGameObject()->AddComponent<Image>()->SetColor(Color(0.5f, 1.0f, 0.8f, 1.0f));
        c.GetGameObject()->AddComponent<Text>()->SetColor(Color(1.0f, 0.5f, 1.0f, 1.0f));
        c.G_OverLifetime = AnimationCurve::Linear(0, 0, 1, 1);
        c.A_OverLifetime = AnimationCurve::Linear(0, 0, 1, 1);
    });
    auto* toggled = AddTrack<UIAnimationEnableDisable>("Toggled", [](UIAnimationEnableDisable& e) {
        e.stateCurve = AnimationCurve::Linear(0, -1, 1, 1);  // above 0 in the second half
    });
    anim->forwardSpeed = 2.0f;
    panel->SetActive(true);
    EXPECT_FALSE(toggled->GetGameObject()->ActiveSelf()) << "rests at the start";

    anim->PlayForward();
    Frames(4);
    EXPECT_FLOAT_EQ(0.5f, scale->GetTransform()->GetLocalScale().x);
    EXPECT_FALSE(toggled->GetGameObject()->ActiveSelf());
    Frames(4);
    EXPECT_FLOAT_EQ(1.0f, scale->GetTransform()->GetLocalScale().y);
    const Color image = colour->GetComponent<Image>()->GetColor();
    EXPECT_FLOAT_EQ(0.5f, image.r);    // base red x R curve (1)
    EXPECT_FLOAT_EQ(0.5f, image.g);    // base green x G curve at t = 0.5
    EXPECT_FLOAT_EQ(0.8f, image.b);
    EXPECT_FLOAT_EQ(0.5f, image.a);    // the A curve itself
    const Color text = colour->GetComponent<Text>()->GetColor();
    EXPECT_FLOAT_EQ(1.0f, text.r);
    EXPECT_FLOAT_EQ(0.25f, text.g);
    EXPECT_FLOAT_EQ(0.5f, text.a);
    Frames(2);
    EXPECT_TRUE(toggled->GetGameObject()->ActiveSelf());
    Frames(20);
    EXPECT_FLOAT_EQ(1.0f, colour->GetComponent<Image>()->GetColor().a);
}

// The base colours are taken once: a second play does not multiply an already faded colour.
TEST_F(PlayerFixture, ColourBaseIsTakenOnTheFirstPlaybackOnly) {
    auto* colour = AddTrack<UIAnimationColor>("Colour", [](UIAnimationColor& c) {
        c.GetGameObject()->AddComponent<Image>()->SetColor(Color(0.8f, 0.8f, 0.8f, 1.0f));
        c.R_OverLifetime = AnimationCurve::Linear(0, 0, 1, 1);
    });
    panel->SetActive(true);
    anim->PlayForward();
    Frames(8);
    EXPECT_FLOAT_EQ(0.4f, colour->GetComponent<Image>()->GetColor().r);
    anim->PlayForward();
    Frames(20);
    EXPECT_FLOAT_EQ(0.8f, colour->GetComponent<Image>()->GetColor().r);
}

TEST_F(PlayerFixture, RotationAndTranslationAreWeightedAndClamped) {
    auto* from = GameObject::Create("From");
    auto* to = GameObject::Create("To");
    from->GetTransform()->SetPosition({0, 0, 0});
    to->GetTransform()->SetPosition({10, 20, 30});
    auto* rotate = AddTrack<UIAnimationRotate>("Rotate", [](UIAnimationRotate& r) {
        r.curve = AnimationCurve::Linear(0, -0.5f, 1, 1.5f);  // clamped to 0..1
        r.target = {0, 0, 90};
    });
    auto* move = AddTrack<UIAnimationTranslate>("Move", [&](UIAnimationTranslate& m) {
        m.origin = from->GetTransform();
        m.target = to->GetTransform();
        m.constrainY = true;
        m.GetTransform()->SetPosition({0, 7, 0});
    });
    panel->SetActive(true);
    EXPECT_NEAR(0.0f, rotate->GetTransform()->GetEulerAngles().z, 1e-3f);
    anim->PlayForward();
    Frames(8);
    EXPECT_NEAR(45.0f, rotate->GetTransform()->GetEulerAngles().z, 1e-3f);
    const glm::vec3 half = move->GetTransform()->GetPosition();
    EXPECT_NEAR(5.0f, half.x, 1e-4f);
    EXPECT_NEAR(7.0f, half.y, 1e-4f) << "constrained: keeps its own y";
    EXPECT_NEAR(15.0f, half.z, 1e-4f);
    Frames(4);
    EXPECT_NEAR(90.0f, rotate->GetTransform()->GetEulerAngles().z, 1e-3f) << "w clamped at 1";
    // A destroyed end point leaves the object where it is.
    Object::DestroyImmediate(to);
    const glm::vec3 before = move->GetTransform()->GetPosition();
    Frames(2);
    EXPECT_EQ(before, move->GetTransform()->GetPosition());
    Frames(20);
    EXPECT_FALSE(anim->isPlaying);
}

// 4 sprites, one cycle, lifetime 1 s: a switch every 0.25 s; the authored sprite stays until the
// first interval has passed.
TEST_F(PlayerFixture, SpriteTrackStepsOnItsInterval) {
    auto* flip = AddTrack<UIAnimationSprite>("Flip", [](UIAnimationSprite& s) {
        s.GetGameObject()->AddComponent<Image>();
        s.sprites = Sprites(4);
    });
    panel->SetActive(true);
    struct Step {
        int frames;
        const char* forward;
        const char* backward;
    };
    const Step steps[] = {{3, "authored", "authored"}, {1, "s1", "s3"}, {4, "s2", "s2"}, {4, "s3", "s1"}, {4, "s0", "s0"}};
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forward");
        flip->GetComponent<Image>()->SetSprite(nullptr);
        if (backwards) anim->PlayBackwards();
        else anim->PlayForward();
        for (const auto& step : steps) {
            Frames(step.frames);
            EXPECT_EQ(backwards ? step.backward : step.forward, Shown(flip)) << "after " << step.frames;
        }
        Frames(10);
    }
}

// Tracks destroyed while listed are skipped; the player goes on.
TEST_F(PlayerFixture, DestroyedTrackIsSkipped) {
    auto* scale = AddTrack<UIAnimationScale>("Scale", [](UIAnimationScale& s) {
        s.scaleOverLifetime = AnimationCurve::Linear(0, 0, 1, 1);
    });
    auto* gone = AddTrack<UIAnimationScale>("Gone", [](UIAnimationScale&) {});
    panel->SetActive(true);
    ASSERT_EQ(2u, anim->animations.size());
    Object::DestroyImmediate(gone->GetGameObject());
    int done = 0;
    anim->PlayForward([&] { ++done; });
    Frames(20);
    EXPECT_EQ(1, done);
    EXPECT_FLOAT_EQ(1.0f, scale->GetTransform()->GetLocalScale().x);
}

// Manual mode drives only the authored list; otherwise every track below, inactive ones included.
TEST_F(PlayerFixture, TracksAreCollectedUnlessManual) {
    auto* listed = AddTrack<UIAnimationScale>("Listed", [](UIAnimationScale& s) {
        s.scaleOverLifetime = AnimationCurve::Constant(0, 1, 2);
    });
    auto* other = AddTrack<UIAnimationScale>("Other", [](UIAnimationScale& s) {
        s.scaleOverLifetime = AnimationCurve::Constant(0, 1, 3);
        s.GetGameObject()->SetActive(false);
    });
    anim->manualMode = true;
    anim->animations = {listed};
    panel->SetActive(true);
    EXPECT_FLOAT_EQ(2.0f, listed->GetTransform()->GetLocalScale().x);
    EXPECT_FLOAT_EQ(1.0f, other->GetTransform()->GetLocalScale().x);
    anim->FindAllAnimatorsInHierarchy();
    EXPECT_EQ(2u, anim->animations.size());
}

// A zero lifetime divides nothing: the play ends in the end pose.
TEST_F(PlayerFixture, ZeroLifetimeEndsAtTheEndPose) {
    auto* scale = AddTrack<UIAnimationScale>("Scale", [](UIAnimationScale& s) {
        s.scaleOverLifetime = AnimationCurve::Linear(0, 0, 1, 1);
    });
    anim->animationLifetime = 0.0f;
    panel->SetActive(true);
    int done = 0;
    anim->PlayForward([&] { ++done; });
    Frames(3);
    EXPECT_EQ(1, done);
    EXPECT_FLOAT_EQ(1.0f, scale->GetTransform()->GetLocalScale().x);
    EXPECT_FLOAT_EQ(1.0f, anim->Progress());
}
