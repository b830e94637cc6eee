#pragma once
// The sign-in modes, the results of an account link, and the social profile of the signed-in account.

#include <optional>
#include <string>
#include <string_view>

#include "platform/json/JsonRules.h"

namespace DV::Auth {

// Stored by name in the preference "authMode". authApple has no sign-in path; a stored one is discarded.
enum class AuthMode { none = 0, authAnon = 1, authFacebook = 2, authGoogle = 3, authApple = 4 };
DV_ENUM(AuthMode, none, authAnon, authFacebook, authGoogle, authApple)

// The result of an account link; where a failure travels as text it is the value's name.
enum class AuthErr { success = 0, unknown = 1, cancel = 2, credentialsAlreadyInUse = 3, alreadyLinkedToProvider = 4 };
DV_ENUM(AuthErr, success, unknown, cancel, credentialsAlreadyInUse, alreadyLinkedToProvider)

std::string_view AuthModeName(AuthMode mode);
std::optional<AuthMode> AuthModeFromName(std::string_view name);
std::string_view AuthErrName(AuthErr error);

// Name and picture address (may be empty) of the signed-in social account.
struct SocialProfile {
    std::string name;
    std::string uri;
    bool operator==(const SocialProfile&) const = default;
};

}  // namespace DV::Auth
