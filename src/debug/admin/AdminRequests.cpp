/*
 * Builds the address and headers of each admin call. Every constructor sets its url and then calls
 * its base's Initialize, which replaces the whole header list. Nothing is sent here: the caller
 * moves the url and headers out of the finished request and supplies any body itself.
 */
#include "src/debug/admin/AdminRequests.h"

#include "src/core/server/ServerComConstants.h"

namespace DV::DevDebug {

using ServerCom::ServerComConstants;

namespace {

// The development tag is fixed here, so the state write and delete go to that host whatever
// environment the game runs in.
std::string GameStateUrl(std::string_view userID) {
    return "https://" + std::string(ServerComConstants::tag_Environment_Dev) + "." + ServerComConstants::GameServicesHost() +
           "/dunvarro/v1/admin/player/game-state/" + ServerCom::EncodePathSegment(userID);
}

}  // namespace

// The segment comes before the key here, but after it in the constructors below. All are string
// views, so the compiler does not catch a swap.
void EditorServerRequest::Initialize(std::string_view bundleID, std::string_view abSegment, std::string_view serviceAccountKey) {
    headers = {
        {std::string(ServerComConstants::head_BundleID), std::string(bundleID)},
        {std::string(ServerComConstants::head_ServiceAccount), std::string(serviceAccountKey)},
        {std::string(ServerComConstants::head_ABSegment), std::string(abSegment)},
    };
}

void AdminServerRequest::Initialize(std::string_view bundleId) {
    headers = {{std::string(ServerComConstants::head_Admin_BundleID), std::string(bundleId)}};
}

PUT_PlayerGameState::PUT_PlayerGameState(std::string_view bundleID, std::string_view userID, std::string_view key,
                                         std::string_view abSegment) {
    url = GameStateUrl(userID);
    // A virtual call in a constructor does not reach overrides in more derived classes; here it
    // runs the version of EditorServerRequest.
    Initialize(bundleID, abSegment, key);
}

DEL_PlayerGameState::DEL_PlayerGameState(std::string_view bundleID, std::string_view userID, std::string_view key,
                                         std::string_view abSegment) {
    url = GameStateUrl(userID);
    Initialize(bundleID, abSegment, key);
}

POST_StartFirstEvent::POST_StartFirstEvent(std::string_view bundleID, std::string_view key, std::string_view environment,
                                           std::string_view abSegment) {
    // The environment becomes the start of the host name, so it should pass IsEnvironmentTag
    // before it gets here.
    url = "https://" + std::string(environment) + "." + ServerComConstants::GameServicesHost() + "/dunvarro/v1/admin/event";
    Initialize(bundleID, abSegment, key);
}

POST_UserToken::POST_UserToken(std::string_view bundleId) {
    url = "https://" + std::string(ServerComConstants::tag_Environment_Dev) + "." + ServerComConstants::GameServicesHost() +
          "/auth-client/v1/users/actions/get-id-tokens";
    Initialize(bundleId);
}

// The match is case-sensitive: "Dev" and an empty text are both refused.
bool IsEnvironmentTag(std::string_view environment) {
    return environment == ServerComConstants::tag_Environment_Dev || environment == ServerComConstants::tag_Environment_Stag ||
           environment == ServerComConstants::tag_Environment_Prod;
}

}  // namespace DV::DevDebug
