#pragma once
// Where the tap boxes of one tile go and how large they are, from the bounds of the building's and
// the tile's meshes and their placements.

#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/Geometry.h"

namespace DV::Construction {

enum class TapBoxKind { Single, AtBuilding, AtTile };

struct TapBox {
    TapBoxKind kind = TapBoxKind::Single;
    glm::vec3 position{0.0f};
    glm::vec3 size{0.0f};
    float yaw = 0.0f;  // degrees about the vertical axis
};

struct TapBoxInput {
    Engine::Bounds building;  // bounds of the building's collider mesh
    Engine::Bounds tile;      // bounds of the tile's collider mesh
    glm::vec3 buildingPosition{0.0f};
    glm::vec3 tilePosition{0.0f};
    glm::vec3 buildingForward{0.0f, 0.0f, 1.0f};
    bool bank = false;
    float threshold = 3.0f;
};

// Unsigned angle in degrees between two directions; 0 when either has (almost) no length.
float UnsignedAngle(glm::vec3 a, glm::vec3 b);
// A building farther than the threshold from its tile gets two boxes of its own size (at the
// building and at the tile); otherwise one box over both, stretched along z when facing the world's
// forward axis, along x when turned sideways (beyond 80 degrees), turned by 90 degrees between 170
// and 190, with the bank's own margins.
std::vector<TapBox> PlanTapBoxes(const TapBoxInput& input);

}  // namespace DV::Construction
