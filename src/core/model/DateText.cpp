/*
 * Turns date texts into 100 ns instants and back, and moves instants between UTC and a zone's
 * local reading. A text runs through a cursor that picks up date, time, fraction and zone in that
 * order; the result keeps the wall-clock reading and the zone apart until ToUtc combines them.
 * Writing goes the other way: an instant is shifted if a zone is given, cut to the wanted
 * precision and formatted by the date library. Zone lookups need the engine's narrower nanosecond
 * time, so they pass through the saturating DateToUtc.
 */
#include "src/core/model/DateText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <date/date.h>

namespace DV::Model {

namespace {

using TenThousandths = std::chrono::duration<int64_t, std::ratio<1, 10000>>;
using Milliseconds = std::chrono::milliseconds;

// The same instant on the system clock, for the date library's formatting (exact at 100 ns).
date::sys_time<DateTicks> AsSys(DateTime instant) { return date::sys_time<DateTicks>{instant.time_since_epoch()}; }

DateTime FromDays(date::sys_days days) {
    return DateTime{std::chrono::duration_cast<DateTicks>(days.time_since_epoch())};
}

// A tiny cursor over the text.
struct Scanner {
    std::string_view text;
    size_t at = 0;

    bool Done() const { return at >= text.size(); }
    // The '\0' at the end matches no digit, sign or separator, so callers can peek without
    // checking the length first.
    char Peek() const { return Done() ? '\0' : text[at]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++at;
        return true;
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    // Exactly `count` digits.
    bool Digits(int count, int& value) {
        // On failure neither the cursor nor value changes; both are written only once all the
        // digits have been checked.
        if (at + static_cast<size_t>(count) > text.size()) return false;
        int v = 0;
        for (int i = 0; i < count; ++i) {
            const char c = text[at + static_cast<size_t>(i)];
            if (!IsDigit(c)) return false;
            v = v * 10 + (c - '0');
        }
        value = v;
        at += static_cast<size_t>(count);
        return true;
    }
    void SkipBlanks() {
        while (!Done() && (text[at] == ' ' || text[at] == '\t')) ++at;
    }
};

// True with the zone left at None means the text ended without a designator. Text left behind a
// designator is not checked here; ParseDateText rejects it.
bool ParseZone(Scanner& s, ParsedDate& out) {
    s.SkipBlanks();
    if (s.Done()) return true;
    const char c = s.Peek();
    if (c == 'Z' || c == 'z') {
        ++s.at;
        out.zone = DateZone::Utc;
        return true;
    }
    const std::string_view rest = s.text.substr(s.at);
    if (rest.starts_with("UTC") || rest.starts_with("GMT")) {
        s.at += 3;
        out.zone = DateZone::Utc;
        return true;
    }
    if (c != '+' && c != '-') return false;
    ++s.at;
    int hours = 0;
    int minutes = 0;
    if (!s.Digits(2, hours)) return false;
    if (s.Take(':')) {
        if (!s.Digits(2, minutes)) return false;
    } else if (Scanner::IsDigit(s.Peek())) {
        // Reached for the form without a colon, as in "+0530". With "+05" neither branch runs and
        // the minutes stay 0, while a lone third digit fails.
        if (!s.Digits(2, minutes)) return false;
    }
    if (hours > 14 || minutes > 59) return false;
    const std::chrono::minutes offset{hours * 60 + minutes};
    out.zone = DateZone::Offset;
    // The sign covers hours and minutes together: "-05:30" gives -330 minutes.
    out.offset = c == '-' ? -offset : offset;
    return true;
}

}  // namespace

std::optional<ParsedDate> ParseDateText(std::string_view text) {
    Scanner s{text};
    s.SkipBlanks();

    int year = 0;
    int month = 0;
    int day = 0;
    if (!s.Digits(4, year)) return std::nullopt;
    const char dateSeparator = s.Peek();
    if (dateSeparator != '-' && dateSeparator != '/') return std::nullopt;
    ++s.at;
    // The second separator must equal the first, so "2024-01/02" is unreadable.
    if (!s.Digits(2, month) || !s.Take(dateSeparator) || !s.Digits(2, day)) return std::nullopt;
    const date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(month)}, date::day{static_cast<unsigned>(day)}};
    // The date library counts year 0 as valid, so it is excluded separately; ok() rejects days
    // such as 30 February.
    if (year < 1 || !ymd.ok()) return std::nullopt;

