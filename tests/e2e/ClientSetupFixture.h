#pragma once
// The whole client in-process through its own set-up (app/ClientSetup), headless on the manual clock,
// against the stand-in server in play mode over real HTTPS on loopback, from a chosen starting state.
// The automatic player signs in as a guest, accepts the terms and plays; a test reads and presses what
// a person would see.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include "app/AutomaticPlayer.h"
#include "app/BuildInfo.h"
#include "app/ClientSetup.h"
#include "app/CommandLine.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/json/Json.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Prefs.h"
#include "src/core/services/GameStateService.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/support/ClientBoot.h"
#include "tools/devserver/Server.h"

namespace ClientSetupTesting {

constexpr double kFrame = 1.0 / 64.0;

class ClientSetupTest : public ::testing::Test {
protected:
    // `fixture`: a game state of tests/fixtures, changed by `edit` before the server keeps it; with
    // `newPlayer` the server holds no state for the player (the tutorial).
    void StartServer(const char* fixture, const std::function<void(boost::json::object&)>& edit = {}, bool newPlayer = false) {
        char pattern[] = "/tmp/dv-setup-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        boost::json::value state;
        ASSERT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture(fixture), state)) << fixture;
        if (edit) edit(state.as_object());
        const std::string stateFile = dir + "/state.json";
        std::ofstream(stateFile) << boost::json::serialize(state);
        server = std::make_unique<DevServer::Server>(DevServer::ServerOptions{.contentRoot = DV_SOURCE_DIR,
                                                                             .gameStateFile = stateFile,
                                                                             .newPlayer = newPlayer,
                                                                             .diceSeed = diceSeed,
                                                                             .identityKeyFile = dir + "/identity.key",
                                                                             .adminKeyFile = adminKeyFile});
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = server->CaFile()});
        ASSERT_EQ("", curl->ConfigurationError());
        Engine::Net::SetCurrentTransport(curl.get());

        ClientBoot::FreshDevice(true);
        ASSERT_TRUE(ClientBoot::InstallClient(server->HostSetting(), dir + "/identity.key", &error, environment)) << error;
        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
        player->AddExternalWork(curl.get());
    }

    void TearDown() override {
        ClientSetup::Clear();
        if (player) {
            player->RemoveExternalWork(curl.get());
            player.reset();
        }
        Engine::Net::SetCurrentTransport(nullptr);
        curl.reset();
        server.reset();
        Engine::Application::ResetState();
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }

    AutomaticPlayer* StartGame(AutomaticPlayer::Options options) {
        automatic = ClientSetup::StartGame(options);
        return automatic;
    }
    bool Run(const std::function<bool()>& condition, const char* what, double limit = 60.0) {
        return player->RunUntil(condition, limit, what, kFrame);
    }
    static const DV::Model::GameState& State() { return *DV::ServerMediation::GameStateService::Instance()->GameState(); }

    Engine::ScopedLogCapture logs;
    // Set before StartServer: the client's environment tag, and the stand-in's admin key file.
    std::string environment = "prod";
    std::string adminKeyFile;
    uint64_t diceSeed = 7;  // the stand-in's fixed dice
    std::string dir;
    std::unique_ptr<DevServer::Server> server;
    std::unique_ptr<Engine::Net::CurlTransport> curl;
    std::unique_ptr<Engine::Player> player;
    AutomaticPlayer* automatic = nullptr;
};

}  // namespace ClientSetupTesting
