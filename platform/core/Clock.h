#pragma once
// Wall-clock time for the game: UTC now, local now and the local time zone, all injectable.
// Runs read the system clock; tests set a fixed instant and a zone and move them by hand.
// Every instant inside the program is a UTC time point; local time exists only for display
// and for reading texts that carry no zone.

#include <chrono>
#include <functional>
#include <string>

namespace Engine {

using UtcTime = std::chrono::system_clock::time_point;

// A local time zone: its offset from UTC at a given instant (so a zone with summer time can be modelled).
struct TimeZone {
    std::string name = "UTC";
    std::function<std::chrono::minutes(UtcTime)> offsetAt;  // empty means UTC

    std::chrono::minutes OffsetAt(UtcTime at) const { return offsetAt ? offsetAt(at) : std::chrono::minutes{0}; }
    static TimeZone Fixed(std::string name, std::chrono::minutes offset);
};

class Clock {
public:
    static UtcTime UtcNow();
    // Local wall-clock reading of now, expressed as a time point whose epoch is local midnight 1970-01-01.
    static std::chrono::system_clock::time_point LocalNow();
    static const TimeZone& LocalZone();

    // Test control. A set instant stays fixed until moved; Advance moves it (and wakes timed waiters, see threads).
    static void SetUtcNow(UtcTime now);
    static void Advance(std::chrono::nanoseconds by);
    static void UseSystemClock();
    static bool IsManual();
    static void SetLocalZone(TimeZone zone);

    // Listeners told after every manual change of the instant (the thread waits use this to wake due waiters).
    static int AddManualChangeListener(std::function<void()> listener);
    static void RemoveManualChangeListener(int token);
};

}  // namespace Engine
