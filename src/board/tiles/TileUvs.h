#pragma once
// The texture cells of tiles and decals: cells of 0.25 x 0.25, four per row.

#include <vector>

#include <glm/glm.hpp>

#include "platform/json/JsonRules.h"
#include "platform/render/Material.h"
#include "src/core/model/Enums.h"
#include "src/startup/containers/ContentRef.h"

namespace DV::ViewController {

struct DecalMap {
    Model::TileType type = Model::TileType::Empty;
    int indexInTexture = 0;
};
DV_RECORD(DecalMap, type, indexInTexture)

struct ColorMap {
    Model::TileType type = Model::TileType::Empty;
    Data::AssetRef<Engine::Material> material;
};
DV_RECORD(ColorMap, type, material)

// The tile's look per type: the decal cell and the tile material (data asset "boards/TileLook").
struct TileLook {
    std::vector<DecalMap> decals;
    std::vector<ColorMap> colors;
};
DV_RECORD(TileLook, decals, colors)

// What a tile shape adds to its UVs: its index's cell.
glm::vec2 TileUvOffset(int index);
// The decal cell of a type: indexInTexture - 1 of the last entry of that type, or 0.
int DecalCell(const std::vector<DecalMap>& decals, Model::TileType type);
// What the decal's UVs get: the column added to u, the row taken from v.
glm::vec2 DecalUvOffset(int cell);

}  // namespace DV::ViewController
