// Clip sync: the aliased clip plays with its speed and wrap, the callback comes after the expire
// time, a new call on the same clip player cancels the old wait, unknown aliases never call back.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "src/ui/animation/AnimSync.h"

using namespace Engine;

namespace {

// One sixteenth of a second is exact in binary, so summed frames meet an expire time without
// rounding: 8 frames make exactly 0.5 s.
constexpr double kFrame = 1.0 / 16.0;

// The manual clock moves only when a test steps the engine, so each wait can be checked one frame
// before and one frame after its end.
struct AnimSyncTest : ::testing::Test {
    Player engine{ClockMode::Manual};
    ScopedLogCapture logs;
    GameObject* object = nullptr;
    Animation* clips = nullptr;
    AnimSync* sync = nullptr;
    AnimSyncData data;

    void SetUp() override {
        engine.Step(kFrame);
        object = GameObject::Create("Briefcase");
        clips = object->AddComponent<Animation>();
        sync = object->AddComponent<AnimSync>();
        // Each row holds clip, alias, speed, expire time and loop flag. Open's 0.5 s is 8 frames,
        // Idle's 1.0 s is 16, and Now's negative time means no wait at all.
        data.elements = {
            {std::make_shared<AnimationClip>("briefcase_open", 1.0f), "Open", 2.0f, 0.5f, false},
            {std::make_shared<AnimationClip>("briefcase_idle", 2.0f), "Idle", 1.0f, 1.0f, true},
            {std::make_shared<AnimationClip>("briefcase_now", 1.0f), "Now", 1.0f, -1.0f, false},
        };
    }
};

}  // namespace

TEST_F(AnimSyncTest, PlaysTheAliasedClipAndCallsBackAfterItsExpireTime) {
    int done = 0;
    sync->Animatee("Open", &data, clips, false, [&] { ++done; });
    EXPECT_TRUE(clips->IsPlaying("briefcase_open"));
    EXPECT_FLOAT_EQ(2.0f, clips->GetState("briefcase_open")->speed);
    EXPECT_EQ(WrapMode::Once, clips->GetState("briefcase_open")->wrapMode);
    EXPECT_EQ("briefcase_open", clips->clip->name);
    EXPECT_FALSE(sync->IsDone);
    // Seven frames are 0.4375 s, just short of Open's 0.5 s; the eighth reaches it.
    engine.StepFrames(7, kFrame);
    EXPECT_EQ(0, done);
    engine.StepFrames(1, kFrame);
    EXPECT_EQ(1, done);
    EXPECT_TRUE(sync->IsDone);
    engine.StepFrames(20, kFrame);
    EXPECT_EQ(1, done);
}

TEST_F(AnimSyncTest, SecondCallOnTheSamePlayerCancelsTheFirstWait) {
    std::vector<const char*> calls;
    sync->Animatee("Open", &data, clips, false, [&] { calls.push_back("open"); });
    engine.StepFrames(4, kFrame);
    // Only 0.25 s of Open's 0.5 s has passed, so its callback is still pending when this call
    // drops it.
    sync->Animatee("Idle", &data, clips, false, [&] { calls.push_back("idle"); });
    EXPECT_EQ(WrapMode::Loop, clips->GetState("briefcase_idle")->wrapMode);
    // 40 frames are 2.5 s, past both expire times, so a first wait that survived would have left
    // its entry too.
    engine.StepFrames(40, kFrame);
    EXPECT_EQ(std::vector<const char*>{"idle"}, calls);
    EXPECT_TRUE(clips->IsPlaying("briefcase_idle")) << "a looping clip plays on";
}

// A wait on another clip player runs on its own; IsDone only when no wait is left.
TEST_F(AnimSyncTest, WaitsOnTwoPlayersAreIndependent) {
    auto* other = GameObject::Create("Shimmer")->AddComponent<Animation>();
    int done = 0;
    sync->Animatee("Open", &data, clips, false, [&] { ++done; });
    sync->Animatee("Idle", &data, other, false, [&] { ++done; });
    // Both waits start together: Open's ends at frame 8 and Idle's at frame 16, so the counter
    // rises in two steps.
    engine.StepFrames(8, kFrame);
    EXPECT_EQ(1, done);
    EXPECT_FALSE(sync->IsDone);
    engine.StepFrames(8, kFrame);
    EXPECT_EQ(2, done);
    EXPECT_TRUE(sync->IsDone);
}

TEST_F(AnimSyncTest, UnknownAliasLogsAndNeverCallsBack) {
    int done = 0;
    sync->Animatee("Close", &data, clips, false, [&] { ++done; });
    engine.StepFrames(40, kFrame);
    EXPECT_EQ(0, done);
    EXPECT_TRUE(logs.Sink().Contains("NOT FOUND"));
    EXPECT_FALSE(clips->isPlaying());
}

TEST_F(AnimSyncTest, ProtectedCallOfTheCurrentClipIsIgnored) {
    int done = 0;
    sync->Animatee("Open", &data, clips, false, [&] { ++done; });
    // The clip player's current clip is named after the clip, so the protection matches by that name.
    sync->Animatee("briefcase_open", &data, clips, true, [&] { done += 10; });
    EXPECT_TRUE(logs.Sink().Contains("Protect briefcase_open"));
    engine.StepFrames(10, kFrame);
    // The callbacks add different amounts to tell the outcomes apart: 1 means only the first ran,
    // 10 that the second replaced it, 11 that both ran.
    EXPECT_EQ(1, done);
}

TEST_F(AnimSyncTest, NegativeExpireTimeCallsBackAtOnce) {
    int done = 0;
    sync->Animatee("Now", &data, clips, false, [&] { ++done; });
    // No frame is stepped before this check, so the callback must have run inside Animatee itself.
    EXPECT_EQ(1, done);
    EXPECT_TRUE(sync->IsDone);
}

TEST_F(AnimSyncTest, FillSetsExpireTimesToClipLengths) {
    data.FillExpireTimesMatchingAnimLenghts();
    EXPECT_TRUE(logs.Sink().Contains("Filled"));
    // The clip length is taken as it is, not divided by the speed: Open goes from 0.5 to 1.0
    // although it plays at speed 2.
    EXPECT_FLOAT_EQ(1.0f, data.GetElement("Open")->expireTime);
    EXPECT_FLOAT_EQ(2.0f, data.GetElement("Idle")->expireTime);
    EXPECT_EQ(nullptr, data.GetElement("Missing"));
}
