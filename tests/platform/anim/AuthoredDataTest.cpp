/*
 * Reads a curve, a clip and a controller from JSON text into their data records, then builds the
 * runtime clip and controller from those records and checks the result. Each read must succeed
 * before its record is used, and all reads share one error string. The last read is meant to fail.
 */
#include <gtest/gtest.h>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/json/Json.h"

using namespace Engine;

// Curves, clips and controllers are authored as JSON and read with the codec (enumerations by name).
TEST(AuthoredAnimationData, ReadsCurvesClipsAndControllers) {
    AnimationCurve curve;
    std::string error;
    ASSERT_TRUE(Json::Read(R"({"keys":[{"time":1,"value":1,"inTangent":1,"outTangent":1},
                                       {"time":0,"value":0,"inTangent":1,"outTangent":1}],
                               "preWrapMode":"Clamp","postWrapMode":"PingPong"})",
                           curve, &error))
        << error;
    EXPECT_EQ(WrapMode::PingPong, curve.postWrapMode);
    EXPECT_NEAR(0.25f, curve.Evaluate(0.25f), 1e-6f);  // keys out of order still evaluate in time order
    // With tangents of 1 the curve is the line value = time from 0 to 1. Time 1.25 lies 0.25 past
    // the end, so ping-pong folds it back to 0.75; clamping would give 1.
    EXPECT_NEAR(0.75f, curve.Evaluate(1.25f), 1e-6f);

    AnimationClipData clipData;
    ASSERT_TRUE(Json::Read(R"({"name":"Action_Broken","length":1.2,"wrapMode":"Once",
                               "events":[{"time":0.9,"functionName":"AnimEvent_Fire"},
                                         {"time":0.3,"functionName":"AnimEvent_Smoke","intParameter":2}],
                               "curves":[{"path":"Body","property":"localScale.y",
                                          "curve":{"keys":[{"time":0,"value":1},{"time":2,"value":0}]}}]})",
                           clipData, &error))
        << error;
    auto clip = AnimationClip::FromData(clipData);
    EXPECT_EQ(1.2f, clip->length());  // the authored length wins over the curve's end
    ASSERT_EQ(2u, clip->events().size());
    // The clip orders its events by time: the one at 0.3 comes first although the text lists it
    // after the one at 0.9.
    EXPECT_EQ("AnimEvent_Smoke", clip->events()[0].functionName);
    EXPECT_EQ(2, clip->events()[0].intParameter);

    AnimatorControllerData controllerData;
    ASSERT_TRUE(Json::Read(R"({"name":"Token","defaultState":"Idle",
        "parameters":[{"name":"OnLand","type":"Trigger"},{"name":"Heavy","type":"Bool"}],
        "states":[{"name":"Idle","loop":true,"length":1},{"name":"OnLand","clip":"Land"},{"name":"OnLandHeavy","length":0.7}],
        "transitions":[{"from":"Any State","to":"OnLand","conditions":[{"mode":"If","parameter":"OnLand"},{"mode":"IfNot","parameter":"Heavy"}]},
                       {"to":"OnLandHeavy","conditions":[{"mode":"If","parameter":"OnLand"},{"mode":"If","parameter":"Heavy"}]},
                       {"from":"OnLand","to":"Idle","hasExitTime":true,"exitTime":1}]})",
                           controllerData, &error))
        << error;
    auto land = std::make_shared<AnimationClip>("Land", 0.4f);
    auto controller = AnimatorController::Create(controllerData, [&](std::string_view n) { return n == "Land" ? land : nullptr; });
    // Create drops transitions with unknown states or parameters, so a count of 3 shows that each
    // one resolved, including the second, which gives no "from".
    EXPECT_EQ(3u, controller->transitions().size());
    // OnLand has no length in the text, so it takes the 0.4 of the clip found by the lookup.
    EXPECT_EQ(0.4f, controller->states()[1].length());

    // An unknown enumeration name makes the text unreadable and names the place.
    AnimatorControllerData bad;
    EXPECT_FALSE(Json::Read(R"({"parameters":[{"name":"X","type":"Trigga"}]})", bad, &error));
    EXPECT_NE(std::string::npos, error.find("type")) << error;
}
