/*
 * Deletes the signed-in player's server state or signs the player out, and starts the game's
 * reset. The two button actions end in a dialog whose close callback quits the application. The
 * automatic deletion runs as a routine that waits for a user id and shows no dialog.
 */
#include "src/debug/signin/ResetTools.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/prefs/Settings.h"
#include "platform/routines/Wait.h"
#include "src/core/server/ServerComConstants.h"
#include "src/debug/admin/CheatsServerComAPI.h"
#include "src/debug/admin/ServiceKeyContainer.h"
#include "src/debug/views/DebugViewUtils.h"
#include "src/startup/reset/ResetManager.h"
#include "src/startup/signin/AuthMediationService.h"
#include "src/ui/dialogs/CustomMessageService.h"

namespace DV::DevDebug {

namespace {

using Auth::AuthMediationService;

void ShowRestartDialog(const std::string& header, const std::string& text) {
    CustomMessageService::ShowError(CustomMessageData(header, text, {"Close"}), [] { Engine::Application::Quit(0); });
}

// An empty string covers both a missing sign-in service and a user id not yet known, so callers
// test one condition.
std::string SignedInUserId() { return AuthMediationService::IsAlive() ? AuthMediationService::Instance()->UserID() : std::string(); }

}  // namespace

void GameStateKiller::WipeGameState() {
    // The id is read before the request and captured by value, so the dialog names the player who
    // was signed in when the deletion began.
    const std::string userId = SignedInUserId();
    // The outcome does not matter: the dialog asks for a restart whatever happened.
    DebugViewUtils::DeleteGameState([userId](const ServerCom::ServerError&) {
        ShowRestartDialog("Game State Deleted", userId + " \n Please restart the app!.");
    });
}

void GameStateKiller::LogoutAuth() {
    AuthMediationService::Instance()->Logout([] { ShowRestartDialog("Auth Logged out", "\n Please restart the app!."); });
}

void DataDeleter::Start() {
    if (!ServerCom::ServerComConstants::InDevEnv()) {
        Engine::Debug::LogWarning("DataDeleter: acts only in the development environment");
        return;
    }
    StartRoutine(DeleteWhenSignedIn());
}

Engine::Routine DataDeleter::DeleteWhenSignedIn() {
    ServiceKeyContainer::DeclareSettings();
    const std::string key = Engine::Settings::GetString(ServiceKeyContainer::SETTING_ServiceKeyDev);
    // The key is checked before the wait: without it the routine ends at once instead of waiting
    // for a sign-in it could not use.
    if (key.empty()) {
        Engine::Debug::LogWarning("DataDeleter: Missing Service Key!");
        co_return;
    }
    co_await Engine::Wait::Until([] { return !SignedInUserId().empty(); });
    // The id is read again here because it may have been empty when the routine started.
    Engine::Debug::Log("DataDeleter: deleting the game state of " + SignedInUserId());
    CheatsServerComAPI::DelPlayerGameState(SignedInUserId(), key, nullptr);
}

void ResetGame_testing::ResetGameee() { Startup::ResetManager::Instance()->ResetGame(); }

}  // namespace DV::DevDebug
