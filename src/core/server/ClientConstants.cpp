/*
 * Reads one text setting, declaring it on first use.
 */
#include "src/core/server/ClientConstants.h"

#include "platform/prefs/Settings.h"

namespace DV::Utils {

std::string ClientConstants::WEB_APP_CLIENT_ID() {
    // A function-local static runs its initializer once, so the declaration comes before every
    // read below.
    static const bool declared = [] {
        Engine::Settings::Declare(std::string(SETTING_WebAppClientId), Engine::SettingType::String, std::string());
        return true;
    }();
    (void)declared;
    return Engine::Settings::GetString(SETTING_WebAppClientId);
}

}  // namespace DV::Utils
