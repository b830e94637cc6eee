#pragma once
// The whole client through its own set-up against the stand-in server and the stand-in phone store,
// on one manual clock: the client's device clock, its promises and the server's time. The
// configuration package and the player's state are copies the test may edit; the client can be
// stopped and started again on the same device (preferences and purchases kept).

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "app/AutomaticPlayer.h"
#include "app/ClientSetup.h"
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
#include "src/store/bundles/BundleService.h"
#include "src/store/dailyoffer/DailyOfferService.h"
#include "src/store/wiring/StoreWiring.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/support/ClientBoot.h"
#include "tools/devserver/Server.h"

namespace BundlesTesting {

constexpr double kFrame = 1.0 / 64.0;
using DV::ServerMediation::BundleService;
using DV::ServerMediation::DailyOfferService;

inline Engine::UtcTime Utc(const char* text) {
    return DV::Model::DateToUtc(*DV::Model::ReadDateText(text, DV::Model::ZonelessDate::Utc));
}

class BundlesClient : public ::testing::Test {
protected:
    using Edit = std::function<void(boost::json::object&)>;

    // The server on the manual clock set to `now`, serving edited copies of the fixtures.
    void StartServer(const char* now, const Edit& editState = {}, const Edit& editConfigs = {},
                     const char* stateFixture = "gamestate.json") {
        Engine::Clock::SetUtcNow(Utc(now));
        char pattern[] = "/tmp/dv-bundles-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        for (auto [fixture, file, edit] : {std::tuple{stateFixture, "state.json", &editState},
                                           std::tuple{"configs.json", "configs.json", &editConfigs}}) {
            boost::json::value value;
            ASSERT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture(fixture), value)) << fixture;
            if (*edit) (*edit)(value.as_object());
            std::ofstream(dir + "/" + file) << boost::json::serialize(value);
        }
        server = std::make_unique<DevServer::Server>(DevServer::ServerOptions{.contentRoot = DV_SOURCE_DIR,
                                                                             .configsFile = dir + "/configs.json",
                                                                             .gameStateFile = dir + "/state.json",
                                                                             .diceSeed = 7,
                                                                             .clock = [] { return Engine::Clock::UtcNow(); },
                                                                             .identityKeyFile = dir + "/identity.key",
                                                                             .purchaseKeyFile = dir + "/purchase.key"});
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = server->CaFile()});
        ASSERT_EQ("", curl->ConfigurationError());
        Engine::Net::SetCurrentTransport(curl.get());
    }

    // A client start on the kept device; it runs until both services are ready on a built board.
    void StartClient(AutomaticPlayer::Options options = {.moves = 1, .movePause = 1.0e7, .dialogPause = 1.0}) {
        const Engine::UtcTime now = Engine::Clock::UtcNow();
        ClientBoot::FreshDevice(true, prefs);
        Engine::Clock::SetUtcNow(now);
        const ClientOptions client = ClientBoot::Options(server->HostSetting(), dir + "/identity.key");
        std::string error;
        ASSERT_TRUE(ClientBoot::InstallClient(client, &error, device)) << error;
        ASSERT_TRUE(DV::StoreWiring::InstallPurchasing(dir + "/purchase.key", pending, &error)) << error;
        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
        player->AddExternalWork(curl.get());
        automatic = ClientSetup::StartGame(options);
        ASSERT_NE(nullptr, automatic);
        ASSERT_TRUE(Run([] {
            const auto* bundles = Engine::Object::FindObjectOfType<BundleService>();
            return bundles && bundles->IsReady() && Engine::Object::FindObjectOfType<DailyOfferService>() &&
                   DV::Pipeline::BoardReset::IsAlive() && !DV::Pipeline::BoardReset::Instance()->busyLoading;
        }, "the board with the bundle and daily-offer services"));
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
    // Moves the one clock and runs the frames of that time (at most `frames` seconds of them).
    void Advance(std::chrono::seconds by, double frames = 2.0) {
        Engine::Clock::Advance(by);
        RunFor(frames);
    }
    void RunFor(double seconds) {
        const double until = Engine::Time::UnscaledTime() + seconds;
        (void)player->RunUntil([until] { return Engine::Time::UnscaledTime() >= until; }, seconds + 1, "time", kFrame);
    }
    int Count(const std::string& path) const {
        int n = 0;
        for (const auto& request : server->Requests())
            if (request.path == "/dunvarro/v1/" + path) ++n;
        return n;
    }
    std::vector<boost::json::object> StoreItemRequests() const {
        std::vector<boost::json::object> out;
        for (const auto& r : server->Requests())
            if (r.method == "POST" && r.path.ends_with("player/purchase-store-item")) out.push_back(boost::json::parse(r.body).as_object());
        return out;
    }
    static DV::Model::GameState& State() { return *DV::ServerMediation::GameStateService::Instance()->GameState(); }
    static BundleService& Bundles() { return *BundleService::Instance(); }
    static DailyOfferService& Offers() { return *DailyOfferService::Instance(); }
    std::string Kept() const { return prefs->GetString("bundleState_0.0.1"); }

    Engine::ScopedLogCapture logs;
    std::string dir;
    std::shared_ptr<Engine::KeyValueStore> device = std::make_shared<Engine::MemoryStore>();
    std::shared_ptr<Engine::KeyValueStore> prefs = std::make_shared<Engine::MemoryStore>();
    std::shared_ptr<Engine::KeyValueStore> pending = std::make_shared<Engine::MemoryStore>();
    std::unique_ptr<DevServer::Server> server;
    std::unique_ptr<Engine::Net::CurlTransport> curl;
    std::unique_ptr<Engine::Player> player;
    AutomaticPlayer* automatic = nullptr;
};

}  // namespace BundlesTesting
