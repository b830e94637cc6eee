// Date texts: the general reader and the two writers.

#include "src/core/model/DateText.h"

#include <gtest/gtest.h>

#include <date/date.h>

using namespace DV::Model;
using namespace std::chrono;

namespace {

// An engine instant from its UTC reading.
Engine::UtcTime UtcInstant(int y, unsigned mo, unsigned d, int h, int mi, int s, nanoseconds fraction = nanoseconds{0}) {
    // The parts add up in 64-bit nanoseconds before the cast to the clock's own tick, so the date
    // must lie within roughly 1677 to 2262, or the sum overflows.
    return Engine::UtcTime{duration_cast<system_clock::duration>(
        date::sys_days{date::year{y} / mo / d}.time_since_epoch() + hours{h} + minutes{mi} + seconds{s} + fraction)};
}

// The same as a date-text instant (100 ns).
DateTime Utc(int y, unsigned mo, unsigned d, int h, int mi, int s, nanoseconds fraction = nanoseconds{0}) {
    // This goes through the engine clock and shares its range, which is why the whole-range test
    // further down takes its instants from texts instead.
    return DateFromUtc(UtcInstant(y, mo, d, h, mi, s, fraction));
}

}  // namespace

// Each text goes through two steps, ParseDateText for the fields and the kind of zone, then ToUtc
// for the instant, so a failure shows which step went wrong.
TEST(DateText, ReadsFractionsZonesAndOffsets) {
    // The zone has to differ from UTC: with a zero offset, local and UTC readings would agree and
    // the zone-less rows would prove nothing.
    const Engine::TimeZone plusTwo = Engine::TimeZone::Fixed("UTC+2", minutes{120});
    struct Case {
        std::string_view text;
        DateTime expected;  // zone-less texts read as local time in UTC+2
        DateZone zone;
    };
    // An offset is subtracted to reach UTC: 04:07:31.25 at -05:30 is 09:37:31.25, and 00:30 at
    // +01:00 is 23:30 the day before. A bare date means local midnight, so 2024-05-14 in UTC+2
    // becomes 22:00 on the 13th. Fraction digits past the seventh are dropped.
    const Case cases[] = {
        {"2024-05-14T09:37:31Z", Utc(2024, 5, 14, 9, 37, 31), DateZone::Utc},
        {"2024-05-14T09:37:31.5Z", Utc(2024, 5, 14, 9, 37, 31, milliseconds{500}), DateZone::Utc},
        {"2024-05-14T09:37:31.5120000Z", Utc(2024, 5, 14, 9, 37, 31, milliseconds{512}), DateZone::Utc},
        {"2024-05-14T09:37:31.1234567Z", Utc(2024, 5, 14, 9, 37, 31, nanoseconds{123456700}), DateZone::Utc},
        {"2024-05-14T09:37:31.123456789123Z", Utc(2024, 5, 14, 9, 37, 31, nanoseconds{123456700}), DateZone::Utc},  // 100 ns
        {"2024-05-14t09:37:31z", Utc(2024, 5, 14, 9, 37, 31), DateZone::Utc},
        {"2024-05-14T11:37:31+02:00", Utc(2024, 5, 14, 9, 37, 31), DateZone::Offset},
        {"2024-05-14T04:07:31.25-05:30", Utc(2024, 5, 14, 9, 37, 31, milliseconds{250}), DateZone::Offset},
        {"2024-05-14T10:37:31+0100", Utc(2024, 5, 14, 9, 37, 31), DateZone::Offset},
        {"2024-05-14T10:37:31+01", Utc(2024, 5, 14, 9, 37, 31), DateZone::Offset},
        {"2024-05-14T00:30:00+01:00", Utc(2024, 5, 13, 23, 30, 0), DateZone::Offset},  // crosses midnight
        {"2024-05-14T11:37:31", Utc(2024, 5, 14, 9, 37, 31), DateZone::None},
        {"2024-05-14 11:37:31", Utc(2024, 5, 14, 9, 37, 31), DateZone::None},
        {"2024-05-14T11:37", Utc(2024, 5, 14, 9, 37, 0), DateZone::None},
        {"2024-05-14", Utc(2024, 5, 13, 22, 0, 0), DateZone::None},
        {"  2024-05-14T09:37:31 Z ", Utc(2024, 5, 14, 9, 37, 31), DateZone::Utc},
        {"2024/05/14 09:37:31 UTC", Utc(2024, 5, 14, 9, 37, 31), DateZone::Utc},
        {"2024-02-29T00:00:00Z", Utc(2024, 2, 29, 0, 0, 0), DateZone::Utc},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseDateText(c.text);
        // This must be an ASSERT, because the next lines dereference the result.
        ASSERT_TRUE(parsed) << c.text;
        // The kind of zone is checked apart from the instant, since 10:37:31+0100 and 09:37:31Z
        // are the same instant and differ only here.
        EXPECT_EQ(c.zone, parsed->zone) << c.text;
        // UTC+2 is passed for every row, which also shows that a text with "Z" or an offset
        // ignores it.
        EXPECT_EQ(c.expected, ToUtc(*parsed, ZonelessDate::Local, plusTwo)) << c.text;
    }
    // The same zone-less text read as UTC.
    EXPECT_EQ(Utc(2024, 5, 14, 11, 37, 31), ReadDateText("2024-05-14T11:37:31", ZonelessDate::Utc, plusTwo));
}

