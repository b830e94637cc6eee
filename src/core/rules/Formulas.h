#pragma once
// The display formatters every view uses, so that the same number reads the same everywhere: amounts
// with K, M, B and T abbreviations, countdowns as hours, minutes and seconds, whole percentages, the price
// before a discount, and numbers read from configuration texts.
//
// The abbreviating formatters write whole numbers in the pattern "##,###,##0": the group separator of the
// device's number format, a fraction rounded half away from zero. Main thread only (views); no state.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace DV::Utils {

class Formulas {
public:
    Formulas() = delete;

    // Thresholds and their suffixes, sorted by threshold: 10^3 "K", 10^6 "M", 10^9 "B", 10^12 "T".
    static const std::map<int64_t, std::string>& abbrevations();

    // A short amount text: "9,999", "12K", "1,000K", "2M", "23M", "100M", "2B".
    static std::string ConvertAmountToFormat(int32_t amount);
    // Below 5000 the number in the pattern; else the whole count of the largest threshold reached and
    // its suffix ("12K").
    static std::string ToAbbreviationFormat(double number);
    // The same with one decimal when its tenth is not 0 ("12.3K"; tenths rounded half to even, 10 shown as 9).
    static std::string ToAbbreviationFormatFraction(float number);
    // "01:02:05" (hours not wrapped at 24); with a prefix, the prefix, one blank and the time.
    static std::string ToTimeFormat_HHMMSS(float timeInSeconds, std::string_view prefix = {});
    // The floor of the percentage x 100 as a whole number and "%" (0.257 gives "25%").
    static std::string ToPercentageFormat(float percentage);
    // The price before the discount, price / (1 - discount) in single precision, rounded to `decimales`
    // digits with ties to even, in the default number text of the device. A discount of 1 or more has
    // no such price: the price itself is shown (logged).
    static std::string GetRealPrice(float discount, float price, int32_t decimales);
    // The text read as a number with "," groups and "." decimals; 0 (logged) when it is no number.
    static float ToSingleEnUS(std::string_view strSingle);
    // landingIndex - distance, raised by boardSize until it is not negative; -1 (logged) for a board
    // without tiles when it would stay negative.
    static int32_t GetTileIndexAtDistance(int32_t landingIndex, int32_t distance, int32_t boardSize);
};

}  // namespace DV::Utils
