/*
 * Runs a one-second timer that drives a text and a fill image. SetDuration turns the time left
 * into a starting value and hands it to Begin, which resets the fill and starts CountDown or
 * CountUp according to reverseClock. Both routines advance remainingDuration and depend on
 * maxDuration, so SetMaxDuration belongs before SetDuration.
 */
#include "src/ui/widgets/TimerProgressBar.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/routines/Wait.h"

using namespace Engine;

std::string TimerProgressBar::CountdownText(const std::string& prefix, int seconds) {
    // For example, 3725 seconds give 01:02:05 and 125 give 02:05.
    if (seconds >= 3600) {
        return fmt::format("{0}{1:02}:{2:02}:{3:02}", prefix, seconds / 3600, seconds % 3600 / 60, seconds % 60);
    }
    return fmt::format("{0}{1:02}:{2:02}", prefix, seconds / 60, seconds % 60);
}

void TimerProgressBar::SetDuration(int durationInSeconds, bool reverseProgressValue, bool reverseClockValue) {
    reverseProgress = reverseProgressValue;
    reverseClock = reverseClockValue;
    duration = durationInSeconds;
    // Counting up starts from the time already spent: with a maximum of 60 and 20 left, the clock
    // runs from 40 to 60, while a countdown runs from 20 to 0.
    Begin(reverseClock ? durationInSeconds : maxDuration - durationInSeconds);
}

void TimerProgressBar::Begin(int seconds) {
    m_Routine.Stop();
    SetFill(0.0f);
    remainingDuration = seconds;
    // Unbound: a bar on a hidden panel keeps counting; stopped when the bar goes.
    m_Routine.Run(reverseClock ? CountDown() : CountUp(), RoutineMode::Replace);
}

void TimerProgressBar::killCoroutine() {
    m_Routine.Stop();
    SetFill(0.0f);
}

// Stops the timer with a full bar, where killCoroutine leaves an empty one; neither touches the
// text or the counters.
void TimerProgressBar::KillCoroutineWithMaxEnergy() {
    m_Routine.Stop();
    SetFill(1.0f);
}

void TimerProgressBar::SetFill(float amount) {
    if (Image* fill = uiFill.Get()) fill->SetFillAmount(amount);
}

float TimerProgressBar::Share(float value) const {
    if (maxDuration == 0) return 0.0f;
    return std::clamp(value / static_cast<float>(maxDuration), 0.0f, 1.0f);
}

Routine TimerProgressBar::CountDown() {
    const Ref<TimerProgressBar> self = this;  // the routine is unbound: it ends if the bar is gone
    // With a maximum of 60 and a duration of 20, passed starts at 40, so the fill goes from two
    // thirds to full. With reverseProgress it goes from one third to empty.
    int passed = maxDuration - duration;
    // One tick's share of the fill; a zero period fills at once.
    const float tick = maxDuration > 0 ? std::min(1.0f, 1.0f / static_cast<float>(maxDuration)) : 1.0f;
    // Zero is included so that 00:00 is shown; remainingDuration is -1 once the loop has ended.
    while (remainingDuration >= 0) {
        while (self && Pause) co_await Wait::Frame();
        if (!self) co_return;
        if (RichText* text = uiText.Get()) text->SetText(CountdownText(sPrefix, remainingDuration));
        SetFill(reverseProgress ? Share(static_cast<float>(remainingDuration)) : tick * static_cast<float>(passed));
        --remainingDuration;
        ++passed;
        co_await Wait::Seconds(1.0);
        co_await Wait::Frame();
        if (!self) co_return;
    }
}

Routine TimerProgressBar::CountUp() {
    const Ref<TimerProgressBar> self = this;
    int share = duration;
    const float tick = maxDuration > 0 ? std::min(1.0f, 1.0f / static_cast<float>(maxDuration)) : 1.0f;
    while (remainingDuration <= maxDuration) {
        while (self && Pause) co_await Wait::Frame();
        if (!self) co_return;
        if (RichText* text = uiText.Get()) {
            // Minutes are not split into hours here, and the prefix is not used: 3725 shows as
            // 62:05.
            text->SetText(fmt::format("{0:02}:{1:02}", remainingDuration / 60, remainingDuration % 60));
        }
        // The time left, held in share, drives a reversed fill, while the elapsed time drives the
        // normal one.
        SetFill(reverseProgress ? Share(static_cast<float>(share)) : tick * static_cast<float>(remainingDuration));
        ++remainingDuration;
        --share;
        co_await Wait::Seconds(1.0);
        co_await Wait::Frame();
        if (!self) co_return;
    }
}
