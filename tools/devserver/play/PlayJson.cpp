/*
 * Turns loosely typed JSON members into plain numbers, texts, objects and enumeration indexes,
 * writes members back, and converts instants to and from date texts. ToInt is the shared number
 * reader: IntAt, TableAt and EnumAt pass values through it, and AddClamped builds on IntAt and
 * Set. FindObject and FindArray return null for a missing member, while ObjectAt and ArrayAt
 * create it. ParseDate reads back what FormatDate writes, down to 100 nanoseconds.
 */
#include "tools/devserver/play/PlayJson.h"

#include <strings.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace DevServer {

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();

// Sizes are compared first because strncasecmp is given a single length and the views need not end
// in a zero byte.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Reads exactly `width` digits at `pos`.
bool Digits(std::string_view text, size_t& pos, size_t width, int& out) {
    if (pos + width > text.size()) return false;
    // pos and out are written after the last digit is accepted, so a failed read changes neither.
    int value = 0;
    for (size_t i = 0; i < width; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += width;
    out = value;
    return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

std::optional<int64_t> ToInt(const json::value& value) {
    if (value.is_int64()) return value.as_int64();
    if (value.is_uint64()) {
        const uint64_t v = value.as_uint64();
        // A value above the int64 maximum would come out negative from the cast, so it counts as
        // no number.
        if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(v);
    }
    if (value.is_double()) {
        const double d = value.as_double();
        // The bound lies just under 2^63, about 9.22e18, so the cast below stays in range. NaN and
        // infinities are refused; -2.7 becomes -2.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return std::nullopt;
        return static_cast<int64_t>(std::trunc(d));
    }
    if (value.is_string()) {
        const auto& s = value.as_string();
        int64_t out = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // The whole text has to be the number: "12" gives 12, while "12a", " 12", "+12" and ""
        // give nothing.
        if (ec == std::errc() && end == s.data() + s.size()) return out;
    }
    return std::nullopt;
}

int64_t IntAt(const json::object& object, std::string_view key, int64_t fallback) {
    const json::value* v = object.if_contains(key);
    if (!v) return fallback;
    return ToInt(*v).value_or(fallback);
}

// Unlike IntAt, this does not accept a number written as text; that gives the fall-back.
double DoubleAt(const json::object& object, std::string_view key, double fallback) {
    const json::value* v = object.if_contains(key);
    if (!v) return fallback;
    if (v->is_double()) return v->as_double();
    if (v->is_int64()) return static_cast<double>(v->as_int64());
    if (v->is_uint64()) return static_cast<double>(v->as_uint64());
    return fallback;
}

std::string TextAt(const json::object& object, std::string_view key) {
    const json::value* v = object.if_contains(key);
    if (!v || !v->is_string()) return {};
    return std::string(v->as_string());
}

const json::object* FindObject(const json::object& object, std::string_view key) {
    const json::value* v = object.if_contains(key);
    return v && v->is_object() ? &v->as_object() : nullptr;
}

const json::array* FindArray(const json::object& object, std::string_view key) {
    const json::value* v = object.if_contains(key);
    return v && v->is_array() ? &v->as_array() : nullptr;
}

json::value& Set(json::object& object, std::string_view key, json::value value) {
    if (json::value* existing = object.if_contains(key)) {
        *existing = std::move(value);
        return *existing;
    }
    // Adding a member may move the others, so references taken into the object earlier must not be
    // used after this.
    return object.emplace(key, std::move(value)).first->value();
}

json::object& ObjectAt(json::object& object, std::string_view key) {
    json::value* v = object.if_contains(key);
    if (!v) v = &Set(object, key, json::object());
    // Whatever a member of another kind held is dropped here.
    if (!v->is_object()) *v = json::object();
    return v->as_object();
}

json::array& ArrayAt(json::object& object, std::string_view key) {
    json::value* v = object.if_contains(key);
    if (!v) v = &Set(object, key, json::array());
    if (!v->is_array()) *v = json::array();
    return v->as_array();
}

int EnumAt(const json::object& object, std::string_view key, std::initializer_list<std::string_view> names,
           int fallback) {
    const json::value* v = object.if_contains(key);
    if (!v) return fallback;
    // Names are tried first, and a text that matches none is then read as a number: with two
    // names, "1" gives 1 and "7" gives the fall-back.
    if (v->is_string()) {
        int index = 0;
        for (std::string_view name : names) {
            if (SameName(name, v->as_string())) return index;
            ++index;
        }
    }
    if (auto number = ToInt(*v)) {
        if (*number >= 0 && *number < static_cast<int64_t>(names.size())) return static_cast<int>(*number);
    }
    return fallback;
}

// A negative index gives the fall-back, so callers can pass level - 1 without first checking that
// the level is at least 1.
int64_t TableAt(const json::object& object, std::string_view key, int64_t index, int64_t fallback) {
    const json::array* table = FindArray(object, key);
    if (!table || index < 0 || index >= static_cast<int64_t>(table->size())) return fallback;
    return ToInt((*table)[static_cast<size_t>(index)]).value_or(fallback);
}

int64_t TableSize(const json::object& object, std::string_view key) {
    const json::array* table = FindArray(object, key);
    return table ? static_cast<int64_t>(table->size()) : 0;
}

// A missing member counts as 0 and is created, so an amount of 0 makes the member present and
// brings it into range.
void AddClamped(json::object& object, std::string_view key, int64_t amount) {
    int64_t value = IntAt(object, key) + amount;
    if (value > kInt32Max) value = kInt32Max;
    if (value < kInt32Min) value = kInt32Min;
    Set(object, key, value);
}

std::string FormatDate(SystemTime instant) {
    using namespace std::chrono;
    using Ticks = duration<int64_t, std::ratio<1, 10'000'000>>;
    const Ticks ticks = duration_cast<Ticks>(instant.time_since_epoch());
    // Rounding down to the day, not toward zero, keeps the time of day from going negative for
    // instants before 1970.
    const sys_days day = floor<days>(sys_time<Ticks>(ticks));
    const year_month_day date{day};
    const int64_t total = (ticks - duration_cast<Ticks>(day.time_since_epoch())).count();
    const int64_t fraction = total % 10'000'000;
    const int64_t seconds = total / 10'000'000;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%07lldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60), static_cast<long long>(fraction));
    return text;
}

