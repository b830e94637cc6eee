#pragma once
// The board stack's client side against the stand-in server on loopback: the server, the transport
// and the settings that address it, the facade's fakes, the services and a manual-clock player.
// Fixtures derive from it, connect in their set-up and disconnect in their tear-down.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Player.h"
#include "platform/json/JsonText.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/Http.h"
#include "platform/content/Content.h"
#include "platform/prefs/Settings.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "tests/core/facade/FacadeFakes.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/core/support/LoopbackSupport.h"
#include "tools/devserver/Server.h"

namespace BoardTestSupport {

class BoardLoopbackTest : public ::testing::Test {
protected:
    // Starts the stand-in server with `options` and points the client's transport, settings, facade
    // and services at it.
    void Connect(DevServer::ServerOptions options) {
        using namespace DV::ServerCom;
        server = std::make_unique<DevServer::Server>(std::move(options));
        ASSERT_NO_FATAL_FAILURE(CoreTestSupport::StartLoopback(*server, token, curl));
        Engine::Net::SetCurrentTransport(curl.get());
        ServerComConstants::DeclareSettings();
        Engine::Settings::Override(std::string(ServerComConstants::SETTING_Environment), "prod");
        Engine::Settings::Override(std::string(ServerComConstants::SETTING_GameServicesHost), server->HostSetting());
        Engine::Application::ResetState();
        SetTokenIDSource([this] { return token; });

        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
        player->AddExternalWork(curl.get());
        auto* facade = ServerComService::Instance();
        facade->ErrorService().SetDialogs(&dialogs);
        facade->ErrorService().SetLocalisation(&texts);
        facade->ErrorService().SetTokenRenewal(&renewal);
        facade->ErrorService().SetGameReset(&reset);
        facade->SetTutorialAnswers(&tutorial);
        DV::ServerMediation::GameStateService::Instance()->InitializeService(nullptr);
        api = DV::ServerMediation::ClientAPIService::Instance();
        auto* configs = DV::ServerMediation::ConfigMediationService::Instance();
        configs->InitializeService(nullptr);
        configs->SetConfigLoader(facade);
    }
    // The fixture player (gamestate.json) standing on `playerAtTile`, changed by `edit`, written to a
    // file of this test that Disconnect removes; the server's options point at it.
    DevServer::ServerOptions PlayerAt(const std::string& tag, int playerAtTile,
                                      const std::function<void(boost::json::object&)>& edit = {}) {
        boost::json::value state;
        EXPECT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture("gamestate.json"), state));
        if (state.is_object()) {
            state.as_object()["playerAtTile"] = playerAtTile;
            if (edit) edit(state.as_object());
        }
        stateFile = std::filesystem::temp_directory_path() /
                    (tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(playerAtTile) + ".json");
        std::ofstream(stateFile) << boost::json::serialize(state);
        return DevServer::ServerOptions{.contentRoot = DV_SOURCE_DIR, .gameStateFile = stateFile.string()};
    }
    // Stops the player and the transport and clears what Connect set; the catalogue goes first, while
    // the world that holds its templates still stands.
    void Disconnect() {
        using namespace DV::ServerCom;
        if (player && curl) player->RemoveExternalWork(curl.get());
        Engine::Catalogue::Clear();
        player.reset();
        Engine::Net::SetCurrentTransport(nullptr);
        curl.reset();
        SetTokenIDSource({});
        Engine::Settings::ClearOverride(ServerComConstants::SETTING_Environment);
        Engine::Settings::ClearOverride(ServerComConstants::SETTING_GameServicesHost);
        Engine::Application::ResetState();
        if (!stateFile.empty()) std::filesystem::remove(stateFile);
    }

    std::filesystem::path stateFile;
    std::unique_ptr<DevServer::Server> server;
    std::string token;
    std::unique_ptr<Engine::Net::CurlTransport> curl;
    FacadeTest::FakeDialogs dialogs;
    FacadeTest::FakeLocalisation texts;
    FacadeTest::FakeRenewal renewal;
    FacadeTest::FakeReset reset;
    FacadeTest::FakeTutorial tutorial;
    std::unique_ptr<Engine::Player> player;
    DV::ServerMediation::ClientAPIService* api = nullptr;
};

}  // namespace BoardTestSupport
