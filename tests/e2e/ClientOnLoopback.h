#pragma once
// The whole client's own set-up on a fresh device, headless on the manual clock, against the stand-in
// game server and the stand-in sign-in provider on loopback, with one transport trusting both. The
// test plays the player and the browser: it presses the buttons through the screen and follows the
// page the game opened to the game's loopback listener. Header only.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/AutomaticPlayer.h"
#include "app/BuildInfo.h"
#include "app/ClientSetup.h"
#include "app/CommandLine.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/SceneManager.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITest.h"
#include "src/core/server/ClientConstants.h"
#include "src/startup/reset/ResetManager.h"
#include "src/startup/screens/FTAuthViewController.h"
#include "src/startup/screens/TermsNConditionsViewController.h"
#include "src/startup/signin/AuthMediationService.h"
#include "src/startup/signin/GoogleAuth.h"
#include "src/startup/signin/Utils.h"
#include "src/startup/wiring/ClientServices.h"
#include "tests/support/ClientBoot.h"
#include "tools/devserver/Server.h"
#include "tools/oauthserver/OAuthServer.h"

namespace ClientOnLoopback {

using DV::Startup::FTAuthViewController;
using DV::Startup::TermsNConditionsViewController;

constexpr double kFrame = 1.0 / 64.0;
constexpr const char* kClientId = "test-client.apps";
constexpr const char* kUsersId = "/tq-auth/v1/users/id";

class Client : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/dv-signin-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        DevServer::ServerOptions serverOptions{.contentRoot = DV_SOURCE_DIR, .newPlayer = newPlayer, .identityKeyFile = dir + "/identity.key"};
        if (!gameStateFile.empty())
            serverOptions.gameStateFile = gameStateFile.starts_with('/') ? gameStateFile : std::string(DV_SOURCE_DIR) + "/tests/fixtures/" + gameStateFile;
        if (!configsFile.empty()) serverOptions.configsFile = configsFile;
        server = std::make_unique<DevServer::Server>(serverOptions);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        ASSERT_TRUE(provider.Start(&error)) << error;
        // One file trusting both throw-away authorities.
        {
            std::ofstream out(dir + "/ca.pem");
            for (const auto& file : {server->CaFile(), provider.CaFile()}) out << std::ifstream(file).rdbuf() << "\n";
        }
        curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = dir + "/ca.pem"});
        ASSERT_EQ("", curl->ConfigurationError());
        Engine::Net::SetCurrentTransport(curl.get());

        ClientBoot::FreshDevice(true);
        DV::Auth::GoogleAuth::Reset();
        // The provider's addresses and the game's client id, as a local run passes them with --set.
        Engine::Settings::ApplyCommandLine(
            {"--set", std::string(DV::Auth::GoogleAuth::SETTING_AuthorizationEndpoint) + "=" + provider.Url("/o/oauth2/v2/auth"),
             "--set", std::string(DV::Auth::GoogleAuth::SETTING_TokenEndpoint) + "=" + provider.Url("/oauth2/v4/token"),
             "--set", std::string(DV::Auth::GoogleAuth::SETTING_UserInfoEndpoint) + "=" + provider.Url("/oauth2/v3/userinfo"),
             "--set", std::string(DV::Utils::ClientConstants::SETTING_WebAppClientId) + "=" + kClientId});
        ASSERT_TRUE(ClientBoot::InstallClient(server->HostSetting(), dir + "/identity.key", &error)) << error;
        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
        player->AddExternalWork(curl.get());
    }

    void TearDown() override {
        ClientSetup::Clear();
        if (player) {
            player->RemoveExternalWork(curl.get());
            player.reset();
        }
        DV::Auth::GoogleAuth::Reset();
        Engine::Net::SetCurrentTransport(nullptr);
        curl.reset();
        server.reset();
        Engine::Application::ResetState();
        // Nothing the provider issued, and no verifier, reached the log.
        std::vector<std::string> secrets = provider.IssuedSecrets();
        for (const auto& call : provider.Calls())
            if (auto verifier = call.Field("code_verifier")) secrets.push_back(*verifier);
        for (const auto& entry : logs.Sink().Entries())
            for (const auto& secret : secrets) EXPECT_EQ(std::string::npos, entry.message.find(secret)) << entry.message;
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }

    // By default the automatic player makes no choice of its own: the test presses.
    void StartGame(AutomaticPlayer::Options options = {.moves = 0, .movePause = 0.0, .choicePause = 1e6}) {
        automatic = ClientSetup::StartGame(options);
        screen = dynamic_cast<FTAuthViewController*>(DV::Startup::StartupNeighbours().signInScreen);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(Run([&] { return screen->m_ViewGo->ActiveInHierarchy(); }, "the sign-in screen"));
    }
    bool Run(const std::function<bool()>& condition, const char* what, double limit = 60.0) {
        return player->RunUntil(condition, limit, what, kFrame);
    }
    void Press(Engine::Button* button) {
        ASSERT_TRUE(button);
        const Engine::UITest::ClickResult result = Engine::UITest::Click(button);
        ASSERT_TRUE(result.ReachedTarget()) << button->GetGameObject()->GetName() << " (taken by "
                                            << (result.hit ? result.hit->GetName() : std::string("nothing")) << ")";
    }
    // Whether each of the four sign-in buttons can be pressed.
    std::vector<bool> SignInButtons() const {
        std::vector<bool> usable;
        for (auto* button : {&screen->m_BtnFacebook, &screen->m_BtnGoogle, &screen->m_BtnApple, &screen->m_BtnGuest})
            usable.push_back(button->Get() && (*button)->GetInteractable());
        return usable;
    }
    // The browser: follows the page the game opened on its own thread while the game's frames run.
    OAuthServer::Server::Page Browse(const std::string& url) {
        auto page = std::async(std::launch::async, [this, url] { return provider.Browse(url); });
        while (page.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) player->StepFrames(1, kFrame);
        return page.get();
    }
    std::vector<std::string> ServerPaths() const {
        std::vector<std::string> paths;
        for (const auto& request : server->Requests()) paths.push_back(request.path);
        return paths;
    }

    bool newPlayer = false;  // the server holds no state for the player: the tutorial's state
    std::string gameStateFile;  // a fresh player from this fixture of tests/fixtures, or this file (empty: the default)
    std::string configsFile;    // the stand-in's configuration (empty: the default)
    Engine::ScopedLogCapture logs;
    std::string dir;
    std::unique_ptr<DevServer::Server> server;
    OAuthServer::Server provider{{.clientId = kClientId}};
    std::unique_ptr<Engine::Net::CurlTransport> curl;
    std::unique_ptr<Engine::Player> player;
    AutomaticPlayer* automatic = nullptr;
    FTAuthViewController* screen = nullptr;
};

}  // namespace ClientOnLoopback
