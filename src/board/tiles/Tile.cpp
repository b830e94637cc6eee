/*
 * Drives the look of a single tile. Awake finds the template's parts by name, and SetTileShape
 * then picks the active mesh, its renderer and its lock cover. Colour and crack changes hand that
 * renderer to matControllerCracks first, so a shape must be chosen before them. Hide and Reveal
 * switch cover, colour and decal while type keeps its value, which lets Reveal bring the look
 * back.
 */
#include "src/board/tiles/Tile.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/json/Json.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/elements/PivotContainer.h"
#include "src/board/look/ChangeMaterials_Controller.h"

namespace DV::ViewController {

using Data::TileShape;


void Tile::Awake() {
    tag = "Tile";
    isTile = true;
    // A shape whose part is not found keeps a null slot, which the later methods test for.
    for (int s = 0; s < kShapeCount; ++s) {
        const auto name = Engine::Json::EnumToName(static_cast<TileShape>(s));
        if (auto* part = FindChild(this, "Shapes/Shape_" + std::string(name))) shapeMeshes[static_cast<size_t>(s)] = part->GetComponent<Engine::MeshFilter>();
        if (auto* cover = FindChild(this, "Covers/Cover_" + std::string(name))) lockCovers[static_cast<size_t>(s)] = cover;
    }
    if (auto* part = FindChild(this, "Decal")) decal = part->GetComponent<Engine::MeshFilter>();
    gateMesh = FindChild(this, "Gate");
    matControllerCracks = GetComponent<BoardTileMaterialController>();
    // Added when the template lacks it, because the colour and crack methods use this pointer
    // without a null check.
    if (!matControllerCracks) matControllerCracks = GetGameObject()->AddComponent<BoardTileMaterialController>();
    if (!GetComponent<PivotContainer>()) GetGameObject()->AddComponent<PivotContainer>();
    if (auto authored = Engine::Catalogue::Data<TileLook>(kLookAsset)) look = *authored;
    // every shape's UVs take the cell of the template's index
    for (TileShape s : {TileShape::standart, TileShape::bankStandart, TileShape::bankRightCorner, TileShape::bankLeftCorner,
                        TileShape::bankCurves, TileShape::cornerExt, TileShape::cornerInt, TileShape::curveExt,
                        TileShape::curveInt}) {
        MapTileUvs(shapeMeshes[static_cast<size_t>(s)]);
    }
}

// Works on a copy, since an offset written into the shared mesh would also move the texture of
// other users of that mesh. Index 5 adds (0.25, 0.25).
void Tile::MapTileUvs(Engine::MeshFilter* meshFilter) {
    if (!meshFilter || !meshFilter->sharedMesh) return;
    auto copy = meshFilter->sharedMesh->Copy("Mesh_Tile (Copy)");
    const glm::vec2 offset = TileUvOffset(index);
    for (auto& uv : copy->uv) uv += offset;
    meshFilter->sharedMesh = copy;
}

// Reads type to choose the cell, so type must be set first.
void Tile::MapDecalUvs() {
    if (!decal || !decal->sharedMesh) return;
    auto copy = decal->sharedMesh->Copy("Mesh_Decal (Copy)");
    const glm::vec2 offset = DecalUvOffset(DecalCell(look.decals, type));
    for (auto& uv : copy->uv) uv += offset;
    decal->sharedMesh = copy;
}

// Switches every shape off, then one on. The covers follow isRevealed, so changing the shape of a
// revealed tile does not cover it again.
void Tile::SetTileShape(TileShape newShape) {
    shape = newShape;
    for (size_t s = 0; s < shapeMeshes.size(); ++s) {
        if (shapeMeshes[s]) shapeMeshes[s]->GetGameObject()->SetActive(false);
        if (lockCovers[s]) lockCovers[s]->SetActive(!isRevealed && static_cast<int>(s) == static_cast<int>(newShape));
    }
    const auto s = static_cast<size_t>(newShape);
    // For the deprecated shape or one without a mesh, the previous mesh, renderer and cover stay
    // in use.
    if (newShape != TileShape::DEPRECATED_quad_TwoTiles && s < shapeMeshes.size() && shapeMeshes[s]) {
        usedMeshFilter = shapeMeshes[s];
        usedShape = usedMeshFilter->GetComponent<Engine::MeshRenderer>();
        currentLockUsed = lockCovers[s];
    }
    // Outside the check above on purpose of that fallback: the loop has just switched the previous
    // mesh off, and this brings it back.
    if (usedMeshFilter) usedMeshFilter->GetGameObject()->SetActive(true);
}

void Tile::SetAsType(Model::TileType newType) {
    type = newType;
    SetColor(newType);
    MapDecalUvs();
}

// The first entry for the type decides. A type with no entry, or an entry whose material is
// missing, leaves the current material in place.
void Tile::SetColor(Model::TileType colourType, bool) {
    for (const auto& entry : look.colors) {
        if (entry.type != colourType) continue;
        if (auto material = entry.material.Get()) {
            matControllerCracks->SaveMeshRendererUsed(usedShape);
            matControllerCracks->UpdateMaterialByBuildingType(material);
        }
        return;
    }
}

// The flag makes repeated calls harmless, so the controller can apply the same state again without
// touching the material.
void Tile::SetAsBroken() {
    if (broken) return;
    broken = true;
    matControllerCracks->SaveMeshRendererUsed(usedShape);
    matControllerCracks->TileAsBroken();
}

void Tile::SetAsIntact() {
    if (!broken) return;
    broken = false;
    matControllerCracks->SaveMeshRendererUsed(usedShape);
    matControllerCracks->TileAsIntact();
}

void Tile::ShowDecal() {
    if (!decal) return;
    decal->GetGameObject()->SetActive(true);
    // The label lies flat and reads the right way up from the board camera's home view (looking along
    // +z), whichever way the tile itself is turned.
    decal->GetTransform()->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// Changes only the look. The type field stays, so look-ups by type still find the tile.
void Tile::HideVisuals() {
    if (decal) decal->GetGameObject()->SetActive(false);
    SetColor(Model::TileType::Empty);
}

void Tile::ShowGate(bool show) {
    if (!gateMesh) return;
    gateMesh->SetActive(show);
    if (show) ChangeMaterials_Controller::Instance()->SetColorsAndValues(gateMesh->GetComponent<Engine::MeshRenderer>());
}

void Tile::Reveal() {
    isRevealed = true;
    GetTransform()->SetLocalScale(glm::vec3(1.0f));
    if (currentLockUsed) currentLockUsed->SetActive(false);
    // During a raid a tile of another type loses its cover but keeps the Empty colour and hidden
    // decal that Hide gave it. Outside a raid every type gets its own look.
    const bool ownLook = type == Model::TileType::Business || type == Model::TileType::Housing || type == Model::TileType::Raid ||
                         type == Model::TileType::Bank || !BoardStateSource::InRaidMode();
    if (ownLook) {
        ShowDecal();
        SetColor(type);
    }
}

void Tile::Hide() {
    isRevealed = false;
    if (currentLockUsed) currentLockUsed->SetActive(true);
    SetColor(Model::TileType::Empty);
    if (decal) decal->GetGameObject()->SetActive(false);
}

}  // namespace DV::ViewController
