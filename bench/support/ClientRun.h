#pragma once
// The whole client, headless, on its board against the stand-in server on loopback, for benchmarks:
// the automatic player signs in and then waits, so no move comes during a measure. Everything goes
// when the run does.

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/ClientSetup.h"
#include "platform/core/Player.h"
#include "platform/net/CurlTransport.h"
#include "src/board/reset/BoardReset.h"
#include "tests/support/ClientBoot.h"
#include "tools/devserver/Server.h"

namespace BenchSupport {

constexpr double kFrame = 1.0 / 60.0;

class ClientRun {
public:
    // Boots the client and runs until the board is loaded and `ready` holds (none: the board alone).
    bool Start(std::string* error, const std::function<bool()>& ready = {}, DevServer::ServerOptions options = {}) {
        char pattern[] = "/tmp/dv-bench-XXXXXX";
        if (!mkdtemp(pattern)) return *error = "no temporary folder", false;
        m_Dir = pattern;
        options.contentRoot = DV_SOURCE_DIR;
        options.diceSeed = 7;
        options.identityKeyFile = m_Dir + "/identity.key";
        m_Server = std::make_unique<DevServer::Server>(std::move(options));
        if (!m_Server->Start(error)) return false;
        m_Curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = m_Server->CaFile()});
        Engine::Net::SetCurrentTransport(m_Curl.get());
        ClientBoot::FreshDevice(true);
        if (!ClientBoot::InstallClient(m_Server->HostSetting(), m_Dir + "/identity.key", error, environment)) return false;
        player.AddExternalWork(m_Curl.get());
        if (!ClientSetup::StartGame({.moves = 1, .movePause = 1.0e7})) return *error = "the game did not start", false;
        const bool loaded = player.RunUntil(
            [&ready] {
                return DV::Pipeline::BoardReset::IsAlive() && !DV::Pipeline::BoardReset::Instance()->busyLoading && (!ready || ready());
            },
            120.0, "the board", kFrame);
        if (!loaded) return *error = "the board never came", false;
        player.RunFor(2.0, kFrame);
        return true;
    }
    ~ClientRun() {
        ClientSetup::Clear();
        if (m_Curl) player.RemoveExternalWork(m_Curl.get());
        player.Shutdown();
        Engine::Net::SetCurrentTransport(nullptr);
        m_Curl.reset();
        m_Server.reset();
        std::error_code ignored;
        if (!m_Dir.empty()) std::filesystem::remove_all(m_Dir, ignored);
    }

    Engine::Player player{Engine::ClockMode::Manual};
    std::string environment = "prod";  // the client's environment tag; set before Start

private:
    std::string m_Dir;
    std::unique_ptr<DevServer::Server> m_Server;
    std::unique_ptr<Engine::Net::CurlTransport> m_Curl;
};

}  // namespace BenchSupport
