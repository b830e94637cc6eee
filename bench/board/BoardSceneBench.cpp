// One frame of the built board scene headless: the fixture player's 40-tile board with its views,
// the camera rig under a mouse drag and wheel, the token hopping tile after tile, the dice thrown
// again whenever they have landed and a pass label over every tile the token reaches.

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "src/board/construction/BoardCreator.h"
#include "src/board/effects/BoardEffects.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/token/TokenController.h"
#include "src/board/wiring/BoardScene.h"
#include "src/core/model/Answers.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/particles/ParticlesContent.h"
#include "src/core/services/IConfigLoader.h"

using namespace DV;

namespace {

// Every call the board build makes to its screens does nothing here, so the scene is built without
// any real screens. The scene's services keep a plain pointer to it, so it is declared before the
// scene and outlives it.
struct QuietScreens : Construction::IBoardBuildScreens {
    void CompleteActivity(std::string_view) override {}
    void RefreshCurrencies() override {}
    void PlayBoardMusic(bool) override {}
};

// Reads the whole file in binary mode, so the bytes arrive unchanged. A file that can't be opened
// gives an empty string and no error; only the caller's check of the read result can notice it.
std::string Fixture(const std::string& relative) {
    std::ifstream in(std::string(DV_SOURCE_DIR) + "/tests/fixtures/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Hands the fixture package to the configuration store at once.
struct FixtureConfigs : ServerMediation::IConfigLoader {
    Model::Ref<Model::ConfigsResponse> package;
    // The callback runs inside this call, so `package` must be filled before the store is asked to
    // load.
    void LoadConfigs(ConfigsCallback onLoaded) override { onLoaded(package); }
};

// The path is joined to the source folder as it stands, so `relative` has to begin with a slash.
bool Load(const char* relative) {
    std::string error;
    if (Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + relative, &error)) return true;
    Engine::Debug::LogError(error);
    return false;
}

void BoardSceneFrame(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Player player(Engine::ClockMode::Manual);
    Engine::Screen::SetSize(540, 960);
    UI::RegisterParticlesContent();
    // The catalogue is global and this function runs again for each repetition, so it starts from
    // an empty one.
    Engine::Catalogue::Clear();
    for (const char* catalogue : {"/content/art/catalogue.json", "/content/boardscene/catalogue.json", "/content/engine/catalogue.json",
                                  "/content/ui/contexts/catalogue.json", "/content/ui/localization/catalogue.json"})
        if (!Load(catalogue)) return state.SkipWithError("content");
    FixtureConfigs loader;
    loader.package = std::make_shared<Model::ConfigsResponse>();
    std::string error;
    if (!Engine::Json::Read(Fixture("configs.json"), *loader.package, &error)) return state.SkipWithError("configs");
    auto* configs = ServerMediation::ConfigMediationService::Instance();
    // The store gets the address of a local, already holding its package; the load on the next
    // line is answered before it returns.
    configs->SetConfigLoader(&loader);
    configs->LoadConfigs([] {});
    auto* service = ServerMediation::GameStateService::Instance();
    service->InitializeService(nullptr);
    Model::GameStateResponse response;
    if (!Engine::Json::Read(Fixture("gamestate.json"), response, &error)) return state.SkipWithError("state");
    service->Container()->UpdateGameState(response, false);

    QuietScreens screens;
    BoardWiring::BoardSceneServices services;
    services.creator.screens = &screens;
    BoardWiring::BoardScene scene = BoardWiring::WireBoardScene(services);
    BoardWiring::StartBoardScene();
    // The build runs over frames, so the player is stepped until the reset is no longer busy. This
    // happens before the measured loop, which keeps loading out of the frame times.
    if (!player.RunUntil([&] { return !scene.reset->busyLoading; }, 60.0, "the board")) return state.SkipWithError("board");

    auto* token = Token::TokenController::Instance();
    auto* pass = Effects::UIParticleOnPassController::Instance();
    int tile = BoardStateSource::PlayerAtTile();
    int frame = 0, hops = 0, throws = 0;
    // The button goes down at the middle of the 540 x 960 screen and isn't released in the loop,
    // so every later move is a drag. The input reset at the end drops the held state.
    Engine::Input::QueueMouseButton(0, true, {270, 480});
    for (auto _ : state) {
        // input: a slow circular drag and a wheel step now and then
        ++frame;
        // At 0.05 radians a frame, one circle of radius 60 takes about 126 frames.
        const float a = static_cast<float>(frame) * 0.05f;
        Engine::Input::QueueMouseMove({270 + 60 * std::cos(a), 480 + 60 * std::sin(a)});
        // The wheel turns every 30 frames with alternating sign: -1 at frame 30, +1 at frame 60,
        // so the steps cancel out over 60 frames.
        if (frame % 30 == 0) Engine::Input::QueueWheel({0, frame % 60 == 0 ? 1.0f : -1.0f});
        if (Token::TokenController::animationDone) {
            // Wraps at the end of the 40-tile board: from tile 39 the next hop goes to 0.
            tile = (tile + 1) % 40;
            token->MovePlayerToken(tile, tile % 7 == 0, false);
            ++hops;
            pass->SpawnParticlesOnPass(tile, 40, Model::CurrenciesIds::sc);
        }
        if (scene.dice && scene.dice->canGetInput()) {
            // Both values stay within 1 to 6, and the second changes every six frames. Frame 44
            // throws 1 + 44 % 6 = 3 and 1 + 7 % 6 = 2.
            scene.dice->ThrowDice({1 + frame % 6, 1 + (frame / 6) % 6});
            ++throws;
        }
        player.Step();
    }
    // A short run may end without a hop or a throw; the counter is then 0 and nothing is divided
    // by zero.
    state.counters["frames per hop"] = hops ? static_cast<double>(frame) / hops : 0.0;
    state.counters["frames per throw"] = throws ? static_cast<double>(frame) / throws : 0.0;
    Engine::Input::Reset();
}
BENCHMARK(BoardSceneFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
