#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/anim/AnimationCurve.h"
#include "platform/anim/Ease.h"

using namespace Engine;

namespace {

AnimationCurve Ramp(WrapMode pre, WrapMode post) {
    AnimationCurve c = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    c.preWrapMode = pre;
    c.postWrapMode = post;
    return c;
}

}  // namespace

// Values before the first key and after the last follow the pre- and post-wrap modes, over several cycles.
TEST(AnimationCurve, WrapModesPastTheEnds) {
    struct Case { WrapMode pre, post; float time, expected; };
    const Case cases[] = {
        {WrapMode::Clamp, WrapMode::Clamp, -3.0f, 0.0f},
        {WrapMode::Clamp, WrapMode::Clamp, 0.5f, 0.5f},
        {WrapMode::Clamp, WrapMode::Clamp, 7.0f, 1.0f},
        {WrapMode::ClampForever, WrapMode::ClampForever, 7.0f, 1.0f},
        {WrapMode::Loop, WrapMode::Loop, 1.25f, 0.25f},
        {WrapMode::Loop, WrapMode::Loop, 3.75f, 0.75f},
        {WrapMode::Loop, WrapMode::Loop, -0.25f, 0.75f},
        {WrapMode::Loop, WrapMode::Loop, -2.5f, 0.5f},
        {WrapMode::PingPong, WrapMode::PingPong, 1.25f, 0.75f},
        {WrapMode::PingPong, WrapMode::PingPong, 2.25f, 0.25f},
        {WrapMode::PingPong, WrapMode::PingPong, 3.25f, 0.75f},
        {WrapMode::PingPong, WrapMode::PingPong, -0.25f, 0.25f},
        {WrapMode::PingPong, WrapMode::PingPong, -1.25f, 0.75f},
        // Pre and post are independent.
        {WrapMode::Clamp, WrapMode::Loop, -0.5f, 0.0f},
        {WrapMode::Clamp, WrapMode::Loop, 1.5f, 0.5f},
        {WrapMode::PingPong, WrapMode::Clamp, -0.5f, 0.5f},
        {WrapMode::PingPong, WrapMode::Clamp, 1.5f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.expected, Ramp(c.pre, c.post).Evaluate(c.time), 1e-5f)
            << "pre " << int(c.pre) << " post " << int(c.post) << " t " << c.time;
    }
}

// Keys that do not start at 0: wrapping is relative to the first key.
TEST(AnimationCurve, WrapsRelativeToTheFirstKey) {
    AnimationCurve c = AnimationCurve::Linear(1.0f, 10.0f, 3.0f, 30.0f);
    c.postWrapMode = WrapMode::Loop;
    c.preWrapMode = WrapMode::PingPong;
    EXPECT_NEAR(20.0f, c.Evaluate(4.0f), 1e-4f);  // 4 -> 2
    EXPECT_NEAR(20.0f, c.Evaluate(0.0f), 1e-4f);  // 0 mirrors to 2
    EXPECT_NEAR(15.0f, c.Evaluate(5.5f), 1e-4f);  // 5.5 -> 1.5
}

// Cubic Hermite segments use each side's tangent; an infinite tangent holds the value (a step).
TEST(AnimationCurve, HermiteSegments) {
    AnimationCurve flat({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)});
    EXPECT_NEAR(0.5f, flat.Evaluate(0.5f), 1e-6f);
    EXPECT_NEAR(0.15625f, flat.Evaluate(0.25f), 1e-6f);  // smoothstep

    AnimationCurve bump({Keyframe(0.0f, 0.0f, 0.0f, 2.0f), Keyframe(1.0f, 0.0f, 0.0f, 0.0f)});
    EXPECT_NEAR(0.25f, bump.Evaluate(0.5f), 1e-6f);

    // Tangents scale with the segment's duration.
    AnimationCurve wide({Keyframe(0.0f, 0.0f, 0.0f, 1.0f), Keyframe(2.0f, 0.0f, 0.0f, 0.0f)});
    EXPECT_NEAR(0.25f, wide.Evaluate(1.0f), 1e-6f);

    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve step({Keyframe(0.0f, 2.0f, 0.0f, inf), Keyframe(1.0f, 5.0f), Keyframe(2.0f, 7.0f)});
    EXPECT_EQ(2.0f, step.Evaluate(0.99f));
    EXPECT_EQ(5.0f, step.Evaluate(1.0f));
    EXPECT_GT(step.Evaluate(1.5f), 5.0f);

    // Three keys: each key's value is hit exactly.
    AnimationCurve tri({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 4.0f), Keyframe(3.0f, -2.0f)});
    EXPECT_EQ(0.0f, tri.Evaluate(0.0f));
    EXPECT_EQ(4.0f, tri.Evaluate(1.0f));
    EXPECT_EQ(-2.0f, tri.Evaluate(3.0f));
}

