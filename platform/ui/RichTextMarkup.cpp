/*
 * Recognises rich text tags by scanning forward from a '<' and removes them from a text. StripTags
 * asks TagLength at each '<' and either skips that many characters or copies the one it stands on.
 */
#include "platform/ui/RichTextMarkup.h"

#include <array>
#include <cctype>

namespace Engine::RichTextMarkup {

namespace {

// Counts both the '<' and the '>'. It also bounds how far TagLength looks ahead for each '<'.
constexpr size_t kMaxTagLength = 128;

// Entries must be lower case, since IsKnownName lowers only the name it is given.
constexpr std::array<std::string_view, 36> kTagNames = {
    "align", "allcaps", "alpha", "b", "br", "color", "cspace", "font", "font-weight", "gradient", "i", "indent",
    "line-height", "line-indent", "link", "lowercase", "margin", "mark", "mspace", "nobr", "noparse", "page", "pos",
    "rotate", "s", "size", "smallcaps", "space", "sprite", "strikethrough", "style", "sub", "sup", "u", "uppercase",
    "voffset",
};

bool IsKnownName(std::string_view name) {
    for (std::string_view known : kTagNames) {
        if (known.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[i])) == known[i];
        if (same) return true;
    }
    return false;
}

bool IsHexColour(std::string_view digits) {
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) return false;
    for (char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

size_t TagLength(std::string_view text, size_t at) {
    if (at >= text.size() || text[at] != '<') return 0;
    // The closing '>' within reach, with no line break or second '<' before it.
    const size_t limit = std::min(text.size(), at + kMaxTagLength);
    size_t close = std::string_view::npos;
    for (size_t i = at + 1; i < limit; ++i) {
        const char c = text[i];
        if (c == '>') {
            close = i;
            break;
        }
        if (c == '<' || c == '\n') return 0;
    }
    if (close == std::string_view::npos) return 0;
    std::string_view inner = text.substr(at + 1, close - at - 1);
    // For "<#f00>" the closing bracket is at index 5, so the length is 6.
    if (!inner.empty() && inner.front() == '#') return IsHexColour(inner.substr(1)) ? close - at + 1 : 0;
    if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
    // The hyphen belongs to the name, so that "font-weight" is read whole instead of ending at
    // "font".
    size_t nameEnd = 0;
    while (nameEnd < inner.size() &&
           (std::isalpha(static_cast<unsigned char>(inner[nameEnd])) || inner[nameEnd] == '-'))
        ++nameEnd;
    if (nameEnd == 0 || !IsKnownName(inner.substr(0, nameEnd))) return 0;
    // The name must end at the bracket, a '=' or a blank; "<b2>" is therefore text although "b" is
    // known.
    if (nameEnd < inner.size() && inner[nameEnd] != '=' && inner[nameEnd] != ' ') return 0;
    return close - at + 1;
}

// A '<' that starts no tag is copied like any character and the scan goes on right behind it, so
// "a < <b>c" becomes "a < c".
std::string StripTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            if (const size_t length = TagLength(text, i)) {
                i += length;
                continue;
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

}  // namespace Engine::RichTextMarkup
