/*
 * Walks a format text once from left to right, copying plain characters, collapsing doubled braces
 * and swapping each index slot for its value. ReadIndexSlot only recognises and measures a slot,
 * while FormatIndexed decides what goes out and moves the position. Values are appended to the
 * output and not scanned again, so braces inside a value stay as they are.
 */
#include "src/core/server/IndexedFormat.h"

#include <cstddef>
#include <vector>

#include "platform/core/Debug.h"

namespace DV::Utils {

namespace {

constexpr size_t kMaxDigits = 9;
constexpr size_t kQuotedFormat = 80;  // characters of the format quoted in the error log

// "{" digits "}" at `at`: the index and the slot's length; false when it is not one.
bool ReadIndexSlot(std::string_view format, size_t at, size_t& index, size_t& length) {
    // The loop may take a tenth digit, which is how a run longer than kMaxDigits is noticed and
    // refused below. For "{12}" at 0, j stops at 3, giving two digits, index 12 and length 4.
    size_t j = at + 1;
    index = 0;
    while (j < format.size() && j - (at + 1) <= kMaxDigits && format[j] >= '0' && format[j] <= '9') {
        index = index * 10 + static_cast<size_t>(format[j] - '0');
        ++j;
    }
    const size_t digits = j - (at + 1);
    if (digits < 1 || digits > kMaxDigits || j >= format.size() || format[j] != '}') return false;
    length = j + 1 - at;
    return true;
}

}  // namespace

std::string FormatIndexed(std::string_view format, std::span<const std::string> values) {
    std::string out;
    out.reserve(format.size());
    std::string problem;  // the first one found, reported once
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Doubled braces are tested before slots, so "{{0}}" comes out as "{0}" and no value is
        // looked up.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out.push_back(c);  // an escaped brace
            i += 2;
            continue;
        }
        if (c == '}') {
            if (problem.empty()) problem = "a stray '}' at " + std::to_string(i);
            out.push_back(c);
            ++i;
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t index = 0;
        size_t length = 0;
        if (!ReadIndexSlot(format, i, index, length)) {
            if (problem.empty()) problem = "a malformed index slot at " + std::to_string(i);
            // Only the brace is consumed, so the text after it is scanned normally: "{x}" comes
            // out unchanged, and its closing brace does not displace the problem already noted.
            out.push_back(c);
            ++i;
            continue;
        }
        if (index >= values.size()) {
            if (problem.empty())
                problem = "{" + std::to_string(index) + "} with " + std::to_string(values.size()) + " value(s)";
            out.append(format.substr(i, length));
        } else {
            out += values[index];
        }
        i += length;
    }
    if (!problem.empty()) {
        const std::string quoted(format.substr(0, kQuotedFormat));
        Engine::Debug::LogError("Text format \"" + quoted + (format.size() > kQuotedFormat ? "..." : "") + "\": " +
                                problem + " is left as written");
    }
    return out;
}

std::string FormatIndexed(std::string_view format, std::initializer_list<std::string> values) {
    // The named vector keeps the strings alive for the call, and the explicit span selects the
    // other overload.
    const std::vector<std::string> list(values);
    return FormatIndexed(format, std::span<const std::string>(list));
}

}  // namespace DV::Utils
