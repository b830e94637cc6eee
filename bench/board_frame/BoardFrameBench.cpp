// A frame of the built board scene (the fixture player's 40-tile board with its views, token and
// dice) drawn in a window on software GL: the process CPU time per frame with the GPU work finished,
// and the frame's draw calls, state changes, uniform calls and triangles. Beside it, in the same
// run, a minimal SDL2 + GL 3.3 program (its own window, one shader, one vertex buffer) drawing as
// many triangles, tiled over a window of the same size with blending, in as many calls as the board
// frame had before its draws were batched, and in as many as it has now.

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/render/gl/GL.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/ui/Font.h"
#include "platform/window/Window.h"
#include "src/board/reset/BoardReset.h"
#include "src/board/wiring/BoardScene.h"
#include "src/core/model/Answers.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/core/services/IConfigLoader.h"
#include "src/ui/particles/ParticlesContent.h"

using namespace DV;

namespace {

// The board frame's draw calls before batching.
constexpr int kUnbatchedDrawCalls = 211;

// The process clock adds up the CPU time of all threads, so worker threads of a software GL driver
// count too, while time spent sleeping doesn't. A reading of 2 s and 500,000,000 ns gives 2500 ms.
double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

struct QuietScreens : Construction::IBoardBuildScreens {
    void CompleteActivity(std::string_view) override {}
    void RefreshCurrencies() override {}
    void PlayBoardMusic(bool) override {}
};

// A file that can't be opened reads as an empty string, so failure shows only in the caller's
// check of the JSON read.
std::string Fixture(const std::string& relative) {
    std::ifstream in(std::string(DV_SOURCE_DIR) + "/tests/fixtures/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers within the call itself, so the package has to be set before the configuration service
// loads.
struct FixtureConfigs : ServerMediation::IConfigLoader {
    Model::Ref<Model::ConfigsResponse> package;
    void LoadConfigs(ConfigsCallback onLoaded) override { onLoaded(package); }
};

// The minimal program: `triangles` triangles tiled over a width x height window, in `calls` draws.
// Process CPU milliseconds per frame over `frames` frames, each finished.
double ReferenceFrameCpuMs(int width, int height, int triangles, int calls, int frames, std::string* error) {
    // SDL applies these attributes when it creates the window and the context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("reference", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        *error = SDL_GetError();
        // The context may fail after the window was made, so the window is released here. The 0.0
        // returned marks the failure for the caller, with the reason in `error`.
        if (window) SDL_DestroyWindow(window);
        return 0.0;
    }
    // Positions are already in clip space, so the shader needs no uniforms and a frame makes no
    // uniform calls.
    const char* vs = "#version 330 core\nlayout(location=0) in vec2 p;layout(location=1) in vec4 c;out vec4 v;"
                     "void main(){v=c;gl_Position=vec4(p,0.0,1.0);}";
    const char* fs = "#version 330 core\nin vec4 v;out vec4 o;void main(){o=v;}";
    const GLuint program = glCreateProgram();
    for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // An attached shader is only flagged for deletion; GL frees it when the program is deleted
        // at the end.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    // A grid of quads over the window, two triangles each, six floats a vertex.
    const int quads = (triangles + 1) / 2;
    // Finds the fewest columns that make the quads about square. For 3600 triangles on 540 x 960
    // there are 1800 quads: 31 columns give 961 * 960, less than 1800 * 540, so it stops at 32.
    // With 57 rows a quad is about 17 x 17 pixels.
    int columns = 1;
    while (columns * columns * height < quads * width) ++columns;
    // Rounds up so every quad has a cell; the last row may stay partly empty. In the example, 1831
    // / 32 gives 57 rows.
    const int rows = (quads + columns - 1) / columns;
    std::vector<float> vertices;
    for (int q = 0; q < quads; ++q) {
        // Clip space runs from -1 to 1, so a column is 2 / columns wide. Quads fill a row from
        // left to right, and rows go from the bottom up.
        const float x0 = -1.0f + 2.0f * static_cast<float>(q % columns) / columns, x1 = x0 + 2.0f / columns;
        const float y0 = -1.0f + 2.0f * static_cast<float>(q / columns) / rows, y1 = y0 + 2.0f / rows;
        const float shade = static_cast<float>(q % 7) / 7.0f;
        // The two triangles share the diagonal from (x0, y0) to (x1, y1). An alpha of 0.8 makes
        // the blending combine each pixel with what is behind it.
        for (auto [x, y] : {std::pair{x0, y0}, {x0, y1}, {x1, y1}, {x0, y0}, {x1, y1}, {x1, y0}})
            vertices.insert(vertices.end(), {x, y, shade, 0.5f, 1.0f - shade, 0.8f});
    }
    GLuint vao = 0, vbo = 0;
    // A core profile context draws only with a vertex array object bound, and this one also
    // records the attribute layout set below.
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    // The colour begins after the two position floats, 8 bytes into each 24-byte vertex.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glUseProgram(program);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    const int vertexCount = quads * 6;
    auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int c = 0; c < calls; ++c) {
            // Evaluated from left to right in whole triangles, so no call splits one and each
            // range begins where the last ended. Ten triangles in four calls end at triangles 2,
            // 5, 7 and 10, which gives draws of 6, 9, 6 and 9 vertices. With more calls than
            // triangles some draws are empty, but the number of calls stays as asked.
            const int first = vertexCount / 3 * c / calls * 3, last = vertexCount / 3 * (c + 1) / calls * 3;
            glDrawArrays(GL_TRIANGLES, first, last - first);
        }
        // GL may queue commands; waiting for them here puts the drawing of a frame inside the
        // measured time.
        glFinish();
    };
    // One frame runs before the clock is read, so first-use costs aren't averaged in.
    frame();
    const double before = ProcessCpuMs();
    for (int i = 0; i < frames; ++i) frame();
    const double perFrame = (ProcessCpuMs() - before) / frames;
    // The GL objects are deleted while their context still exists, then the context, then its
    // window.
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return perFrame;
}

