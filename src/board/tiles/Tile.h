#pragma once
// A board tile: one of nine shapes, a decal of its type, a lock cover while hidden, cracks while the
// building on it is broken, and on a raided board the raid gate.
//
// The template's parts are found by name: "Shapes/Shape_<shape>", "Covers/Cover_<shape>", "Decal",
// "Gate" and the pivots of its PivotContainer.

#include <array>
#include <memory>

#include "src/board/elements/BoardElementBase.h"
#include "src/board/look/BoardMaterialControllers.h"
#include "src/board/tiles/TileUvs.h"
#include "src/startup/containers/BoardData.h"

namespace DV::ViewController {

class Tile : public BoardElementBase {
public:
    static constexpr const char* kLookAsset = "boards/TileLook";
    static constexpr int kShapeCount = 10;  // by TileShape number; DEPRECATED_quad_TwoTiles has no parts

    std::array<Engine::MeshFilter*, kShapeCount> shapeMeshes{};
    std::array<Engine::GameObject*, kShapeCount> lockCovers{};
    Engine::MeshFilter* decal = nullptr;
    Engine::GameObject* gateMesh = nullptr;
    BoardTileMaterialController* matControllerCracks = nullptr;
    TileLook look;

    Model::TileType type = Model::TileType::Empty;
    int index = 0;
    Data::TileShape shape = Data::TileShape::standart;
    bool broken = false;
    Engine::MeshRenderer* usedShape = nullptr;
    Engine::MeshFilter* usedMeshFilter = nullptr;
    Engine::GameObject* currentLockUsed = nullptr;

    void SetTileShape(Data::TileShape newShape);
    void SetIndex(int i) { index = i; }
    void SetAsType(Model::TileType newType);
    void SetColor(Model::TileType colourType, bool applyColor = true);
    void MapTileUvs(Engine::MeshFilter* meshFilter);
    void MapDecalUvs();
    void SetAsBroken();
    void SetAsIntact();
    void ShowDecal();
    void HideVisuals();
    void ShowGate(bool show);
    void Reveal() override;
    void Hide() override;

protected:
    void Awake() override;
};

}  // namespace DV::ViewController
