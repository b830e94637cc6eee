#pragma once
// Upper and lower case of UTF-8 texts in the game's languages: ASCII, the Latin-1 and Latin
// Extended-A letters, Greek and Cyrillic. Other characters (Devanagari has no case) and invalid bytes
// stay as they are.

#include <string>
#include <string_view>

namespace TextCase {

std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

}  // namespace TextCase
