#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/FeedbackPlayer.h"
#include "platform/anim/Tween.h"
#include "platform/anim/Typewriter.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace Engine;

namespace {

// Stand-ins with the accessors of the UI toolkit's canvas group, image and text.
class FakeGroup : public Component {
public:
    float alpha = 1.0f;
    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
};

class FakeImage : public Component {
public:
    glm::vec4 color{1.0f};
    float fill = 1.0f;
    const glm::vec4& GetColor() const { return color; }
    void SetColor(const glm::vec4& c) { color = c; }
    float GetFillAmount() const { return fill; }
    void SetFillAmount(float f) { fill = f; }
};

class FakeText : public Component {
public:
    std::string text;
    int maxVisible = -1;
    void SetText(std::string t) { text = std::move(t); }
    // Tags are left out of the shown text.
    std::string GetParsedText() const {
        std::string out;
        bool inTag = false;
        for (char c : text) {
            if (c == '<') inTag = true;
            else if (c == '>') inTag = false;
            else if (!inTag) out += c;
        }
        return out;
    }
    void SetMaxVisibleCharacters(int n) { maxVisible = n; }
};

class TweenTest : public ::testing::Test {
protected:
    void TearDown() override { TweenManager::Get().Clear(); }
    Player player;
    float value = 0.0f;
    std::shared_ptr<ValueTween<float>> FloatTween(float end, float duration) {
        return Tweens::To<float>([this] { return value; }, [this](const float& v) { value = v; }, end, duration);
    }
};

}  // namespace

// A tween created before a frame moves from the next frame on and ends exactly after its duration.
TEST_F(TweenTest, MovesOverItsDurationAndCompletesOnce) {
    int completed = 0, killed = 0, started = 0;
    auto tween = FloatTween(10.0f, 1.0f);
    tween->SetEase(Ease::Linear)->OnStart([&] { ++started; })->OnComplete([&] { ++completed; })->OnKill([&] { ++killed; });
    player.StepFrames(30, 0.01);
    EXPECT_NEAR(3.0f, value, 1e-4f);
    EXPECT_EQ(1, started);
    player.StepFrames(70, 0.01);
    EXPECT_FLOAT_EQ(10.0f, value);
    EXPECT_EQ(1, completed);
    EXPECT_EQ(1, killed);
    EXPECT_FALSE(tween->IsActive());
    player.StepFrames(10, 0.01);
    EXPECT_EQ(1, completed);
    EXPECT_EQ(0u, TweenManager::Get().ActiveCount());

    // The default ease is OutQuad: half way in time is three quarters of the way.
    value = 0.0f;
    FloatTween(1.0f, 1.0f);
    player.StepFrames(50, 0.01);
    EXPECT_NEAR(0.75f, value, 1e-4f);
}

// The start value is read when the delay is over, not when the tween is made.
TEST_F(TweenTest, DelayAndStartValue) {
    auto tween = FloatTween(10.0f, 1.0f);
    tween->SetDelay(0.5f)->SetEase(Ease::Linear);
    player.StepFrames(4, 0.1);
    EXPECT_EQ(0.0f, value);
    value = 6.0f;
    player.StepFrames(1, 0.1);  // 0.5 s: the delay ends, the tween starts from 6
    EXPECT_FLOAT_EQ(6.0f, value);
    player.StepFrames(5, 0.1);
    EXPECT_NEAR(8.0f, value, 1e-4f);
    tween->Kill();

    // Relative ends and From.
    value = 2.0f;
    FloatTween(3.0f, 0.1f)->SetRelative()->SetEase(Ease::Linear);
    player.StepFrames(6, 0.1);
    EXPECT_FLOAT_EQ(5.0f, value);
    value = 2.0f;
    FloatTween(9.0f, 1.0f)->From()->SetEase(Ease::Linear);
    player.Step(0.5);
    EXPECT_FLOAT_EQ(5.5f, value);  // from 9 back to 2
}

