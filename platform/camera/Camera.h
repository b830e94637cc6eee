#pragma once
// Cameras: a view of the scene from a transform, with a lens (field of view or orthographic size),
// a culling mask of layers, a background colour and the projections between world, viewport and
// screen.
//
// Space conventions: the camera looks along its transform's +Z with +Y up. Screen points are in
// pixels from the bottom-left of the screen (Screen::Width x Screen::Height, reduced to the camera's
// normalised `rect`); viewport points are 0..1 over the camera's rectangle. The z of a screen or
// viewport point is the distance in world units in front of the camera (along its forward axis).
// The transform's scale is ignored.
//
// The main camera is the first enabled camera (in enabling order) whose object is active and tagged
// "MainCamera". Cameras render in increasing `depth`.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/json/JsonRules.h"
#include "platform/physics/Geometry.h"
#include "platform/render/Color.h"

namespace Engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
DV_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

// A rectangle in normalised viewport units.
struct ViewportRect {
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
    bool operator==(const ViewportRect&) const = default;
};
DV_RECORD(ViewportRect, x, y, width, height)

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    LayerMask cullingMask = LayerMask::Everything();
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    float depth = 0.0f;
    ViewportRect rect;
    bool allowDynamicResolution = false;

    static Camera* main();
    // Enabled cameras on active objects, in enabling order.
    static std::vector<Camera*> allCameras();
    // Every enabled camera in enabling order, active object or not (no copy is made).
    static const std::vector<Camera*>& Registered();

    // Whether objects of `layer` are drawn by this camera.
    bool Sees(int layer) const { return cullingMask.Contains(layer); }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 ScreenToViewportPoint(glm::vec3 screen) const;
    glm::vec3 ViewportToScreenPoint(glm::vec3 viewport) const;
    // A ray from the near plane through the screen point (z ignored).
    Ray ScreenPointToRay(glm::vec3 screen) const;
    Ray ScreenPointToRay(glm::vec2 screen) const { return ScreenPointToRay(glm::vec3(screen, 0.0f)); }
    Ray ViewportPointToRay(glm::vec3 viewport) const;

    glm::vec3 Position() const;
    glm::quat Rotation() const;

    // World to camera space (x right, y up, z forward; the transform's scale ignored).
    glm::mat4 worldToCameraMatrix() const;
    // Camera space to clip space (z forward maps depth -1..1, near to far), for the camera's aspect.
    glm::mat4 projectionMatrix() const;
    // The camera's rectangle on a target of `width` x `height` pixels: x, y (from the bottom-left), w, h.
    glm::ivec4 PixelRect(int width, int height) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Camera-space point (x right, y up, z forward) for a viewport point at depth z.
    glm::vec3 ViewportToCamera(glm::vec3 viewport) const;
};
// Authored fields (the culling mask is set at run time by layer names).
DV_RECORD(Camera, fieldOfView, orthographic, orthographicSize, nearClipPlane, farClipPlane, clearFlags, backgroundColor,
          depth, rect, allowDynamicResolution)

// The outline effect of a camera (outlines of selected objects): switched on and off through its
// enabled flag.
class CameraOutline : public Component {};
DV_RECORD(CameraOutline)

}  // namespace Engine
