#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace Engine;

namespace {

// Records every clip event it takes, with the frame and scaled time it arrived at.
class EventLog : public Component, public AnimationEventReceiver {
public:
    struct Entry {
        std::string name;
        int64_t frame;
        double time;
    };
    std::vector<Entry> entries;
    std::function<void(const AnimationEvent&)> onEvent;

    bool ReceiveAnimationEvent(const AnimationEvent& e) override {
        if (e.functionName.rfind("AnimEvent_", 0) != 0) return false;
        entries.push_back({e.functionName, Time::FrameCount(), Time::ScaledTime()});
        if (onEvent) onEvent(e);
        return true;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (const auto& e : entries) n.push_back(e.name);
        return n;
    }
};

std::shared_ptr<AnimationClip> MakeClip(std::string name, float length, std::vector<std::pair<float, std::string>> events,
                                        WrapMode wrap = WrapMode::Once) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), length);
    clip->wrapMode = wrap;
    for (auto& [t, n] : events) {
        AnimationEvent e;
        e.time = t;
        e.functionName = n;
        clip->AddEvent(e);
    }
    return clip;
}

class ClipPlayerTest : public ::testing::Test {
protected:
    Player player;
    GameObject* object = GameObject::Create("Housing");
    Animation* anim = object->AddComponent<Animation>();
    EventLog* log = object->AddComponent<EventLog>();
};

}  // namespace

// Under a time scale of 0.5 a 1 s clip takes 2 s of frames; each event arrives in the first frame at
// which the clip's time has passed it, the end event in the frame the clip stops.
TEST_F(ClipPlayerTest, EventsFireAtTheirTimesUnderTimeScale) {
    anim->AddClip(MakeClip("Upgrade", 1.0f, {{0.0f, "AnimEvent_Start"}, {0.25f, "AnimEvent_Quarter"},
                                             {0.5f, "AnimEvent_Half"}, {1.0f, "AnimEvent_End"}}),
                  "Upgrade");
    Time::SetTimeScale(0.5f);
    player.Step(0.1f);  // frame 1: nothing plays yet
    ASSERT_TRUE(anim->Play("Upgrade"));
    const double playedAt = Time::ScaledTime();
    // Frames of 0.1 s unscaled = 0.05 s of clip each; the play came between frames 1 and 2.
    player.StepFrames(40, 0.1f);
    ASSERT_EQ(4u, log->entries.size());
    struct Expect { const char* name; int64_t frame; };
    const Expect expected[] = {{"AnimEvent_Start", 2}, {"AnimEvent_Quarter", 6}, {"AnimEvent_Half", 11}, {"AnimEvent_End", 21}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].name, log->entries[i].name);
        EXPECT_EQ(expected[i].frame, log->entries[i].frame) << expected[i].name;
    }
    EXPECT_NEAR(playedAt + 1.0, log->entries[3].time, 1e-6);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(0.0f, anim->GetState("Upgrade")->time());  // a finished once-clip is rewound

    // Time scale 0 freezes the clip; an unscaled player keeps going.
    log->entries.clear();
    anim->Play("Upgrade");
    Time::SetTimeScale(0.0f);
    player.StepFrames(30, 0.1f);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ((std::vector<std::string>{"AnimEvent_Start"}), log->Names());
    anim->useUnscaledTime = true;
    anim->Stop();
    anim->Play("Upgrade");
    player.StepFrames(11, 0.1f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(5u, log->entries.size());
}

