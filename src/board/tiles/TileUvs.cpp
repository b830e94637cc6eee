/*
 * Turns tile indices and decal types into UV offsets on a grid four cells wide: tile index 6 gives
 * (0.5, 0.25), while decal cell 6 gives (0.5, -0.25).
 */
#include "src/board/tiles/TileUvs.h"

namespace DV::ViewController {

glm::vec2 TileUvOffset(int index) {
    return glm::vec2(static_cast<float>(index % 4) * 0.25f, static_cast<float>(index / 4) * 0.25f);
}

int DecalCell(const std::vector<DecalMap>& decals, Model::TileType type) {
    int cell = 0;
    for (const auto& entry : decals) {
        if (entry.type == type) cell = entry.indexInTexture - 1;
    }
    return cell;
}

glm::vec2 DecalUvOffset(int cell) {
    return glm::vec2(static_cast<float>(cell % 4) * 0.25f, -static_cast<float>(cell / 4) * 0.25f);
}

}  // namespace DV::ViewController