TEST_F(TweenTest, LoopTypes) {
    struct Case { LoopType type; double at; float expected; };
    const Case cases[] = {
        {LoopType::Restart, 1.25, 0.25f}, {LoopType::Yoyo, 1.25, 0.75f}, {LoopType::Incremental, 1.25, 1.25f},
        {LoopType::Restart, 3.0, 1.0f},   {LoopType::Yoyo, 3.0, 1.0f},   {LoopType::Incremental, 3.0, 3.0f},
        {LoopType::Yoyo, 2.5, 0.5f},
    };
    for (const auto& c : cases) {
        value = 0.0f;
        int steps = 0;
        auto tween = FloatTween(1.0f, 1.0f);
        tween->SetEase(Ease::Linear)->SetLoops(3, c.type)->OnStepComplete([&] { ++steps; });
        player.StepFrames(static_cast<int>(c.at * 100 + 0.5), 0.01);
        EXPECT_NEAR(c.expected, value, 1e-3f) << int(c.type) << " at " << c.at;
        EXPECT_EQ(static_cast<int>(c.at + 1e-9), steps) << int(c.type) << " at " << c.at;
        tween->Kill();
    }
    // Endless loops run until killed.
    value = 0.0f;
    auto endless = FloatTween(1.0f, 0.5f);
    endless->SetEase(Ease::Linear)->SetLoops(-1);
    player.StepFrames(1000, 0.01);
    EXPECT_TRUE(endless->IsActive());
    endless->Kill();
    EXPECT_FALSE(endless->IsActive());
}

// Kill stops where it is; Kill(true) and Complete jump to the end; a destroyed target kills silently.
TEST_F(TweenTest, KillCompleteAndLinks) {
    int completed = 0, killed = 0;
    auto tween = FloatTween(10.0f, 1.0f);
    tween->SetEase(Ease::Linear)->OnComplete([&] { ++completed; })->OnKill([&] { ++killed; });
    player.StepFrames(5, 0.1);
    tween->Kill();
    player.StepFrames(10, 0.1);
    EXPECT_NEAR(5.0f, value, 1e-4f);
    EXPECT_EQ(0, completed);
    EXPECT_EQ(1, killed);

    auto other = FloatTween(20.0f, 1.0f);
    other->OnComplete([&] { ++completed; });
    other->Complete();
    EXPECT_FLOAT_EQ(20.0f, value);
    EXPECT_EQ(1, completed);

    GameObject* object = GameObject::Create("Panel");
    auto* group = object->AddComponent<FakeGroup>();
    auto fade = Tweens::Alpha(group, 0.0f, 1.0f);
    fade->OnKill([&] { ++killed; });
    EXPECT_TRUE(Tweens::IsTweening(group));
    player.StepFrames(5, 0.1);
    const float half = group->alpha;
    Object::Destroy(object);
    player.StepFrames(10, 0.1);
    EXPECT_FALSE(fade->IsActive());
    EXPECT_EQ(1, killed);  // no kill callback for a tween whose target went away
    EXPECT_GT(half, 0.0f);

    // Kill by target.
    GameObject* second = GameObject::Create("Bar");
    auto* image = second->AddComponent<FakeImage>();
    Tweens::Fill(image, 0.0f, 1.0f);
    Tweens::Color(image, glm::vec4(1, 0, 0, 1), 1.0f);
    EXPECT_EQ(2, Tweens::Kill(image, true));
    EXPECT_EQ(0.0f, image->fill);
    EXPECT_EQ(glm::vec4(1, 0, 0, 1), image->color);
    EXPECT_EQ(0, Tweens::Kill(image));
}

// Unscaled tweens run while the time scale is 0; scaled ones wait.
TEST_F(TweenTest, ScaledAndUnscaledTime) {
    GameObject* object = GameObject::Create("Icon");
    auto* image = object->AddComponent<FakeImage>();
    Tweens::Alpha(image, 0.0f, 0.5f)->SetEase(Ease::Linear);
    Tweens::Position(object->GetTransform(), glm::vec3(0, 4, 0), 0.5f)->SetEase(Ease::Linear)->SetUnscaled();
    Time::SetTimeScale(0.0f);
    player.StepFrames(5, 0.05);
    EXPECT_EQ(1.0f, image->color.a);
    EXPECT_NEAR(2.0f, object->GetTransform()->GetPosition().y, 1e-4f);
    Time::SetTimeScale(2.0f);
    player.StepFrames(5, 0.05);
    EXPECT_NEAR(0.0f, image->color.a, 1e-5f);
    EXPECT_NEAR(4.0f, object->GetTransform()->GetPosition().y, 1e-4f);
}