// Looping clips deliver their events every cycle, also when one frame spans several cycles.
TEST_F(ClipPlayerTest, LoopingClipRepeatsEvents) {
    auto clip = MakeClip("Idle", 0.5f, {{0.1f, "AnimEvent_Step"}}, WrapMode::Loop);
    anim->AddClip(clip, "Idle");
    anim->Play("Idle");
    player.StepFrames(10, 0.1f);  // 1.0 s: cycles at 0.1 and 0.6
    EXPECT_EQ(2u, log->entries.size());
    player.Step(1.0f);            // 2.0 s: 1.1, 1.6
    EXPECT_EQ(4u, log->entries.size());
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(2.0f, anim->GetState("Idle")->time(), 1e-4f);
    EXPECT_NEAR(4.0f, anim->GetState("Idle")->normalizedTime(), 1e-4f);
    anim->Stop();
    player.StepFrames(10, 0.1f);
    EXPECT_EQ(4u, log->entries.size());

    // Ping-pong passes an event on the way out and on the way back.
    clip->wrapMode = WrapMode::PingPong;
    anim->AddClip(clip, "Idle");
    log->entries.clear();
    anim->Play("Idle");
    player.StepFrames(10, 0.1f);  // out 0..0.5 passes 0.1, back 0.5..0 passes it again at 0.9
    EXPECT_EQ(2u, log->entries.size());
}

