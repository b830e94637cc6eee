/*
 * Runs the SDL window and its OpenGL context, and connects them to the Player's frame loop. Open
 * builds video, window, context and renderer in that order, and Close takes them down in reverse.
 * Attach then registers two hooks: one polls SDL events, which pass the optional filter and go
 * through Handle into Input, and the other presents the drawn picture. UpdateSize keeps the sizes
 * and the scale that ToScreen needs to turn pointer positions into screen units. Between frames
 * the Player waits in EventSleeper, which SDL events can interrupt.
 */
#include "platform/window/Window.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/gl/GL.h"
#include "platform/render/gl/GLRenderer.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

// Under the sanitizers: Mesa's software GL keeps caches it never frees and unloads its libraries at
// exit, so the leak checker could neither name nor excuse them. The driver libraries stay loaded
// (see KeepDriversLoaded) and their own allocations are excused by library name; leaks of our code
// are still reported.
extern "C" const char* __lsan_default_suppressions() {
    // An allocation is excused when a pattern matches part of a function, source file or library
    // name anywhere in its call stack, so a broad entry also hides leaks of callers that pass
    // through it.
    return "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libglapi\n"
           "leak:libX11\n"
           "leak:libdbus\n"
           // Held only through thread-local storage (where a test skips that walk): the loader's and
           // SDL's own bookkeeping.
           "leak:_dl_map_object_deps\n"
           "leak:add_to_global_resize\n"
           "leak:libSDL2\n"
           // OpenSSL's per-thread error state of the transport's and the stand-in server's threads,
           // held the same way.
           "leak:CRYPTO_zalloc\n"
           "leak:ERR_vset_error\n";
}
#endif

