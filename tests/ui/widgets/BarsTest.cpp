// The progress bar's eased fill and texts, and the timer bar's countdown and count-up.

#include <cmath>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/ui/Graphic.h"
#include "src/ui/widgets/ProgressBar.h"
#include "src/ui/widgets/TimerProgressBar.h"

using namespace Engine;

namespace {

// Two of these frames add up to 0.03333 s, just over the 0.0333 s wait, so a step over the full
// range lasts two frames.
constexpr double k60 = 1.0 / 60.0;

// The clock is manual, so time moves only when a test steps the engine, and the frame counts below
// are exact.
struct ProgressBarTest : ::testing::Test {
    Player engine{ClockMode::Manual};
    ProgressBar* bar = nullptr;
    Image* fill = nullptr;
    Text* progressText = nullptr;
    Text* totalText = nullptr;

    void SetUp() override {
        engine.Step(k60);
        auto* object = GameObject::Create("Bar");
        fill = GameObject::Create("Fill", object->GetTransform())->AddComponent<Image>();
        // A fill starts from the amount already shown, so zero here makes the first one run over
        // the whole range.
        fill->SetFillAmount(0.0f);
        progressText = GameObject::Create("Progress", object->GetTransform())->AddComponent<Text>();
        totalText = GameObject::Create("Total", object->GetTransform())->AddComponent<Text>();
        bar = object->AddComponent<ProgressBar>();
        bar->img_progressValue = fill;
        bar->txt_progressValue = progressText;
        bar->txt_totalValue = totalText;
    }
};

// A quarter sine wave: fast at first, flat near the end. It gives 0 at t = 0, 0.7071 at 0.5,
// 0.9969 at 0.95 and 1 at 1.
float Eased(float t) { return std::sin(t * std::numbers::pi_v<float> / 2.0f); }

}  // namespace

// A full bar: 20 steps, each waiting |B - A| x 0.0333 s (two 60 Hz frames), ending at the eased
// value for t = 0.95.
TEST_F(ProgressBarTest, FillEasesInTwentyStepsAndEndsAtNinetyFivePercentOfTheCurve) {
    bar->SetTotal(100, false);
    bar->SetProgress(100, false, false, false);
    EXPECT_FALSE(bar->done);
    EXPECT_FLOAT_EQ(0.0f, fill->GetFillAmount()) << "step t = 0 shows the start";
    // The divisor is the total plus 0.001, which keeps an empty total from dividing by zero. A
    // full bar therefore aims at 0.99999 rather than 1.
    const float target = 100.0f / 100.001f;
    // Ten steps of 0.05 bring t to 0.5, where the curve is already at 0.7071 of the target.
    engine.StepFrames(20, k60);  // ten steps
    EXPECT_NEAR(target * Eased(0.5f), fill->GetFillAmount(), 1e-4f);
    int frames = 20;
    // The limit of 200 makes a fill that never ends fail the frame count below instead of hanging
    // the run.
    while (!bar->done && frames < 200) {
        engine.Step(k60);
        ++frames;
    }
    // 20 steps of two frames. The last value, at t = 0.95, still waits its two frames before
    // `done` is set.
    EXPECT_EQ(40, frames) << "about 0.67 s";
    EXPECT_NEAR(target * Eased(0.95f), fill->GetFillAmount(), 1e-5f);
    EXPECT_EQ("100", progressText->GetText());
    EXPECT_EQ("100", totalText->GetText());

    // A small change takes proportionally less: from the eased end back by a tenth.
    bar->SetProgress(90, false, false, false);
    frames = 0;
    while (!bar->done && frames < 200) {
        engine.Step(k60);
        ++frames;
    }
    // The change is |0.9 - 0.9969| = 0.097, so a step waits about 0.0032 s. That is less than one
    // frame, but a wait still takes until the next frame, hence 20 steps in 20 frames.
    EXPECT_EQ(20, frames) << "each step one frame";
}

// A new progress cuts off the running fill, which then never sets `done` for the old target.
TEST_F(ProgressBarTest, NewProgressReplacesTheRunningFill) {
    bar->SetTotal(10, false);
    bar->SetProgress(10, false, false, false);
    // Ten frames are five steps, so the first fill is stopped at about t = 0.25, well before its
    // end.
    engine.StepFrames(10, k60);
    bar->SetProgress(5, true, false, false);
    // The immediate fill sets `done` within the call, with no frame in between.
    EXPECT_TRUE(bar->done);
    EXPECT_NEAR(5.0f / 10.001f, fill->GetFillAmount(), 1e-5f);
    // The old fill had 30 frames left. Were it still running, it would have moved the amount on
    // towards 0.9999 by now.
    engine.StepFrames(60, k60);
    EXPECT_NEAR(5.0f / 10.001f, fill->GetFillAmount(), 1e-5f);
}

// No total is set, so it is 0 and the share is 5 / 0.001 = 5000, which shows as a full bar.
TEST_F(ProgressBarTest, ImmediateFillOnAnEmptyTotal) {
    bar->SetProgress(5, true, false, false);
    EXPECT_FLOAT_EQ(1.0f, fill->GetFillAmount()) << "the curve's value far past its end";
    EXPECT_FLOAT_EQ(0.0f, bar->total());
    // The last argument is what lifts the total from 0 to 5 here; the same call without it left
    // the total at 0.
    bar->SetProgress(5, true, false, true);
    EXPECT_FLOAT_EQ(5.0f, bar->total()) << "claimed progress raises the total";
    EXPECT_NEAR(5.0f / 5.001f, fill->GetFillAmount(), 1e-5f);
    // Completing fills the bar to exactly 1, which the share 5 / 5.001 does not reach, and hides
    // the progress text.
    bar->SetComplete();
    EXPECT_FLOAT_EQ(1.0f, fill->GetFillAmount());
    EXPECT_FALSE(progressText->IsEnabled());
    bar->SetTextVisible(true);
    EXPECT_TRUE(totalText->IsEnabled());
}

