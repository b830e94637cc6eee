/*
 * Passes graphics settings on to the engine and keeps a record of what was asked. A setter writes
 * the record first and then looks for its live target, so a sync count or render scale set before
 * a window exists is not lost: AttachWindow applies both from the record. Callers get the back end
 * through GraphicsBackend(), which prefers a plugged one.
 */
#include "src/startup/graphics/GraphicsBackend.h"

#include <SDL.h>

#include <string>

#include "platform/camera/Camera.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/window/Window.h"

namespace DV::Startup {

namespace {
IGraphicsBackend* g_Backend = nullptr;
}

void EngineGraphics::SetVSyncCount(int count) {
    m_Values.vSyncCount = count;
    ApplySwapInterval();
}

void EngineGraphics::SetTargetFrameRate(int framesPerSecond) {
    m_Values.targetFrameRate = framesPerSecond;
    if (Engine::Player* player = Engine::Player::Current()) player->SetTargetFrameRate(framesPerSecond);
}

void EngineGraphics::SetRenderScale(float scale) {
    m_Values.renderScale = scale;
    ApplyRenderScale();
}

void EngineGraphics::ApplyRenderScale() {
    if (m_Window && m_Window->IsOpen()) m_Window->Renderer().SetRenderScale(m_Values.renderScale);
}

void EngineGraphics::SetAllowDynamicResolution(bool allow) {
    m_Values.allowDynamicResolution = allow;
    if (Engine::Camera* camera = Engine::Camera::main()) camera->allowDynamicResolution = allow;
}

void EngineGraphics::ResizeBuffers(float widthScale, float heightScale) {
    m_Values.resolutionWidthScale = widthScale;
    m_Values.resolutionHeightScale = heightScale;
}

void EngineGraphics::AttachWindow(Engine::Window* window) {
    m_Window = window;
    // The new window has been given no interval yet; this stays -1 if the window is null or not
    // open.
    m_AppliedSwapInterval = -1;
    ApplySwapInterval();
    ApplyRenderScale();
}

// A sync count of n waits for n vertical blanks per frame; the window's context takes 0 or 1 (and 2
// where the driver allows it).
void EngineGraphics::ApplySwapInterval() {
    if (!m_Window || !m_Window->IsOpen() || !m_Window->GLContext()) return;
    // Negative counts become 0, because SDL reads -1 as a request for adaptive sync.
    const int interval = m_Values.vSyncCount < 0 ? 0 : m_Values.vSyncCount;
    if (SDL_GL_SetSwapInterval(interval) == 0) {
        m_AppliedSwapInterval = interval;
        return;
    }
    // If a count of 2 is refused, 1 is tried: AppliedSwapInterval() then gives 1 while the
    // recorded count stays 2.
    if (interval > 1 && SDL_GL_SetSwapInterval(1) == 0) {
        m_AppliedSwapInterval = 1;
        return;
    }
    Engine::Debug::LogWarning(std::string("Graphics: swap interval ") + std::to_string(interval) +
                              " is not available: " + SDL_GetError());
}

IGraphicsBackend& GraphicsBackend() { return g_Backend ? *g_Backend : DefaultEngineGraphics(); }

EngineGraphics& DefaultEngineGraphics() {
    static EngineGraphics graphics;
    return graphics;
}

// The pointer is not owned, so unplug it with null before the back end is destroyed.
void SetGraphicsBackend(IGraphicsBackend* backend) { g_Backend = backend; }

}  // namespace DV::Startup