namespace Engine {
namespace {

// The handles are dropped on purpose: RTLD_NODELETE keeps a library mapped until the process ends.
// One that is not installed makes dlopen return null, which is ignored. Without the address
// sanitizer this does nothing.
void KeepDriversLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    for (const char* library :
         {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libLLVM-15.so.1", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
#endif
}

// Letters, digits and F1 to F12 are mapped by their distance from the first key of the run, so
// KeyCode must keep those runs contiguous and in the same order: SDLK_c is 2 past SDLK_a and
// becomes KeyCode::A + 2. Other keys need a case of their own, or they come out as None and Handle
// drops them.
KeyCode ToKeyCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        default: return KeyCode::None;
    }
}

// SDL numbers the buttons left 1, middle 2, right 3, while Input gets left 0, right 1, middle 2,
// so subtracting one would swap right and middle. Side buttons give -1, which Handle ignores.
int ToButton(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

// Defined here, where GLRenderer is a complete type; the header only declares it, and the
// unique_ptr member needs the full type to destroy it.
Window::Window() = default;

Window::~Window() { Close(); }

// A second call while the window is open returns true and ignores the new options. A failure at
// any later step goes through Close, so a partly built window is taken down and Open can be tried
// again.
bool Window::Open(const WindowOptions& options, std::string* error) {
    if (m_Window) return true;
    // The SDL error text is read before Close, because the SDL calls in there could replace it.
    const auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        Close();
        return false;
    };
    KeepDriversLoaded();
    // Touches arrive as finger events of their own; no mouse copies of them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The reverse direction as well: the mouse makes no finger events, so one click is not counted
    // as a touch too.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Video that was already running is left to whoever started it; m_OwnsVideo makes Close stop
    // only what was started here.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video");
        m_OwnsVideo = true;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    m_Window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
    if (!m_Window) return fail("cannot open the window");
    m_Context = SDL_GL_CreateContext(m_Window);
    if (!m_Context) return fail("cannot create an OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(m_Window, m_Context);
    // Missing vsync is not fatal: the window works without it and only a warning is logged.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        Debug::LogWarning(std::string("vsync is not available: ") + SDL_GetError());
    m_Renderer = std::make_unique<GLRenderer>();
    std::string why;
    // The renderer gives its own reason, so this path does not use fail, which would append SDL's
    // error text.
    if (!m_Renderer->Initialise(&why)) {
        if (error) *error = "the renderer cannot start: " + why;
        Close();
        return false;
    }
    // Needs the renderer, which is told the target size, and gives Screen its size before the
    // first frame.
    UpdateSize();
    Debug::Log(std::string("window ") + std::to_string(m_DrawableWidth) + "x" + std::to_string(m_DrawableHeight) +
               " (" + SDL_GetCurrentVideoDriver() + ", " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ")");
    return true;
}

// Each handle is cleared after its release, so a repeated call, such as the destructor's after an
// explicit Close, finds nothing left to release. Detach comes first so that the Player's hooks no
// longer reach a window that is going away.
void Window::Close() {
    Detach();
    m_Renderer.reset();  // its GL objects go while the context still exists
    if (m_Context) SDL_GL_DeleteContext(m_Context);
    m_Context = nullptr;
    if (m_Window) SDL_DestroyWindow(m_Window);
    m_Window = nullptr;
    if (m_OwnsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_OwnsVideo = false;
}

// Window size is in points and drawable size in pixels; they differ on high-DPI displays. Call it
// only with both the window and the renderer in place.
void Window::UpdateSize() {
    SDL_GetWindowSize(m_Window, &m_WindowWidth, &m_WindowHeight);
    SDL_GL_GetDrawableSize(m_Window, &m_DrawableWidth, &m_DrawableHeight);
    // A size of 0 would lead to divisions by zero below and in ToScreen, so every side is at least
    // 1.
    m_WindowWidth = std::max(1, m_WindowWidth);
    m_WindowHeight = std::max(1, m_WindowHeight);
    m_DrawableWidth = std::max(1, m_DrawableWidth);
    m_DrawableHeight = std::max(1, m_DrawableHeight);
    // The height alone sets the scale. A 540 x 960 drawable gives 960 / 1920 = 0.5 pixels per
    // unit, and so a width of 540 / 0.5 = 1080 units.
    m_Scale = static_cast<float>(m_DrawableHeight) / ReferenceHeight;
    const int width = std::max(1, static_cast<int>(std::lround(m_DrawableWidth / m_Scale)));
    Screen::SetSize(width, static_cast<int>(ReferenceHeight));
    // Screen's DPI counts units per inch, not pixels. With 540 points on 540 pixels and a scale of
    // 0.5 it is 96 * 1 / 0.5 = 192; with the same points on 1080 x 1920 pixels it is 96 * 2 / 1 =
    // 192 again.
    const float dpiScale = static_cast<float>(m_DrawableWidth) / static_cast<float>(m_WindowWidth);
    Screen::SetDpi(96.0f * dpiScale / m_Scale);
    m_Renderer->SetTargetSize(m_DrawableWidth, m_DrawableHeight);
}

// Goes from points to pixels to units, then flips y. In a 540 x 960 window with as many pixels
// (scale 0.5), the point (270, 240) becomes x = 540 and y = 1920 - 480 = 1440.
glm::vec2 Window::ToScreen(float windowX, float windowY) const {
    const float toPixelsX = static_cast<float>(m_DrawableWidth) / static_cast<float>(m_WindowWidth);
    const float toPixelsY = static_cast<float>(m_DrawableHeight) / static_cast<float>(m_WindowHeight);
    const float x = windowX * toPixelsX / m_Scale;
    const float y = static_cast<float>(Screen::Height()) - windowY * toPixelsY / m_Scale;
    return {x, y};
}

FrameSleeper::TimePoint Window::EventSleeper::Now() { return std::chrono::steady_clock::now(); }

// Without a woken flag this is a plain sleep that events do not shorten. With one, it returns at
// the deadline, when the flag is set or when an SDL event is waiting.
void Window::EventSleeper::SleepUntil(TimePoint until, const std::atomic<bool>* woken) {
    if (woken == nullptr) {
        std::this_thread::sleep_until(until);
        return;
    }
    while (!woken->load()) {
        // Rounded up, because 0.4 ms cut down to 0 would end the sleep before its deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Now()).count();
        if (left <= 0) return;
        // Peeks only: the event stays for the next frame's poll.
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<long long>(left, 1000))) == 1) {
            // The waiting event needs a frame to handle it, so the Player is woken as well as the
            // sleep ended.
            Player::Wake();
            return;
        }
    }
}

// Setting the flag does not interrupt a wait on SDL's queue, so an event is posted to end it.
// Handle has no case for its type and ignores it. If no type could be registered, SleepUntil still
// sees the flag within a second, since each wait is capped at 1000 ms.
void Window::EventSleeper::Notify() {
    if (wakeEvent == 0) return;
    SDL_Event event{};
    event.type = wakeEvent;
    SDL_PushEvent(&event);
}

// Coming back can bring several events in a row (shown, restored, exposed); only the first changes
// the state. The renderer is invalidated then, because an unchanged picture would otherwise not be
// drawn again.
void Window::SetAway(bool away) {
    if (m_Away == away) return;
    m_Away = away;
    if (!away && m_Renderer) m_Renderer->Invalidate();
}

