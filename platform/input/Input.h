#pragma once
// Pointer, touch and keyboard state per frame.
//
// Raw events (from the window back end, a test or the automatic player) are queued at any time and
// applied together by NewFrame(), which the frame loop calls once per frame in its input phase.
// Everything read between two NewFrame() calls describes one frame:
//   - a button or key pressed in that batch reads Down for exactly one frame, released reads Up for one;
//   - a touch that began reads Began for one frame, then Stationary (or Moved while it moves);
//     an ended touch reads Ended for one frame and is gone the frame after;
//   - a second state change of the same button, key or finger within one batch is kept for the next
//     frame, so a press and release injected together read as Down in one frame and Up in the next:
//     nothing is lost and no frame shows an impossible state.
// With multi-touch off only the first finger is reported; other fingers are ignored until it lifts.
// Main thread only.

#include <glm/vec2.hpp>

#include <cstdint>
#include <deque>
#include <vector>

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

enum class KeyCode : uint16_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

class Input {
public:
    // ---- Reading (the current frame) ----
    static glm::vec2 mousePosition();
    static bool GetMouseButton(int button);       // held
    static bool GetMouseButtonDown(int button);   // went down this frame
    static bool GetMouseButtonUp(int button);     // went up this frame
    static glm::vec2 mouseScrollDelta();          // wheel movement this frame (y is the usual wheel)

    static int touchCount();
    static Touch GetTouch(int index);             // index in [0, touchCount); out of range gives a default touch
    static const std::vector<Touch>& touches();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // The primary pointer: the first touch when any touch is down, else the mouse with its left button.
    static bool PrimaryPressedThisFrame();
    static bool PrimaryReleasedThisFrame();
    static bool PrimaryHeld();
    static glm::vec2 PrimaryPosition();

    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // ---- Feeding (applied at the next NewFrame) ----
    static void QueueMouseMove(glm::vec2 position);
    static void QueueMouseButton(int button, bool down);
    static void QueueMouseButton(int button, bool down, glm::vec2 position);  // moves first, then presses
    static void QueueWheel(glm::vec2 delta);
    static void QueueTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    static void QueueKey(KeyCode key, bool down);

    // Makes the current Player call NewFrame in its input phase (done by every Queue call and by the
    // UI event system; again for each new Player).
    static void EnsureInstalled();

    // Applies the queued events as one frame (see the header comment).
    static void NewFrame();
    // Forgets all state and queued events; multi-touch back on (tests).
    static void Reset();

    // Number of frames applied since the last Reset (diagnostics and tests).
    static uint64_t frameCount();
};

}  // namespace Engine
