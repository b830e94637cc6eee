#include "src/core/server/IndexedFormat.h"

#include <cstddef>
#include <vector>

namespace DV::Utils {

std::string FormatIndexed(std::string_view format, std::span<const std::string> values) {
    constexpr size_t kMaxDigits = 9;
    std::string out;
    out.reserve(format.size());
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        // "{" digits "}" with at least one and at most kMaxDigits digits.
        size_t j = i + 1;
        size_t index = 0;
        while (j < format.size() && j - (i + 1) < kMaxDigits + 1 && format[j] >= '0' && format[j] <= '9') {
            index = index * 10 + static_cast<size_t>(format[j] - '0');
            ++j;
        }
        const size_t digits = j - (i + 1);
        if (digits >= 1 && digits <= kMaxDigits && j < format.size() && format[j] == '}' && index < values.size()) {
            out += values[index];
            i = j + 1;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

std::string FormatIndexed(std::string_view format, std::initializer_list<std::string> values) {
    const std::vector<std::string> list(values);
    return FormatIndexed(format, std::span<const std::string>(list));
}

}  // namespace DV::Utils
