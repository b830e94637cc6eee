#pragma once
// The platform user-id request: asks the game-services platform's authentication service which
// platform user and A/B segments belong to the identity. It does not address the game server and
// carries the environment header in place of the segment header (this request is what tells the
// segment).

#include <string_view>

#include "src/core/server/ServerRequest.h"

namespace DV::ServerCom {

class GET_UserID : public ServerRequest {
public:
    GET_UserID(std::string_view tokenID, std::string_view bundleID, std::string_view urlEnvironment,
               std::string_view headerEnvironment) {
        Initialize(tokenID, bundleID, urlEnvironment, headerEnvironment);
    }

    // "https://" + urlEnvironment + "." + game-services host + "/tq-auth/v1/users/id", with the headers
    // version, bundle id, token and environment, in this order.
    virtual void Initialize(std::string_view tokenID, std::string_view bundleID, std::string_view urlEnvironment,
                            std::string_view headerEnvironment);
};

}  // namespace DV::ServerCom
