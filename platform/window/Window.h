#pragma once
// The SDL2 window with its OpenGL 3.3 core context, the bridge from its events to the engine's input
// and the frame's presentation.
//
// Screen units: the engine's Screen keeps the phone's reference height of 1920 units and the width
// of the window's aspect (a 540 x 960 window is a 1080 x 1920 screen), so layouts and world-to-screen
// points are the same at every window size; the renderer maps the units onto the drawable pixels and
// pointer positions are mapped back (origin bottom-left).
//
// Attached to the running Player it: polls SDL events at the start of the input phase (mouse, wheel,
// fingers and keys into Input; closing the window or Esc asks the application to quit; a resize sets
// the Screen again), lets the GL renderer draw after the camera brains, and swaps buffers in the
// present stage, after which the optional frame listener runs (the screenshot).
//
// While attached the window is also how the loop waits between frames: an idle sleep ends when an
// SDL event arrives (input, the window shown again) as well as on Player::Wake. The loop sleeps
// through idle frames (nothing due), and a frame whose picture is unchanged is neither drawn nor
// swapped, so an idle window costs next to nothing; an exposed or restored window is drawn again.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/FrameSleeper.h"

union SDL_Event;
struct SDL_Window;

namespace Engine {

class GLRenderer;

struct WindowOptions {
    std::string title = "Dunvarro";
    int width = 540;
    int height = 960;
    bool vsync = true;
    bool hidden = false;      // tests and screenshots need no visible window
    bool resizable = true;
};

class Window {
public:
    static constexpr float ReferenceHeight = 1920.0f;

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and its context and builds the renderer; false with `error` when SDL, the
    // context or the shaders cannot be had.
    bool Open(const WindowOptions& options, std::string* error);
    void Close();
    bool IsOpen() const { return m_Window != nullptr; }

    // Drives the current Player's frames (see the header comment) until Detach.
    void Attach();
    void Detach();

    // One batch of SDL events into Input and the application (the input hook does this each frame).
    void PollEvents();
    void Present();

    GLRenderer& Renderer() { return *m_Renderer; }
    SDL_Window* NativeWindow() const { return m_Window; }
    void* GLContext() const { return m_Context; }
    int DrawableWidth() const { return m_DrawableWidth; }
    int DrawableHeight() const { return m_DrawableHeight; }
    // Drawable pixels per screen unit.
    float Scale() const { return m_Scale; }
    // A window position in points (from the top-left) as a screen point (units, from the bottom-left).
    glm::vec2 ToScreen(float windowX, float windowY) const;

    // Writes what the last drawn frame shows as a PNG; false with `error` on failure.
    bool SaveScreenshot(const std::string& path, std::string* error) const;

    // Runs after each presented frame.
    std::function<void()> onFramePresented;
    // Sees every SDL event first; returning true keeps it from the game (the debug overlay).
    std::function<bool(const SDL_Event&)> eventFilter;
    // Draws the debug overlay's last frame again over a redrawn picture (screenshots).
    std::function<void()> redrawOverlay;

    // True while the window is minimised or hidden after being shown (the loop may sleep when idle).
    bool IsAway() const { return m_Away; }

private:
    // Waits on SDL's event queue, so events end an idle sleep; a wake-up posts an event of its own.
    class EventSleeper : public FrameSleeper {
    public:
        TimePoint Now() override;
        void SleepUntil(TimePoint until, const std::atomic<bool>* woken) override;
        void Notify() override;
        uint32_t wakeEvent = 0;
    };

    void UpdateSize();
    void Handle(const SDL_Event& event);
    void SetAway(bool away);

    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    std::unique_ptr<GLRenderer> m_Renderer;
    int m_WindowWidth = 1, m_WindowHeight = 1;
    int m_DrawableWidth = 1, m_DrawableHeight = 1;
    float m_Scale = 1.0f;
    std::vector<int> m_Hooks;
    bool m_OwnsVideo = false;
    bool m_Away = false;
    EventSleeper m_Sleeper;
};

// Writes RGBA rows (from the top) as a PNG; false with `error` on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error);

}  // namespace Engine