// A sequence places tweens and callbacks on one timeline.
TEST_F(TweenTest, SequenceTimeline) {
    GameObject* object = GameObject::Create("Badge");
    Transform* t = object->GetTransform();
    float other = 0.0f;
    std::vector<std::string> calls;
    auto seq = Tweens::Sequence();
    seq->Append(Tweens::Scale(t, 2.0f, 1.0f)->SetEase(Ease::Linear))
        ->Join(Tweens::To<float>([&] { return other; }, [&](const float& v) { other = v; }, 1.0f, 0.5f)->SetEase(Ease::Linear))
        ->AppendInterval(0.5f)
        ->AppendCallback([&] { calls.push_back("middle"); })
        ->Append(Tweens::Scale(t, 1.0f, 1.0f)->SetEase(Ease::Linear))
        ->InsertCallback(0.25f, [&] { calls.push_back("early"); })
        ->OnComplete([&] { calls.push_back("done"); });
    EXPECT_EQ(1u, TweenManager::Get().ActiveCount());  // the children belong to the sequence
    EXPECT_FLOAT_EQ(2.5f, seq->Duration());

    player.StepFrames(5, 0.1);
    EXPECT_NEAR(1.5f, t->GetLocalScale().x, 1e-4f);
    EXPECT_NEAR(1.0f, other, 1e-4f);
    EXPECT_EQ((std::vector<std::string>{"early"}), calls);
    player.StepFrames(10, 0.1);  // 1.5 s: interval over, the middle callback, the second scale starts from 2
    EXPECT_NEAR(2.0f, t->GetLocalScale().x, 1e-4f);
    EXPECT_EQ((std::vector<std::string>{"early", "middle"}), calls);
    player.StepFrames(5, 0.1);
    EXPECT_NEAR(1.5f, t->GetLocalScale().x, 1e-4f);
    player.StepFrames(10, 0.1);
    EXPECT_NEAR(1.0f, t->GetLocalScale().x, 1e-4f);
    EXPECT_EQ((std::vector<std::string>{"early", "middle", "done"}), calls);
    EXPECT_FALSE(seq->IsActive());

    // A restarting sequence plays its callbacks once per loop.
    calls.clear();
    auto loop = Tweens::Sequence();
    loop->AppendCallback([&] { calls.push_back("tick"); })->AppendInterval(0.5f)->SetLoops(3);
    player.StepFrames(20, 0.1);
    EXPECT_EQ(3u, calls.size());
}

// A frame that crosses the end of a loop finishes that loop first: the values reach their end and
// the step callback sees them there, then the next loop starts from its own beginning.
TEST_F(TweenTest, EveryLoopEndsWhereItShouldWhateverTheFrameStep) {
    // `frames` frames of `step` seconds end just past (or exactly on) the end of the first loop.
    struct Case { LoopType type; double step; int frames; std::vector<float> ends; float after; };
    const Case cases[] = {
        {LoopType::Restart, 0.5, 2, {1, 1, 1}, 0.0f},     {LoopType::Restart, 0.25, 5, {1, 1, 1}, 0.25f},
        {LoopType::Restart, 0.3, 4, {1, 1, 1}, 0.2f},     {LoopType::Yoyo, 0.5, 2, {1, 0, 1}, 1.0f},
        {LoopType::Yoyo, 0.3, 4, {1, 0, 1}, 0.8f},        {LoopType::Incremental, 0.5, 2, {1, 2, 3}, 1.0f},
        {LoopType::Incremental, 0.3, 4, {1, 2, 3}, 1.2f},
    };
    for (const auto& c : cases) {
        value = 0.0f;
        std::vector<float> ends;
        auto tween = FloatTween(1.0f, 1.0f);
        tween->SetEase(Ease::Linear)->SetLoops(3, c.type)->OnStepComplete([&] { ends.push_back(value); });
        player.StepFrames(c.frames, c.step);
        EXPECT_NEAR(c.after, value, 1e-4f) << int(c.type) << " step " << c.step;
        player.StepFrames(20, c.step);
        EXPECT_FALSE(tween->IsActive());
        ASSERT_EQ(c.ends.size(), ends.size()) << int(c.type) << " step " << c.step;
        for (size_t i = 0; i < ends.size(); ++i) {
            EXPECT_NEAR(c.ends[i], ends[i], 1e-5f) << int(c.type) << " step " << c.step << " loop " << i;
        }
    }
}

