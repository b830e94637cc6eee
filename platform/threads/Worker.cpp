/*
 * Puts threads to sleep until a clock deadline and keeps clock moves in step with the threads they
 * wake. A sleeping thread lists itself in a shared registry; a clock move marks those that are due
 * as owing, wakes the sleepers and, under the manual clock, waits for the debts to be paid.
 * Sleeping again or ending pays a debt, and Start uses the same scheme for a new thread. One mutex
 * guards the sleepers, the debts and the change counter.
 */
#include "platform/threads/Worker.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Debug.h"

namespace Engine {

namespace {

std::atomic<int64_t> g_SettleLimitMs{5000};
std::chrono::milliseconds SettleLimit() { return std::chrono::milliseconds(g_SettleLimitMs.load()); }

// A thread "owes" a settlement after the clock woke it (or after it was started under the manual
// clock): it settles by sleeping again in a clock wait or by ending.
struct ThreadRecord {
    bool owed = false;
};

struct Sleeper {
    std::function<std::chrono::nanoseconds()> remaining;
    ThreadRecord* record;
};

struct Registry {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::condition_variable settled;
    std::vector<Sleeper*> sleepers;
    size_t owed = 0;
    uint64_t changes = 0;
};

Registry& Reg() {
    static Registry* registry = new Registry();
    return *registry;
}

void SettleLocked(Registry& registry, ThreadRecord& record) {
    if (!record.owed) return;
    record.owed = false;
    --registry.owed;
    registry.settled.notify_all();
}

// The flag keeps one debt per thread: when both the clock listener and the woken thread record it,
// the count rises by one.
void Owe(Registry& registry, ThreadRecord& record) {
    if (record.owed) return;
    record.owed = true;
    ++registry.owed;
}

// Waits (lock held) until every owed settlement is made, or forgives them after the limit.
void WaitForSettlements(Registry& registry, std::unique_lock<std::mutex>& lock) {
    if (registry.settled.wait_for(lock, SettleLimit(), [&] { return registry.owed == 0; })) return;
    Debug::LogError("A worker thread woken by the clock neither slept again nor ended within " +
                    std::to_string(SettleLimit().count()) + " ms; the clock goes on without it");
    registry.owed = 0;
}

struct LocalRecord {
    std::shared_ptr<ThreadRecord> record;
    // Runs as the thread exits, which settles a worker that ended, by return or by exception,
    // without another sleep.
    ~LocalRecord() {
        if (!record) return;
        Registry& registry = Reg();
        std::lock_guard lock(registry.mutex);
        SettleLocked(registry, *record);
    }
};
thread_local LocalRecord t_Local;

ThreadRecord& CurrentRecord() {
    if (!t_Local.record) t_Local.record = std::make_shared<ThreadRecord>();
    return *t_Local.record;
}

void OnClockMoved() {
    Registry& registry = Reg();
    std::unique_lock lock(registry.mutex);
    ++registry.changes;
    // With 3 s and 10 s left, a move of 5 s makes only the first thread owe; the second wakes,
    // reads 5 s left and sleeps again. Debts are entered before the wake-up, so the wait below
    // cannot miss them.
    for (Sleeper* sleeper : registry.sleepers) {
        if (sleeper->remaining().count() <= 0) Owe(registry, *sleeper->record);
    }
    registry.wake.notify_all();
    if (Clock::IsManual()) WaitForSettlements(registry, lock);
}

void EnsureListener() {
    static std::once_flag once;
    std::call_once(once, [] { Clock::AddManualChangeListener(&OnClockMoved); });
}

bool Sleep(std::function<std::chrono::nanoseconds()> remaining, std::stop_token stop) {
    EnsureListener();
    Registry& registry = Reg();
    ThreadRecord& record = CurrentRecord();
    std::unique_lock lock(registry.mutex);
    Sleeper self{std::move(remaining), &record};
    registry.sleepers.push_back(&self);
    bool reached = false;
    while (true) {
        if (stop.stop_requested()) break;
        const std::chrono::nanoseconds left = self.remaining();
        if (left.count() <= 0) {
            reached = true;
            // Under the manual clock a waiter may see its deadline pass before the clock move's
            // listener gets the lock; owing here makes that move wait for it all the same.
            if (Clock::IsManual()) Owe(registry, record);
            break;
        }
        // Going (back) to sleep settles whatever this thread owed.
        SettleLocked(registry, record);
        // Read under the lock that the wait releases atomically, so a move that comes just after
        // it still ends the wait.
        const uint64_t seen = registry.changes;
        if (Clock::IsManual()) {
            registry.wake.wait(lock, stop, [&] { return registry.changes != seen; });
        } else {
            // Long waits go in steps of an hour: with 3 h left the thread wakes after one, reads 2
            // h and waits again.
            const auto wait = std::min<std::chrono::nanoseconds>(left, std::chrono::hours(1));
            registry.wake.wait_for(lock, stop, wait, [&] { return registry.changes != seen; });
        }
    }
    // `self` is on this stack, so it must leave the list before the lock is released.
    std::erase(registry.sleepers, &self);
    return reached;
}

}  // namespace

bool Threads::SleepUntil(UtcTime deadline, std::stop_token stop) {
    return Sleep([deadline] { return std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::UtcNow()); },
                 std::move(stop));
}

