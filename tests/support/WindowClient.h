#pragma once
// The whole client in-process in a hidden window on software OpenGL (SDL's off-screen driver when
// there is no display), against the stand-in server on loopback: the window with the default font, a
// temporary folder, the server and the transport, the client's own set-up on a fresh windowed device,
// a manual-clock player, screenshots and mouse clicks through SDL's queue. Header only; reached by its
// path from the root.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/AutomaticPlayer.h"
#include "app/ClientSetup.h"
#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/net/CurlTransport.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/ui/UITest.h"
#include "platform/ui/Font.h"
#include "platform/window/Window.h"
#include "src/core/foundation/Promise.h"
#include "src/core/model/DateText.h"
#include "src/startup/coordinators/StartupSeams.h"
#include "src/startup/screens/FTAuthViewController.h"
#include "src/startup/screens/TermsNConditionsViewController.h"
#include "src/ui/contexts/TransitionController.h"
#include "tests/support/ClientBoot.h"
#include "tools/devserver/Server.h"

namespace ClientBoot {

class WindowClient : public ::testing::Test {
protected:
    // A width of 0 keeps the window's own size.
    void OpenWindow(int width = 0, int height = 0) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Engine::Input::Reset();
        std::string error;
        Engine::WindowOptions options;
        if (width > 0) options.width = width;
        if (height > 0) options.height = height;
        options.hidden = true;
        options.vsync = false;
        ASSERT_TRUE(window.Open(options, &error)) << error;
        auto font = Engine::Font::LoadFile("DejaVu Sans", Engine::Font::DefaultFontPath, &error);
        ASSERT_TRUE(font) << error;
        Engine::Font::SetDefault(font);
    }