// A looping sequence plays every cycle to its end: its end callback and its children's completions
// come once per cycle, the children stand at their ends when the cycle completes, and a restarting
// cycle puts later children back to their start before the earlier ones move again.
TEST_F(TweenTest, LoopingSequencesFinishEachCycleAndRewindForRestart) {
    struct Case {
        LoopType type;
        double step;
        std::vector<glm::vec2> ends;  // (a, b) when each cycle completes
        glm::vec2 early;              // (a, b) 0.5 s into the second cycle
        int endCalls;                 // the callback at the end is passed by the forward cycles
        int bCompleted;
    };
    const Case cases[] = {
        {LoopType::Restart, 0.5, {{1, 1}, {1, 1}, {1, 1}}, {0.5f, 0}, 3, 3},
        {LoopType::Restart, 0.3, {{1, 1}, {1, 1}, {1, 1}}, {0.5f, 0}, 3, 3},
        {LoopType::Yoyo, 0.5, {{1, 1}, {0, 0}, {1, 1}}, {1, 0.5f}, 2, 2},
        {LoopType::Yoyo, 0.3, {{1, 1}, {0, 0}, {1, 1}}, {1, 0.5f}, 2, 2},
    };
    for (const auto& c : cases) {
        float a = 0.0f, b = 0.0f;
        int endCalls = 0, bCompleted = 0;
        std::vector<glm::vec2> ends;
        auto seq = Tweens::Sequence();
        seq->Append(Tweens::To<float>([&] { return a; }, [&](const float& v) { a = v; }, 1.0f, 1.0f)->SetEase(Ease::Linear))
            ->Append(Tweens::To<float>([&] { return b; }, [&](const float& v) { b = v; }, 1.0f, 1.0f)
                         ->SetEase(Ease::Linear)
                         ->OnComplete([&] { ++bCompleted; }))
            ->AppendCallback([&] { ++endCalls; })
            ->SetLoops(3, c.type)
            ->OnStepComplete([&] { ends.push_back({a, b}); });
        // 2.5 s: half a second into the second cycle (2.4 then 2.7 with the 0.3 step).
        const int frames = c.step == 0.5 ? 5 : 8;
        player.StepFrames(frames, c.step);
        if (c.step != 0.5) player.Step(2.5 - frames * c.step);
        EXPECT_NEAR(c.early.x, a, 1e-4f) << int(c.type) << " step " << c.step;
        EXPECT_NEAR(c.early.y, b, 1e-4f) << int(c.type) << " step " << c.step;
        player.StepFrames(20, c.step);
        EXPECT_FALSE(seq->IsActive());
        EXPECT_EQ(c.endCalls, endCalls) << int(c.type) << " step " << c.step;
        EXPECT_EQ(c.bCompleted, bCompleted) << int(c.type) << " step " << c.step;
        ASSERT_EQ(c.ends.size(), ends.size()) << int(c.type) << " step " << c.step;
        for (size_t i = 0; i < ends.size(); ++i) {
            EXPECT_NEAR(c.ends[i].x, ends[i].x, 1e-5f) << int(c.type) << " step " << c.step << " cycle " << i;
            EXPECT_NEAR(c.ends[i].y, ends[i].y, 1e-5f) << int(c.type) << " step " << c.step << " cycle " << i;
        }
    }
}

// Tweens made during a tick (in a callback) start moving in the next frame.
TEST_F(TweenTest, TweensMadeInCallbacksStartNextFrame) {
    std::shared_ptr<ValueTween<float>> second;
    FloatTween(1.0f, 0.1f)->SetEase(Ease::Linear)->OnComplete([&] {
        second = FloatTween(3.0f, 1.0f);
        second->SetEase(Ease::Linear);
    });
    player.Step(0.1);
    ASSERT_TRUE(second);
    EXPECT_FLOAT_EQ(1.0f, value);
    player.Step(0.5);
    EXPECT_NEAR(2.0f, value, 1e-4f);
}

