#pragma once
// Shared by the command tests: the build identity and settings every request reads, the identity
// token source, and what a command's callback received.

#include <memory>
#include <string>

#include "platform/core/Application.h"
#include "platform/prefs/Settings.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerError.h"

namespace ServerTest {

inline constexpr const char* kVersion = "1.2.3";
inline constexpr const char* kBundle = "com.tolmarine.dunvarro";

// Environment, host, version, identifier and the token source for one test; all put back after.
class ScopedServerSettings {
public:
    ScopedServerSettings(std::string environment, std::string host, std::string* token) {
        DV::ServerCom::ServerComConstants::DeclareSettings();
        Engine::Settings::Override(std::string(DV::ServerCom::ServerComConstants::SETTING_Environment), std::move(environment));
        Engine::Settings::Override(std::string(DV::ServerCom::ServerComConstants::SETTING_GameServicesHost), std::move(host));
        Engine::Application::SetVersion(kVersion);
        Engine::Application::SetIdentifier(kBundle);
        DV::ServerCom::SetTokenIDSource([token] { return token ? *token : std::string(); });
        DV::ServerCom::DebugSwitches() = {};
    }
    ~ScopedServerSettings() {
        Engine::Settings::ClearOverride(DV::ServerCom::ServerComConstants::SETTING_Environment);
        Engine::Settings::ClearOverride(DV::ServerCom::ServerComConstants::SETTING_GameServicesHost);
        DV::ServerCom::SetTokenIDSource({});
        DV::ServerCom::DebugSwitches() = {};
    }
    ScopedServerSettings(const ScopedServerSettings&) = delete;
    ScopedServerSettings& operator=(const ScopedServerSettings&) = delete;
};

// What the completion callback of one command received, over all its runs.
struct Outcome {
    int calls = 0;
    bool hasAnswer = false;
    DV::ServerCom::ServerError error;
};

// A command of type C built with `args...` and a callback that fills `out`; the answer is kept in
// `answer` when given.
template <class C, class... Args>
std::shared_ptr<C> Make(Outcome& out, Args&&... args) {
    return std::make_shared<C>(std::forward<Args>(args)..., [&out](auto answer, DV::ServerCom::ServerError error) {
        ++out.calls;
        out.hasAnswer = answer != nullptr;
        out.error = std::move(error);
    });
}

}  // namespace ServerTest
