// Drawing only what changed: the renderer skips a frame whose picture would be the same as the last
// one drawn, and the real-clock loop with a window sleeps through idle frames until input or an
// animation gives it something to show.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/camera/Camera.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/window/WindowFixture.h"

using namespace Engine;
using namespace Engine::WindowTesting;

namespace {

struct IdleScene {
    GameObject* cube = nullptr;
    Camera* camera = nullptr;
    Image* image = nullptr;
    std::shared_ptr<Material> material;
};

IdleScene BuildScene() {
    IdleScene scene;
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->GetTransform()->SetPosition({0, 0, -10});
    Camera* camera = scene.camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color{0, 0, 0, 1};
    GameObject::Create("Sun")->AddComponent<Light>();
    scene.material = std::make_shared<Material>(Shader::Create("Unlit/Color"), "m");
    scene.material->SetColor(Color{0, 1, 0, 1});
    scene.cube = GameObject::Create("Cube");
    scene.cube->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Cube(1.0f);
    scene.cube->AddComponent<MeshRenderer>()->SetSharedMaterial(scene.material);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("Panel", canvas->GetTransform());
    RectTransform::Of(panel)->SetSizeDelta({200, 200});
    RectTransform::Of(panel)->SetAnchoredPosition({0, 600});
    scene.image = panel->AddComponent<Image>();
    scene.image->SetColor(Color{0, 0, 1, 1});
    return scene;
}

// Moves its object to the right for a quarter of a second once started, and says so while it moves.
struct Slide : Component {
    double until = -1.0;
    void Begin() { until = Time::UnscaledTime() + 0.25; }
    std::optional<double> UpdateDueIn() const override {
        if (until >= 0.0) return 0.0;
        return std::nullopt;
    }
    void Update() override {
        if (until < 0.0) return;
        Transform* t = GetTransform();
        t->SetPosition(t->GetPosition() + glm::vec3(Time::UnscaledDeltaTime(), 0.0f, 0.0f));
        if (Time::UnscaledTime() >= until) until = -1.0;
    }
};

// A frame that changes nothing is not drawn; each kind of change is drawn in its own frame, with the
// picture it made.
TEST_F(WindowTest, AnUnchangedFrameIsNotDrawnAgain) {
    IdleScene scene = BuildScene();
    GLRenderer& renderer = window.Renderer();
    Frame();
    ASSERT_EQ(1, renderer.FramesDrawn());
    EXPECT_TRUE(Near({0, 255, 0}, At(Screen::Width() / 2.0f, 960)));
    EXPECT_TRUE(Near({0, 0, 255}, At(Screen::Width() / 2.0f, 1560)));
    for (int i = 0; i < 5; ++i) player.Step();
    EXPECT_EQ(1, renderer.FramesDrawn()) << "nothing changed";
    EXPECT_FALSE(renderer.DrewLastFrame());
    EXPECT_GT(renderer.LastStats().drawCalls, 0) << "the counts of the frame on screen stay";

    struct Change {
        const char* what;
        std::function<void()> make;
        Rgb cube, panel;
    };
    const std::vector<Change> changes = {
        {"a UI colour", [&] { scene.image->SetColor(Color{1, 1, 0, 1}); }, {0, 255, 0}, {255, 255, 0}},
        {"a material colour", [&] { scene.material->SetColor(Color{1, 0, 0, 1}); }, {255, 0, 0}, {255, 255, 0}},
        {"an object moved away", [&] { scene.cube->GetTransform()->SetPosition({50, 0, 0}); }, {0, 0, 0}, {255, 255, 0}},
        {"the camera's background", [&] { scene.camera->backgroundColor = Color{1, 1, 1, 1}; }, {255, 255, 255},
         {255, 255, 0}},
        {"an image hidden", [&] { scene.image->SetEnabled(false); }, {255, 255, 255}, {255, 255, 255}},
    };
    int64_t drawn = renderer.FramesDrawn();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        Frame();
        EXPECT_EQ(++drawn, renderer.FramesDrawn());
        EXPECT_TRUE(Near(change.cube, At(Screen::Width() / 2.0f, 960)));
        EXPECT_TRUE(Near(change.panel, At(Screen::Width() / 2.0f, 1560)));
        player.Step();
        EXPECT_EQ(drawn, renderer.FramesDrawn()) << "drawn once";
    }
    renderer.Invalidate();
    player.Step();
    EXPECT_EQ(drawn + 1, renderer.FramesDrawn()) << "an invalidated frame is drawn";
}

