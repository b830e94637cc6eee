/*
 * Works out where a token is during a hop and which curve and animation state the hop uses.
 * EvenessOf classifies the height change, and HopLookFor turns that class into a look.
 */
#include "src/board/token/AnimData.h"

#include <algorithm>

namespace DV::Token {

// The two path curves are clamped, so they cannot carry the token past either end. The variation
// is not: heights 0 to 1 at v = 0.5, with w = 0.3 and magnitude 2, give y = 1.1.
glm::vec3 AnimData::Evaluate(const MoveData& move, float progress) const {
    const float h = std::clamp(horzCurve.Evaluate(progress), 0.0f, 1.0f);
    const float v = std::clamp(vertCurve.Evaluate(progress), 0.0f, 1.0f);
    const float w = vertVariationCurve.Evaluate(progress);
    return {move.from.x + (move.to.x - move.from.x) * h, move.from.y + (move.to.y - move.from.y) * v + w * variationMagnituge,
            move.from.z + (move.to.z - move.from.z) * h};
}

TerrainEveness EvenessOf(float currentHeight, float lastHeight) {
    const float difference = currentHeight - lastHeight;
    if (difference < -0.25f) return TerrainEveness::descent;
    if (difference > 0.25f) return TerrainEveness::rise;
    return TerrainEveness::even;
}

// From 39 to 0 is forward, from 1 to 0 is not, and staying on 0 counts as forward.
bool IsForwardHop(int fromTileIndex, int toTileIndex) {
    return (toTileIndex == 0 && fromTileIndex != 1) || fromTileIndex < toTileIndex;
}

HopLook HopLookFor(TerrainEveness evenness, bool landing) {
    // The authored state names: a landing hop plays "OnPass".
    switch (evenness) {
        case TerrainEveness::rise:
            return landing ? HopLook{AnimationTags::Land_Up, "OnPass"} : HopLook{AnimationTags::Pass_Up, "OnLandHeavy"};
        case TerrainEveness::descent:
            return landing ? HopLook{AnimationTags::Land_Down, "OnPass"} : HopLook{AnimationTags::Pass_Down, "OnLand"};
        case TerrainEveness::even:
        default:
            return landing ? HopLook{AnimationTags::Land_Flat, "OnPass"} : HopLook{AnimationTags::Pass_Flat, "OnLand"};
    }
}

}  // namespace DV::Token
