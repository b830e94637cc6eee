// The display formatters, under two settings of the device's group and decimal separators.

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "src/core/rules/Formulas.h"

using DV::Utils::Formulas;

namespace {

// "," groups and "." decimals, or "." groups and "," decimals.
struct Separators {
    const char* group;
    const char* decimal;
};

// Each TEST_P of this fixture runs once per Separators value given at the instantiation below, so
// every expected text has to hold under both settings. The number format is set through a static
// call and outlives a test, which is why SetUp installs it and TearDown puts a default one back.
class FormatsWith : public ::testing::TestWithParam<Separators> {
protected:
    void SetUp() override {
        Engine::NumberFormat format;
        format.groupSeparator = GetParam().group;
        format.decimalSeparator = GetParam().decimal;
        Engine::Application::SetNumberFormat(format);
    }
    void TearDown() override { Engine::Application::SetNumberFormat(Engine::NumberFormat{}); }

    // The expected text written with "," for groups and "." for decimals, in the device's separators.
    static std::string Local(std::string text) {
        // Separators become control-character marks first, and the second loop writes the device's
        // strings for those marks. Under "." groups and "," decimals "1,234.5" comes out as
        // "1.234,5".
        for (char& c : text) {
            if (c == ',') c = '\x01';
            else if (c == '.') c = '\x02';
        }
        std::string out;
        for (char c : text) {
            if (c == '\x01') out += GetParam().group;
            else if (c == '\x02') out += GetParam().decimal;
            else out += c;
        }
        return out;
    }
    // Only the group separator changes; the "." of an abbreviation stays.
    static std::string Grouped(std::string text) {
        // Under "." groups "2,500T" becomes "2.500T" while "5.2K" stays "5.2K", so the
        // abbreviation tests also pin that their decimal point does not follow the device.
        std::string out;
        for (char c : text) {
            if (c == ',') out += GetParam().group;
            else out += c;
        }
        return out;
    }
};

}  // namespace

TEST_P(FormatsWith, AmountsWithDigitClasses) {
    struct Case {
        int32_t amount;
        const char* expected;
    };
    // 9999 is still written in full and 10000 starts the K class. The scaled number is rounded:
    // 1450000 gives 1M and 1500000 gives 2M. 999999 keeps its K and reads "1,000K", yet 999999999
    // already reads "1B". The negative amounts stay in full at both sizes tried.
    const Case cases[] = {
        {0, "0"},           {7, "7"},               {9999, "9,999"},        {10000, "10K"},        {12345, "12K"},
        {99999, "100K"},    {999999, "1,000K"},     {1000000, "1M"},        {1500000, "2M"},       {1450000, "1M"},
        {23456789, "23M"},  {99999999, "100M"},     {100000000, "100M"},    {123456789, "123M"},   {999999999, "1B"},
        {1000000000, "1B"}, {1500000000, "2B"},     {2147483647, "2B"},     {-1234, "-1,234"},     {-2147483647, "-2,147,483,647"},
    };
    for (const Case& c : cases) EXPECT_EQ(Grouped(c.expected), Formulas::ConvertAmountToFormat(c.amount)) << c.amount;
}

TEST_P(FormatsWith, WholeAbbreviations) {
    struct Case {
        double number;
        const char* expected;
    };
    // Abbreviation starts at 5000, tested before rounding: 4999.5 is still below it and is written
    // in full as "5,000". From there the scaled number is cut, not rounded, so 999999 gives 999K
    // and 3999999999 gives 3B. T is the largest unit, hence 2.5e15 becomes "2,500T".
    const Case cases[] = {
        {4999, "4,999"}, {4999.5, "5,000"}, {-7500, "-7,500"}, {5000, "5K"}, {12345, "12K"}, {999999, "999K"},
        {2500000, "2M"}, {3999999999.0, "3B"}, {1.5e12, "1T"}, {2.5e15, "2,500T"},
    };
    for (const Case& c : cases) EXPECT_EQ(Grouped(c.expected), Formulas::ToAbbreviationFormat(c.number)) << c.number;
}

TEST_P(FormatsWith, AbbreviationsWithOneDecimal) {
    struct Case {
        float number;
        const char* expected;
    };
    // A zero decimal is dropped, so 1000000 is "1M". 5050, 5150 and 5250 give 5K, 5.2K and 5.2K,
    // which fits ties going to the even digit, while 12960 and 999999 are cut to 12.9K and 999.9K.
    const Case cases[] = {
        {4999, "4,999"},   {4999.5f, "5,000"}, {-12345, "-12,345"}, {5000, "5K"},       {5050, "5K"},     {5150, "5.2K"},
        {5250, "5.2K"},    {12345, "12.3K"},   {12960, "12.9K"},    {999999, "999.9K"}, {2500000, "2.5M"}, {1000000, "1M"},
        {3.2e9f, "3.2B"},
    };
    for (const Case& c : cases) EXPECT_EQ(Grouped(c.expected), Formulas::ToAbbreviationFormatFraction(c.number)) << c.number;
}

