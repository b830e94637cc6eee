/*
 * Copies the fixed user's id, API key and project id from the settings into the component, and
 * hands token requests, with their completion, on to the admin API.
 */
#include "src/debug/signin/DebugFixedUserId.h"

#include "platform/prefs/Settings.h"
#include "src/debug/admin/CheatsServerComAPI.h"
#include "src/startup/coordinators/IntroCoodinator.h"

namespace DV::DevDebug {

void DebugFixedUserId::LoadSettings() {
    using Startup::IntroCoodinator;
    // The declaration comes before the three reads. LoadSettings runs from Awake, so it does not
    // count on another caller having declared them.
    IntroCoodinator::DeclareSettings();
    userId = Engine::Settings::GetString(IntroCoodinator::SETTING_FixedUserId);
    apiKey = Engine::Settings::GetString(IntroCoodinator::SETTING_FixedUserApiKey);
    projectId = Engine::Settings::GetString(IntroCoodinator::SETTING_FixedUserProjectId);
}

void FixedUserTokens::GetTokenFromUserId(const std::string& userId, const std::string& apiKey, const std::string& projectId,
                                         std::function<void(std::string)> completion) {
    CheatsServerComAPI::GetTokenFromUserId(userId, apiKey, projectId, std::move(completion));
}

}  // namespace DV::DevDebug
