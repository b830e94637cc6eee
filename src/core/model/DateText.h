#pragma once
// Dates as the protocol writes them: a general reader for date texts and the two writers.
//
// Every instant inside the program is a UTC time point. A text names its instant with a "Z", an
// offset, or nothing; for a text with nothing, each caller says whether it is device-local time or UTC.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Clock.h"

namespace DV::Model {

// How a date text gave its zone.
enum class DateZone {
    None,    // no designator: the caller decides
    Utc,     // "Z" (or "UTC", "GMT")
    Offset,  // "+hh:mm", "-hhmm", "+hh"
};

// A date text split into its wall-clock reading and its zone.
struct ParsedDate {
    // The wall-clock reading, expressed as a time point as if it were UTC.
    std::chrono::system_clock::time_point wall;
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
Engine::UtcTime ToUtc(const ParsedDate& date, ZonelessDate zoneless, const Engine::TimeZone& localZone);

// Parses and converts in one step; absent when the text is unreadable.
std::optional<Engine::UtcTime> ReadDateText(std::string_view text, ZonelessDate zoneless,
                                            const Engine::TimeZone& localZone = Engine::Clock::LocalZone());

// A local wall-clock reading of a zone (given as if UTC) as its instant.
Engine::UtcTime LocalToUtc(std::chrono::system_clock::time_point wall, const Engine::TimeZone& zone);

// The server form "yyyy'-'MM'-'dd'T'HH':'mm':'ss.ffffK" of a UTC instant: four fraction digits
// (truncated) and "Z".
std::string FormatServerDate(Engine::UtcTime instant);
// The same form as the local time of a zone, with that zone's offset ("+02:00") as K.
std::string FormatServerDate(Engine::UtcTime instant, const Engine::TimeZone& zone);

// The round-trip form "yyyy-MM-ddTHH:mm:ss.fffffffZ": seven fraction digits (truncated) and "Z".
std::string FormatRoundTrip(Engine::UtcTime instant);

// The instant truncated to the round-trip form's precision (100 ns), so that its text reads back equal.
Engine::UtcTime TruncateToRoundTrip(Engine::UtcTime instant);

}  // namespace DV::Model