// Does nothing without a Player or an open window, or when already attached: a non-empty m_Hooks
// is the mark of being attached.
void Window::Attach() {
    Player* player = Player::Current();
    if (!player || !m_Window || !m_Hooks.empty()) return;
    if (m_Sleeper.wakeEvent == 0) {
        // SDL returns -1 when it has no event types left; wakeEvent then stays 0. The type is kept
        // across Detach, so attaching again does not use up another.
        const Uint32 registered = SDL_RegisterEvents(1);
        if (registered != static_cast<Uint32>(-1)) m_Sleeper.wakeEvent = registered;
    }
    player->SetSleeper(&m_Sleeper);
    // Frames that change nothing are neither drawn nor shown, so the loop may sleep between them.
    player->SetIdleSleep(true);
    // Events are polled ahead of the input model's own frame, so they count in this frame.
    m_Hooks.push_back(player->AddInputHook([this] { PollEvents(); }));
    Input::EnsureInstalled();
    m_Renderer->Attach();
    m_Hooks.push_back(player->AddRenderHook([this] { Present(); }, Player::RenderStage::Present));
}

// Close calls this even for a window that was never attached. The sleeper and idle setting are
// therefore reset only if this window holds hooks, which leaves another window's settings alone.
void Window::Detach() {
    if (m_Renderer) m_Renderer->Detach();
    if (Player* player = Player::Current()) {
        for (int token : m_Hooks) player->RemoveHook(token);
        if (!m_Hooks.empty()) {
            player->SetSleeper(nullptr);
            player->SetIdleSleep(std::nullopt);
        }
    }
    m_Away = false;
    m_Hooks.clear();
}

void Window::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // A taken event skips Handle entirely, so a filter that takes window events also keeps
        // back resizes and close requests.
        if (eventFilter && eventFilter(event)) continue;
        Handle(event);
    }
}

void Window::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            Application::Quit(0);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) Application::Quit(0);
            // One resize can send both events; UpdateSize works from the current size, so running
            // twice gives the same result.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateSize();
            // Invalidated here too, since SetAway(false) does nothing for a window that was merely
            // covered and never away.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED && m_Renderer) m_Renderer->Invalidate();
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_HIDDEN) SetAway(true);
            if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
                event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                SetAway(false);
            // The components hear when the game goes to the back and comes to the front again.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                if (Player* player = Player::Current())
                    player->SetApplicationFocused(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::QueueMouseMove(ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = ToButton(event.button.button);
            if (button < 0) break;
            Input::QueueMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN,
                                    ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        }
        case SDL_MOUSEWHEEL: {
            float x = event.wheel.preciseX, y = event.wheel.preciseY;
            // A flipped wheel reports reversed values; negating them gives Input one direction on
            // every system.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                x = -x;
                y = -y;
            }
            Input::QueueWheel({x, y});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
            // SDL gives finger positions as fractions of the window, so they are scaled to points
            // first: 0.5 across a 540-point window is 270, which ToScreen then converts.
            const glm::vec2 at = ToScreen(event.tfinger.x * static_cast<float>(m_WindowWidth),
                                          event.tfinger.y * static_cast<float>(m_WindowHeight));
            Input::QueueTouch(static_cast<int>(event.tfinger.fingerId), phase, at);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat sends further key-downs while a key is held; Input gets just the first
            // press and the release.
            if (event.key.repeat) break;
            const KeyCode key = ToKeyCode(event.key.keysym.sym);
            if (key == KeyCode::None) break;
            Input::QueueKey(key, event.type == SDL_KEYDOWN);
            if (key == KeyCode::Escape && event.type == SDL_KEYDOWN) Application::Quit(0);
            break;
        }
        default:
            break;
    }
}

void Window::Present() {
    if (!m_Window) return;
    // A frame that was not drawn shows the same picture: no swap (nor a wait for the display).
    if (!m_Renderer || !m_Renderer->IsAttached() || m_Renderer->DrewLastFrame()) SDL_GL_SwapWindow(m_Window);
    // Runs also when the swap was skipped, so a listener can count on a call for each frame that
    // reaches this stage.
    if (onFramePresented) onFramePresented();
}

// Needs an open window, as the renderer is used without a check.
bool Window::SaveScreenshot(const std::string& path, std::string* error) const {
    // After a swap the back buffer's content is undefined: the frame is drawn again before reading.
    m_Renderer->RenderNow();
    if (redrawOverlay) redrawOverlay();
    std::vector<uint8_t> rgba;
    m_Renderer->ReadPixels(rgba);
    // Every fourth byte, from index 3, is alpha. Whatever blending left there would make parts of
    // the PNG see-through, so it is set to opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return WritePng(path, m_Renderer->TargetWidth(), m_Renderer->TargetHeight(), rgba, error);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
    // Multiplied as size_t, so large images do not overflow int. A 1080 x 1920 image must hold
    // 8,294,400 bytes; a shorter buffer would be read past its end.
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        if (error) *error = "the image has the wrong size";
        return false;
    }
    // The last argument is the row stride in bytes: rows follow each other without padding. The
    // writer returns 0 on failure.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace Engine
