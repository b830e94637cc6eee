// The debug overlay in a window (software OpenGL): the ">>>" toggle, the tab row and the MAIN editor
// drawn by Dear ImGui over the dimmed game, pressed with mouse events; the picture is written to
// DV_SHOTS_DIR (default: the temporary folder's dv-shots) as debug_overlay_*.png.

#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/AutomaticPlayer.h"
#include "app/BuildInfo.h"
#include "app/ClientSetup.h"
#include "app/CommandLine.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/ui/Font.h"
#include "platform/window/DebugOverlay.h"
#include "platform/window/Window.h"
#include "src/board/reset/BoardReset.h"
#include "src/core/services/GameStateService.h"
#include "src/debug/cheats/DeveloperCommands.h"
#include "src/debug/previews/BoardVisuals_Camera.h"
#include "src/debug/stats/RenderStats.h"
#include "src/debug/tabs/DebugView_CheatsGS1.h"
#include "src/debug/wiring/DebugWiring.h"
#include "src/ui/contexts/TransitionController.h"
#include "tests/support/WindowClient.h"



namespace {

constexpr const char* kKey = "Wm4Qz8Rt2Yx6Vb1Nc5Lk9Hj3Fd7Gs0";  // a made-up key for this test

class DebugOverlayWindow : public ClientBoot::WindowClient {
protected:
    void SetUp() override {
        frame = 1.0 / 64.0;
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        std::string keyFile;
        ASSERT_NO_FATAL_FAILURE(StartServer("dv-dbgwin", [&](DevServer::ServerOptions& options) {
            keyFile = dir + "/admin.key";
            std::ofstream(keyFile) << "serviceKey=" << kKey << "\n";
            ::chmod(keyFile.c_str(), 0600);
            options.adminKeyFile = keyFile;
        }));
        ClientOptions options = OptionsForServer("dev");
        options.adminKeyFile = keyFile;
        ASSERT_NO_FATAL_FAILURE(BootClient(options));
        std::string error;
        ASSERT_TRUE(ClientSetup::InstallDeveloperKeys(options, &error)) << error;
        AttachRenderer();
        ASSERT_TRUE(overlay.Initialise(window));
        Engine::Input::EnsureInstalled();
    }

    void TearDown() override {
        ClientSetup::Clear();
        overlay.Shutdown();
        WindowClient::TearDown();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            window.PollEvents();
            player.RunFor(frame, frame);
        }
    }
    // A left click at a window point, through SDL's queue: down in one frame, up in the next.
    void Click(float x, float y) {
        auto push = [&](Uint32 type) {
            SDL_Event e{};
            if (type == SDL_MOUSEMOTION) {
                e.type = type;
                e.motion.x = static_cast<int>(x);
                e.motion.y = static_cast<int>(y);
            } else {
                e.type = type;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.button.x = static_cast<int>(x);
                e.button.y = static_cast<int>(y);
            }
            SDL_PushEvent(&e);
        };
        push(SDL_MOUSEMOTION);
        Frames(2);
        push(SDL_MOUSEBUTTONDOWN);
        Frames(1);
        push(SDL_MOUSEBUTTONUP);
        Frames(2);
    }

    // The mean brightness of the frame (0..255).
    double Brightness() {
        std::vector<uint8_t> pixels;
        window.Renderer().ReadPixels(pixels);
        double sum = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) sum += (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3.0;
        return pixels.empty() ? 0 : sum / (pixels.size() / 4);
    }
    Engine::DebugOverlay overlay;
};

