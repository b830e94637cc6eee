#pragma once
// The descriptors of the admin calls: the development server's game-state write and delete, the
// event start, and the game-user token call. None carries the player's identity token.

#include <string>
#include <string_view>

#include "src/core/server/ServerRequest.h"

namespace DV::DevDebug {

// Headers, in order: bundle id, service-account key, A/B segment.
class EditorServerRequest : public ServerCom::ServerRequest {
public:
    virtual void Initialize(std::string_view bundleID, std::string_view abSegment, std::string_view serviceAccountKey);
};

// One header: the admin bundle id.
class AdminServerRequest : public ServerCom::ServerRequest {
public:
    virtual void Initialize(std::string_view bundleId);
};

// "https://dev." + host + "/dunvarro/v1/admin/player/game-state/" + the user id, encoded as one segment.
class PUT_PlayerGameState final : public EditorServerRequest {
public:
    PUT_PlayerGameState(std::string_view bundleID, std::string_view userID, std::string_view key, std::string_view abSegment);
};

class DEL_PlayerGameState final : public EditorServerRequest {
public:
    DEL_PlayerGameState(std::string_view bundleID, std::string_view userID, std::string_view key, std::string_view abSegment);
};

// "https://" + environment + "." + host + "/dunvarro/v1/admin/event".
class POST_StartFirstEvent final : public EditorServerRequest {
public:
    POST_StartFirstEvent(std::string_view bundleID, std::string_view key, std::string_view environment, std::string_view abSegment);
};

// "https://dev." + host + "/auth-client/v1/users/actions/get-id-tokens".
class POST_UserToken final : public AdminServerRequest {
public:
    explicit POST_UserToken(std::string_view bundleId);
};

// True for "dev", "stag" and "prod" exactly.
bool IsEnvironmentTag(std::string_view environment);

}  // namespace DV::DevDebug
