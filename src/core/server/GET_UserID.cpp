/*
 * Builds the complete address and header list of the user-id request in one step, copying the
 * views into strings so that the arguments need not outlive the call.
 */
#include "src/core/server/GET_UserID.h"

#include <string>

#include "platform/core/Application.h"
#include "src/core/server/ServerComConstants.h"

namespace DV::ServerCom {

// When the constructor calls this, the version of this class runs even if a subclass overrides it.
void GET_UserID::Initialize(std::string_view tokenID, std::string_view bundleID, std::string_view urlEnvironment,
                            std::string_view headerEnvironment) {
    url = "https://" + std::string(urlEnvironment) + "." + ServerComConstants::GameServicesHost() + "/tq-auth/v1/users/id";
    headers = {
        {std::string(ServerComConstants::head_GameVersion), Engine::Application::Version()},
        {std::string(ServerComConstants::head_BundleID), std::string(bundleID)},
        {std::string(ServerComConstants::head_GameUser), std::string(tokenID)},
        {std::string(ServerComConstants::head_Environment), std::string(headerEnvironment)},
    };
}

}  // namespace DV::ServerCom
