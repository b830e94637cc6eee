// The client program: the frame loop, windowed or headless, with what exists of the game so far.

#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/PlatformUserIdLookup.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/net/CurlTransport.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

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
    ClientOptions options;
    std::string error;
    bool help = false;
    if (!ParseCommandLine(argc, argv, options, &error, &help)) {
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
    if (!transport.ConfigurationError().empty())
        Engine::Debug::LogError("HTTP transport: " + transport.ConfigurationError());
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

        Engine::GameObject* probe = Engine::GameObject::Create("PlatformUserIdLookup", nullptr, false);
        probe->AddComponent<PlatformUserIdLookup>()->Configure(
            {.environment = options.environment, .host = options.serverHost, .token = token});
        probe->SetActive(true);

        Engine::Debug::Log(std::string("dvclient ") + BuildInfo::Version + (headless ? " (headless)" : ""));
        exitCode = player.Run();
        player.Shutdown();
        player.RemoveExternalWork(&transport);
    }
    return exitCode;
}
