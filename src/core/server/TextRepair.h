#pragma once
// Mends damaged texts inside a JSON answer before it is read, so that one bad character in another
// player's name cannot make a whole answer unreadable.

#include <cstddef>
#include <string>
#include <string_view>

namespace DV::Utils {

// Inside the JSON texts (between quotes) of `json`: an unpaired surrogate escape ("\ud83d" without
// its pair, or a lone "\ude00") becomes "\ufffd", and each byte that is not part of a well-formed
// UTF-8 sequence becomes U+FFFD. Everything outside texts is left exactly as it is, so the reader's
// rules for structure and types still apply. Returns how many characters were mended; `mended` holds
// the mended text when that is more than 0 (and is left alone otherwise).
size_t MendTexts(std::string_view json, std::string& mended);

}  // namespace DV::Utils
