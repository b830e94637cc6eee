#include "src/startup/signin/AuthTypes.h"

#include "platform/json/Json.h"

namespace DV::Auth {

std::string_view AuthModeName(AuthMode mode) { return Engine::Json::EnumToName(mode); }

std::optional<AuthMode> AuthModeFromName(std::string_view name) {
    // Names only: a number in text is not a stored mode.
    for (AuthMode mode : {AuthMode::none, AuthMode::authAnon, AuthMode::authFacebook, AuthMode::authGoogle, AuthMode::authApple})
        if (AuthModeName(mode) == name) return mode;
    return std::nullopt;
}

std::string_view AuthErrName(AuthErr error) { return Engine::Json::EnumToName(error); }

}  // namespace DV::Auth