// Builds the board, measures frames drawn in its own window, closes that window, and only then
// runs the reference twice with the same size and triangle count. Measurements and sizes are
// copied out before the window closes, as the reference needs them.
void BM_BoardFrameOnSoftwareGL(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    // Without a display SDL is told to render offscreen. This must come before the window opens
    // and starts SDL's video; the final 0 keeps a driver the caller has already chosen.
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Player player(Engine::ClockMode::Manual);
    Engine::Window window;
    std::string error;
    Engine::WindowOptions options;
    options.hidden = true;
    // With vsync on, frames could wait for the display, and the benchmark is timed by wall clock.
    options.vsync = false;
    if (!window.Open(options, &error)) return state.SkipWithError(error.c_str());
    Engine::Font::SetDefault(Engine::Font::LoadFile("DejaVu Sans", Engine::Font::DefaultFontPath));
    UI::RegisterParticlesContent();
    Engine::Catalogue::Clear();
    for (const char* catalogue : {"/content/art/catalogue.json", "/content/boardscene/catalogue.json", "/content/engine/catalogue.json",
                                  "/content/ui/contexts/catalogue.json", "/content/ui/localization/catalogue.json"})
        if (!Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + catalogue, &error)) return state.SkipWithError(error.c_str());
    FixtureConfigs loader;
    loader.package = std::make_shared<Model::ConfigsResponse>();
    if (!Engine::Json::Read(Fixture("configs.json"), *loader.package, &error)) return state.SkipWithError("configs");
    auto* configs = ServerMediation::ConfigMediationService::Instance();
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
    window.Renderer().Attach();
    if (!player.RunUntil([&] { return !scene.reset->busyLoading; }, 60.0, "the board")) return state.SkipWithError("board");
    // Thirty more frames pass unmeasured after loading, before the scene is held still.
    player.StepFrames(30);

    Engine::GLRenderer& renderer = window.Renderer();
    int frames = 0;
    const double before = ProcessCpuMs();
    // The player isn't stepped in this loop, so the scene's own updates are left out and the cost
    // is that of rendering alone.
    for (auto _ : state) {
        renderer.RenderNow();
        glFinish();
        ++frames;
    }
    const double cpuPerFrame = (ProcessCpuMs() - before) / std::max(1, frames);
    // Holds the counts of the last frame drawn, not a sum over the run.
    const Engine::GLFrameStats stats = renderer.LastStats();
    const int width = window.DrawableWidth(), height = window.DrawableHeight();
    renderer.Detach();
    window.Close();
    // The default font and the catalogue are global, so both are emptied again after the run.
    Engine::Font::SetDefault(nullptr);
    Engine::Catalogue::Clear();

    state.counters["cpu_ms_per_frame"] = cpuPerFrame;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["state_changes"] = stats.stateChanges;
    state.counters["uniform_calls"] = stats.uniformCalls;
    state.counters["triangles"] = stats.triangles;
    // SDL counts the users of a subsystem; this start is matched by the quit after both reference
    // runs.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Keeps the reference between 20 and 200 frames: 7 board frames give 20, 1000 give 200. The
    // lower bound also keeps its average from dividing by zero.
    const int referenceFrames = std::max(20, std::min(frames, 200));
    const double reference =
        ReferenceFrameCpuMs(width, height, stats.triangles, kUnbatchedDrawCalls, referenceFrames, &error);
    const double referenceSameCalls =
        ReferenceFrameCpuMs(width, height, stats.triangles, std::max(1, stats.drawCalls), referenceFrames, &error);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (reference <= 0.0) return state.SkipWithError(("the reference program: " + error).c_str());
    state.counters["reference_cpu_ms"] = reference;
    state.counters["reference_same_calls_cpu_ms"] = referenceSameCalls;
    // Compares with the reference that makes the unbatched number of calls, not the current one.
    // At 6 ms for the board and 4 ms for the reference the ratio is 1.5.
    state.counters["ratio_to_reference"] = cpuPerFrame / reference;
}
// Wall time decides how many iterations fill the two seconds; the CPU figures come from the
// counters set above.
BENCHMARK(BM_BoardFrameOnSoftwareGL)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
