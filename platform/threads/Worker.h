#pragma once
// Worker threads with cancellation and clock waits.
//
// SleepUntil* block the calling thread on a condition variable until the deadline, read on the
// injectable clocks (Clock::UtcNow / Clock::LocalNow), has passed, or until stop is requested. No
// busy waiting: under the system clock they wait with a time-out; under the manual clock they wait
// until the clock is moved. Moving the manual clock (Clock::Advance / SetUtcNow, which the manual
// frame loop does every frame) wakes every waiter whose deadline has passed and returns only once
// each of them has gone back to sleep in a clock wait or its thread has ended — so whatever a waiter
// posts to the Dispatcher is posted before the frame goes on. A waiter that does neither within the
// settle limit (5 real seconds) is logged as an error and left behind.
//
// WorkerThread wraps std::jthread. Under the manual clock Start returns once the new thread sleeps
// in a clock wait or has ended (same cap), so a worker started before a clock move is always seen
// by it. The destructor requests stop and joins.

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

#include "platform/core/Clock.h"

namespace Engine {

namespace Threads {
// True when the deadline was reached, false when stop was requested first.
bool SleepUntil(UtcTime deadline, std::stop_token stop);
bool SleepFor(std::chrono::nanoseconds duration, std::stop_token stop);  // from Clock::UtcNow()
// A deadline on the local wall clock (Clock::LocalNow's scale).
bool SleepUntilLocal(std::chrono::system_clock::time_point localDeadline, std::stop_token stop);
// Threads asleep in a clock wait now.
size_t SleepingCount();
// How long a clock move (or a start under the manual clock) waits for a worker to settle
// before it logs an error and goes on (default 5 s).
void SetSettleLimit(std::chrono::milliseconds limit);
}  // namespace Threads

class WorkerThread {
public:
    using Work = std::function<void(std::stop_token)>;
    WorkerThread() = default;
    explicit WorkerThread(Work work) { Start(std::move(work)); }
    ~WorkerThread();
    WorkerThread(WorkerThread&&) noexcept = default;
    WorkerThread& operator=(WorkerThread&& other) noexcept;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the work (a running one is stopped and joined first).
    void Start(Work work);
    void RequestStop();
    bool StopRequested() const;
    void Join();
    bool Joinable() const { return m_Thread.joinable(); }
    // True once the work function has returned.
    bool Finished() const;

private:
    struct Status;
    std::jthread m_Thread;
    std::shared_ptr<Status> m_Status;
};

}  // namespace Engine
