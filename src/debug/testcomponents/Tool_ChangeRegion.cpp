/*
 * Looks up the authored culture name in a fixed table and installs its separators as the game's
 * number format when the component starts. The lookup yields an empty optional for a name it
 * lacks, and Apply turns that into an error log and a false result before touching the current
 * format.
 */
#include "src/debug/testcomponents/Tool_ChangeRegion.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/core/Debug.h"

namespace DV::DevDebug {
namespace {

struct Culture {
    std::string_view name;
    std::string_view group;
    std::string_view decimal;
};

// The cultures of the game's languages (English, Spanish, German) and the invariant one.
constexpr std::array kCultures{
    Culture{"", ",", "."},
    Culture{"en", ",", "."},
    Culture{"en-US", ",", "."},
    Culture{"en-GB", ",", "."},
    Culture{"es", ".", ","},
    Culture{"es-ES", ".", ","},
    Culture{"es-MX", ",", "."},
    Culture{"es-US", ",", "."},
    Culture{"de", ".", ","},
    Culture{"de-DE", ".", ","},
    Culture{"de-AT", ".", ","},
    Culture{"de-CH", "\xE2\x80\x99", "."},  // U+2019 groups
};

// The length test must come first, since std::equal reads b for as many characters as a has. The
// casts matter because std::tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Whole names only, with no fallback to the language: "DE-at" finds "de-AT", but "de-LU" finds
// nothing even though "de" is listed.
std::optional<Engine::NumberFormat> Tool_ChangeRegion::CultureNumberFormat(std::string_view name) {
    for (const Culture& culture : kCultures) {
        if (!SameName(culture.name, name)) continue;
        Engine::NumberFormat format;
        format.groupSeparator = std::string(culture.group);
        format.decimalSeparator = std::string(culture.decimal);
        return format;
    }
    return std::nullopt;
}

bool Tool_ChangeRegion::Apply() {
    std::optional<Engine::NumberFormat> format = CultureNumberFormat(region);
    if (!format) {
        Engine::Debug::LogError("[Tool_ChangeRegion] Unknown culture \"" + region + "\"; the display culture stays as it was");
        return false;
    }
    Engine::Application::SetNumberFormat(std::move(*format));
    Engine::Debug::Log("[Tool_ChangeRegion] Display culture set to \"" + region + "\"");
    return true;
}

void Tool_ChangeRegion::Start() { Apply(); }

}  // namespace DV::DevDebug
