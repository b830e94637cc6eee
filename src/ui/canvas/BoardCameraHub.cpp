/*
 * Keeps one hub pointer without owning it; MainCamera asks that hub anew on each call, so nothing
 * is cached.
 */
#include "src/ui/canvas/BoardCameraHub.h"

#include "platform/camera/Camera.h"

namespace {
IBoardCameraHub* g_Hub = nullptr;
}

namespace BoardCameraHub {
void Install(IBoardCameraHub* hub) { g_Hub = hub; }
IBoardCameraHub* Current() { return g_Hub; }
Engine::Camera* MainCamera() {
    if (g_Hub) return g_Hub->CameraMain();
    return Engine::Camera::main();
}
}  // namespace BoardCameraHub