TEST(AnimationCurve, DegenerateCurvesAndKeyEditing) {
    EXPECT_EQ(0.0f, AnimationCurve().Evaluate(3.0f));
    AnimationCurve one({Keyframe(2.0f, 7.0f)});
    one.postWrapMode = WrapMode::Loop;
    EXPECT_EQ(7.0f, one.Evaluate(-10.0f));
    EXPECT_EQ(7.0f, one.Evaluate(10.0f));

    // Unsorted authored keys are put in time order.
    AnimationCurve unsorted({Keyframe(1.0f, 1.0f, 1.0f, 1.0f), Keyframe(0.0f, 0.0f, 1.0f, 1.0f)});
    EXPECT_EQ(0.0f, unsorted[0].time);
    EXPECT_NEAR(0.5f, unsorted.Evaluate(0.5f), 1e-6f);

    AnimationCurve c;
    EXPECT_EQ(0, c.AddKey(1.0f, 1.0f));
    EXPECT_EQ(0, c.AddKey(0.0f, 0.0f));
    EXPECT_EQ(-1, c.AddKey(1.0f, 5.0f));  // a key at that time exists
    EXPECT_EQ(2, c.length());
    // A key added by value gets the slope of the line through its neighbours.
    EXPECT_EQ(1.0f, c[0].outTangent);
    EXPECT_EQ(1, c.AddKey(0.5f, 0.25f));
    EXPECT_EQ(1.0f, c[1].inTangent);
    EXPECT_TRUE(c.RemoveKey(1));
    EXPECT_EQ(1, c.MoveKey(0, Keyframe(2.0f, 1.0f)));
    EXPECT_EQ(1.0f, c[0].time);
    EXPECT_TRUE(c.RemoveKey(0));
    EXPECT_FALSE(c.RemoveKey(5));
    EXPECT_EQ(1, c.length());

    const AnimationCurve def = AnimationCurve::Default();
    EXPECT_NEAR(0.3f, def.Evaluate(0.3f), 1e-6f);
    EXPECT_EQ(4.0f, AnimationCurve::Constant(0.0f, 1.0f, 4.0f).Evaluate(0.6f));
}

// Every ease starts at 0 and ends at 1; in-out eases pass 0.5 halfway; back and elastic overshoot.
TEST(Ease, EndpointsAndShapes) {
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const Ease ease = static_cast<Ease>(e);
        EXPECT_NEAR(0.0f, EaseValue(ease, 0.0f), 1e-5f) << e;
        EXPECT_NEAR(1.0f, EaseValue(ease, 1.0f), 1e-5f) << e;
        EXPECT_NEAR(1.0f, EaseValue(ease, 3.0f), 1e-5f) << "clamped " << e;
        EXPECT_NEAR(0.0f, EaseValue(ease, -1.0f), 1e-5f) << "clamped " << e;
    }
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                   Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutBounce, Ease::InOutElastic})
        EXPECT_NEAR(0.5f, EaseValue(e, 0.5f), 1e-5f) << int(e);
    EXPECT_LT(EaseValue(Ease::InQuad, 0.3f), 0.3f);
    EXPECT_GT(EaseValue(Ease::OutQuad, 0.3f), 0.3f);
    EXPECT_NEAR(0.51f, EaseValue(Ease::OutQuad, 0.3f), 1e-6f);
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f), 1.0f);
    EXPECT_NEAR(0.75f, EaseValue(Ease::OutBounce, 0.5f / 2.75f * 3.0f), 1e-5f);
}
