/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen.
 * Viewport space is the hub: screen points reach it through the camera's rectangle, world points
 * through camera space and the lens. The point conversions work out the lens themselves instead of
 * using the matrices, so a change to the projection has to be made in both places. Sizes come from
 * the current screen, except in PixelRect, which is given its target's size.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"

namespace Engine {
namespace {

// A function-local static is built on first use, so the list exists however early a camera
// registers.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

void Camera::OnEnable() { Enabled().push_back(this); }

void Camera::OnDisable() { std::erase(Enabled(), this); }

Camera* Camera::main() {
    for (Camera* camera : Enabled())
        if (camera->IsActiveAndEnabled() && camera->CompareTag("MainCamera")) return camera;
    return nullptr;
}

// The result is a copy, so enabling or disabling cameras while walking it does not disturb the
// loop.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* camera : Enabled())
        if (camera->IsActiveAndEnabled()) out.push_back(camera);
    return out;
}

const std::vector<Camera*>& Camera::Registered() { return Enabled(); }

// At least 1, so the divisions in aspect and ScreenToViewportPoint hold even for an empty
// rectangle.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(rect.width * Screen::Width()))); }

int Camera::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(rect.height * Screen::Height()))); }

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

glm::vec3 Camera::Position() const { return GetTransform()->GetPosition(); }

glm::quat Camera::Rotation() const { return GetTransform()->GetRotation(); }

glm::mat4 Camera::worldToCameraMatrix() const {
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), Position()) * glm::mat4_cast(Rotation());
    return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // Half extents: size 5 at aspect 2 shows an area 20 units wide and 10 high.
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * Math::Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

// Rounds the edges, not the size, so neighbours that share an edge meet exactly: on 101 pixels,
// two halves both round 50.5 to 51 and get widths of 51 and 50. A rectangle wholly outside the
// target ends up with no area.
glm::ivec4 Camera::PixelRect(int width, int height) const {
    const int x = static_cast<int>(std::lround(std::clamp(rect.x, 0.0f, 1.0f) * width));
    const int y = static_cast<int>(std::lround(std::clamp(rect.y, 0.0f, 1.0f) * height));
    const int right = static_cast<int>(std::lround(std::clamp(rect.x + rect.width, 0.0f, 1.0f) * width));
    const int top = static_cast<int>(std::lround(std::clamp(rect.y + rect.height, 0.0f, 1.0f) * height));
    return {x, y, std::max(0, right - x), std::max(0, top - y)};
}

// Scales -1..1 by the view's half extents, which grow with depth in perspective. At 90 degrees,
// aspect 1 and depth 10, viewport (1, 0.5) gives (10, 0, 10).
glm::vec3 Camera::ViewportToCamera(glm::vec3 viewport) const {
    const glm::vec2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    if (orthographic) return {ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, viewport.z};
    const float tanHalf = std::tan(fieldOfView * 0.5f * Math::Deg2Rad);
    return {ndc.x * tanHalf * aspect() * viewport.z, ndc.y * tanHalf * viewport.z, viewport.z};
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    const glm::vec3 c = glm::inverse(Rotation()) * (world - Position());
    glm::vec2 ndc;
    if (orthographic) {
        ndc = {c.x / (orthographicSize * aspect()), c.y / orthographicSize};
    } else {
        const float tanHalf = std::tan(fieldOfView * 0.5f * Math::Deg2Rad);
        // A point in the camera's own plane has no projection; it is sent far off screen.
        const float z = std::abs(c.z) < 1e-7f ? 1e-7f : c.z;
        ndc = {c.x / (z * tanHalf * aspect()), c.y / (z * tanHalf)};
    }
    // The depth is negative behind the camera. Check it, because x and y can look valid there: a
    // point 5 units straight behind gives (0.5, 0.5, -5).
    return {(ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, c.z};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const {
    return Position() + Rotation() * ViewportToCamera(viewport);
}

glm::vec3 Camera::ScreenToViewportPoint(glm::vec3 screen) const {
    const float x0 = rect.x * Screen::Width(), y0 = rect.y * Screen::Height();
    // With rect.x and rect.width at 0.5 on a screen 800 pixels wide, x = 600 gives (600 - 400) /
    // 400 = 0.5.
    return {(screen.x - x0) / pixelWidth(), (screen.y - y0) / pixelHeight(), screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(glm::vec3 viewport) const {
    const float x0 = rect.x * Screen::Width(), y0 = rect.y * Screen::Height();
    return {x0 + viewport.x * pixelWidth(), y0 + viewport.y * pixelHeight(), viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(glm::vec3 viewport) const {
    const glm::quat rotation = Rotation();
    const glm::vec3 onNear = ViewportToCamera(glm::vec3(viewport.x, viewport.y, nearClipPlane));
    const glm::vec3 origin = Position() + rotation * onNear;
    if (orthographic) return Ray(origin, rotation * glm::vec3(0, 0, 1));
    // Perspective rays spread from the camera's position, so the offset to the near plane is also
    // the direction. It is not normalised here.
    return Ray(origin, rotation * onNear);
}

Ray Camera::ScreenPointToRay(glm::vec3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace Engine
