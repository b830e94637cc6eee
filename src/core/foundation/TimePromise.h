#pragma once
// A single cancellable delayed action on the local clock (the dice panel's free-dice timer): after
// the given milliseconds a worker wakes and the action runs on the main thread through the
// dispatcher, unless the promise was cancelled or destroyed first.
//
// The worker sleeps on a condition variable until the local due time or the cancellation and shares
// only a small state with the promise; destroying the promise cancels it and joins the worker.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/threads/Worker.h"

class TimePromise {
public:
    using Action = std::function<void()>;
    using LocalTime = std::chrono::system_clock::time_point;

    // The due time is the local time now plus `ms`; the wait starts at once. Main thread.
    TimePromise(int64_t ms, Action somethingToDo);
    // Cancels itself.
    ~TimePromise();
    TimePromise(const TimePromise&) = delete;
    TimePromise& operator=(const TimePromise&) = delete;

    // The action will not run; the due time becomes now, so the wait ends at once.
    void CancelPromise();
    // Due time minus the local time now, in milliseconds (negative once passed).
    int64_t RemainingMilliseconds() const;

    // True once the action has run.
    bool accomplished() const { return m_State->accomplished.load(); }
    bool promiseCanceled() const { return m_State->promiseCanceled.load(); }
    LocalTime promiseTime() const;

private:
    struct State {
        std::atomic<bool> accomplished{false};
        std::atomic<bool> promiseCanceled{false};
        mutable std::mutex mutex;  // guards promiseTime
        LocalTime promiseTime{};
        Action somethingToDo;
    };

    std::shared_ptr<State> m_State = std::make_shared<State>();
    Engine::WorkerThread m_Worker;
};
