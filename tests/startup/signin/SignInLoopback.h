/*
 * Puts the whole sign-in chain on local servers for one test and takes it down again. A call on
 * the facade or a controller goes out through the curl transport, which moves on as the player
 * steps frames, and the server records the request for the test to read back. The settings, the
 * transport, the default SDK instance and the facade are shared by the whole process, so a fixture
 * that overrides SetUp or TearDown has to call the versions here.
 */
#pragma once
// What the end-to-end sign-in tests share: the stand-in game server and the stand-in provider on
// loopback, one transport trusting both, the server facade with recording dialogs, the identity SDK's
// stand-in minting tokens the game server accepts, and a log capture. Header only.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "platform/sdk/identity/IdentityStandIn.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerComService.h"
#include "src/startup/signin/GoogleAuth.h"
#include "tests/core/facade/FacadeFakes.h"
#include "tools/devserver/Server.h"
#include "tools/oauthserver/OAuthServer.h"

namespace SignInTest {

// A power of two is exact in binary, so adding up frame times brings in no rounding error.
constexpr double kFrame = 1.0 / 64.0;
constexpr const char* kClientId = "test-client.apps";

class Loopback : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this function, so an overriding SetUp has to check
    // HasFatalFailure before it uses the player or the facade.
    void SetUp() override {
        std::string error;
        // Both servers start before anything else, because the port, the CA files and the
        // addresses used below come from them.
        ASSERT_TRUE(server.Start(&error)) << error;
        ASSERT_TRUE(provider.Start(&error)) << error;
        // One file trusting both throw-away authorities.
        caBundle = std::filesystem::temp_directory_path() / ("signin-ca-" + std::to_string(provider.Port()) + ".pem");
        {
            // The inner block closes the stream, so the whole bundle is written before the
            // transport is given its path.
            std::ofstream out(caBundle);
            // The line break keeps the end of one certificate from running into the beginning of
            // the next when a file has no final newline.
            for (const auto& file : {server.CaFile(), provider.CaFile()}) out << std::ifstream(file).rdbuf() << "\n";
        }
        curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = caBundle.string()});
        // A bundle that cannot be used fails here with its reason and not later as a failed
        // request.
        ASSERT_EQ("", curl->ConfigurationError());
        Engine::Net::SetCurrentTransport(curl.get());

        DV::ServerCom::ServerComConstants::DeclareSettings();
        Engine::Settings::Override(std::string(DV::ServerCom::ServerComConstants::SETTING_Environment), "prod");
        Engine::Settings::Override(std::string(DV::ServerCom::ServerComConstants::SETTING_GameServicesHost), server.HostSetting());
        DV::Auth::GoogleAuth::DeclareSettings();
        Engine::Settings::Override(std::string(DV::Auth::GoogleAuth::SETTING_AuthorizationEndpoint), provider.Url("/o/oauth2/v2/auth"));
        Engine::Settings::Override(std::string(DV::Auth::GoogleAuth::SETTING_TokenEndpoint), provider.Url("/oauth2/v4/token"));
        Engine::Settings::Override(std::string(DV::Auth::GoogleAuth::SETTING_UserInfoEndpoint), provider.Url("/oauth2/v3/userinfo"));
        Engine::Application::ResetState();
        Engine::Application::SetVersion("1.2.3");
        Engine::Application::SetIdentifier("com.tolmarine.dunvarro");
        // The deep-link form of the browser sign-in's redirect; the loopback form sets the desktop.
        Engine::Application::SetIsMobilePlatform(true);
        Engine::Prefs::Use(nullptr);
        Engine::Secrets::Use(nullptr);
        DV::Auth::GoogleAuth::Reset();
        DV::ServerCom::DebugSwitches() = {};

        // The SDK's tokens come from the game server itself, so the server knows them and can
        // expire them one by one.
        sdk.SetTokenIssuer([this](const std::string& userId) { return server.MintToken(userId); });
        Engine::Identity::SetDefaultInstance(&sdk);

        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
        player->AddExternalWork(curl.get());
        // The service is a shared instance that outlives the fixture, while the dialogs and texts
        // given to it are members. TearDown therefore has to take them back.
        facade = DV::ServerCom::ServerComService::Instance();
        auto& errors = facade->ErrorService();
        errors.SetDialogs(&dialogs);
        errors.SetLocalisation(&texts);
        facade->InitializeService(nullptr);
        // Tests search the captured log for tokens, so even the most detailed entries have to be
        // let through.
        Engine::Debug::SetMinimumLevel(Engine::LogLevel::Verbose);
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that stopped early, when the facade and the player may
        // still be null.
        if (facade) {
            // SetUp sets no renewal, but a test may have set one living on its own stack, which is
            // gone by now.
            facade->ErrorService().SetTokenRenewal(nullptr);
            facade->ErrorService().SetDialogs(nullptr);
            facade->ErrorService().SetLocalisation(nullptr);
        }
        // The player holds a pointer to the transport, so it is unregistered first. The player
        // then goes before the transport, and the current transport is cleared before the object
        // is destroyed.
        if (player) player->RemoveExternalWork(curl.get());
        player.reset();
        Engine::Net::SetCurrentTransport(nullptr);
        curl.reset();
        Engine::Identity::SetDefaultInstance(nullptr);
        DV::ServerCom::SetTokenIDSource({});
        DV::Auth::GoogleAuth::Reset();
        Engine::Settings::ClearSources();
        Engine::Application::ResetState();
        std::error_code ec;
        // With the error code this does not throw, even when SetUp stopped before it wrote the
        // bundle.
        std::filesystem::remove(caBundle, ec);
    }

    bool Run(const std::function<bool()>& condition, const char* what = "condition") {
        return player->RunUntil(condition, 20.0, what, kFrame);
    }

    // Requests of the game server at `path`.
    std::vector<DevServer::RecordedRequest> RequestsTo(const std::string& path) const {
        // Returns copies in the order of the server's record, and the path has to match exactly.
        std::vector<DevServer::RecordedRequest> found;
        for (const auto& request : server.Requests())
            if (request.path == path) found.push_back(request);
        return found;
    }

    // Declared first, so the capture begins before the servers are built and ends after they are
    // destroyed.
    Engine::ScopedLogCapture logs;
    DevServer::Server server{{.contentRoot = DV_SOURCE_DIR}};
    OAuthServer::Server provider{{.clientId = kClientId}};
    std::filesystem::path caBundle;
    std::unique_ptr<Engine::Net::CurlTransport> curl;
    // Shared ownership lets a test build a second SDK on the same store to play the next start of
    // the app. It has to stand before the SDK, which is built from it.
    std::shared_ptr<Engine::MemoryStore> device = std::make_shared<Engine::MemoryStore>();
    Engine::Identity::IdentityStandIn sdk{device};
    FacadeTest::FakeDialogs dialogs;
    FacadeTest::FakeLocalisation texts;
    std::unique_ptr<Engine::Player> player;
    DV::ServerCom::ServerComService* facade = nullptr;
};

}  // namespace SignInTest
