#include "src/core/model/DateText.h"

#include <cstdio>
#include <cstdlib>

#include <date/date.h>

namespace DV::Model {

namespace {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;  // 100 ns, the round-trip precision
using TenThousandths = std::chrono::duration<int64_t, std::ratio<1, 10000>>;

// A tiny cursor over the text.
struct Scanner {
    std::string_view text;
    size_t at = 0;

    bool Done() const { return at >= text.size(); }
    char Peek() const { return Done() ? '\0' : text[at]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++at;
        return true;
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    // Exactly `count` digits.
    bool Digits(int count, int& value) {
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
        if (!s.Digits(2, minutes)) return false;
    }
    if (hours > 14 || minutes > 59) return false;
    const std::chrono::minutes offset{hours * 60 + minutes};
    out.zone = DateZone::Offset;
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
    if (!s.Digits(2, month) || !s.Take(dateSeparator) || !s.Digits(2, day)) return std::nullopt;
    const date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(month)}, date::day{static_cast<unsigned>(day)}};
    if (year < 1 || !ymd.ok()) return std::nullopt;

    int hour = 0;
    int minute = 0;
    int second = 0;
    std::chrono::nanoseconds fraction{0};
    const size_t beforeTime = s.at;
    bool hasTime = false;
    if (s.Take('T') || s.Take('t')) {
        hasTime = true;
    } else if (s.Peek() == ' ') {
        s.SkipBlanks();
        hasTime = Scanner::IsDigit(s.Peek());
        if (!hasTime) s.at = beforeTime;
    }
    if (hasTime) {
        if (!s.Digits(2, hour) || !s.Take(':') || !s.Digits(2, minute)) return std::nullopt;
        if (s.Take(':')) {
            if (!s.Digits(2, second)) return std::nullopt;
            if (s.Peek() == '.' || s.Peek() == ',') {
                ++s.at;
                int64_t nanos = 0;
                int digits = 0;
                while (Scanner::IsDigit(s.Peek())) {
                    if (digits < 9) {
                        nanos = nanos * 10 + (s.Peek() - '0');
                        ++digits;
                    }
                    ++s.at;
                }
                if (digits == 0) return std::nullopt;
                for (int i = digits; i < 9; ++i) nanos *= 10;
                fraction = std::chrono::nanoseconds{nanos};
            }
        }
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    }

    ParsedDate out;
    if (!ParseZone(s, out)) return std::nullopt;
    s.SkipBlanks();
    if (!s.Done()) return std::nullopt;

    const auto days = date::sys_days{ymd};
    out.wall = std::chrono::system_clock::time_point{
        std::chrono::duration_cast<std::chrono::system_clock::duration>(days.time_since_epoch() + std::chrono::hours{hour} +
                                                                        std::chrono::minutes{minute} + std::chrono::seconds{second} + fraction)};
    return out;
}

Engine::UtcTime LocalToUtc(std::chrono::system_clock::time_point wall, const Engine::TimeZone& zone) {
    // The offset depends on the instant; two steps settle it for zones with summer time.
    const auto guess = wall - zone.OffsetAt(wall);
    return wall - zone.OffsetAt(guess);
}

Engine::UtcTime ToUtc(const ParsedDate& date, ZonelessDate zoneless, const Engine::TimeZone& localZone) {
    switch (date.zone) {
        case DateZone::Utc: return date.wall;
        case DateZone::Offset: return date.wall - date.offset;
        case DateZone::None: break;
    }
    return zoneless == ZonelessDate::Utc ? date.wall : LocalToUtc(date.wall, localZone);
}

std::optional<Engine::UtcTime> ReadDateText(std::string_view text, ZonelessDate zoneless, const Engine::TimeZone& localZone) {
    const auto parsed = ParseDateText(text);
    if (!parsed) return std::nullopt;
    return ToUtc(*parsed, zoneless, localZone);
}

std::string FormatServerDate(Engine::UtcTime instant) {
    return date::format("%Y-%m-%dT%H:%M:%S", std::chrono::floor<TenThousandths>(instant)) + "Z";
}

std::string FormatServerDate(Engine::UtcTime instant, const Engine::TimeZone& zone) {
    const std::chrono::minutes offset = zone.OffsetAt(instant);
    const auto wall = instant + offset;
    const int64_t total = offset.count();
    const int64_t magnitude = std::llabs(total);
    char designator[8];
    std::snprintf(designator, sizeof designator, "%c%02d:%02d", total < 0 ? '-' : '+', static_cast<int>(magnitude / 60 % 100),
                  static_cast<int>(magnitude % 60));
    return date::format("%Y-%m-%dT%H:%M:%S", std::chrono::floor<TenThousandths>(wall)) + designator;
}

std::string FormatRoundTrip(Engine::UtcTime instant) {
    return date::format("%Y-%m-%dT%H:%M:%S", std::chrono::floor<Ticks>(instant)) + "Z";
}

Engine::UtcTime TruncateToRoundTrip(Engine::UtcTime instant) {
    return std::chrono::time_point_cast<Engine::UtcTime::duration>(std::chrono::floor<Ticks>(instant));
}

}  // namespace DV::Model
