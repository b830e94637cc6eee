/*
 * Turns a promise's remaining seconds into a countdown text that a routine refreshes. InjectData
 * stores the promise and starts a routine that carries a copy of the current key, and the routine
 * goes on only while the two still match. UpdateTime formats through the installed formatter, or
 * the built-in one.
 */
#include "src/core/foundation/PromiseView.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/routines/Wait.h"

namespace {

// "HH:mm:ss" of the whole seconds (single precision), hours not wrapped at 24.
std::string HoursMinutesSeconds(float timeInSeconds, const std::string& prefix) {
    // Rounds down: 3725.9 becomes 3725, which splits into 1, 2 and 5 and reads "01:02:05".
    const auto s = static_cast<int64_t>(std::floor(timeInSeconds));
    const int64_t hours = s / 3600;
    const int64_t minutes = (s % 3600) / 60;
    const int64_t seconds = s % 60;
    if (prefix.empty()) return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
    return fmt::format("{} {:02}:{:02}:{:02}", prefix, hours, minutes, seconds);
}

PromiseView::TimeFormatter& Formatter() {
    // Built on first use, so a formatter can be installed even during static initialization.
    static PromiseView::TimeFormatter formatter;
    return formatter;
}

}  // namespace

void PromiseView::SetTimeFormatter(TimeFormatter formatter) { Formatter() = std::move(formatter); }

std::string PromiseView::FormatTime(float timeInSeconds, const std::string& prefix) {
    const TimeFormatter& formatter = Formatter();
    return formatter ? formatter(timeInSeconds, prefix) : HoursMinutesSeconds(timeInSeconds, prefix);
}

void PromiseView::InjectData(std::shared_ptr<Promise> promise, std::string prefix_) {
    cachedPromise = std::move(promise);
    prefix = std::move(prefix_);
    ++key;
    Show("--:--:--");
    StartRoutine(Countdown(key));
}

void PromiseView::Stop() { ++key; }

void PromiseView::UpdateTime(double seconds) {
    if (seconds < 1.0) {
        // Makes the calling Countdown fail its key comparison after its next wait, so the zero
        // stays on screen.
        ++key;
        seconds = 0.0;
    }
    Show(FormatTime(static_cast<float>(seconds), prefix));
}

Engine::Routine PromiseView::Countdown(uint8_t countdownKey) {
    while (true) {
        if (cachedPromise) UpdateTime(Promise::GetStatus(cachedPromise->key));
        co_await Engine::Wait::Realtime(1.0);
        if (key != countdownKey || !cachedPromise) co_return;
    }
}

void PromiseView::Show(std::string text) {
    if (Engine::TextGraphic* text_ = txtTimer.Get()) text_->SetText(std::move(text));
}
