#pragma once
// How the real-clock frame loop passes the time between frames: a monotonic reading and a wait that
// ends at a deadline or as soon as a wake-up comes (Player::Wake, from any thread). Runs use the
// system clock; tests install a fake that records the waits and moves its own time.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Engine {

class FrameSleeper {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~FrameSleeper() = default;
    virtual TimePoint Now() = 0;
    // Returns at `until`, or earlier once `*woken` is true (Notify is called after it is set). A null
    // `woken`: a plain sleep that nothing ends early (the rest of a frame period).
    virtual void SleepUntil(TimePoint until, const std::atomic<bool>* woken) = 0;
    // Any thread: `woken` was just set.
    virtual void Notify() = 0;
};

class SystemSleeper : public FrameSleeper {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    void SleepUntil(TimePoint until, const std::atomic<bool>* woken) override {
        std::unique_lock lock(m_Mutex);
        m_Signal.wait_until(lock, until, [&] { return woken != nullptr && woken->load(); });
    }
    void Notify() override {
        { std::lock_guard lock(m_Mutex); }  // a sleeper between its test and its wait sees the signal
        m_Signal.notify_all();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Signal;
};

}  // namespace Engine