TEST(DateText, RefusesWhatIsNotADate) {
    // Nearly every row breaks one rule of an otherwise good text: two-digit fields, real calendar
    // days (2023 has no 29 February), hours to 23, minutes and seconds to 59, a digit after the
    // point, nothing after the zone, no year 0, one kind of separator, and a time after "T".
    const std::string_view cases[] = {
        "", "   ", "now", "2024-5-14T09:37:31Z", "2024-05-14T9:37:31Z", "2024-13-01T00:00:00Z", "2023-02-29T00:00:00Z",
        "2024-05-32", "2024-05-14T24:00:00Z", "2024-05-14T23:60:00Z", "2024-05-14T23:59:60Z", "2024-05-14T09:37:31.Z",
        "2024-05-14T09:37:31+25:00", "2024-05-14T09:37:31+02:61", "2024-05-14T09:37:31Zjunk", "2024-05-14T09:37:31 +",
        "0000-01-01T00:00:00Z", "2024-05/14", "14/05/2024", "2024-05-14T",
    };
    for (const auto text : cases) EXPECT_FALSE(ParseDateText(text)) << "\"" << text << "\"";
    // The one-step reader reports failure as an empty optional, so callers choose their own
    // fallback.
    EXPECT_EQ(std::nullopt, ReadDateText("garbage", ZonelessDate::Utc, Engine::TimeZone{}));
}

TEST(DateText, LocalTimeFollowsTheZoneAtThatInstant) {
    // A zone one hour ahead in winter and two in summer (from 31 March 01:00 UTC).
    Engine::TimeZone summer;
    // The default zone is turned into a custom one by giving it a name and its own offset
    // function.
    summer.name = "Summer";
    const auto switchAt = UtcInstant(2024, 3, 31, 1, 0, 0);
    // The function is asked with a UTC instant, while the reader starts from local time, so the
    // offset depends on the very instant being looked for. The switch instant itself already
    // counts as summer.
    summer.offsetAt = [switchAt](Engine::UtcTime at) { return at < switchAt ? minutes{60} : minutes{120}; };
    // Winter offset: 12:00 less 60 minutes is 11:00 UTC; the July line takes off 120 minutes and
    // gets 10:00.
    EXPECT_EQ(Utc(2024, 1, 10, 11, 0, 0), ReadDateText("2024-01-10T12:00:00", ZonelessDate::Local, summer));
    EXPECT_EQ(Utc(2024, 7, 10, 10, 0, 0), ReadDateText("2024-07-10T12:00:00", ZonelessDate::Local, summer));
}

TEST(DateText, Writers) {
    // The digits are chosen so that cutting and rounding differ: at four digits .1234567 is cut to
    // .1234 but would round to .1235.
    const auto instant = Utc(2024, 5, 14, 9, 37, 31, nanoseconds{123456789});
    // Server form: four fraction digits, truncated, "Z" for UTC.
    EXPECT_EQ("2024-05-14T09:37:31.1234Z", FormatServerDate(instant));
    // The fraction keeps its fixed width even when it is zero.
    EXPECT_EQ("2024-05-14T09:37:31.0000Z", FormatServerDate(Utc(2024, 5, 14, 9, 37, 31)));
    // Rounding here would carry into the next second and give 09:37:32.0000.
    EXPECT_EQ("2024-05-14T09:37:31.9999Z", FormatServerDate(Utc(2024, 5, 14, 9, 37, 31, nanoseconds{999999999})));
    // The same form as local time carries the zone's offset.
    EXPECT_EQ("2024-05-14T11:37:31.1234+02:00", FormatServerDate(instant, Engine::TimeZone::Fixed("UTC+2", minutes{120})));
    // The sign covers hours and minutes together: 09:37:31 less 5:30 is 04:07:31.
    EXPECT_EQ("2024-05-14T04:07:31.1234-05:30", FormatServerDate(instant, Engine::TimeZone::Fixed("UTC-5:30", minutes{-330})));
    // With an offset under one hour the hour part is 00 and has no sign of its own, so "-" must
    // come from the whole offset. The date also steps back to the 13th.
    EXPECT_EQ("2024-05-13T23:59:59.0000-00:30", FormatServerDate(Utc(2024, 5, 14, 0, 29, 59), Engine::TimeZone::Fixed("odd", minutes{-30})));
    // Round-trip form: seven fraction digits, truncated, "Z".
    EXPECT_EQ("2024-05-14T09:37:31.1234567Z", FormatRoundTrip(instant));
    // Before 1970 the cut goes to the earlier tick; cutting toward zero would give
    // 1970-01-01T00:00:00.
    EXPECT_EQ("1969-12-31T23:59:59.9999999Z", FormatRoundTrip(Engine::UtcTime{} - nanoseconds{1}));

    // Every written text reads back to its instant at the writer's precision.
    EXPECT_EQ(instant, ReadDateText(FormatRoundTrip(instant), ZonelessDate::Local, Engine::TimeZone{}));
    // The server form keeps .1234 of the fraction, which is 123,400 microseconds. The text carries
    // its own offset, so the zone-less setting has no effect.
    EXPECT_EQ(Utc(2024, 5, 14, 9, 37, 31, microseconds{123400}),
              ReadDateText(FormatServerDate(instant, Engine::TimeZone::Fixed("x", minutes{-330})), ZonelessDate::Utc, Engine::TimeZone{}));
    // Works on engine time points rather than date-text ones: the last 89 ns are dropped.
    EXPECT_EQ(UtcInstant(2024, 5, 14, 9, 37, 31, nanoseconds{123456700}), TruncateToRoundTrip(UtcInstant(2024, 5, 14, 9, 37, 31, nanoseconds{123456789})));
}

