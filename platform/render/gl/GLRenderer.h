#pragma once
// The OpenGL 3.3 back end: each frame, after the cameras have been placed, it draws the whole scene
// model into the current GL context's default framebuffer.
//
// Per camera, by increasing depth: its viewport, its clear flags (solid colour or skybox: the
// background colour and depth; depth only; nothing), then what its culling mask sees: opaque
// meshes (render queue below 2500) by shader and texture, front to back within them, with depth
// writes, then transparent meshes (back to front),
// sprites (by sorting order, then back to front) and particles (camera-facing quads) with alpha
// blending, then the world-space canvases on its layers. Last, the screen-space canvases over
// everything, in the UI draw order (see platform/ui/DrawOrder.h).
//
// Each frame everything is collected first; a frame that would draw the same as the last drawn one
// is not drawn again (see RenderIfChanged).
//
// Small meshes are batched: their sub-meshes of one shader and texture are put into world space in
// one stream (the material colour in the vertices) and drawn in one call. UI quads are collected
// into that stream and drawn in runs that share program, texture and clip (RectMask2D as scissor,
// Mask as stencil); glyphs sample the font atlas on a unit of their own, so texts join the runs of
// the images around them, and quads that overlap nothing in between are moved next to the quads
// they batch with. The whole frame's stream is uploaded once; the view and the lights are in a
// uniform buffer, one block per view, set once per frame. GL state is only set when it changes.
// Steady frames reuse their buffers.
//
// Mesh front faces wind clockwise as the camera sees them (as MeshBuilder makes them); back faces
// are culled. Sprites, particles and UI are drawn from both sides.
//
// Needs a current GL context for its whole life (the window owns it).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct GLFrameStats {
    int drawCalls = 0;
    int meshes = 0;      // mesh sub-meshes drawn (batched or alone)
    int uiQuads = 0;     // UI and text quads
    int glyphs = 0;
    int programSwitches = 0;
    int stateChanges = 0;  // programs, textures, vertex arrays, buffers, capabilities, blend, depth, scissor, stencil
    int uniformCalls = 0;
    int triangles = 0;
};

class GLRenderer {
public:
    GLRenderer();
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Compiles the shader library; false with `error` when the context cannot run it.
    bool Initialise(std::string* error);
    // Draws every frame of the running player after its camera brains, until Detach.
    void Attach();
    void Detach();
    bool IsAttached() const { return m_Stage != 0; }

    // The framebuffer size in pixels (the window's drawable size).
    void SetTargetSize(int width, int height);
    // Draws the scene at this fraction of the target size (0.1 .. 1) into an off-screen buffer, then
    // stretches it onto the target; 1 draws straight into the target.
    void SetRenderScale(float scale);
    float RenderScale() const { return m_RenderScale; }
    // The size the scene is drawn at (the target size scaled).
    int DrawWidth() const;
    int DrawHeight() const;
    int TargetWidth() const { return m_Width; }
    int TargetHeight() const { return m_Height; }

    // Draws the scene as it is now.
    void RenderNow();
    // Draws the scene only when what it would draw differs from the last drawn frame (objects, their
    // places, colours, textures, cameras, lights, the UI, the target size) or Invalidate was called;
    // true when it drew. The attached renderer draws each frame this way.
    bool RenderIfChanged();
    // The next RenderIfChanged draws (the window's content was lost, say).
    void Invalidate() { m_HasDrawn = false; }
    // Whether the last RenderNow or RenderIfChanged drew (a frame not drawn need not be presented).
    bool DrewLastFrame() const { return m_DrewLastFrame; }
    // The counts of the last frame drawn.
    const GLFrameStats& LastStats() const { return m_Stats; }
    int64_t FramesDrawn() const { return m_Frames; }
    // The framebuffer's pixels, RGBA rows from the top.
    void ReadPixels(std::vector<uint8_t>& rgba) const;

private:
    struct Detail;
    std::unique_ptr<Detail> m;
    int m_Stage = 0;
    int m_Width = 1, m_Height = 1;
    float m_RenderScale = 1.0f;
    unsigned m_ScaledFramebuffer = 0, m_ScaledColour = 0, m_ScaledDepth = 0;
    int m_ScaledWidth = 0, m_ScaledHeight = 0;
    void ReleaseScaledTarget();
    bool Render(bool always);
    void PublishCounters() const;
    GLFrameStats m_Stats, m_DrawnStats;
    int64_t m_Frames = 0;
    uint64_t m_LastFingerprint = 0;
    bool m_HasDrawn = false;
    bool m_DrewLastFrame = false;
};

}  // namespace Engine
