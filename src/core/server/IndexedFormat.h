#pragma once
// Composes a text that may come from outside (a translation, a server text) with values. "{n}", n a
// decimal index (one to nine digits) of one of the values, is replaced by that value; "{{" and "}}"
// stand for one brace each. Anything else stays as written and is reported once per text with an error
// log: an index beyond the values, an unmatched or stray brace, "{x}", "{-1}", "{0:N}", an index of more
// than nine digits. The text never reaches a printf-style formatter. Every localised format text of the
// game goes through here.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace DV::Utils {

std::string FormatIndexed(std::string_view format, std::span<const std::string> values);
std::string FormatIndexed(std::string_view format, std::initializer_list<std::string> values);

}  // namespace DV::Utils
