#pragma once
// The fixed user the guest choice signs in as, in development only: its id, the identity service's
// API key and project id come from the settings (the key from the secrets file).

#include <string>

#include "platform/core/Component.h"
#include "src/startup/coordinators/StartupSeams.h"
#include "src/startup/signin/AuthMediationService.h"

namespace DV::DevDebug {

class DebugFixedUserId : public Engine::Component, public Startup::IFixedUser {
public:
    std::string userId;
    std::string projectId;
    std::string apiKey;

    // Reads the three settings.
    void LoadSettings();

    bool IsActiveAndEnabled() const override { return Component::IsActiveAndEnabled(); }
    std::string UserId() const override { return userId; }
    std::string ApiKey() const override { return apiKey; }
    std::string ProjectId() const override { return projectId; }

protected:
    void Awake() override { LoadSettings(); }
};

// The admin token call behind the fixed-user sign-in.
class FixedUserTokens final : public Auth::IFixedUserTokenSource {
public:
    void GetTokenFromUserId(const std::string& userId, const std::string& apiKey, const std::string& projectId,
                            std::function<void(std::string)> completion) override;
};

}  // namespace DV::DevDebug