TEST_F(DebugOverlayWindow, TheToggleOpensTheRowAndMainOverTheDimmedGame) {
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 1, .movePause = 1e6});
    ASSERT_NE(nullptr, automatic);
    ASSERT_TRUE(Run([&] { return automatic->GameplayStarts() > 0; }, "the gameplay scene"));
    ASSERT_TRUE(Run([] { return !TransitionController::Instance()->CurtainInProgress(); }, "the curtain's lift"));
    Frames(30);
    auto* controller = DV::DebugWiring::Controller();
    ASSERT_NE(nullptr, controller);
    EXPECT_EQ(nullptr, DV::DebugWiring::HeadlessGui()) << "with a window the overlay draws it";
    Shot("debug_overlay_closed");
    const double closed = Brightness();

    // The toggle sits at the layout's left edge and top.
    const auto& layout = controller->viewData;
    Click(layout.PivotLeft + 0.65f * layout.BtnWidth * 0.5f, layout.PivotTop + 0.5f * layout.BtnHeight * 0.5f);
    ASSERT_TRUE(controller->ToggleViews()) << "the click on >>> opens the row";
    // MAIN: the first tab, one toggle width and a gap to the right.
    const float tabX = layout.PivotLeft + 0.65f * layout.BtnWidth + layout.LineSeparation;
    Click(tabX + 0.65f * layout.BtnWidth * 0.5f, layout.PivotTop + 0.5f * layout.BtnHeight * 0.5f);
    auto* main = controller->FindView("MAIN");
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(main->IsVisible()) << "the click on MAIN shows its editor";
    // PUT: the editor's second button, two lines below the tab's top.
    const float rowY = layout.PivotTop + 2 * (layout.HeaderHeight + layout.LineSeparation);
    Click(layout.PivotLeft + layout.BtnWidth + layout.LineSeparation + layout.BtnWidth * 0.5f, rowY + layout.BtnHeight * 0.5f);
    Frames(4);
    Shot("debug_overlay_main");
    EXPECT_LT(Brightness(), closed * 0.8) << "the game is dimmed under the overlay";
}

}  // namespace

// The developer widgets in a window: the statistics panel opened with its "X", its figures from the
// renderer that draws the window, and the time-scale buttons and the clicker's toggle where content
// places them (debug_widgets_stats.png).
TEST_F(DebugOverlayWindow, TheStatisticsPanelShowsTheRenderersFigures) {
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 1, .movePause = 1e6});
    ASSERT_NE(nullptr, automatic);
    ASSERT_TRUE(Run([&] { return automatic->GameplayStarts() > 0; }, "the gameplay scene"));
    ASSERT_TRUE(Run([] { return !TransitionController::Instance()->CurtainInProgress(); }, "the curtain's lift"));
    Frames(30);
    auto* stats = Engine::Object::FindObjectOfType<DV::DevDebug::RenderStats>();
    ASSERT_NE(nullptr, stats);
    Click(static_cast<float>(stats->toggleLeftMargin + stats->toggleSize / 2), static_cast<float>(stats->toggleTopMargin + stats->toggleSize / 2));
    ASSERT_TRUE(stats->visible) << "the click on X shows the panel";
    Frames(45);
    Shot("debug_widgets_stats");
    const std::string& text = stats->statsText;
    const size_t at = text.find("Draw Calls: ");
    ASSERT_NE(std::string::npos, at) << text;
    EXPECT_GT(std::stoll(text.substr(at + 12)), 0) << text;
    EXPECT_EQ(std::string::npos, text.find("System Memory: 0 MB")) << text;
}

namespace {

// The board preview scene in a window, opened from the commands: its free camera over the ground and
// tiles, lit by the watched light, with the first effect playing (debug_previews.png).
TEST_F(DebugOverlayWindow, TheBoardPreviewSceneShowsItsCameraAndLight) {
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 1, .movePause = 1e6});
    ASSERT_NE(nullptr, automatic);
    ASSERT_TRUE(Run([&] { return automatic->GameplayStarts() > 0; }, "the gameplay scene"));
    ASSERT_TRUE(Run([] { return !TransitionController::Instance()->CurtainInProgress(); }, "the curtain's lift"));
    Frames(30);
    ASSERT_TRUE(DV::DevDebug::DeveloperCommands::Run("Open board previews"));
    ASSERT_TRUE(Run([] { return Engine::Object::FindObjectOfType<DV::DevDebug::BoardVisuals_Camera>() != nullptr; }, "the previews"));
    ASSERT_TRUE(DV::DevDebug::DeveloperCommands::Run("StartPlay"));
    Frames(60);
    Shot("debug_previews");
    EXPECT_GT(Brightness(), 20.0) << "the scene is drawn and lit";
}

}  // namespace
