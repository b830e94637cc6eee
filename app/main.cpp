// The client program: the frame loop, windowed or headless, running the client session (what exists
// of the game so far) against the game server.

#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/ExitCodes.h"
#include "app/ClientSession.h"
#include "app/ClientSetup.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Settings.h"

#include <algorithm>
#include <csignal>
#include <optional>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

volatile std::sig_atomic_t g_StopRequested = 0;

void OnStopSignal(int) { g_StopRequested = 1; }

bool ReadToken(const std::string& path, std::string& token, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the token file " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    token = text.str();
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r' || token.back() == ' ')) token.pop_back();
    return true;
}

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    // "--set name=value" pairs go to the settings; the rest are the client's own arguments.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    arguments = Engine::Settings::ApplyCommandLine(arguments);
    std::vector<const char*> rest{argv[0]};
    for (const std::string& argument : arguments) rest.push_back(argument.c_str());

    ClientOptions options;
    std::string error;
    bool help = false;
    if (!ParseCommandLine(static_cast<int>(rest.size()), rest.data(), options, &error, &help)) {
        std::cerr << "dvclient: " << error << "\n" << CommandLineUsage();
        return ExitCodes::BadCommandLine;
    }
    if (help) {
        std::cout << CommandLineUsage();
        return 0;
    }

    std::string token;
    if (!options.tokenFile.empty() && !ReadToken(options.tokenFile, token, error)) {
        std::cerr << "dvclient: " << error << "\n";
        return ExitCodes::BadCommandLine;
    }

    // How much the log shows: the flag, else the setting.
    const Engine::Setting<std::string> logLevelSetting("log.level", "info");
    const Engine::Setting<int64_t> retriesSetting("autoplayer.retries", 5);
    Engine::Settings::LoadDefaultConfigFile();
    std::optional<Engine::LogLevel> logLevel = ParseLogLevel(options.logLevel.empty() ? logLevelSetting.Get() : options.logLevel);
    if (!logLevel) {
        Engine::Debug::LogWarning("The log.level setting \"" + logLevelSetting.Get() + "\" is not verbose, info, warning or error; using info");
        logLevel = Engine::LogLevel::Info;
    }
    Engine::Debug::SetMinimumLevel(*logLevel);
    Engine::Debug::SetConsoleMinimumLevel(*logLevel);

    if (options.tokenFile.empty())
        Engine::Debug::LogWarning("No identity token (--token-file): the game server will refuse every request");
    else if (token.empty())
        Engine::Debug::LogWarning("The token file " + options.tokenFile + " is empty: the game server will refuse every request");
    ClientSetup::ApplyServerSettings(options);
    ClientSetup::InstallTokenSource(std::move(token));
    ClientSetup::InstallDisplayFormatters();

    Engine::Application::SetVersion(BuildInfo::Version);
    Engine::Application::SetIdentifier(BuildInfo::Identifier);
    bool headless = options.headless || !DisplayAvailable();
    if (!headless) {
        Engine::Debug::LogWarning("This build has no window backend; running headless");
        headless = true;
    }
    Engine::Application::SetHeadless(headless);

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    Engine::Net::CurlTransport transport({.extraCaFile = options.caFile});
    if (!transport.ConfigurationError().empty()) {
        std::cerr << "dvclient: HTTP transport: " << transport.ConfigurationError() << "\n";
        return ExitCodes::BadCommandLine;
    }
    Engine::Net::ScopedTransport installed(transport);

    int exitCode = 0;
    {
        Engine::Player player(Engine::ClockMode::Real);
        player.AddExternalWork(&transport);
        // A limit or a signal ends the run with a closing line saying so (once).
        bool stopping = false;
        player.AddInputHook([&options, &stopping] {
            if (stopping) return;
            std::string why;
            if (g_StopRequested) why = "a stop signal";
            else if (options.frames && Engine::Time::FrameCount() >= *options.frames)
                why = "the frame limit (" + std::to_string(*options.frames) + " frames)";
            else if (options.seconds && Engine::Time::UnscaledTime() >= *options.seconds)
                why = "the time limit (" + std::to_string(*options.seconds) + " s)";
            if (why.empty()) return;
            stopping = true;
            Engine::Debug::Log("Session stopped by " + why + " (exit code 0)");
            Engine::Application::Quit(ExitCodes::Done);
        });

        if (!ClientSetup::LoadRootCatalogue(&error)) {
            std::cerr << "dvclient: the content cannot be read: " << error << "\n";
            player.RemoveExternalWork(&transport);
            return ExitCodes::StartUpFailed;
        }

        Engine::GameObject* sessionObject = Engine::GameObject::Create("ClientSession", nullptr, false);
        sessionObject->AddComponent<ClientSession>()->Configure(
            {.moves = options.moves, .retryLimit = static_cast<int>(std::clamp<int64_t>(retriesSetting.Get(), 0, 1000000))});
        sessionObject->SetActive(true);

        Engine::Debug::Log(std::string("dvclient ") + BuildInfo::Version + (headless ? " (headless)" : ""));
        exitCode = player.Run();
        player.Shutdown();
        player.RemoveExternalWork(&transport);
    }
    return exitCode;
}
