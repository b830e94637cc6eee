#pragma once
// The short text of an amount for the board's building panels, the tile information and the capo
// upgrade panel, in the device's number format (group and decimal separators of the current culture,
// Engine::Application::CurrentNumberFormat):
//
//   below 10,000           the amount, grouped             "9,999"
//   10,000 to 10,099       amount / 1,000, whole           "10 k"
//   10,100 to 99,999       amount / 1,000, one decimal     "10.1 k", "100 k"
//   100,000 to 999,999     amount / 1,000 rounded down     "123 k"
//   1,000,000 to 1,099,999 amount / 1,000,000, whole       "1 M"
//   1,100,000 and above    amount / 1,000,000, one decimal "2.3 M"
//
// Shown digits are rounded half away from zero; a decimal of 0 is not shown.

#include <cstdint>
#include <string>

namespace DV::ViewController {

class CurrencyFormatter {
public:
    static std::string Formatter(int64_t amount);
};

}  // namespace DV::ViewController
