// One frame of a busy screen: 500 widgets in a flexible grid and 50 world-anchored elements, with
// the camera moving every frame (so the elements are re-sorted every frame too).

#include <benchmark/benchmark.h>

#include <string>

#include "platform/camera/Camera.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "src/ui/canvas/WorldUIComp.h"
#include "src/ui/canvas/WorldUIController.h"
#include "src/ui/widgets/FlexibleLayoutGroup.h"

using namespace Engine;

namespace {

// Besides building the scene, this runs the timed loop for both benchmarks, which differ only in
// resizeGrid. The player is local and must outlive the loop that steps it.
void BuildScreen(bool resizeGrid, benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    Player player(ClockMode::Manual);
    Screen::SetSize(1080, 1920);
    auto* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Camera>();
    cameraObject->GetTransform()->SetPosition({0, 10, -10});

    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    // Kept inactive until its spacing and all 500 items are in place, so the group first becomes
    // active with its full set of children.
    auto* gridObject = GameObject::Create("Grid", canvas->GetTransform(), false);
    auto* gridRect = gridObject->AddComponent<RectTransform>();
    gridRect->SetSizeDelta({1000, 1800});
    auto* grid = gridObject->AddComponent<FlexibleLayoutGroup>();
    grid->spacing = {4, 4};
    for (int i = 0; i < 500; ++i) {
        auto* item = GameObject::Create("Item" + std::to_string(i), gridObject->GetTransform());
        item->AddComponent<RectTransform>();
        item->AddComponent<Image>();
        item->AddComponent<Text>()->SetText(std::to_string(i));
    }
    gridObject->SetActive(true);

    auto* below = GameObject::Create("CanvasBelowEverything");
    below->AddComponent<Canvas>();
    // Inactive at first so that canvasBelowEverything is assigned before the controller comes
    // alive, and activated before any label is made.
    auto* controllerObject = GameObject::Create("WorldUIController", nullptr, false);
    controllerObject->AddComponent<WorldUIController>()->canvasBelowEverything = below->GetTransform();
    controllerObject->SetActive(true);
    for (int i = 0; i < 50; ++i) {
        auto* target = GameObject::Create("Tile" + std::to_string(i));
        // Ten columns and five rows, two units apart on the ground plane: tile 37 sits at (14, 0,
        // 6).
        target->GetTransform()->SetPosition({static_cast<float>(i % 10) * 2.0f, 0.0f, static_cast<float>(i / 10) * 2.0f});
        auto* label = GameObject::Create("Label" + std::to_string(i));
        label->AddComponent<Image>();
        // The label is created without a parent; its link to the tile is this target alone.
        label->AddComponent<WorldUIComp>()->SetWorldTarget(target->GetTransform());
    }
    // Takes the first frame, with its initial set-up, out of the measurement.
    player.Step();

    float x = 0.0f;
    int frame = 0;
    for (auto _ : state) {
        x += 0.05f;
        // Besides the steady sideways drift, z alternates between -10 on even frames and -9.5 on
        // odd ones, so the distances to the tiles change both ways.
        cameraObject->GetTransform()->SetPosition({x, 10.0f, -10.0f + (frame % 2) * 0.5f});
        // Width is 1000 on even frames and 900 on odd ones. The grid is built at 1000, so the
        // first real change comes on the second iteration.
        if (resizeGrid) gridRect->SetSizeDelta({1000.0f - static_cast<float>(frame % 2) * 100.0f, 1800.0f});
        ++frame;
        // Nothing forces a rebuild here: any layout caused by the resize is measured as part of
        // the ordinary frame.
        player.Step();
    }
    state.counters["widgets"] = 500;
    state.counters["anchored"] = 50;
    // The console switch outlives this function, so it is turned back on for whatever runs next in
    // the process.
    Debug::SetConsoleEnabled(true);
}

// The camera moves every frame; the grid stays as laid out.
void BM_ScreenFrameMovingCamera(benchmark::State& state) { BuildScreen(false, state); }
BENCHMARK(BM_ScreenFrameMovingCamera)->Unit(benchmark::kMicrosecond);

// The same with the grid resized every frame, so it is laid out again each frame.
void BM_ScreenFrameMovingCameraAndRelayout(benchmark::State& state) { BuildScreen(true, state); }
BENCHMARK(BM_ScreenFrameMovingCameraAndRelayout)->Unit(benchmark::kMicrosecond);

}  // namespace
