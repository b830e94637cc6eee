// The client program: the frame loop, windowed or headless, running the client session (what exists
// of the game so far) against the game server.

#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/ClientSession.h"
#include "app/ClientSetup.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Settings.h"

#include <csignal>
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
        return 2;
    }
    if (help) {
        std::cout << CommandLineUsage();
        return 0;
    }

    std::string token;
    if (!options.tokenFile.empty() && !ReadToken(options.tokenFile, token, error)) {
        std::cerr << "dvclient: " << error << "\n";
        return 2;
    }

    if (options.tokenFile.empty())
        Engine::Debug::LogWarning("No identity token (--token-file): the game server will refuse every request");
    Engine::Settings::LoadDefaultConfigFile();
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

    // Below the game server's idle time-out, so a request never meets a connection it already closed.
    const Engine::Setting<int> connectionMaxIdle("net.connectionMaxIdleSeconds", 4);
    Engine::Net::CurlTransport transport(
        {.extraCaFile = options.caFile, .maxIdle = std::chrono::seconds(connectionMaxIdle.Get())});
    if (!transport.ConfigurationError().empty()) {
        std::cerr << "dvclient: HTTP transport: " << transport.ConfigurationError() << "\n";
        return 2;
    }
    Engine::Net::ScopedTransport installed(transport);

    int exitCode = 0;
    {
        Engine::Player player(Engine::ClockMode::Real);
        player.AddExternalWork(&transport);
        player.AddInputHook([&options] {
            if (g_StopRequested) Engine::Application::Quit(0);
            if (options.frames && Engine::Time::FrameCount() >= *options.frames) Engine::Application::Quit(0);
            if (options.seconds && Engine::Time::UnscaledTime() >= *options.seconds) Engine::Application::Quit(0);
        });

        if (!ClientSetup::LoadRootCatalogue(&error)) {
            std::cerr << "dvclient: the content cannot be read: " << error << "\n";
            player.RemoveExternalWork(&transport);
            return 1;
        }

        Engine::GameObject* sessionObject = Engine::GameObject::Create("ClientSession", nullptr, false);
        sessionObject->AddComponent<ClientSession>()->Configure({.moves = options.moves, .movePause = options.movePause});
        sessionObject->SetActive(true);

        Engine::Debug::Log(std::string("dvclient ") + BuildInfo::Version + (headless ? " (headless)" : ""));
        exitCode = player.Run();
        player.Shutdown();
        player.RemoveExternalWork(&transport);
    }
    return exitCode;
}
