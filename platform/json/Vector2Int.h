#pragma once
// A two-dimensional integer vector (grid cells, slot positions); travels as {"x": .., "y": ..}.

#include "platform/json/JsonRules.h"

#include <cstdint>

namespace Engine {

struct Vector2Int {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const Vector2Int&, const Vector2Int&) = default;
};
DV_RECORD(Vector2Int, x, y)

}  // namespace Engine
