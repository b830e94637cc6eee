#pragma once
// Makes the board's camera rig: the main camera with its brain and outline effect, the free board
// camera (container, tilter, virtual camera with noise) and the focus camera, and hands them to the
// camera hub. Values come from the data asset "boardscene/CameraConfig".

#include <memory>

#include "src/board/cameras/CameraController.h"

namespace DV::Cameras {

constexpr const char* kCameraConfigAsset = "boardscene/CameraConfig";

struct BoardCameraRig {
    Engine::Camera* mainCamera = nullptr;
    CameraBoard* board = nullptr;
    CameraFocus* focus = nullptr;
};

// The rig, made once per scene (the hub's existing rig when it has one).
BoardCameraRig MakeBoardCameraRig();

}  // namespace DV::Cameras