// Speed scales playing time; a negative speed from the end plays the clip backwards.
TEST_F(ClipPlayerTest, SpeedAndReversePlay) {
    anim->AddClip(MakeClip("Open", 1.0f, {{0.2f, "AnimEvent_A"}, {0.8f, "AnimEvent_B"}}), "Open");
    anim->GetState("Open")->speed = 2.0f;
    anim->Play("Open");
    player.StepFrames(4, 0.1f);
    EXPECT_TRUE(anim->isPlaying());
    player.StepFrames(1, 0.1f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ((std::vector<std::string>{"AnimEvent_A", "AnimEvent_B"}), log->Names());

    log->entries.clear();
    AnimationState* state = anim->GetState("Open");
    state->speed = -1.0f;
    state->SetTime(1.0f);
    anim->Play("Open");
    player.StepFrames(10, 0.1f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ((std::vector<std::string>{"AnimEvent_B", "AnimEvent_A"}), log->Names());
}

// Clips are added under names at run time; Play() plays the default clip, Play(name) a named one;
// a second Play of a running clip does not restart it; Stop rewinds.
TEST_F(ClipPlayerTest, ClipsByNameDefaultClipStopAndRewind) {
    ScopedLogCapture capture;
    EXPECT_FALSE(anim->Play());  // no default clip
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_TRUE(capture.Sink().ContainsSubstring("Missing"));

    auto show = MakeClip("Show", 1.0f, {});
    auto hide = MakeClip("Hide", 1.0f, {});
    anim->AddClip(show, "Show");
    anim->AddClip(hide, "Hide");
    anim->clip = show;
    EXPECT_EQ(2, anim->GetClipCount());
    ASSERT_TRUE(anim->Play());
    EXPECT_TRUE(anim->IsPlaying("Show"));
    player.StepFrames(5, 0.1f);
    anim->Play("Show");  // already playing: goes on
    player.Step(0.1f);
    EXPECT_NEAR(0.6f, anim->GetState("Show")->time(), 1e-4f);

    anim->Rewind();
    player.Step(0.1f);
    EXPECT_NEAR(0.1f, anim->GetState("Show")->time(), 1e-4f);

    anim->Play("Hide");  // stops the other clip
    EXPECT_FALSE(anim->IsPlaying("Show"));
    EXPECT_EQ(0.0f, anim->GetState("Show")->time());
    EXPECT_EQ("Show", anim->clip->name);  // the default clip stays
    anim->Stop("Hide");
    EXPECT_FALSE(anim->isPlaying());

    // Replacing a clip under an existing name keeps one state.
    anim->AddClip(MakeClip("Show2", 2.0f, {}), "Show");
    EXPECT_EQ(2, anim->GetClipCount());
    EXPECT_EQ(2.0f, anim->GetState("Show")->length());
    anim->RemoveClip("Hide");
    EXPECT_EQ(nullptr, anim->GetState("Hide"));
}

// A handler that stops the player or plays another clip ends the delivery of that frame's events.
TEST_F(ClipPlayerTest, HandlersMayChangeThePlayer) {
    anim->AddClip(MakeClip("Bump", 1.0f, {{0.1f, "AnimEvent_Stop"}, {0.2f, "AnimEvent_Never"}}), "Bump");
    anim->AddClip(MakeClip("Other", 1.0f, {}), "Other");
    log->onEvent = [this](const AnimationEvent& e) {
        if (e.functionName == "AnimEvent_Stop") anim->Play("Other");
    };
    anim->Play("Bump");
    player.Step(0.5f);
    EXPECT_EQ((std::vector<std::string>{"AnimEvent_Stop"}), log->Names());
    EXPECT_TRUE(anim->IsPlaying("Other"));
}

// An event no component takes is logged as an error naming the handler and the clip.
TEST_F(ClipPlayerTest, UnhandledEventIsLogged) {
    ScopedLogCapture capture;
    anim->AddClip(MakeClip("Fix", 0.5f, {{0.1f, "OnFixDone"}}), "Fix");
    anim->Play("Fix");
    player.StepFrames(10, 0.1f);
    EXPECT_TRUE(capture.Sink().ContainsSubstring("'OnFixDone' of clip 'Fix'"));
    EXPECT_EQ(1u, capture.Sink().Count(LogLevel::Error));
}

// Curves pose the object and its children; sampling at a time needs no playing.
TEST_F(ClipPlayerTest, CurvesPoseTheObjectTree) {
    GameObject* child = GameObject::Create("Strip", object->GetTransform());
    GameObject* flag = GameObject::Create("Flag", child->GetTransform());
    auto clip = std::make_shared<AnimationClip>("Casino", 0.0f);
    clip->SetCurve("", "localPosition.x", AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 10.0f));
    clip->SetCurve("Strip", "localEulerAngles.y", AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 90.0f));
    clip->SetCurve("Strip", "localEulerAngles.x", AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 100.0f));
    clip->SetCurve("Strip/Flag", "active", AnimationCurve({Keyframe(0.0f, 1.0f, 0.0f, 0.0f), Keyframe(1.0f, 0.0f, 0.0f, 0.0f)}));
    clip->SetCurve("Nowhere", "localScale.x", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));  // skipped
    EXPECT_EQ(2.0f, clip->length());

    clip->SampleAnimation(object, 1.0f);
    EXPECT_NEAR(5.0f, object->GetTransform()->GetLocalPosition().x, 1e-4f);
    // Both Euler axes land as authored (no read-back of the rotation in between).
    const glm::quat expected = Math::Euler(glm::vec3(50.0f, 45.0f, 0.0f));
    EXPECT_NEAR(1.0f, std::abs(glm::dot(expected, child->GetTransform()->GetLocalRotation())), 1e-5f);
    EXPECT_FALSE(flag->ActiveSelf());

    anim->AddClip(clip, "Casino");
    anim->Play("Casino");
    player.StepFrames(3, 0.1f);
    EXPECT_NEAR(1.5f, object->GetTransform()->GetLocalPosition().x, 1e-3f);
    EXPECT_TRUE(flag->ActiveSelf());
}

// Authored clips are added under their names when the player wakes; the default clip plays by itself.
TEST(ClipPlayerAuthoring, AuthoredClipsAndAutomaticPlay) {
    Player player;
    GameObject* object = GameObject::Create("WorldPopUp", nullptr, false);
    auto* anim = object->AddComponent<Animation>();
    auto show = MakeClip("Show", 0.5f, {});
    anim->clips = {show, MakeClip("Hide", 0.5f, {}), MakeClip("Bump", 0.2f, {})};
    anim->clip = show;
    object->SetActive(true);
    EXPECT_EQ(3, anim->GetClipCount());
    EXPECT_TRUE(anim->IsPlaying("Show"));
    player.StepFrames(6, 0.1);
    EXPECT_FALSE(anim->isPlaying());
}
