/*
 * Collects work from any thread in one locked queue and runs it when the player calls the pump. A
 * static initialiser hands the player the pump and the clearing function. Post wakes the loop;
 * RunPending takes the queue as one batch and contains what its items throw, so one failure does
 * not stop the rest.
 */
#include "platform/threads/Dispatcher.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Player.h"

namespace Engine {

namespace {
struct DispatchState {
    std::mutex mutex;
    std::vector<std::function<void()>> queue;
    std::atomic<bool> overridden{false};
    std::thread::id mainThread;
};

DispatchState& State() {
    // Never deleted, so threads that still post while the process exits find a live mutex and
    // queue.
    static DispatchState* state = new DispatchState();
    return *state;
}

size_t Pump() { return Dispatcher::RunPending(); }
size_t ClearAll() {
    Dispatcher::Clear();
    return 0;
}

// The frame loop runs the queue in its dispatch phase once this file is part of the program.
const bool g_Installed = [] {
    Player::SetDispatchPump(&Pump, &ClearAll);
    return true;
}();
}  // namespace

void Dispatcher::Post(std::function<void()> work) {
    if (!work) return;
    (void)g_Installed;
    {
        std::lock_guard lock(State().mutex);
        State().queue.push_back(std::move(work));
    }
    Player::Wake();  // an idle loop runs it now rather than at its next due time
}

size_t Dispatcher::RunPending() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(State().mutex);
        // Taken whole and run without the lock: an item may call Post without a deadlock, and what
        // it posts lands in the emptied queue for the next call.
        work.swap(State().queue);
    }
    for (auto& item : work) {
        try {
            item();
        } catch (const std::exception& error) {
            Debug::LogError(std::string("Work posted to the main thread failed: ") + error.what());
        } catch (...) {
            Debug::LogError("Work posted to the main thread failed");
        }
    }
    // Items that threw are counted as well.
    return work.size();
}

size_t Dispatcher::PendingCount() {
    std::lock_guard lock(State().mutex);
    return State().queue.size();
}

void Dispatcher::Clear() {
    // Outlives the lock, so destructors of captured objects run unlocked and may use the
    // dispatcher.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(State().mutex);
        dropped.swap(State().queue);
    }
}

bool Dispatcher::IsMainThread() {
    DispatchState& state = State();
    // mainThread holds no thread until SetMainThread has set this flag; before that the player's
    // thread id decides.
    if (state.overridden.load()) {
        std::lock_guard lock(state.mutex);
        return state.mainThread == std::this_thread::get_id();
    }
    return Player::MainThreadId() == std::this_thread::get_id();
}

void Dispatcher::SetMainThread() {
    DispatchState& state = State();
    std::lock_guard lock(state.mutex);
    state.mainThread = std::this_thread::get_id();
    state.overridden.store(true);
}

}  // namespace Engine
