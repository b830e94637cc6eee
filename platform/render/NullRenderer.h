#pragma once
// The recording back end: each frame, after the cameras have been placed, it lists what every camera
// would draw, without drawing anything. Tests read the last frame.
//
// A camera draws the enabled renderers on active objects whose layer is in its culling mask and
// that have something to draw (a mesh, a sprite, live particles), in the order they were enabled;
// cameras are listed by increasing depth.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/Color.h"

namespace Engine {

struct DrawRecord {
    std::string object;          // the renderer's object
    std::string kind;            // "mesh", "skinned", "sprite", "trail", "particles"
    std::string asset;           // mesh or sprite name ("" for particles)
    std::vector<std::string> materials;
    int layer = 0;
    int sortingOrder = 0;
    int particleCount = 0;
    int pointCount = 0;          // trail points
    glm::vec3 position{0.0f};
};

struct CameraRecord {
    std::string camera;          // the camera's object
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 0.0f;
    uint32_t cullingMask = 0;
    Color background{0.0f};
    std::vector<DrawRecord> draws;
    // The draw of the named object, or null.
    const DrawRecord* Find(std::string_view object) const;
};

struct FrameRecord {
    int64_t frame = 0;
    Color ambientLight{0.0f};
    std::vector<CameraRecord> cameras;
    // The record of the camera on the named object, or null.
    const CameraRecord* Find(std::string_view camera) const;
};

class NullRenderer {
public:
    NullRenderer() = default;
    ~NullRenderer();
    NullRenderer(const NullRenderer&) = delete;
    NullRenderer& operator=(const NullRenderer&) = delete;

    // Records every frame of the running player from now on (after the camera brains), until Detach
    // or destruction. Attach once the player exists.
    void Attach();
    void Detach();
    bool IsAttached() const { return m_Stage != 0; }

    // Records the scene as it is now.
    void RenderNow();
    const FrameRecord& LastFrame() const { return m_Last; }
    int64_t FramesRecorded() const { return m_Count; }

private:
    int m_Stage = 0;
    FrameRecord m_Last;
    int64_t m_Count = 0;
};

}  // namespace Engine
