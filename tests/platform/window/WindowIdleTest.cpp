// The real-clock loop with a window attached: a minimised window lets the loop sleep through idle
// frames, and an SDL event (here a mouse move from another thread) ends the sleep at once.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/window/Window.h"

using namespace Engine;

namespace {

// Only queues the event: IsAway can change no sooner than the window next takes events off SDL's
// queue. The window ID ties the event to this window.
void PushWindowEvent(Window& window, Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.windowID = SDL_GetWindowID(window.NativeWindow());
    SDL_PushEvent(&event);
}

TEST(WindowIdle, AMinimisedWindowSleepsUntilAnEventArrives) {
    const char* display = std::getenv("DISPLAY");
    // The final 0 keeps an SDL_VIDEODRIVER that is already set. This has to come before Open, as
    // SDL picks its driver when video starts.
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
        // The 60 s cap is well above the 20 s limit checked below, so a sleep that ran to its cap
        // would fail the test.
        player.SetMaxIdleSleep(60.0);
        window.Attach();
        PushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
        bool sawAway = false;
        player.AddInputHook([&] {
            sawAway = sawAway || window.IsAway();
            // Window point (100, 100) is non-zero in screen units too, so the move shows here and
            // ends Run with code 0.
            if (Input::mousePosition() != glm::vec2(0.0f)) Application::Quit(0);
        });
        // The 400 ms delay gives the loop time to minimise and fall idle first.
        std::thread mover([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.windowID = SDL_GetWindowID(window.NativeWindow());
            motion.motion.x = 100;
            motion.motion.y = 100;
            SDL_PushEvent(&motion);
        });
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(0, player.Run());
        mover.join();
        EXPECT_TRUE(sawAway);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "the event ended the sleep";
        // At 60 frames a second, 8 frames would pass in about 133 ms, well within the mover's
        // delay.
        EXPECT_LE(Time::FrameCount(), 8) << "a minimised window ran its frames while nothing was due";

        PushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
        // Run has returned, so the restore event must be polled by hand.
        window.PollEvents();
        EXPECT_FALSE(window.IsAway());
        window.Detach();
    }
    window.Close();
    Screen::Reset();
    Input::Reset();
}

}  // namespace