// pos moves through the text part by part: date, time, zone. The optional parts stop at the first
// character they do not take, and the last check refuses the text if anything is left over.
std::optional<SystemTime> ParseDate(std::string_view text) {
    using namespace std::chrono;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!Digits(text, pos, 4, y) || !Expect(text, pos, '-') || !Digits(text, pos, 2, mo) || !Expect(text, pos, '-') ||
        !Digits(text, pos, 2, d))
        return std::nullopt;
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // Refuses days the calendar does not have, such as 2023-02-30.
    if (!date.ok()) return std::nullopt;
    int64_t fractionTicks = 0;
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        ++pos;
        if (!Digits(text, pos, 2, h) || !Expect(text, pos, ':') || !Digits(text, pos, 2, mi)) return std::nullopt;
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!Digits(text, pos, 2, s)) return std::nullopt;
            if (pos < text.size() && text[pos] == '.') {
                ++pos;
                // The first digit is worth 1,000,000 ticks of 100 ns, so ".25" gives 2,000,000 +
                // 500,000 ticks, a quarter second. From the eighth digit on the scale is 0, and
                // digits are passed over without adding anything.
                int64_t scale = 1'000'000;
                size_t digits = 0;
                while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                    if (scale > 0) fractionTicks += (text[pos] - '0') * scale;
                    scale /= 10;
                    ++pos;
                    ++digits;
                }
                if (digits == 0) return std::nullopt;
            }
        }
        // The highest second is 59, so a leap second written as 60 is refused.
        if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    }
    minutes offset{0};
    if (pos < text.size()) {
        if (text[pos] == 'Z' && pos + 1 == text.size()) {
            ++pos;
        } else if (text[pos] == '+' || text[pos] == '-') {
            const int sign = text[pos] == '-' ? -1 : 1;
            ++pos;
            int oh = 0, om = 0;
            if (!Digits(text, pos, 2, oh)) return std::nullopt;
            // The colon and the minutes may be left out: "+02", "+0230" and "+02:30" are all read.
            if (pos < text.size() && text[pos] == ':') ++pos;
            if (pos < text.size() && !Digits(text, pos, 2, om)) return std::nullopt;
            offset = minutes(sign * (oh * 60 + om));
        }
    }
    if (pos != text.size()) return std::nullopt;
    const auto wall = sys_days(date) + hours(h) + minutes(mi) + seconds(s) +
                      duration_cast<system_clock::duration>(duration<int64_t, std::ratio<1, 10'000'000>>(fractionTicks));
    // The offset says how far the written time is ahead of UTC, so it is taken away: 12:00+02:00
    // is 10:00 UTC.
    return time_point_cast<system_clock::duration>(wall - offset);
}

}  // namespace DevServer
