// The whole tutorial of a new player, headless, in-process through the client's own set-up on the
// manual clock (1/64 s frames) against the stand-in server on loopback: from the first start (the
// guest sign-in, the terms, the tutorial's state) through every authored step, the automatic player
// tapping and pressing what it is shown, to the player's state created on the server. Each run is a
// fresh device. Reported per run: the wall time, the frames stepped, the game seconds they cover and
// the wall time per frame. A measurement, not a test: nothing here fails on a figure.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/AutomaticPlayer.h"
#include "app/ClientSetup.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/net/CurlTransport.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/GameStateService.h"
#include "tests/support/ClientBoot.h"
#include "tools/devserver/Server.h"

namespace {

constexpr double kFrame = 1.0 / 64.0;  // the end-to-end tests' frame
constexpr long kFrameLimit = 60L * 60L * 20L;  // 20 game minutes: a run that never ends is reported, not waited for

// The tutorial has handed over: the player's state exists on the server and the client plays it.
bool HandedOver(DevServer::Server& server) {
    const auto* state = DV::ServerMediation::GameStateService::Instance()->GameState();
    if (!state || state->InFTUE) return false;
    if (DV::ServerCom::ServerComService::Instance()->TutorialHandOverUnderWay()) return false;
    return server.Player().Get().gameState.has_value();
}

void BM_WholeTutorialHeadless(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    double wallMs = 0.0, frames = 0.0, gameSeconds = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dv-tutorial-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        auto server = std::make_unique<DevServer::Server>(DevServer::ServerOptions{.contentRoot = DV_SOURCE_DIR,
                                                                                  .newPlayer = true,
                                                                                  .diceSeed = 7,
                                                                                  .identityKeyFile = (dir / "identity.key").string()});
        std::string error;
        if (!server->Start(&error)) {
            state.SkipWithError(("the stand-in server did not start: " + error).c_str());
            return;
        }
        auto curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = server->CaFile()});
        Engine::Net::SetCurrentTransport(curl.get());
        ClientBoot::FreshDevice(true);
        if (!ClientBoot::InstallClient(server->HostSetting(), (dir / "identity.key").string(), &error)) {
            state.SkipWithError(("the client could not be installed: " + error).c_str());
            return;
        }
        auto player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
        player->AddExternalWork(curl.get());

        const auto started = std::chrono::steady_clock::now();
        // More moves than the tutorial's rolls: the run is stopped at the hand-over, not by the count.
        AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 50, .movePause = 0.5});
        long stepped = 0;
        while (automatic && !automatic->IsFinished() && stepped < kFrameLimit && !HandedOver(*server)) {
            player->Step(kFrame);
            ++stepped;
        }
        const auto ended = std::chrono::steady_clock::now();
        const bool done = automatic && HandedOver(*server);

        ClientSetup::Clear();
        player->RemoveExternalWork(curl.get());
        player.reset();
        Engine::Net::SetCurrentTransport(nullptr);
        curl.reset();
        server.reset();
        Engine::Application::ResetState();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        if (!done) {
            state.SkipWithError("the tutorial did not reach the player's state on the server");
            return;
        }
        wallMs += std::chrono::duration<double, std::milli>(ended - started).count();
        frames += static_cast<double>(stepped);
        gameSeconds += static_cast<double>(stepped) * kFrame;
        ++runs;
    }
    if (runs == 0) return;
    state.counters["wall_ms"] = wallMs / runs;
    state.counters["frames"] = frames / runs;
    state.counters["game_s"] = gameSeconds / runs;
    state.counters["wall_us_per_frame"] = 1000.0 * wallMs / frames;
}
BENCHMARK(BM_WholeTutorialHeadless)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
