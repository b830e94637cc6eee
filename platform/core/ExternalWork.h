#pragma once
// Work that lives outside the frame loop (HTTP transfers, worker threads) and is pumped by it.
// The player polls each registered piece once per frame on the main thread, in the dispatch phase.
// Under the manual clock a test driver waits on pending work in real time (capped) and steps
// frames with zero time, so the simulated time at which a result is applied never depends on load.

#include <chrono>

namespace Engine {

class ExternalWork {
public:
    virtual ~ExternalWork() = default;
    // Advances the work and delivers finished results; main thread only.
    virtual void Poll() = 0;
    // True while something is in flight that will finish without further simulated time passing.
    virtual bool HasPendingWork() const = 0;
    // Blocks the calling (main) thread until there is something to poll or `max` has passed.
    virtual void WaitForActivity(std::chrono::milliseconds max) = 0;
    // Any thread: makes a WaitForActivity in progress (or the next one) return at once, so work that
    // arrives elsewhere (posted to the main thread, input) is not held up by a long wait.
    virtual void InterruptWait() {}
};

}  // namespace Engine
