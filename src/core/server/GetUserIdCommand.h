#pragma once
// Asks the platform user-id service for the platform user id and the A/B segments of the identity:
// GET "https://{env}.{host}/tq-auth/v1/users/id", the current environment tag in the address and in the
// environment header.

#include <memory>
#include <string>

#include "src/core/model/Answers.h"
#include "src/core/server/ServerCommand.h"

namespace DV::ServerCom {

class GetUserIdCommand final : public ServerCommand<std::string, Model::UserIdResponse> {
public:
    explicit GetUserIdCommand(Callback callback);
    bool IsReading() const override { return true; }

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

}  // namespace DV::ServerCom