TEST_P(FormatsWith, PricesBeforeADiscount) {
    // The price is divided by what the discount leaves: 2.99 / (1 - 0.25) = 3.987, shown as 3.99.
    EXPECT_EQ(Local("3.99"), Formulas::GetRealPrice(0.25f, 2.99f, 2));
    EXPECT_EQ(Local("19.99"), Formulas::GetRealPrice(0.5f, 9.995f, 2));
    // Ties go to the even digit: 2.25 -> 2.2, 2.75 -> 2.8, 2.5 -> 2.
    EXPECT_EQ(Local("2.2"), Formulas::GetRealPrice(0.5f, 1.125f, 1));
    EXPECT_EQ(Local("2.8"), Formulas::GetRealPrice(0.5f, 1.375f, 1));
    EXPECT_EQ("2", Formulas::GetRealPrice(0.0f, 2.5f, 0));
    EXPECT_EQ("4", Formulas::GetRealPrice(0.0f, 3.5f, 0));
    // 10 / (1 - 0.75) = 40. Trailing zeros are left off even with two decimals asked for, so no
    // separator appears.
    EXPECT_EQ("40", Formulas::GetRealPrice(0.75f, 10.0f, 2));
    Engine::ScopedLogCapture logs;
    // A discount of 1 leaves nothing to divide by; the given price comes back as it is and one
    // error is logged.
    EXPECT_EQ(Local("2.99"), Formulas::GetRealPrice(1.0f, 2.99f, 2));
    EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Error));
}

INSTANTIATE_TEST_SUITE_P(Separators, FormatsWith,
                         ::testing::Values(Separators{",", "."}, Separators{".", ","}),
                         [](const ::testing::TestParamInfo<Separators>& info) {
                             // GoogleTest allows just letters, digits and underscores in these
                             // names, so the separators are spelled as words.
                             return std::string(info.param.group[0] == ',' ? "CommaGroups" : "DotGroups");
                         });

TEST(Formats, Countdowns) {
    // 3725.9 loses its fraction, and 3725 = 1 * 3600 + 2 * 60 + 5. Hours neither wrap at a day nor
    // stop at two digits: 90000 seconds are 25 hours and 360000 are 100.
    EXPECT_EQ("01:02:05", Formulas::ToTimeFormat_HHMMSS(3725.9f));
    EXPECT_EQ("Ends in 01:02:05", Formulas::ToTimeFormat_HHMMSS(3725.9f, "Ends in"));
    EXPECT_EQ("25:00:00", Formulas::ToTimeFormat_HHMMSS(90000.0f));
    EXPECT_EQ("00:00:00", Formulas::ToTimeFormat_HHMMSS(0.0f));
    EXPECT_EQ("00:00:59", Formulas::ToTimeFormat_HHMMSS(59.99f));
    EXPECT_EQ("00:01:00", Formulas::ToTimeFormat_HHMMSS(60.0f));
    EXPECT_EQ("100:00:00", Formulas::ToTimeFormat_HHMMSS(360000.0f));
}

TEST(Formats, Percentages) {
    struct Case {
        float percentage;
        const char* expected;
    };
    // The percentage is cut, not rounded: 0.999 stays at 99% until the value reaches 1. Values
    // above 1 are not capped.
    const Case cases[] = {{0.257f, "25%"}, {0.999f, "99%"}, {1.0f, "100%"}, {0.0f, "0%"}, {0.5f, "50%"}, {1.234f, "123%"}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, Formulas::ToPercentageFormat(c.percentage)) << c.percentage;
}

TEST(Formats, NumbersFromConfigurationTextsIgnoreTheDeviceFormat) {
    // The device format is the reverse of the one in the texts; a parser that followed it would
    // misread "1,234.5".
    Engine::NumberFormat device;
    device.groupSeparator = ".";
    device.decimalSeparator = ",";
    Engine::Application::SetNumberFormat(device);
    EXPECT_FLOAT_EQ(1234.5f, Formulas::ToSingleEnUS("1,234.5"));
    EXPECT_FLOAT_EQ(0.25f, Formulas::ToSingleEnUS("0.25"));
    EXPECT_FLOAT_EQ(-3.0f, Formulas::ToSingleEnUS("-3"));
    EXPECT_FLOAT_EQ(1.5f, Formulas::ToSingleEnUS(" +1.5"));
    Engine::ScopedLogCapture logs;
    // Text without a number and empty text both yield 0 and log one error each.
    EXPECT_FLOAT_EQ(0.0f, Formulas::ToSingleEnUS("abc"));
    EXPECT_FLOAT_EQ(0.0f, Formulas::ToSingleEnUS(""));
    EXPECT_EQ(2u, logs.Sink().Count(Engine::LogLevel::Error));
    // A plain TEST has no TearDown here, so the default format is put back by hand for the tests
    // that follow.
    Engine::Application::SetNumberFormat(Engine::NumberFormat{});
}

TEST(Formats, TileIndexAtADistanceBehind) {
    struct Case {
        int32_t landing, distance, size, expected;
    };
    // The result is landing minus distance, wrapped into 0..size-1. 2 - 5 = -3 wraps to 37, and 2
    // - 85 = -83 needs three laps to reach the same tile. A negative distance looks ahead: 5 + 3 =
    // 8.
    const Case cases[] = {{2, 5, 40, 37}, {10, 3, 40, 7}, {0, 0, 40, 0}, {2, 85, 40, 37}, {5, -3, 40, 8}, {1, 1, 40, 0}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, Formulas::GetTileIndexAtDistance(c.landing, c.distance, c.size)) << c.landing << " " << c.distance;
    Engine::ScopedLogCapture logs;
    // Without tiles there is nothing to wrap around: 2 - 5 is answered with -1, while 5 - 2 = 3
    // needs no wrap. The two calls log one error between them.
    EXPECT_EQ(-1, Formulas::GetTileIndexAtDistance(2, 5, 0));
    EXPECT_EQ(3, Formulas::GetTileIndexAtDistance(5, 2, 0));
    EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Error));
}

TEST(Formats, AbbreviationThresholds) {
    const auto& map = Formulas::abbrevations();
    ASSERT_EQ(4u, map.size());
    EXPECT_EQ("K", map.at(1000));
    EXPECT_EQ("M", map.at(1000000));
    EXPECT_EQ("B", map.at(1000000000));
    EXPECT_EQ("T", map.at(1000000000000));
}
