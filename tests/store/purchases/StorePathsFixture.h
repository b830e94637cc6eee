#pragma once
// The whole client through its own set-up (app/ClientSetup) against the stand-in server in play mode
// and the stand-in phone store, both sharing a purchase key; the server may follow the manual clock. The client can be stopped and started
// again on the same device (identity accounts, preferences and the store's pending purchases kept),
// while the server keeps running with the player it holds.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "app/AutomaticPlayer.h"
#include "app/BuildInfo.h"
#include "app/ClientSetup.h"
#include "app/CommandLine.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/json/Json.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Prefs.h"
#include "src/board/reset/BoardReset.h"
#include "src/core/foundation/Promise.h"
#include "src/core/services/GameStateService.h"
#include "src/store/service/StoreMediationService.h"
#include "src/store/wiring/StoreWiring.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/support/ClientBoot.h"
#include "tools/devserver/Server.h"

namespace StoreTesting {

constexpr double kFrame = 1.0 / 64.0;
using Engine::Purchasing::PurchasingStandIn;
using DV::Store::StoreMediationService;

class StorePaths : public ::testing::Test {
protected:
    using Edit = std::function<void(boost::json::object&)>;

    // The server in play mode with an edited copy of the player's state; with `editConfigs`, of the
    // configuration package too; on `clock` when one is set (else the system's).
    void StartServer(const Edit& edit = {}, bool newPlayer = false, const Edit& editConfigs = {},
                     const char* stateFixture = "gamestate.json", std::function<Engine::UtcTime()> clock = {}) {
        char pattern[] = "/tmp/dv-store-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        boost::json::value state;
        ASSERT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture(stateFixture), state)) << stateFixture;
        if (edit) edit(state.as_object());
        std::ofstream(dir + "/state.json") << boost::json::serialize(state);
        onManualClock = static_cast<bool>(clock);
        std::string configsFile;
        if (editConfigs) {
            boost::json::value configs;
            ASSERT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture("configs.json"), configs));
            editConfigs(configs.as_object());
            configsFile = dir + "/configs.json";
            std::ofstream(configsFile) << boost::json::serialize(configs);
        }
        server = std::make_unique<DevServer::Server>(DevServer::ServerOptions{.contentRoot = DV_SOURCE_DIR,
                                                                             .configsFile = configsFile,
                                                                             .gameStateFile = dir + "/state.json",
                                                                             .newPlayer = newPlayer,
                                                                             .diceSeed = 7,
                                                                             .clock = std::move(clock),
                                                                             .identityKeyFile = dir + "/identity.key",
                                                                             .purchaseKeyFile = dir + "/purchase.key"});
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = server->CaFile()});
        ASSERT_EQ("", curl->ConfigurationError());
        Engine::Net::SetCurrentTransport(curl.get());
    }

    // A client start on the kept device; `script` sets the stand-in store up before the game starts.
    // By default moves never come (the test buys) and dialogs are answered after their pause.
    void StartClient(const std::function<void(PurchasingStandIn&)>& script = {},
                     AutomaticPlayer::Options options = {.moves = 1, .movePause = 1.0e7, .dialogPause = 1.0}) {
        const Engine::UtcTime now = Engine::Clock::UtcNow();
        ClientBoot::FreshDevice(true, prefs);
        if (onManualClock) Engine::Clock::SetUtcNow(now);  // the device's clock stays the server's
        const ClientOptions client = ClientBoot::Options(server->HostSetting(), dir + "/identity.key");
        std::string error;
        ASSERT_TRUE(ClientBoot::InstallClient(client, &error, device)) << error;
        ASSERT_TRUE(DV::StoreWiring::InstallPurchasing(dir + "/purchase.key", pending, &error)) << error;
        if (script) script(*DV::StoreWiring::StandIn());
        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
        player->AddExternalWork(curl.get());
        automatic = ClientSetup::StartGame(options);
        ASSERT_NE(nullptr, automatic);
    }

    // Runs until the store service is ready on a built board.
    void RunToBoard() {
        ASSERT_TRUE(Run([] {
            const auto* store = Engine::Object::FindObjectOfType<StoreMediationService>();
            return store && store->IsReady() &&
                   DV::Pipeline::BoardReset::IsAlive() && !DV::Pipeline::BoardReset::Instance()->busyLoading;
        }, "the board with a ready store"));
    }

    void StopClient() {
        ClientSetup::Clear();
        if (player) {
            player->RemoveExternalWork(curl.get());
            player.reset();
        }
        automatic = nullptr;
        Engine::Application::ResetState();
        Promise::Shutdown();
    }

    void TearDown() override {
        StopClient();
        Engine::Net::SetCurrentTransport(nullptr);
        curl.reset();
        server.reset();
        Engine::Prefs::Use(nullptr);
        Engine::Clock::UseSystemClock();
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }

    bool Run(const std::function<bool()>& condition, const char* what, double limit = 60.0) {
        return player->RunUntil(condition, limit, what, kFrame);
    }
    // Runs a few game seconds.
    void RunFor(double seconds) {
        const double until = Engine::Time::UnscaledTime() + seconds;
        (void)player->RunUntil([until] { return Engine::Time::UnscaledTime() >= until; }, seconds + 1, "time", kFrame);
    }
    static DV::Model::GameState& State() { return *DV::ServerMediation::GameStateService::Instance()->GameState(); }
    static StoreMediationService& Store() { return *StoreMediationService::Instance(); }
    static PurchasingStandIn& Phone() { return *DV::StoreWiring::StandIn(); }

    // The acknowledgement and game-currency requests the server received, in order.
    std::vector<boost::json::object> StoreItemRequests() const {
        std::vector<boost::json::object> out;
        for (const auto& r : server->Requests())
            if (r.method == "POST" && r.path.ends_with("player/purchase-store-item")) out.push_back(boost::json::parse(r.body).as_object());
        return out;
    }
    void AddFault(const std::string& text) {
        std::string why;
        const auto rule = DevServer::FaultRule::Parse(text, &why);
        ASSERT_TRUE(rule) << why;
        server->Faults().Add(*rule);
    }

    Engine::ScopedLogCapture logs;
    bool onManualClock = false;
    std::string dir;
    std::shared_ptr<Engine::KeyValueStore> device = std::make_shared<Engine::MemoryStore>();
    std::shared_ptr<Engine::KeyValueStore> prefs = std::make_shared<Engine::MemoryStore>();
    std::shared_ptr<Engine::KeyValueStore> pending = std::make_shared<Engine::MemoryStore>();
    std::unique_ptr<DevServer::Server> server;
    std::unique_ptr<Engine::Net::CurlTransport> curl;
    std::unique_ptr<Engine::Player> player;
    AutomaticPlayer* automatic = nullptr;
};

}  // namespace StoreTesting
