#pragma once
// Dates as the protocol writes them: a general reader for date texts and the two writers.
//
// Every instant inside the program is a UTC time point. A text names its instant with a "Z", an
// offset, or nothing; for a text with nothing, each caller says whether it is device-local time or UTC.
//
// The server's texts span 0001-01-01 to 9999-12-31 ("0001-01-01T00:00:00" is an all-default date,
// "9999-12-31T23:59:59.9999999" means never) at 100 ns resolution. Engine::UtcTime counts nanoseconds
// and covers only 1677 to 2262, so instants read from texts are DateTime values: 100 ns ticks on a clock
// of their own, which never convert silently to a narrower time point. DateToUtc saturates at the
// engine's range; differences and sums of DateTime values saturate at the server's range.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Clock.h"

namespace DV::Model {

// 100 ns, the resolution of the server's date texts.
using DateTicks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

// The clock of instants read from date texts: UTC, counted from 1970-01-01 like the system clock.
struct DateClock {
    using rep = int64_t;
    using period = DateTicks::period;
    using duration = DateTicks;
    using time_point = std::chrono::time_point<DateClock>;
    static constexpr bool is_steady = false;
};
using DateTime = DateClock::time_point;

// The first and the last instant a date text can name: 0001-01-01T00:00:00 and 9999-12-31T23:59:59.9999999.
DateTime MinDateTime();
DateTime MaxDateTime();

// An engine instant as a DateTime (truncated to 100 ns), and back (saturated at the engine's range).
DateTime DateFromUtc(Engine::UtcTime instant);
Engine::UtcTime DateToUtc(DateTime instant);
// Now, from the engine's clock.
DateTime DateNow();
// Seconds from `from` to `to`, negative when `to` lies before.
double SecondsBetween(DateTime from, DateTime to);
// The instant moved by a duration, kept inside MinDateTime .. MaxDateTime.
DateTime AddSaturated(DateTime instant, DateTicks by);
DateTime AddSeconds(DateTime instant, double seconds);

// How a date text gave its zone.
enum class DateZone {
    None,    // no designator: the caller decides
    Utc,     // "Z" (or "UTC", "GMT")
    Offset,  // "+hh:mm", "-hhmm", "+hh"
};

// A date text split into its wall-clock reading and its zone.
struct ParsedDate {
    // The wall-clock reading, expressed as an instant as if it were UTC.
    DateTime wall{};
    DateZone zone = DateZone::None;
    std::chrono::minutes offset{0};  // for Offset; 0 for Utc
};

// What a text without a zone designator means.
enum class ZonelessDate { Local, Utc };

// Reads "yyyy-MM-dd" optionally followed by "T" (or a blank) and "HH:mm", ":ss" and a fraction of any
// number of digits, then optionally "Z" or an offset. Surrounding blanks are allowed; anything else,
// or an impossible date or time, is unreadable.
std::optional<ParsedDate> ParseDateText(std::string_view text);

// The instant of a parsed date; a text without a zone is read by the given rule in the given local zone.
DateTime ToUtc(const ParsedDate& date, ZonelessDate zoneless, const Engine::TimeZone& localZone);

// Parses and converts in one step; absent when the text is unreadable.
std::optional<DateTime> ReadDateText(std::string_view text, ZonelessDate zoneless,
                                     const Engine::TimeZone& localZone = Engine::Clock::LocalZone());

// A local wall-clock reading of a zone (given as if UTC) as its instant, and an instant as the zone's reading.
DateTime LocalToUtc(DateTime wall, const Engine::TimeZone& zone);
DateTime UtcToLocal(DateTime instant, const Engine::TimeZone& zone);

// The server form "yyyy'-'MM'-'dd'T'HH':'mm':'ss.ffffK" of a UTC instant: four fraction digits
// (truncated) and "Z".
std::string FormatServerDate(DateTime instant);
std::string FormatServerDate(Engine::UtcTime instant);
// The same form as the local time of a zone, with that zone's offset ("+02:00") as K.
std::string FormatServerDate(DateTime instant, const Engine::TimeZone& zone);
std::string FormatServerDate(Engine::UtcTime instant, const Engine::TimeZone& zone);
// The server form of a wall-clock reading without K.
std::string FormatServerDateWithoutZone(DateTime wall);

// The round-trip form "yyyy-MM-ddTHH:mm:ss.fffffffZ": seven fraction digits (truncated) and "Z".
std::string FormatRoundTrip(DateTime instant);
std::string FormatRoundTrip(Engine::UtcTime instant);
// "yyyy-MM-dd HH:mm:ss.fff" of a reading, for log lines.
std::string FormatLogDate(DateTime instant);

// The instant truncated to the round-trip form's precision (100 ns), so that its text reads back equal.
Engine::UtcTime TruncateToRoundTrip(Engine::UtcTime instant);

}  // namespace DV::Model