bool Threads::SleepFor(std::chrono::nanoseconds duration, std::stop_token stop) {
    // The deadline is fixed once: after a request for 10 s, moving the clock by 4 s leaves 6 s.
    const UtcTime deadline = Clock::UtcNow() + std::chrono::duration_cast<UtcTime::duration>(duration);
    return SleepUntil(deadline, std::move(stop));
}

bool Threads::SleepUntilLocal(std::chrono::system_clock::time_point localDeadline, std::stop_token stop) {
    return Sleep(
        [localDeadline] { return std::chrono::duration_cast<std::chrono::nanoseconds>(localDeadline - Clock::LocalNow()); },
        std::move(stop));
}

void Threads::SetSettleLimit(std::chrono::milliseconds limit) { g_SettleLimitMs.store(limit.count()); }

size_t Threads::SleepingCount() {
    Registry& registry = Reg();
    std::lock_guard lock(registry.mutex);
    return registry.sleepers.size();
}

// ---------------------------------------------------------------- WorkerThread

struct WorkerThread::Status {
    std::atomic<bool> finished{false};
};

// Blocks until the work returns, so the work must heed its stop token; a clock wait given that
// token ends by itself.
WorkerThread::~WorkerThread() {
    if (m_Thread.joinable()) {
        m_Thread.request_stop();
        m_Thread.join();
    }
}

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept {
    if (this != &other) {
        if (m_Thread.joinable()) {
            m_Thread.request_stop();
            m_Thread.join();
        }
        m_Thread = std::move(other.m_Thread);
        m_Status = std::move(other.m_Status);
    }
    return *this;
}

void WorkerThread::Start(Work work) {
    if (m_Thread.joinable()) {
        m_Thread.request_stop();
        m_Thread.join();
    }
    EnsureListener();
    Registry& registry = Reg();
    auto record = std::make_shared<ThreadRecord>();
    const bool manual = Clock::IsManual();
    if (manual) {
        std::lock_guard lock(registry.mutex);
        // Entered before the thread exists; otherwise the wait below could find no debt and return
        // before the work had begun.
        Owe(registry, *record);
    }
    m_Status = std::make_shared<Status>();
    m_Thread = std::jthread([work = std::move(work), record, status = m_Status](std::stop_token stop) {
        // Adopts the record made by Start, so that the first sleep or the end of the thread pays
        // that debt.
        t_Local.record = record;
        try {
            work(stop);
        } catch (const std::exception& error) {
            Debug::LogError(std::string("Worker thread failed: ") + error.what());
        } catch (...) {
            Debug::LogError("Worker thread failed");
        }
        // Set before the thread-local record is destroyed, so when Start returns because the work
        // ended, Finished is already true.
        status->finished.store(true);
    });
    if (manual) {
        std::unique_lock lock(registry.mutex);
        if (!registry.settled.wait_for(lock, SettleLimit(), [&] { return !record->owed; })) {
            Debug::LogError("A worker thread started under the manual clock neither slept nor ended within " +
                            std::to_string(SettleLimit().count()) + " ms");
            SettleLocked(registry, *record);
        }
    }
}

void WorkerThread::RequestStop() {
    if (m_Thread.joinable()) m_Thread.request_stop();
}

// Without a started thread the token has no stop state, and this is false.
bool WorkerThread::StopRequested() const { return m_Thread.get_stop_token().stop_requested(); }

void WorkerThread::Join() {
    if (m_Thread.joinable()) m_Thread.join();
}

bool WorkerThread::Finished() const { return m_Status && m_Status->finished.load(); }

}  // namespace Engine