namespace {

// A sixteenth is exact in binary, so 16 frames make one second with no rounding that could shift a
// tick by a frame.
constexpr double k16 = 1.0 / 16.0;
constexpr int kTick = 17;  // one second and one frame

struct TimerTest : ::testing::Test {
    Player engine{ClockMode::Manual};
    TimerProgressBar* timer = nullptr;
    Image* fill = nullptr;
    RichText* text = nullptr;

    void SetUp() override {
        engine.Step(k16);
        auto* object = GameObject::Create("Timer");
        fill = object->AddComponent<Image>();
        text = GameObject::Create("Text", object->GetTransform())->AddComponent<RichText>();
        timer = object->AddComponent<TimerProgressBar>();
        timer->uiFill = fill;
        timer->uiText = text;
        // The trailing space matters: the prefix and the time are joined with nothing between
        // them.
        timer->sPrefix = "Ends in ";
    }
};

}  // namespace

TEST(TimerText, HoursFromAnHourUpElseMinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    // 3599 and 3600 lie on either side of the change of format. 90061 is 25 h, 1 min and 1 s,
    // which shows that hours do not wrap at 24.
    const Case cases[] = {{3725, "P01:02:05"}, {3600, "P01:00:00"}, {3599, "P59:59"}, {61, "P01:01"}, {0, "P00:00"},
                          {90061, "P25:01:01"}};
    for (const auto& c : cases) EXPECT_EQ(c.text, TimerProgressBar::CountdownText("P", c.seconds)) << c.seconds;
}

// Counting down: one tick a second (and a frame); the fill grows with the elapsed share.
TEST_F(TimerTest, CountdownTicksAndEndsOneTickAfterZero) {
    timer->SetMaxDuration(10);
    // The second argument picks the reversed fill and the third the countdown. With 2 of 10 s
    // left, the elapsed share is (10 - 2) / 10 = 0.8.
    timer->SetDuration(2, false, true);
    EXPECT_EQ("Ends in 00:02", text->GetText());
    EXPECT_NEAR(0.8f, fill->GetFillAmount(), 1e-5f);
    engine.StepFrames(kTick, k16);
    EXPECT_EQ("Ends in 00:01", text->GetText());
    EXPECT_NEAR(0.9f, fill->GetFillAmount(), 1e-5f);
    engine.StepFrames(kTick, k16);
    EXPECT_EQ("Ends in 00:00", text->GetText());
    engine.StepFrames(kTick * 3, k16);
    EXPECT_EQ("Ends in 00:00", text->GetText()) << "ended one tick later, text unchanged";
    // The count goes one below zero: the pass that shows 00:00 still takes one off, and the
    // countdown ends on -1.
    EXPECT_EQ(-1, timer->remainingDuration);
}

TEST_F(TimerTest, ReverseProgressShrinksWithTheRemainingShareAndPauseHolds) {
    timer->SetMaxDuration(7200);
    timer->SetDuration(3725, true, true);
    EXPECT_EQ("Ends in 01:02:05", text->GetText());
    EXPECT_NEAR(3725.0f / 7200.0f, fill->GetFillAmount(), 1e-5f);
    timer->Pause = true;
    engine.StepFrames(kTick * 3, k16);
    // The count runs one ahead of the text, so 3724 is already stored while 01:02:05 is still
    // shown.
    EXPECT_EQ(3724, timer->remainingDuration) << "the tick in progress was counted before the pause";
    EXPECT_EQ("Ends in 01:02:05", text->GetText());
    timer->Pause = false;
    // One frame is enough, because the second being waited for ran out during the pause.
    engine.Step(k16);
    EXPECT_EQ("Ends in 01:02:04", text->GetText());
}

TEST_F(TimerTest, CountUpShowsMinutesAndSecondsWithoutPrefix) {
    timer->SetMaxDuration(3);
    timer->SetDuration(1, false, false);  // begins at 3 - 1 = 2
    EXPECT_EQ("00:02", text->GetText());
    engine.StepFrames(kTick, k16);
    EXPECT_EQ("00:03", text->GetText());
    // Two more ticks would show 00:04 or later if the count went on past the maximum of 3.
    engine.StepFrames(kTick * 2, k16);
    EXPECT_EQ("00:03", text->GetText()) << "ended past the maximum";
}

TEST_F(TimerTest, KillsStopAndSetTheFill) {
    timer->SetMaxDuration(10);
    timer->SetDuration(5, false, true);
    timer->KillCoroutineWithMaxEnergy();
    EXPECT_FLOAT_EQ(1.0f, fill->GetFillAmount());
    engine.StepFrames(kTick * 2, k16);
    EXPECT_EQ("Ends in 00:05", text->GetText()) << "stopped";
    // A new run gives killCoroutine something to stop. It empties the fill, where the other kill
    // leaves it full.
    timer->Begin(4);
    timer->killCoroutine();
    EXPECT_FLOAT_EQ(0.0f, fill->GetFillAmount());
    // A zero period shows no share and never divides by zero.
    timer->SetMaxDuration(0);
    timer->SetDuration(0, true, true);
    // A share of 0 / 0 would be NaN, which fails this comparison.
    EXPECT_FLOAT_EQ(0.0f, fill->GetFillAmount());
}
