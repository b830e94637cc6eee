#pragma once
// What the screens need of the board's camera hub: its main camera. The board installs its hub;
// until then (and in tests without one) the scene's main camera stands in.

namespace Engine {
class Camera;
}

class IBoardCameraHub {
public:
    virtual ~IBoardCameraHub() = default;
    virtual Engine::Camera* CameraMain() const = 0;
};

namespace BoardCameraHub {
// The hub in use (null: none installed). The installer keeps it alive and uninstalls it.
void Install(IBoardCameraHub* hub);
IBoardCameraHub* Current();
// The hub's main camera, or the scene's main camera without a hub.
Engine::Camera* MainCamera();
}  // namespace BoardCameraHub
