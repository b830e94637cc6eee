// A frame of the showcase scene plus 2,000 UI widgets (200 of them text labels) and 200 lit meshes
// through the OpenGL back end (on software GL under Xvfb, or SDL's off-screen driver without a
// display): time per frame with the GPU work finished, and draw calls per frame; beside it the cost
// of a frame that changes nothing (not drawn).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GL.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/Window.h"

using namespace Engine;

namespace {

void BM_ShowcaseFrameWith2000WidgetsAnd200Meshes(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Debug::SetConsoleMinimumLevel(LogLevel::Warning);
    Player player(ClockMode::Manual);
    Window window;
    std::string error;
    WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    if (!window.Open(options, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Font::SetDefault(Font::LoadFile("DejaVu Sans", Font::DefaultFontPath));
    Catalogue::LoadFile(std::filesystem::path(DV_SOURCE_DIR) / "content/demo/catalogue.json");
    ContentLoader::RegisterCatalogueScenes();
    SceneManager::LoadScene("Showcase");

    auto cube = MeshBuilder::Cube(0.3f);
    auto material = std::make_shared<Material>(Shader::Create("Standard"), "bench");
    material->SetColor(Color{0.8f, 0.6f, 0.3f, 1.0f});
    for (int i = 0; i < 200; ++i) {
        GameObject* object = GameObject::Create("Mesh");
        object->GetTransform()->SetPosition({-3.0f + (i % 20) * 0.3f, -3.0f + (i / 20) * 0.6f, 2.0f});
        object->AddComponent<MeshFilter>()->sharedMesh = cube;
        object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    GameObject::Create("Sun")->AddComponent<Light>();

    GameObject* canvas = GameObject::Create("BenchCanvas");
    canvas->AddComponent<Canvas>()->m_SortingOrder = 1;
    for (int i = 0; i < 2000; ++i) {
        GameObject* object = GameObject::Create("W", canvas->GetTransform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetSizeDelta({90, 40});
        rect->SetAnchoredPosition({-450.0f + (i % 10) * 100.0f, -900.0f + (i / 10) * 9.0f});
        if (i % 10 == 0) {
            auto* text = object->AddComponent<Text>();
            text->SetText("Label " + std::to_string(i));
            text->SetFontSize(24);
        } else {
            object->AddComponent<Image>()->SetColor(Color{0.2f, 0.4f + (i % 7) * 0.05f, 0.8f, 0.9f});
        }
    }
    window.Renderer().Attach();
    player.StepFrames(3);
    // A frame drawn in full every time (the attached renderer skips frames that change nothing).
    for (auto _ : state) {
        window.Renderer().RenderNow();
        glFinish();
    }
    // Beside it: the cost of a whole frame of the loop when nothing changed (built, found unchanged,
    // not drawn).
    const int64_t drawnBefore = window.Renderer().FramesDrawn();
    const auto started = std::chrono::steady_clock::now();
    constexpr int kUnchanged = 50;
    player.StepFrames(kUnchanged);
    state.counters["unchanged_frame_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count() / kUnchanged;
    state.counters["unchanged_frames_drawn"] = static_cast<double>(window.Renderer().FramesDrawn() - drawnBefore);
    state.counters["draw_calls"] = window.Renderer().LastStats().drawCalls;
    state.counters["ui_quads"] = window.Renderer().LastStats().uiQuads;
    window.Renderer().Detach();
    window.Close();
    Font::SetDefault(nullptr);
    Catalogue::Clear();
}
BENCHMARK(BM_ShowcaseFrameWith2000WidgetsAnd200Meshes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
