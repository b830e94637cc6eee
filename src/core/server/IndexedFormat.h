#pragma once
// Composes a text that may come from outside (a translation, a server text) with values: only "{n}",
// n a decimal index of one of the values, is replaced. Anything else stays as written: an unmatched
// brace, "{x}", "{-1}", "{0:N}", an index beyond the values or one with more than nine digits. The text
// never reaches a printf-style formatter.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace DV::Utils {

std::string FormatIndexed(std::string_view format, std::span<const std::string> values);
std::string FormatIndexed(std::string_view format, std::initializer_list<std::string> values);

}  // namespace DV::Utils
