// Amount texts in several cultures: the board panels' formatter and the HUD counters' abbreviations.

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "src/core/rules/Formulas.h"
#include "src/ui/hud/CurrencyFormatter.h"

using DV::ViewController::CurrencyFormatter;

namespace {

// Runs sample amounts through two formatters under several sets of number separators and compares
// the resulting texts exactly. A Culture row holds the two separators, and CultureScope makes them
// the application-wide number format while it lives. The formatters take no culture argument, so a
// scope must be alive around each call whose separators matter.
struct Culture {
    const char* name;
    const char* group;
    const char* decimal;
};

class CultureScope {
public:
    explicit CultureScope(const Culture& c) {
        Engine::NumberFormat format;
        format.groupSeparator = c.group;
        format.decimalSeparator = c.decimal;
        Engine::Application::SetNumberFormat(format);
    }
    // Puts back a default NumberFormat, not the one found on entry, so scopes must follow one
    // another and not nest.
    ~CultureScope() { Engine::Application::SetNumberFormat(Engine::NumberFormat{}); }
};

}  // namespace

TEST(CurrencyFormatter, ThresholdsInCultures) {
    const Culture cultures[] = {{"en", ",", "."}, {"de", ".", ","}, {"fr", "\u202f", ","}};
    struct Case { int64_t amount; const char* en; const char* de; const char* fr; };
    // Whole amounts are grouped up to 9,999, then shortened. A tenth appears only from 10,100 and
    // from 1,100,000: 10,099 stays "10 k" although 10.099 would round to 10.1. From 100,000
    // thousands are cut, so 999,999 gives "999 k", while 99,999 rounds up to "100 k".
    const Case cases[] = {
        {0, "0", "0", "0"},
        {999, "999", "999", "999"},
        {9999, "9,999", "9.999", "9\u202f999"},
        {10000, "10 k", "10 k", "10 k"},
        {10050, "10 k", "10 k", "10 k"},
        {10099, "10 k", "10 k", "10 k"},
        {10100, "10.1 k", "10,1 k", "10,1 k"},
        {10149, "10.1 k", "10,1 k", "10,1 k"},
        {10150, "10.2 k", "10,2 k", "10,2 k"},  // half away from zero
        {99999, "100 k", "100 k", "100 k"},
        {100000, "100 k", "100 k", "100 k"},
        {123456, "123 k", "123 k", "123 k"},
        {999999, "999 k", "999 k", "999 k"},
        {1000000, "1 M", "1 M", "1 M"},
        {1099999, "1 M", "1 M", "1 M"},
        {1100000, "1.1 M", "1,1 M", "1,1 M"},
        {2340000, "2.3 M", "2,3 M", "2,3 M"},
        {2000000, "2 M", "2 M", "2 M"},
        {2147483647, "2147.5 M", "2147,5 M", "2147,5 M"},
    };
    for (int k = 0; k < 3; ++k) {
        CultureScope scope(cultures[k]);
        for (const auto& c : cases) {
            // The index picks the expected column, so cultures[] must keep the order en, de, fr.
            const char* expected = k == 0 ? c.en : k == 1 ? c.de : c.fr;
            EXPECT_EQ(expected, CurrencyFormatter::Formatter(c.amount)) << cultures[k].name << " " << c.amount;
        }
    }
}

// The HUD counters' abbreviations (K/M/B/T): groups follow the culture; the tenth joins with a point.
TEST(CurrencyFormatter, CounterAbbreviationsInCultures) {
    struct Case { float amount; const char* en; const char* de; };
    const Case cases[] = {
        {4999.0f, "4,999", "4.999"},
        {12300.0f, "12.3K", "12.3K"},
        {2500000.0f, "2.5M", "2.5M"},
        {7000000000.0f, "7B", "7B"},
        {1.5e12f, "1.5T", "1.5T"},
    };
    for (const auto& c : cases) {
        {
            // The inner braces end this scope before the German one starts.
            CultureScope en({"en", ",", "."});
            EXPECT_EQ(c.en, DV::Utils::Formulas::ToAbbreviationFormatFraction(c.amount)) << c.amount;
        }
        CultureScope de({"de", ".", ","});
        EXPECT_EQ(c.de, DV::Utils::Formulas::ToAbbreviationFormatFraction(c.amount)) << c.amount;
    }
}