namespace {
class FeedbackTest : public ::testing::Test {
protected:
    Player player;
    GameObject* object = GameObject::Create("Curtain");
    FeedbackPlayer* feedbacks = object->AddComponent<FeedbackPlayer>();
    FakeGroup* group = object->AddComponent<FakeGroup>();
};
}  // namespace

// The player lasts until its latest feedback ends; values follow each feedback's own window.
TEST_F(FeedbackTest, DurationValuesAndCompletion) {
    auto* fade = feedbacks->AddFeedback<FloatFeedback>();
    fade->initialDelay = 0.2f;
    fade->duration = 0.5f;
    fade->start = 1.0f;
    fade->end = 0.0f;
    fade->SetTarget<FakeGroup>(group, [](FakeGroup& g, float a) { g.SetAlpha(a); });
    std::vector<int64_t> calls;
    auto* call = feedbacks->AddFeedback<CallbackFeedback>();
    call->initialDelay = 0.1f;
    call->callback = [&] { calls.push_back(Time::FrameCount()); };
    EXPECT_FLOAT_EQ(0.7f, feedbacks->TotalDuration());

    int completed = 0;
    feedbacks->OnComplete.Add([&] { ++completed; });
    player.Step(0.1);
    feedbacks->PlayFeedbacks();
    EXPECT_TRUE(feedbacks->IsPlaying());
    player.StepFrames(4, 0.1);  // 0.4 s in
    EXPECT_EQ((std::vector<int64_t>{2}), calls);
    EXPECT_NEAR(0.6f, group->alpha, 1e-4f);
    player.StepFrames(2, 0.1);
    EXPECT_TRUE(feedbacks->IsPlaying());
    EXPECT_EQ(0, completed);
    player.Step(0.1);  // 0.7 s
    EXPECT_FALSE(feedbacks->IsPlaying());
    EXPECT_EQ(1, completed);
    EXPECT_NEAR(0.0f, group->alpha, 1e-5f);

    // Reverting plays the timeline mirrored: the fade runs back up first, 0.3 s into its 0.5 s.
    feedbacks->RevertFeedbacks();
    player.StepFrames(3, 0.1);
    EXPECT_NEAR(0.6f, group->alpha, 1e-4f);
    player.StepFrames(4, 0.1);
    EXPECT_NEAR(1.0f, group->alpha, 1e-5f);
    EXPECT_EQ(2, completed);
    EXPECT_EQ(2u, calls.size());

    // Reset puts the values back; a retargeted feedback drives the new object.
    group->alpha = 0.3f;
    feedbacks->direction = FeedbackDirection::TopToBottom;
    feedbacks->ResetFeedbacks();
    EXPECT_FLOAT_EQ(1.0f, group->alpha);
    auto* image = GameObject::Create("Other")->AddComponent<FakeImage>();
    fade->SetAlphaTarget(image);
    feedbacks->PlayFeedbacks();
    player.StepFrames(7, 0.1);
    EXPECT_NEAR(0.0f, image->color.a, 1e-5f);
    EXPECT_EQ(1.0f, image->color.r);
    EXPECT_FLOAT_EQ(1.0f, group->alpha);
}

// Playing again restarts (the first play never completes); a player without duration completes at
// once; an unscaled player runs at time scale 0.
TEST_F(FeedbackTest, RestartZeroDurationAndUnscaled) {
    auto* fade = feedbacks->AddFeedback<FloatFeedback>();
    fade->duration = 1.0f;
    int completed = 0;
    feedbacks->OnComplete.Add([&] { ++completed; });
    feedbacks->PlayFeedbacks();
    player.StepFrames(8, 0.1);
    feedbacks->PlayFeedbacks();
    player.StepFrames(8, 0.1);
    EXPECT_EQ(0, completed);
    player.StepFrames(2, 0.1);
    EXPECT_EQ(1, completed);

    fade->active = false;
    EXPECT_EQ(0.0f, feedbacks->TotalDuration());
    feedbacks->PlayFeedbacks();
    player.Step(0.1);
    EXPECT_EQ(2, completed);
    EXPECT_FALSE(feedbacks->IsPlaying());

    fade->active = true;
    Time::SetTimeScale(0.0f);
    feedbacks->PlayFeedbacks();
    player.StepFrames(20, 0.1);
    EXPECT_TRUE(feedbacks->IsPlaying());
    feedbacks->useUnscaledTime = true;
    feedbacks->PlayFeedbacks();
    player.StepFrames(10, 0.1);
    EXPECT_EQ(3, completed);
}

