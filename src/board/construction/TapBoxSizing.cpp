/*
 * Plans the tap boxes of one tile from mesh bounds and placements. The distance between building
 * and tile chooses between two separate boxes and one joint box at their midpoint, whose stretch
 * follows the building's facing.
 */
#include "src/board/construction/TapBoxSizing.h"

#include <algorithm>
#include <cmath>

namespace DV::Construction {

float UnsignedAngle(glm::vec3 a, glm::vec3 b) {
    const double lengths = static_cast<double>(glm::length(a)) * static_cast<double>(glm::length(b));
    if (lengths < 1e-15) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would give NaN.
    const double cosine = std::clamp(static_cast<double>(glm::dot(a, b)) / lengths, -1.0, 1.0);
    return static_cast<float>(std::acos(cosine) * 180.0 / 3.14159265358979323846);
}

std::vector<TapBox> PlanTapBoxes(const TapBoxInput& in) {
    const glm::vec3 bb = in.building.size();
    const glm::vec3 bt = in.tile.size();
    const float eb = in.building.max().x - in.building.center.x;
    const float et = in.tile.max().x - in.tile.center.x;
    const float distance = glm::length(in.buildingPosition - in.tilePosition);
    if (distance > in.threshold) {
        return {TapBox{TapBoxKind::AtBuilding, in.buildingPosition, bb, 0.0f},
                TapBox{TapBoxKind::AtTile, in.tilePosition, bb, 0.0f}};
    }
    const float a = UnsignedAngle(in.buildingForward, glm::vec3(0.0f, 0.0f, 1.0f));
    const bool sideways = a > 80.0f;
    const bool bank = in.bank;
    TapBox box;
    box.kind = TapBoxKind::Single;
    box.position = (in.buildingPosition + in.tilePosition) * 0.5f;
    // With a 2 by 2 building and a 1 by 1 tile, eb is 1 and et 0.5: facing forward gives x 2 and z
    // 4.5, and a bank x 3.6 and z 3.5.
    box.size.x = bb.x + (sideways ? bt.x + eb + et : 0.0f) + (bank && !sideways ? 1.6f * eb : 0.0f) -
                 (bank && sideways ? eb : 0.0f);
    box.size.y = bb.y;
    box.size.z = bb.z + (sideways ? 0.0f : bt.z + eb + et) + (bank && sideways ? 1.6f * eb : 0.0f) -
                 (bank && !sideways ? eb : 0.0f);
    // Such a box was stretched along x above, so the turn lays it along z.
    box.yaw = (a > 170.0f && a < 190.0f) ? 90.0f : 0.0f;
    return {box};
}

}  // namespace DV::Construction
