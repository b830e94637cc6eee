/*
 * Resolves the server settings at the moment they are asked for. Each accessor first makes sure
 * the settings are declared, then reads the current value, so a later override takes effect on the
 * next call. Values that cannot be used are replaced by a built-in default and reported without
 * flooding the log, because the accessors may run for every request.
 */
#include "src/core/server/ServerComConstants.h"

#include "platform/core/Debug.h"
#include "platform/prefs/Settings.h"

namespace DV::ServerCom {

namespace {

// What the release build uses.
constexpr std::string_view kDefaultEnvironment = ServerComConstants::tag_Environment_Prod;

void EnsureDeclared() {
    // The static initialiser runs the lambda on the first call only; later calls cost just a
    // check.
    static const bool declared = [] {
        Engine::Settings::Declare(std::string(ServerComConstants::SETTING_Environment), Engine::SettingType::String,
                                  std::string(kDefaultEnvironment));
        Engine::Settings::Declare(std::string(ServerComConstants::SETTING_GameServicesHost), Engine::SettingType::String,
                                  std::string());
        // The default travels as text: 32 << 20 becomes "33554432".
        Engine::Settings::Declare(std::string(ServerComConstants::SETTING_MaxAnswerBytes), Engine::SettingType::Int,
                                  std::to_string(ServerComConstants::DEFAULT_MaxAnswerBytes));
        return true;
    }();
    (void)declared;
}

// The comparison is exact, so "Prod" counts as unknown.
bool IsKnownTag(std::string_view tag) {
    return tag == ServerComConstants::tag_Environment_Prod || tag == ServerComConstants::tag_Environment_Stag ||
           tag == ServerComConstants::tag_Environment_Dev;
}

}  // namespace

void ServerComConstants::DeclareSettings() { EnsureDeclared(); }

std::string ServerComConstants::CurrentEnvironment() {
    EnsureDeclared();
    std::string tag = Engine::Settings::GetString(SETTING_Environment);
    if (IsKnownTag(tag)) return tag;
    // Logged once per unknown value, not at every request.
    static std::string reported;
    // Only a change of the bad value logs again: "qa", "qa", "test" gives two errors, and all
    // three calls return "prod".
    if (reported != tag) {
        reported = tag;
        Engine::Debug::LogError("The environment setting " + std::string(SETTING_Environment) +
                                " must be prod, stag or dev; using prod");
    }
    return std::string(kDefaultEnvironment);
}

size_t ServerComConstants::MaxAnswerBytes() {
    EnsureDeclared();
    const int64_t cap = Engine::Settings::GetInt(SETTING_MaxAnswerBytes);
    // The sign is checked before the cast, since -1 as size_t would become an enormous cap.
    if (cap > 0) return static_cast<size_t>(cap);
    static bool reported = false;
    if (!reported) {
        reported = true;
        Engine::Debug::LogError("The setting " + std::string(SETTING_MaxAnswerBytes) + " must be above 0; using " +
                                std::to_string(DEFAULT_MaxAnswerBytes));
    }
    return static_cast<size_t>(DEFAULT_MaxAnswerBytes);
}

std::string ServerComConstants::GameServicesHost() {
    EnsureDeclared();
    return Engine::Settings::GetString(SETTING_GameServicesHost);
}

}  // namespace DV::ServerCom
