#pragma once
// A frame sleeper for tests of the real-clock loop: time passes only inside SleepUntil, and events
// scheduled at fake times (a wake-up from elsewhere, an answer arriving) run there.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/core/FrameSleeper.h"

namespace EngineTest {

class FakeSleeper : public Engine::FrameSleeper {
    using Seconds = std::chrono::duration<double>;

public:
    TimePoint Now() override { return m_Now; }
    void SleepUntil(TimePoint until, const std::atomic<bool>* woken) override {
        auto isWoken = [woken] { return woken != nullptr && woken->load(); };
        while (!isWoken() && !events.empty() && At(events.front().at) <= until) {
            Event event = std::move(events.front());
            events.erase(events.begin());
            m_Now = std::max(m_Now, At(event.at));
            event.action();
        }
        if (!isWoken()) m_Now = std::max(m_Now, until);
    }
    void Notify() override {}
    void Advance(double seconds) { m_Now += std::chrono::duration_cast<TimePoint::duration>(Seconds(seconds)); }
    double Elapsed() const { return Seconds(m_Now - TimePoint{}).count(); }

    struct Event {
        double at;
        std::function<void()> action;
    };
    std::vector<Event> events;  // in time order

private:
    static TimePoint At(double seconds) { return TimePoint{} + std::chrono::duration_cast<TimePoint::duration>(Seconds(seconds)); }
    TimePoint m_Now{};
};

}  // namespace EngineTest
