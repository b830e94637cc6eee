/*
 * Pairs the GET method with a GET_UserID request, which goes to the authentication service and
 * needs no segment.
 */
#include "src/core/server/GetUserIdCommand.h"

#include "src/core/server/GET_UserID.h"

namespace DV::ServerCom {

GetUserIdCommand::GetUserIdCommand(Callback callback) : ServerCommand(Engine::Net::HttpMethod::Get, std::move(callback)) {}

std::unique_ptr<ServerRequest> GetUserIdCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    // Both environment values are fetched anew on each call, the first for the host name, the
    // second for the header.
    return std::make_unique<GET_UserID>(tokenID, bundleID, ServerComConstants::AuthAPI_URL(), ServerComConstants::AuthAPI_Header());
}

}  // namespace DV::ServerCom
