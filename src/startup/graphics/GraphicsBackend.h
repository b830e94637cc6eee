#pragma once
// The engine values a graphics preset sets: the vertical-sync count, the target frame rate, the
// render scale of the render pipeline, the main camera's dynamic resolution and the scale of the
// resolution buffers. EngineGraphics records every value it is given and applies what the running
// engine can take: the frame rate to the current player, the dynamic-resolution flag to the main
// camera, and, once a window is attached, the vertical-sync count as the window's swap interval and
// the render scale as the size the window's renderer draws at. Headless those two, and always the
// resolution buffers' scale, stay recorded values. Main thread only.

namespace Engine {
class Window;
}

namespace DV::Startup {

struct GraphicsValues {
    int vSyncCount = 0;
    int targetFrameRate = -1;
    float renderScale = 1.0f;
    bool allowDynamicResolution = false;
    float resolutionWidthScale = 1.0f;
    float resolutionHeightScale = 1.0f;
    bool operator==(const GraphicsValues&) const = default;
};

class IGraphicsBackend {
public:
    virtual ~IGraphicsBackend() = default;
    virtual void SetVSyncCount(int count) = 0;
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    virtual void SetRenderScale(float scale) = 0;
    virtual void SetAllowDynamicResolution(bool allow) = 0;
    virtual void ResizeBuffers(float widthScale, float heightScale) = 0;
};

class EngineGraphics final : public IGraphicsBackend {
public:
    void SetVSyncCount(int count) override;
    void SetTargetFrameRate(int framesPerSecond) override;
    void SetRenderScale(float scale) override;
    void SetAllowDynamicResolution(bool allow) override;
    void ResizeBuffers(float widthScale, float heightScale) override;

    // The window whose swap interval follows the vertical-sync count (null: none, headless).
    void AttachWindow(Engine::Window* window);
    // The swap interval last given to the window; -1 when none was given.
    int AppliedSwapInterval() const { return m_AppliedSwapInterval; }
    const GraphicsValues& Values() const { return m_Values; }

private:
    void ApplySwapInterval();
    void ApplyRenderScale();

    GraphicsValues m_Values;
    Engine::Window* m_Window = nullptr;
    int m_AppliedSwapInterval = -1;
};

// The back end the presets use: the plugged one, else a shared EngineGraphics.
IGraphicsBackend& GraphicsBackend();
EngineGraphics& DefaultEngineGraphics();
void SetGraphicsBackend(IGraphicsBackend* backend);

}  // namespace DV::Startup