    // A fresh folder under /tmp named after `prefix`; the server's options start with its identity
    // key there, the content of the source tree and dice seed 7, and `edit` changes them.
    void StartServer(const std::string& prefix, const std::function<void(DevServer::ServerOptions&)>& edit = {}) {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        dir = pattern;
        DevServer::ServerOptions options{.contentRoot = DV_SOURCE_DIR, .diceSeed = 7, .identityKeyFile = dir + "/identity.key"};
        if (edit) edit(options);
        server = std::make_unique<DevServer::Server>(options);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = server->CaFile()});
        ASSERT_EQ("", curl->ConfigurationError());
        Engine::Net::SetCurrentTransport(curl.get());
    }

    // One manual clock for the device, the promises and (through ServerClock) the stand-in server,
    // starting at a UTC date text; TearDown gives the system clock back.
    void PinClock(const std::string& utcText) {
        const auto date = DV::Model::ReadDateText(utcText, DV::Model::ZonelessDate::Utc);
        ASSERT_TRUE(date) << utcText;
        Engine::Clock::SetUtcNow(DV::Model::DateToUtc(*date));
        clockPinned = true;
    }
    static std::function<Engine::UtcTime()> ServerClock() {
        return [] { return Engine::Clock::UtcNow(); };
    }

    ClientOptions OptionsForServer(const std::string& environment = "prod") const {
        return Options(server->HostSetting(), dir + "/identity.key", environment);
    }

    // The client's set-up on a fresh device (windowed unless told), the transport's work on the
    // player's frames.
    void BootClient(const ClientOptions& options, bool headless = false) {
        FreshDevice(headless);
        std::string error;
        ASSERT_TRUE(InstallClient(options, &error)) << error;
        player.AddExternalWork(curl.get());
        workAdded = true;
    }
    void BootClient() { BootClient(OptionsForServer()); }

    // Frames are drawn and never swapped, so their pixels can be read.
    void AttachRenderer() { window.Renderer().Attach(); }
    // The window drives the frames as the program's does: SDL's events polled, each frame presented.
    void AttachWindow() {
        window.Attach();
        windowAttached = true;
    }

    void TearDown() override {
        ClientSetup::Clear();
        if (windowAttached) window.Detach();
        else if (window.IsOpen()) window.Renderer().Detach();
        player.Shutdown();
        if (workAdded) player.RemoveExternalWork(curl.get());
        if (clockPinned) {
            Promise::Shutdown();
            Engine::Clock::UseSystemClock();
        }
        window.Close();
        Engine::Net::SetCurrentTransport(nullptr);
        curl.reset();
        server.reset();
        Engine::Application::ResetState();
        Engine::Screen::Reset();
        Engine::Input::Reset();
        Engine::Font::SetDefault(nullptr);
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }

    bool Run(const std::function<bool()>& condition, const char* what, double limit = 60.0) {
        return player.RunUntil(condition, limit, what, frame);
    }
    void Settle(double seconds = 1.5) { player.RunFor(seconds, frame); }

    // Writes the last drawn frame as NAME.png in DV_SHOTS_DIR, else the temporary folder's dv-shots.
    std::filesystem::path Shot(const std::string& name) {
        const char* shots = std::getenv("DV_SHOTS_DIR");
        const std::filesystem::path folder = shots && *shots ? std::filesystem::path(shots) : std::filesystem::temp_directory_path() / "dv-shots";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / (name + ".png");
        WritePng(file);
        return file;
    }
    void WritePng(const std::filesystem::path& file) {
        std::vector<uint8_t> pixels;
        window.Renderer().ReadPixels(pixels);
        std::string error;
        EXPECT_TRUE(Engine::WritePng(file.string(), window.DrawableWidth(), window.DrawableHeight(), pixels, &error)) << error;
    }

    // Signs in as a guest by hand (the guest choice, then the terms) and waits for the board with its
    // curtain gone.
    void SignInToTheBoard(AutomaticPlayer* automatic) {
        auto* signIn = dynamic_cast<DV::Startup::FTAuthViewController*>(DV::Startup::StartupNeighbours().signInScreen);
        ASSERT_TRUE(signIn);
        ASSERT_TRUE(Run([&] { return signIn->m_ViewGo->ActiveInHierarchy(); }, "the sign-in screen"));
        ASSERT_TRUE(Engine::UITest::Click(signIn->m_BtnGuest.Get()).ReachedTarget());
        auto* terms = dynamic_cast<DV::Startup::TermsNConditionsViewController*>(DV::Startup::StartupNeighbours().terms);
        ASSERT_TRUE(terms);
        ASSERT_TRUE(Run([&] { return terms->m_Popup->ActiveInHierarchy(); }, "the terms pop-up"));
        Settle(0.5);
        ASSERT_TRUE(Engine::UITest::Click(terms->m_BtnContinue.Get()).ReachedTarget());
        ASSERT_TRUE(Run([&] { return automatic->GameplayStarts() > 0; }, "the gameplay scene"));
        ASSERT_TRUE(Run([&] { return !TransitionController::Instance()->CurtainInProgress(); }, "the curtain's lift"));
    }

    // A window point (what SDL reports) for a screen point (units from the bottom-left).
    glm::ivec2 WindowPoint(glm::vec2 screen) const {
        int width = 0, height = 0;
        SDL_GetWindowSize(window.NativeWindow(), &width, &height);
        const float toWindowX = static_cast<float>(width) / static_cast<float>(window.DrawableWidth());
        const float toWindowY = static_cast<float>(height) / static_cast<float>(window.DrawableHeight());
        return {static_cast<int>(std::lround(screen.x * window.Scale() * toWindowX)),
                static_cast<int>(std::lround((Engine::Screen::Height() - screen.y) * window.Scale() * toWindowY))};
    }

    static void PushButton(Uint32 type, glm::ivec2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = at.x;
        e.button.y = at.y;
        SDL_PushEvent(&e);
    }
    static void PushMotion(glm::ivec2 at) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = at.x;
        e.motion.y = at.y;
        e.motion.state = SDL_BUTTON_LMASK;
        SDL_PushEvent(&e);
    }

    // A short press and release at a screen point, as the mouse does it (the window attached).
    void Click(glm::vec2 screen) {
        const glm::ivec2 at = WindowPoint(screen);
        PushMotion(at);
        player.Step(frame);
        PushButton(SDL_MOUSEBUTTONDOWN, at);
        player.Step(frame);
        PushButton(SDL_MOUSEBUTTONUP, at);
        player.StepFrames(2, frame);
    }

    double frame = 1.0 / 30.0;
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::Window window;
    std::string dir;
    std::unique_ptr<DevServer::Server> server;
    std::unique_ptr<Engine::Net::CurlTransport> curl;

private:
    bool workAdded = false;
    bool windowAttached = false;
    bool clockPinned = false;
};

}  // namespace ClientBoot
