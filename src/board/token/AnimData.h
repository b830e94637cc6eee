#pragma once
// The authored curves of a token hop and the pure rules of a hop: where the token is at a progress,
// whether the ground rises or falls, whether the hop goes forward along the board.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/AnimationCurve.h"
#include "platform/json/JsonRules.h"

namespace DV::Token {

struct MoveData {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
};

struct AnimData {
    std::string name;
    float speed = 1.0f;  // progress per second
    Engine::AnimationCurve horzCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    Engine::AnimationCurve vertCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    Engine::AnimationCurve vertVariationCurve;
    float variationMagnituge = 1.0f;

    // x and z follow the horizontal curve, y the vertical one plus the variation (a hop's arc).
    glm::vec3 Evaluate(const MoveData& move, float progress) const;
};
DV_RECORD(AnimData, name, speed, horzCurve, vertCurve, vertVariationCurve, variationMagnituge)

// The nine hop curves in AnimationTags order (a data asset).
struct AnimDataCollection {
    std::vector<AnimData> entries;
};
DV_RECORD(AnimDataCollection, entries)

enum class AnimationTags : int {
    Pass_Flat = 0,
    Pass_Up = 1,
    Pass_Down = 2,
    Land_Flat = 3,
    Land_Up = 4,
    Land_Down = 5,
    Pass_Flat_Long = 6,
    StraightLineIntro = 7,
    StraightLineOutro = 8,
};

enum class TerrainEveness : int { even = 0, rise = 1, descent = 2 };

// Height of the tile moved to minus the tile left: beyond ±0.25 the hop rises or descends.
TerrainEveness EvenessOf(float currentHeight, float lastHeight);
// Forward: onto tile 0 from any tile but 1 (the wrap from the last tile), or to a higher index.
bool IsForwardHop(int fromTileIndex, int toTileIndex);

// The curve entry and the token's animation state of the middle segment of a hop.
struct HopLook {
    AnimationTags tag;
    const char* state;
};
HopLook HopLookFor(TerrainEveness evenness, bool landing);

}  // namespace DV::Token
