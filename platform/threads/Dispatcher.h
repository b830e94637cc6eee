#pragma once
// The main-thread dispatcher: any thread posts work; the frame loop runs it on the main thread in
// the dispatch phase of the next frame, in posting order. Work posted while the queue runs waits
// for the following frame.

#include <cstddef>
#include <functional>

namespace Engine {

class Dispatcher {
public:
    static void Post(std::function<void()> work);
    // Runs what was posted before the call; returns how many ran. Main thread (the frame loop).
    static size_t RunPending();
    static size_t PendingCount();
    static void Clear();
    // The main thread is the one that created the player (or called SetMainThread).
    static bool IsMainThread();
    static void SetMainThread();
};

}  // namespace Engine