    int hour = 0;
    int minute = 0;
    int second = 0;
    DateTicks fraction{0};
    const size_t beforeTime = s.at;
    bool hasTime = false;
    if (s.Take('T') || s.Take('t')) {
        hasTime = true;
    } else if (s.Peek() == ' ') {
        s.SkipBlanks();
        hasTime = Scanner::IsDigit(s.Peek());
        // The blank may stand before a zone instead of a time, as in "2024-01-02 +02:00". The
        // cursor returns to it and ParseZone skips it again.
        if (!hasTime) s.at = beforeTime;
    }
    if (hasTime) {
        if (!s.Digits(2, hour) || !s.Take(':') || !s.Digits(2, minute)) return std::nullopt;
        if (s.Take(':')) {
            if (!s.Digits(2, second)) return std::nullopt;
            if (s.Peek() == '.' || s.Peek() == ',') {
                ++s.at;
                // Seven digits make the 100 ns ticks; further digits are truncated.
                int64_t ticks = 0;
                int digits = 0;
                bool any = false;
                while (Scanner::IsDigit(s.Peek())) {
                    any = true;
                    if (digits < 7) {
                        ticks = ticks * 10 + (s.Peek() - '0');
                        ++digits;
                    }
                    ++s.at;
                }
                if (!any) return std::nullopt;
                // Pads short fractions to seven digits: ".5" gives 5, then six zeros make 5000000
                // ticks, half a second.
                for (int i = digits; i < 7; ++i) ticks *= 10;
                fraction = DateTicks{ticks};
            }
        }
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    }

    ParsedDate out;
    if (!ParseZone(s, out)) return std::nullopt;
    s.SkipBlanks();
    if (!s.Done()) return std::nullopt;

    out.wall = FromDays(date::sys_days{ymd}) + std::chrono::hours{hour} + std::chrono::minutes{minute} + std::chrono::seconds{second} +
               fraction;
    return out;
}

DateTime MinDateTime() { return FromDays(date::sys_days{date::year{1} / 1 / 1}); }

DateTime MaxDateTime() { return FromDays(date::sys_days{date::year{10000} / 1 / 1}) - DateTicks{1}; }

DateTime DateFromUtc(Engine::UtcTime instant) {
    // floor rounds towards the earlier tick before 1970 too: -150 ns becomes -2 ticks, where a
    // plain cast would give -1.
    return DateTime{std::chrono::floor<DateTicks>(instant.time_since_epoch())};
}

Engine::UtcTime DateToUtc(DateTime instant) {
    using Engine::UtcTime;
    // Flooring the engine's minimum lands just below it, and converting that tick back would
    // overflow nanoseconds. One tick later is the first that fits.
    static const DateTime lowest = DateFromUtc(UtcTime::min()) + DateTicks{1};
    static const DateTime highest = DateFromUtc(UtcTime::max());
    if (instant <= lowest) return UtcTime::min();
    if (instant >= highest) return UtcTime::max();
    return UtcTime{std::chrono::duration_cast<UtcTime::duration>(instant.time_since_epoch())};
}

DateTime DateNow() { return DateFromUtc(Engine::Clock::UtcNow()); }

double SecondsBetween(DateTime from, DateTime to) {
    int64_t ticks = 0;
    if (__builtin_sub_overflow(to.time_since_epoch().count(), from.time_since_epoch().count(), &ticks)) {
        // Only far outside the server's range; the double difference is then as good as any.
        return (static_cast<double>(to.time_since_epoch().count()) - static_cast<double>(from.time_since_epoch().count())) / 1e7;
    }
    return static_cast<double>(ticks) / 1e7;
}

DateTime AddSaturated(DateTime instant, DateTicks by) {
    int64_t sum = 0;
    if (__builtin_add_overflow(instant.time_since_epoch().count(), by.count(), &sum)) {
        // A sum can overflow only in the direction of the step, so its sign tells which end to
        // return.
        return by.count() < 0 ? MinDateTime() : MaxDateTime();
    }
    return std::clamp(DateTime{DateTicks{sum}}, MinDateTime(), MaxDateTime());
}

