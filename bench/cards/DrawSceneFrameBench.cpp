// One frame of the card draw scene headless: the authored cards' template under a main camera, with
// (argument) 0 the deck's pick clip throwing its card with the trail behind it, 1 the card arriving in
// front of the camera (following it), 2 the card face's spinning flight into the hand row, and 3 none
// of them (the scene idle). Each stage starts again when it ends; the allocations counter is the
// number of heap allocations per frame outside those restarts, once the first round has warmed the pools.
// Once warm no frame allocates, also those in which a clip fires its events (the ordered occurrences,
// the receivers' list) or shows and hides the thrown card.

#include <benchmark/benchmark.h>

#include <string>

#include "app/ClientSetup.h"
#include "bench/support/CountingAllocator.h"
#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/cards/draw/CardsWorldController.h"

namespace {

using DV::Cards::CardsWorldController;

// Starts the stage again once it has ended; true when it did.
bool Restart(CardsWorldController* world, int stage, bool force) {
    switch (stage) {
        case 0:
            if (!force && !world->cardsDeck->animationDone) return false;
            world->cardsDeck->Play();
            return true;
        case 1:
            if (!force && !world->cardsFrontOfCam->animationDone) return false;
            world->cardsFrontOfCam->PlayArriveFrontOfCam();
            return true;
        case 2:
            if (!force && !world->cardsUI->animationDone) return false;
            world->cardsUI->PlayToMiniatures();
            return true;
        default: return false;
    }
}

void DrawSceneFrame(benchmark::State& state) {
    const int stage = static_cast<int>(state.range(0));
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Player player(Engine::ClockMode::Manual);
    Engine::Screen::SetSize(1080, 1920);
    Engine::ContentLoader::SetContentRoot(std::string(DV_SOURCE_DIR) + "/content");
    std::string error;
    if (!ClientSetup::LoadRootCatalogue(&error)) return state.SkipWithError(error.c_str());
    Engine::GameObject* camera = Engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Engine::Camera>();
    camera->GetTransform()->SetPosition({0.0f, 9.0f, -9.0f});
    camera->GetTransform()->SetEulerAngles({45.0f, 0.0f, 0.0f});
    Engine::GameObject* original = Engine::Catalogue::Template("cards/CardsSystem", &error);
    if (!original) return state.SkipWithError(error.c_str());
    Engine::Object::Instantiate(original);
    player.StepFrames(2);
    auto* world = Engine::Object::FindObjectOfType<CardsWorldController>(true);
    if (!world || !world->cardsDeck || !world->cardsFrontOfCam || !world->cardsUI) return state.SkipWithError("no draw scene");
    world->cardsDeck->GetGameObject()->SetActive(true);
    if (stage == 2) world->cardsUI->cardFace->SetActive(true);
    Restart(world, stage, true);
    // A first round of the stage warms the pools (the trail's points, the clip's states).
    player.StepFrames(90);

    long frames = 0;
    long restartAllocations = 0;
    const long before = BenchSupport::Allocations();
    for (auto _ : state) {
        const long at = BenchSupport::Allocations();
        if (Restart(world, stage, false)) restartAllocations += BenchSupport::Allocations() - at;
        player.Step();
        ++frames;
    }
    state.counters["allocations per frame"] =
        static_cast<double>(BenchSupport::Allocations() - before - restartAllocations) / static_cast<double>(frames);
    ClientSetup::Clear();
}
BENCHMARK(DrawSceneFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