// The real-clock loop with the window: idle, it neither runs frames nor draws; a mouse press (from
// another thread, after 0.3 s) wakes it at once, the press starts a slide, whose frames are drawn
// one by one until it stops, and then the loop is idle again.
TEST(WindowIdleDraw, InputAndAnAnimationAreDrawnAtOnceAndIdleFramesAreNot) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Input::Reset();
    Window window;
    std::string error;
    WindowOptions options;
    options.width = 270;
    options.height = 480;
    options.hidden = true;
    options.vsync = false;
    ASSERT_TRUE(window.Open(options, &error)) << error;
    {
        Player player(ClockMode::Real);
        Application::SetHeadless(false);
        player.SetMaxIdleSleep(60.0);
        player.SetTargetFrameRate(60);
        window.Attach();
        IdleScene scene = BuildScene();
        auto* slide = scene.cube->AddComponent<Slide>();
        int64_t drawnBeforePress = -1;
        int framesBeforePress = -1;
        std::chrono::steady_clock::time_point pressedAt{}, drawnAt{};
        int64_t drawnAfterSlide = -1;
        int framesAfterSlide = -1;
        player.AddInputHook([&] {
            if (Input::GetMouseButtonDown(0)) {
                drawnBeforePress = window.Renderer().FramesDrawn();
                framesBeforePress = Time::FrameCount();
                slide->Begin();
            }
        });
        window.onFramePresented = [&] {
            if (drawnBeforePress >= 0 && drawnAt == std::chrono::steady_clock::time_point{} &&
                window.Renderer().FramesDrawn() > drawnBeforePress)
                drawnAt = std::chrono::steady_clock::now();
            if (drawnBeforePress >= 0 && slide->until < 0.0 && drawnAfterSlide < 0) {
                drawnAfterSlide = window.Renderer().FramesDrawn();
                framesAfterSlide = Time::FrameCount();
            }
        };
        std::atomic<bool> stop{false};
        std::thread presser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            pressedAt = std::chrono::steady_clock::now();
            SDL_Event press{};
            press.type = SDL_MOUSEBUTTONDOWN;
            press.button.windowID = SDL_GetWindowID(window.NativeWindow());
            press.button.button = SDL_BUTTON_LEFT;
            press.button.x = 10;
            press.button.y = 10;
            SDL_PushEvent(&press);
            // The slide, then a stretch of idle time, then the end.
            std::this_thread::sleep_for(std::chrono::milliseconds(900));
            stop = true;
            Player::Wake();
        });
        // The run's end destroys the scene: the cube's place is read before it.
        float cubeX = 0.0f;
        player.AddInputHook([&] {
            if (!stop) return;
            cubeX = scene.cube->GetTransform()->GetPosition().x;
            Application::Quit(0);
        });
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(0, player.Run());
        presser.join();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        ASSERT_GE(drawnBeforePress, 0) << "the press arrived";
        EXPECT_EQ(1, drawnBeforePress) << "the idle scene was drawn once";
        EXPECT_LE(framesBeforePress, 6) << "the idle loop slept instead of running frames";
        ASSERT_NE(drawnAt, std::chrono::steady_clock::time_point{});
        EXPECT_LT(drawnAt - pressedAt, std::chrono::milliseconds(200)) << "the press was drawn at once";
        ASSERT_GE(drawnAfterSlide, 0);
        EXPECT_GE(drawnAfterSlide - drawnBeforePress, 5) << "the slide's frames were drawn";
        EXPECT_LE(Time::FrameCount() - framesAfterSlide, 6) << "idle again after the slide";
        EXPECT_GT(cubeX, 0.2f);
        window.Detach();
    }
    window.Close();
    Screen::Reset();
    Input::Reset();
}

}  // namespace