DateTime AddSeconds(DateTime instant, double seconds) {
    // NaN would fail both range comparisons below and reach the integer cast, which is undefined
    // for it.
    if (std::isnan(seconds)) return instant;
    const double ticks = seconds * 1e7;
    // Beyond the whole range either way there is nothing finer to say than its end.
    constexpr double span = 4e18;
    // The server's whole range is about 3.2e18 ticks, so a step of 4e18 leaves it from any instant
    // inside, and smaller values still fit int64_t for the cast.
    if (ticks >= span) return MaxDateTime();
    if (ticks <= -span) return MinDateTime();
    return AddSaturated(instant, DateTicks{static_cast<int64_t>(ticks)});
}

DateTime LocalToUtc(DateTime wall, const Engine::TimeZone& zone) {
    // The offset depends on the instant; two steps settle it for zones with summer time.
    const auto guess = wall - zone.OffsetAt(DateToUtc(wall));
    // Example with +1 h in winter and +2 h from 01:00 UTC on the day of change: local 01:30 is
    // first looked up as 01:30 UTC, giving +2 h and a guess of 23:30 the day before. There the
    // offset is +1 h, so the result is 00:30 UTC. The offset is taken from the wall reading, not
    // from the guess.
    return wall - zone.OffsetAt(DateToUtc(guess));
}

// Instants outside the engine's range use the offset found at its nearest end, but the shift
// itself applies to the full instant.
DateTime UtcToLocal(DateTime instant, const Engine::TimeZone& zone) { return instant + zone.OffsetAt(DateToUtc(instant)); }

DateTime ToUtc(const ParsedDate& date, ZonelessDate zoneless, const Engine::TimeZone& localZone) {
    switch (date.zone) {
        case DateZone::Utc: return date.wall;
        // Local time is UTC plus offset, so the offset is subtracted: 12:00 with "+02:00" is 10:00
        // UTC.
        case DateZone::Offset: return date.wall - date.offset;
        case DateZone::None: break;
    }
    return zoneless == ZonelessDate::Utc ? date.wall : LocalToUtc(date.wall, localZone);
}

std::optional<DateTime> ReadDateText(std::string_view text, ZonelessDate zoneless, const Engine::TimeZone& localZone) {
    const auto parsed = ParseDateText(text);
    if (!parsed) return std::nullopt;
    return ToUtc(*parsed, zoneless, localZone);
}

std::string FormatServerDate(DateTime instant) { return FormatServerDateWithoutZone(instant) + "Z"; }

std::string FormatServerDate(Engine::UtcTime instant) { return FormatServerDate(DateFromUtc(instant)); }

std::string FormatServerDateWithoutZone(DateTime wall) {
    // The date library prints as many fraction digits for %S as the duration's precision has, so
    // flooring to ten-thousandths yields exactly four: 12.3456789 s prints as 12.3456.
    return date::format("%Y-%m-%dT%H:%M:%S", std::chrono::floor<TenThousandths>(AsSys(wall)));
}

std::string FormatServerDate(Engine::UtcTime instant, const Engine::TimeZone& zone) {
    return FormatServerDate(DateFromUtc(instant), zone);
}

std::string FormatServerDate(DateTime instant, const Engine::TimeZone& zone) {
    const std::chrono::minutes offset = zone.OffsetAt(DateToUtc(instant));
    const DateTime wall = instant + offset;
    const int64_t total = offset.count();
    // The sign is taken from the total and the digits from its magnitude, so -30 minutes prints as
    // "-00:30" although its hour part is zero.
    const int64_t magnitude = std::llabs(total);
    char designator[8];
    std::snprintf(designator, sizeof designator, "%c%02d:%02d", total < 0 ? '-' : '+', static_cast<int>(magnitude / 60 % 100),
                  static_cast<int>(magnitude % 60));
    return FormatServerDateWithoutZone(wall) + designator;
}

// DateTicks already has seven decimals, so no flooring is needed before formatting.
std::string FormatRoundTrip(DateTime instant) { return date::format("%Y-%m-%dT%H:%M:%S", AsSys(instant)) + "Z"; }

std::string FormatRoundTrip(Engine::UtcTime instant) { return FormatRoundTrip(DateFromUtc(instant)); }

std::string FormatLogDate(DateTime instant) { return date::format("%F %T", std::chrono::floor<Milliseconds>(AsSys(instant))); }

Engine::UtcTime TruncateToRoundTrip(Engine::UtcTime instant) {
    // 123456789 ns becomes 123456700 ns, which is what the text ".1234567" reads back as.
    return std::chrono::time_point_cast<Engine::UtcTime::duration>(std::chrono::floor<DateTicks>(instant));
}

}  // namespace DV::Model