// The server's whole range, 0001-01-01 to 9999-12-31 at 100 ns, reads to the right instants: the
// all-default date and the "never" sentinel included, far outside the engine clock's 1677 .. 2262.
TEST(DateText, ReadsTheServersWholeRange) {
    struct Case {
        std::string_view text;
        std::string_view roundTrip;  // the instant read, written back
    };
    // Some rows sit just inside and just outside the engine clock's two ends. In the last two, the
    // year limits hold for the written text only: an offset may carry the instant into year 10000
    // or year 0, and the writer still prints it.
    const Case cases[] = {
        {"0001-01-01T00:00:00", "0001-01-01T00:00:00.0000000Z"},
        {"0001-01-01T00:00:00.0000001Z", "0001-01-01T00:00:00.0000001Z"},
        {"9999-12-31T23:59:59.9999999", "9999-12-31T23:59:59.9999999Z"},
        {"9999-12-31T23:59:59.99999999Z", "9999-12-31T23:59:59.9999999Z"},
        {"1677-09-21T00:12:43.1454775Z", "1677-09-21T00:12:43.1454775Z"},
        {"1677-09-20T23:59:59Z", "1677-09-20T23:59:59.0000000Z"},
        {"2262-04-11T23:47:16.8547758Z", "2262-04-11T23:47:16.8547758Z"},
        {"2262-04-12T00:00:00Z", "2262-04-12T00:00:00.0000000Z"},
        {"1066-10-14T09:00:00+01:00", "1066-10-14T08:00:00.0000000Z"},
        {"9999-12-31T23:00:00-02:00", "10000-01-01T01:00:00.0000000Z"},
        {"0001-01-01T00:30:00+01:00", "0000-12-31T23:30:00.0000000Z"},
    };
    for (const auto& c : cases) {
        const auto instant = ReadDateText(c.text, ZonelessDate::Utc, Engine::TimeZone{});
        ASSERT_TRUE(instant) << c.text;
        EXPECT_EQ(c.roundTrip, FormatRoundTrip(*instant)) << c.text;
    }
    // Order and differences hold across the whole range.
    const DateTime first = *ReadDateText("0001-01-01T00:00:00", ZonelessDate::Utc, Engine::TimeZone{});
    const DateTime never = *ReadDateText("9999-12-31T23:59:59.9999999", ZonelessDate::Utc, Engine::TimeZone{});
    const DateTime now = *ReadDateText("2024-05-14T09:37:31Z", ZonelessDate::Utc, Engine::TimeZone{});
    EXPECT_EQ(first, MinDateTime());
    EXPECT_EQ(never, MaxDateTime());
    EXPECT_LT(first, now);
    EXPECT_LT(now, never);
    // At this size neighbouring doubles are about 0.00006 s apart, so the single tick vanishes in
    // rounding and the line pins the whole span.
    EXPECT_DOUBLE_EQ(315537897600.0 - 1e-7, SecondsBetween(first, never));  // 3,652,059 days less one tick
    EXPECT_DOUBLE_EQ(-SecondsBetween(first, never), SecondsBetween(never, first));
    // Sums saturate at the range's ends; the engine's time points saturate at theirs.
    EXPECT_EQ(never, AddSeconds(never, 1.0));
    // 1e30 seconds is 1e37 ticks, more than 64 bits hold, so the result must be the range's end
    // and not a wrapped value.
    EXPECT_EQ(never, AddSeconds(now, 1e30));
    EXPECT_EQ(first, AddSeconds(now, -1e30));
    EXPECT_EQ(first, AddSaturated(first, -DateTicks{1}));
    EXPECT_EQ(Engine::UtcTime::max(), DateToUtc(never));
    EXPECT_EQ(Engine::UtcTime::min(), DateToUtc(first));
    // Lossless because this date lies inside the engine clock's range and falls on a whole tick.
    EXPECT_EQ(now, DateFromUtc(DateToUtc(now)));
    // Writers take the whole range too.
    EXPECT_EQ("0001-01-01T00:00:00.0000Z", FormatServerDate(first));
    // Cutting matters most here, since rounding up would leave year 9999.
    EXPECT_EQ("9999-12-31T23:59:59.9999Z", FormatServerDate(never));
    EXPECT_EQ("9999-12-31T23:59:59.9999", FormatServerDateWithoutZone(never));
}
