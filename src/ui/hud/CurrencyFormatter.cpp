/*
 * Picks one of six ranges by the raw amount, scales it, and lets the device's number format write
 * the digits before the suffix.
 */
#include "src/ui/hud/CurrencyFormatter.h"

#include <cmath>

#include "platform/core/Application.h"

namespace DV::ViewController {
namespace {

// "#0": the whole number, no groups.
std::string Whole(double value) { return Engine::Application::CurrentNumberFormat().Format(value, 0, false); }

// "0.#": at most one decimal, none when it is 0.
std::string OneDecimal(double value) {
    const Engine::NumberFormat& format = Engine::Application::CurrentNumberFormat();
    // 2.34 becomes 2.3 and is shown with its decimal; 2.04 becomes 2.0, leaves no remainder below
    // and is shown as "2".
    const double rounded = std::round(value * 10.0) / 10.0;
    if (std::fmod(std::abs(rounded) * 10.0, 10.0) == 0.0) return format.Format(rounded, 0, false);
    return format.Format(rounded, 1, false);
}

}  // namespace

std::string CurrencyFormatter::Formatter(int64_t amount) {
    // Negative amounts also end here, so they are written in full.
    if (amount < 10000) return Engine::Application::CurrentNumberFormat().FormatInteger(amount, true);
    const double value = static_cast<double>(amount);
    if (amount < 10100) return Whole(value / 1000.0) + " k";
    if (amount < 100000) return OneDecimal(value / 1000.0) + " k";
    // Rounding down keeps 999,999 at "999 k"; rounding to nearest would give "1000 k".
    if (amount < 1000000) return Whole(std::floor(value / 1000.0)) + " k";
    if (amount < 1100000) return Whole(value / 1000000.0) + " M";
    return OneDecimal(value / 1000000.0) + " M";
}

}  // namespace DV::ViewController