// Positions follow their per-axis curves from a start point that can be set before each play.
TEST_F(FeedbackTest, PositionFeedbackWithStartPoint) {
    auto* slide = feedbacks->AddFeedback<PositionFeedback>();
    slide->duration = 1.0f;
    slide->destinationPosition = {10, 10, 0};
    slide->curveY = AnimationCurve::Constant(0.0f, 1.0f, 0.0f);  // y stays at the start
    slide->SetTarget(object->GetTransform());
    slide->SetStartPoint({2, 3, 0});
    feedbacks->PlayFeedbacks();
    player.StepFrames(5, 0.1);
    EXPECT_NEAR(6.0f, object->GetTransform()->GetPosition().x, 1e-4f);
    EXPECT_NEAR(3.0f, object->GetTransform()->GetPosition().y, 1e-4f);
    player.StepFrames(5, 0.1);
    EXPECT_NEAR(10.0f, object->GetTransform()->GetPosition().x, 1e-4f);
}

namespace {
class TypewriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        writer->SetTarget(text);
        writer->waitForNormalChars = 0.1f;
        writer->waitMiddle = 0.3f;
        writer->waitLong = 0.6f;
        writer->OnTypewriterStart.Add([this] { events.push_back("start"); });
        writer->OnTextShowed.Add([this] { events.push_back("showed"); });
        writer->OnCharacterVisible.Add([this](char32_t c) { shown.push_back(c); });
    }
    Player player;
    GameObject* object = GameObject::Create("Dialog");
    FakeText* text = object->AddComponent<FakeText>();
    Typewriter* writer = object->AddComponent<Typewriter>();
    std::vector<std::string> events;
    std::u32string shown;
};
}  // namespace

// Characters appear one wait after another, longer after punctuation; the end raises the event once.
TEST_F(TypewriterTest, TypesWithPunctuationPauses) {
    writer->ShowText("Hi, you.");
    EXPECT_EQ("Hi, you.", text->text);
    EXPECT_EQ(0, text->maxVisible);
    EXPECT_TRUE(writer->isShowingText());
    // Visible characters after each 0.1 s frame: H i , | pause 0.3 after the comma | y o u .
    const int expected[] = {1, 2, 3, 3, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 10; ++i) {
        player.Step(0.1);
        if (i < 9) {
            EXPECT_EQ(expected[i], text->maxVisible) << "frame " << i + 1;
        }
    }
    EXPECT_FALSE(writer->isShowingText());
    EXPECT_EQ(-1, text->maxVisible);  // all shown
    EXPECT_EQ(U"Hi, you.", shown);
    EXPECT_EQ((std::vector<std::string>{"start", "showed"}), events);
}

TEST_F(TypewriterTest, SkipTagsAndMissingTarget) {
    writer->ShowText("<b>Olá</b> amigo");
    EXPECT_EQ(9, writer->TotalCharacters());  // tags left out, "á" is one character
    player.StepFrames(3, 0.1);
    EXPECT_EQ(3, text->maxVisible);
    writer->SkipTypewriter();
    EXPECT_EQ(-1, text->maxVisible);
    writer->SkipTypewriter();  // nothing more to show
    EXPECT_EQ((std::vector<std::string>{"start", "showed"}), events);

    // Without the typewriter the whole text shows at once, with both events.
    writer->useTypeWriter = false;
    writer->ShowText("Done");
    EXPECT_EQ(-1, text->maxVisible);
    EXPECT_EQ(4u, events.size());

    ScopedLogCapture capture;
    auto* lonely = GameObject::Create("Lonely")->AddComponent<Typewriter>();
    lonely->ShowText("text");
    EXPECT_FALSE(lonely->isShowingText());
    EXPECT_EQ(1u, capture.Sink().Count(LogLevel::Error));
}
