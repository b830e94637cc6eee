/*
 * Runs an action once after a delay, with a worker thread doing the waiting and the main thread
 * doing the work. The constructor fills a shared state and starts the worker, which sleeps until
 * the due time and then posts the action. The cancel flag is tested both after the sleep and
 * inside the posted call.
 */
#include "src/core/foundation/TimePromise.h"

#include "platform/core/Clock.h"
#include "platform/threads/Dispatcher.h"

TimePromise::TimePromise(int64_t ms, Action somethingToDo) {
    m_State->promiseTime = Engine::Clock::LocalNow() + std::chrono::milliseconds(ms);
    m_State->somethingToDo = std::move(somethingToDo);
    // The lambdas hold the state and not the promise, because a posted call may still be queued
    // after the destructor has joined the worker.
    std::shared_ptr<State> state = m_State;
    m_Worker.Start([state](std::stop_token stop) {
        LocalTime due;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            due = state->promiseTime;
        }
        Engine::Threads::SleepUntilLocal(due, stop);
        if (state->promiseCanceled.load()) return;
        // Back on the main thread; a cancellation in between still wins.
        Engine::Dispatcher::Post([state] {
            if (state->promiseCanceled.load()) return;
            state->accomplished.store(true);
            if (state->somethingToDo) state->somethingToDo();
        });
    });
}

TimePromise::~TimePromise() {
    CancelPromise();
    m_Worker.Join();
}

void TimePromise::CancelPromise() {
    // Set before RequestStop, so that a worker woken by the stop sees it and posts nothing.
    m_State->promiseCanceled.store(true);
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        m_State->promiseTime = Engine::Clock::LocalNow();
    }
    m_Worker.RequestStop();
}

int64_t TimePromise::RemainingMilliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(promiseTime() - Engine::Clock::LocalNow()).count();
}

TimePromise::LocalTime TimePromise::promiseTime() const {
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->promiseTime;
}
