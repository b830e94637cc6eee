#pragma once
// The developer overlay drawn over the game with Dear ImGui: frame time and draw calls, and the tree
// of the loaded scenes (objects can be switched on and off). F1 shows and hides it; while it is
// shown, the pointer and keys it uses do not reach the game. The developer tools of
// the game build their own panels on it through `panels`.

#include <functional>
#include <vector>


union SDL_Event;

namespace Engine {

class Window;

class DebugOverlay {
public:
    DebugOverlay() = default;
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    // Starts Dear ImGui on the window's context and draws over every frame until Shutdown.
    bool Initialise(Window& window);
    void Shutdown();

    bool visible = false;
    // Extra panels, drawn while the overlay shows (each draws its own ImGui window).
    std::vector<std::function<void()>> panels;
    // Panels drawn on every frame, whether or not F1 shows the overlay; the pointer over their
    // controls does not reach the game.
    std::vector<std::function<void()>> alwaysPanels;

    // The overlay that was started last and is still running (null: none, e.g. headless).
    static DebugOverlay* Current();

    // The frame's overlay (the draw-stage hook calls it); builds nothing while hidden.
    void Draw();
    // What the overlay shows this frame, for tests: frames drawn while visible.
    int FramesShown() const { return m_FramesShown; }
    // The SDL event filter the window runs: true when the overlay takes the event.
    bool Filter(const SDL_Event& event);

private:
    void DrawStats();
    void DrawSceneTree();

    Window* m_Window = nullptr;
    bool m_Started = false;
    int m_Hook = 0;
    int m_DueHook = 0;
    bool m_WasVisible = false;
    bool m_DrewLastFrame = false;
    int m_FramesShown = 0;
    float m_FrameMs = 0.0f;
    struct { float x = 0.0f, y = 0.0f; } m_Mouse;
    bool m_HasMouse = false;
};

}  // namespace Engine
