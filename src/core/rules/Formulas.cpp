#include "src/core/rules/Formulas.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"

namespace DV::Utils {

namespace {

// The nearest double to a float's shortest decimal text, so that decimal rounding works on the digits
// the float stands for (its text) rather than on its binary expansion.
double AsDecimal(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::strtod(std::string(buffer.data(), written.ptr).c_str(), nullptr);
}

// "##,###,##0": a whole number with the device's group separator, rounded half away from zero.
std::string Pattern(double value) { return Engine::Application::CurrentNumberFormat().Format(value, 0, true); }

// Shortest round-trip digits of a value in fixed notation below 10^15 and in "E+nn" notation above,
// with the device's decimal separator: the default text of a number.
template <class T>
std::string DefaultText(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    std::array<char, 128> buffer{};
    const bool huge = std::abs(value) >= static_cast<T>(1e15);
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       huge ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(buffer.data(), written.ptr);
    if (huge) {
        // "1.5e+15" -> "1.5E+15".
        const size_t e = text.find('e');
        if (e != std::string::npos) text[e] = 'E';
    }
    if (text == "-0") text = "0";
    const std::string& separator = Engine::Application::CurrentNumberFormat().decimalSeparator;
    const size_t dot = text.find('.');
    if (dot != std::string::npos) text.replace(dot, 1, separator);
    return text;
}

// A whole number of at least two digits ("{0:00}"): "05", "25", "-05".
std::string TwoDigits(int64_t value) {
    const uint64_t magnitude = value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return fmt::format("{}{:02}", value < 0 ? "-" : "", magnitude);
}

// The floor of a single-precision value as an integer, kept inside the 32-bit range.
int32_t FloorToInt(float value) {
    const float down = std::floor(value);
    if (std::isnan(down)) return 0;
    if (down >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (down <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(down);
}

}  // namespace

const std::map<int64_t, std::string>& Formulas::abbrevations() {
    static const std::map<int64_t, std::string> thresholds{
        {1000LL, "K"}, {1000000LL, "M"}, {1000000000LL, "B"}, {1000000000000LL, "T"}};
    return thresholds;
}

std::string Formulas::ConvertAmountToFormat(int32_t amount) {
    // 1. The digit class: log10 in double precision, rounded to single precision, truncated.
    int32_t digitClass = -1;
    if (amount > 0) digitClass = static_cast<int32_t>(static_cast<float>(std::log10(static_cast<double>(amount))));
    // 2. Suffix and divisor. Nine-digit amounts keep the "M" rule so that they never read as "0B".
    std::string_view suffix;
    int32_t divisor = 1;
    if (digitClass == 9) {
        suffix = "B";
        divisor = 1000000000;
    } else if (digitClass >= 6 && digitClass <= 8) {
        suffix = "M";
        divisor = 1000000;
    } else if ((digitClass == 4 || digitClass == 5) && amount >= 10000) {
        suffix = "K";
        divisor = 1000;
    }
    // 3. The value to the tenth, floored, in single precision; the pattern rounds the tenth away.
    if (divisor == 1) return Pattern(static_cast<double>(amount));
    const float value = std::floor(static_cast<float>(amount) / static_cast<float>(divisor) * 10.0f) / 10.0f;
    return Pattern(AsDecimal(value)) + std::string(suffix);
}

std::string Formulas::ToAbbreviationFormat(double number) {
    if (number < 5000.0) return Pattern(number);
    const auto& thresholds = abbrevations();
    for (auto it = thresholds.rbegin(); it != thresholds.rend(); ++it) {
        const double threshold = static_cast<double>(it->first);
        if (threshold > std::abs(number)) continue;
        return Pattern(std::floor(number / threshold)) + it->second;
    }
    return Pattern(number);
}

std::string Formulas::ToAbbreviationFormatFraction(float number) {
    // 1. Small numbers, negative ones included, in the pattern.
    if (number < 5000.0f) return Pattern(AsDecimal(number));
    // 2. The largest threshold the magnitude reaches.
    const auto& thresholds = abbrevations();
    for (auto it = thresholds.rbegin(); it != thresholds.rend(); ++it) {
        const float threshold = static_cast<float>(it->first);
        if (threshold > std::abs(number)) continue;
        const float rest = std::fmod(number, threshold);
        const float whole = (number - rest) / threshold;
        float tenths = std::nearbyint(rest / static_cast<float>(it->first / 10));  // ties to even
        // 3. A tenth that rounds up to a whole unit is shown as 9.
        if (tenths == 10.0f) tenths = 9.0f;
        if (tenths != 0.0f) return DefaultText(whole) + "." + DefaultText(tenths) + it->second;
        return DefaultText(whole) + it->second;
    }
    return Pattern(AsDecimal(number));
}

std::string Formulas::ToTimeFormat_HHMMSS(float timeInSeconds, std::string_view prefix) {
    const int64_t seconds = FloorToInt(timeInSeconds);
    const int64_t hours = seconds / 3600;
    const int64_t minutes = (seconds % 3600) / 60;
    const int64_t rest = seconds % 60;
    std::string time = TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(rest);
    if (prefix.empty()) return time;
    return std::string(prefix) + " " + time;
}

std::string Formulas::ToPercentageFormat(float percentage) {
    return std::to_string(FloorToInt(percentage * 100.0f)) + "%";
}

std::string Formulas::GetRealPrice(float discount, float price, int32_t decimales) {
    const float before = price / (1.0f - discount);
    if (!std::isfinite(before) || discount >= 1.0f) {
        Engine::Debug::LogError(fmt::format("Formulas.GetRealPrice: a discount of {} has no price before it", discount));
        return DefaultText(price);
    }
    // Rounded to `decimales` digits, ties to even.
    const int32_t digits = std::clamp(decimales, 0, 15);
    const double power = std::pow(10.0, digits);
    const double rounded = std::nearbyint(static_cast<double>(before) * power) / power;
    return DefaultText(rounded);
}

float Formulas::ToSingleEnUS(std::string_view strSingle) {
    std::string_view text = strSingle;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    if (text.empty() || !Engine::NumberFormat::Invariant().Parse(text, value)) {
        Engine::Debug::LogError(fmt::format("Formulas.ToSingleEnUS: \"{}\" is no number", strSingle));
        return 0.0f;
    }
    return static_cast<float>(value);
}

int32_t Formulas::GetTileIndexAtDistance(int32_t landingIndex, int32_t distance, int32_t boardSize) {
    int64_t index = static_cast<int64_t>(landingIndex) - distance;
    if (index < 0) {
        if (boardSize <= 0) {
            Engine::Debug::LogError(fmt::format("Formulas.GetTileIndexAtDistance: a board of {} tiles", boardSize));
            return -1;
        }
        // Raised by whole boards until it is not negative.
        index += ((-index + boardSize - 1) / boardSize) * static_cast<int64_t>(boardSize);
    }
    return static_cast<int32_t>(std::min<int64_t>(index, std::numeric_limits<int32_t>::max()));
}

}  // namespace DV::Utils
