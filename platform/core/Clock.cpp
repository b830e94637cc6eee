/*
 * Serves the current time from the system clock or, once a test takes control, from a hand-set
 * instant kept as nanoseconds since the epoch; an atomic flag chooses between them. Local time is
 * that instant plus the offset the zone gives for it. The instant is read without a lock, while
 * the zone and the listeners are changed under one mutex. Each manual change stores the new state
 * first and then runs the listeners on the calling thread.
 */
#include "platform/core/Clock.h"

#include <atomic>
#include <ctime>
#include <map>
#include <mutex>

namespace Engine {

namespace {

TimeZone SystemZone() {
    TimeZone zone;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    zone.name = local.tm_zone ? local.tm_zone : "local";
    // The offset is worked out for the instant asked about, not fixed at startup, so summer time
    // is followed. An offset of 19800 seconds gives 330 minutes.
    zone.offsetAt = [](UtcTime at) {
        const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
        std::tm tm{};
        localtime_r(&seconds, &tm);
        return std::chrono::duration_cast<std::chrono::minutes>(std::chrono::seconds(tm.tm_gmtoff));
    };
    return zone;
}

struct ClockState {
    std::atomic<bool> manual{false};
    std::atomic<int64_t> manualNs{0};
    std::mutex mutex;  // zone and listeners
    TimeZone zone = SystemZone();
    std::map<int, std::function<void()>> listeners;
    int nextToken = 0;
};

// Allocated once and never deleted, so it stays usable while other statics are being destroyed.
ClockState& State() {
    static ClockState* state = new ClockState();
    return *state;
}

void NotifyListeners() {
    std::vector<std::function<void()>> listeners;
    {
        // Copied under the lock and called outside it: the mutex is not recursive, so a listener
        // that adds or removes listeners, or reads LocalNow, would otherwise deadlock.
        std::lock_guard lock(State().mutex);
        for (auto& [token, listener] : State().listeners) listeners.push_back(listener);
    }
    for (auto& listener : listeners) listener();
}

}  // namespace

TimeZone TimeZone::Fixed(std::string name, std::chrono::minutes offset) {
    TimeZone zone;
    zone.name = std::move(name);
    zone.offsetAt = [offset](UtcTime) { return offset; };
    return zone;
}

UtcTime Clock::UtcNow() {
    ClockState& state = State();
    if (state.manual.load(std::memory_order_acquire)) {
        return UtcTime(std::chrono::duration_cast<UtcTime::duration>(std::chrono::nanoseconds(state.manualNs.load())));
    }
    return std::chrono::system_clock::now();
}

std::chrono::system_clock::time_point Clock::LocalNow() {
    const UtcTime now = UtcNow();
    std::chrono::minutes offset;
    {
        std::lock_guard lock(State().mutex);
        offset = State().zone.OffsetAt(now);
    }
    return now + offset;
}

const TimeZone& Clock::LocalZone() { return State().zone; }

void Clock::SetUtcNow(UtcTime now) {
    ClockState& state = State();
    state.manualNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count());
    // Stored after the instant, with release order, so a reader that sees the flag set also sees
    // the instant belonging to it.
    state.manual.store(true, std::memory_order_release);
    NotifyListeners();
}

void Clock::Advance(std::chrono::nanoseconds by) {
    ClockState& state = State();
    if (!state.manual.load()) {
        // The first Advance on a running clock freezes it at the present moment plus the step.
        SetUtcNow(std::chrono::time_point_cast<UtcTime::duration>(std::chrono::system_clock::now() + by));
        return;
    }
    state.manualNs.fetch_add(by.count());
    NotifyListeners();
}

void Clock::UseSystemClock() {
    State().manual.store(false);
    NotifyListeners();
}

bool Clock::IsManual() { return State().manual.load(); }

void Clock::SetLocalZone(TimeZone zone) {
    std::lock_guard lock(State().mutex);
    State().zone = std::move(zone);
}

int Clock::AddManualChangeListener(std::function<void()> listener) {
    std::lock_guard lock(State().mutex);
    // Tokens start at 1 and rise, and the map is ordered by token, so listeners run in the order
    // they were added.
    const int token = ++State().nextToken;
    State().listeners.emplace(token, std::move(listener));
    return token;
}

void Clock::RemoveManualChangeListener(int token) {
    std::lock_guard lock(State().mutex);
    State().listeners.erase(token);
}

}  // namespace Engine
