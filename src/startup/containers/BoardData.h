#pragma once
// The authored board assets: the layout of a board (templates, placements, tile shapes, meshes,
// dice spots), its skin (templates, material settings, light) and the generic board meshes.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/content/MathJson.h"
#include "platform/json/JsonRules.h"
#include "platform/json/Vector2Int.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "src/core/model/Enums.h"
#include "src/startup/containers/ContentRef.h"

namespace DV::Data {

// A placement: position and Euler rotation in degrees (the yaw is the vertical component).
struct PosRot {
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
};
DV_RECORD(PosRot, position, rotation)

enum class TileShape : int32_t {
    standart = 0,
    cornerExt = 1,
    cornerInt = 2,
    curveExt = 3,
    curveInt = 4,
    DEPRECATED_quad_TwoTiles = 5,
    bankStandart = 6,
    bankRightCorner = 7,
    bankLeftCorner = 8,
    bankCurves = 9,
};
DV_ENUM(TileShape, standart, cornerExt, cornerInt, curveExt, curveInt, DEPRECATED_quad_TwoTiles, bankStandart,
        bankRightCorner, bankLeftCorner, bankCurves)

// A slot of an arena layout: its placement and its grid cell.
struct SlotPivotData {
    PosRot posRot;
    Engine::Vector2Int coords{0, 0};
};
DV_RECORD(SlotPivotData, posRot, coords)

// Where the dice of the dice roller may land, with a freedom radius per spot.
struct DiceBoardSpots {
    std::vector<glm::vec3> m_LandingSpots;
    std::vector<float> m_freedomRadius;
};
DV_RECORD(DiceBoardSpots, m_LandingSpots, m_freedomRadius)

struct BoardLayoutData {
    std::vector<TemplateRef> prefabBusiness;  // one per business look
    TemplateRef prefabSupport;
    TemplateRef prefabHQ;
    TemplateRef prefabMobHit;
    TemplateRef prefabPatrol;
    TemplateRef prefabPub;
    TemplateRef prefabRaid;
    TemplateRef prefabClub;
    TemplateRef prefabCasino;
    TemplateRef prefabBank;
    std::vector<PosRot> m_TilesPositions;      // by tile index
    std::vector<PosRot> m_BuildingsPositions;  // by tile index
    std::vector<TileShape> m_tileShapes;
    PosRot m_DeckPosition;
    PosRot m_BossPosition;
    AssetRef<Engine::Mesh> boardAssetsOpaque;
    AssetRef<Engine::Mesh> boardAssetsTransp;
    AssetRef<Engine::Mesh> boardExternal;
    AssetRef<Engine::Mesh> boardBase;
    TemplateRef prefPropsAnimated;
    std::shared_ptr<DiceBoardSpots> m_DiceBoardSpots;

    // The business template at `index`; the first one for an index outside the list (null when
    // there is none at all).
    Engine::GameObject* GetBusinessPrefab(int index) const;
    // Exactly `expectedTileCount` placements: the stored ones first; beyond them tiles go round a
    // circle of radius 5 about the origin and buildings stand at the origin.
    std::vector<PosRot> GetTilePositions(int expectedTileCount) const;
    std::vector<PosRot> GetBuildingPositions(int expectedTileCount) const;
    // `expectedTileCount` shapes: the stored ones, then `standart`.
    std::vector<TileShape> GetTileShapes(int expectedTileCount) const;
    glm::vec3 GetBossPosition() const { return m_BossPosition.position; }
    // The meshes, or the missing-mesh dummy.
    std::shared_ptr<Engine::Mesh> MeshBoardAssetsOpaque() const;
    std::shared_ptr<Engine::Mesh> MeshBoardAssetsTransp() const;
    std::shared_ptr<Engine::Mesh> MeshBoardExternal() const;
    std::shared_ptr<Engine::Mesh> MeshBoardBase() const;
    // The authored spots; without them five spots at the origin and no radii.
    std::shared_ptr<DiceBoardSpots> GetDiceSpots() const;
    // Authoring aid: takes over the other layout's placements, shapes and landing spots.
    void CopyLayout(const BoardLayoutData& from);
};
DV_RECORD(BoardLayoutData, prefabBusiness, prefabSupport, prefabHQ, prefabMobHit, prefabPatrol, prefabPub, prefabRaid,
          prefabClub, prefabCasino, prefabBank, m_TilesPositions, m_BuildingsPositions, m_tileShapes, m_DeckPosition,
          m_BossPosition, boardAssetsOpaque, boardAssetsTransp, boardExternal, boardBase, prefPropsAnimated,
          m_DiceBoardSpots)

// --- Skin ---

enum class GameMaterials : int32_t {
    BackgroundElements = 0,
    BuildingsOpaque = 1,
    BuildingsCutout = 2,
    GameBoard = 3,
    PropsCutout = 4,
    PropsOpaque = 5,
    Tile = 6,
    Decal = 7,
    BattleFloor = 8,
};
DV_ENUM(GameMaterials, BackgroundElements, BuildingsOpaque, BuildingsCutout, GameBoard, PropsCutout, PropsOpaque, Tile,
        Decal, BattleFloor)

enum class ColorsKeys : int32_t { _ElemColors = 0, _FColor = 1 };
DV_ENUM(ColorsKeys, _ElemColors, _FColor)
enum class ValuesKeys : int32_t { _FogStart = 0, _FogEnd = 1 };
DV_ENUM(ValuesKeys, _FogStart, _FogEnd)

struct Color_PropertyEnum {
    ColorsKeys idInShader = ColorsKeys::_ElemColors;
    Engine::Color color{0.0f, 0.0f, 0.0f, 1.0f};
};
DV_RECORD(Color_PropertyEnum, idInShader, color)
struct MaterialColors {
    std::vector<Color_PropertyEnum> colors;
};
DV_RECORD(MaterialColors, colors)

struct FloatPropertyEnum {
    ValuesKeys idInShader = ValuesKeys::_FogStart;
    float value = 0.0f;
};
DV_RECORD(FloatPropertyEnum, idInShader, value)
struct MaterialValues {
    std::vector<FloatPropertyEnum> values{FloatPropertyEnum{}};
};
DV_RECORD(MaterialValues, values)

struct TextureProperty {
    std::string idInShader;
    AssetRef<Engine::Texture2D> texture;
};
DV_RECORD(TextureProperty, idInShader, texture)
struct ColorProperty {
    std::string idInShader;
    Engine::Color color{0.0f, 0.0f, 0.0f, 1.0f};
};
DV_RECORD(ColorProperty, idInShader, color)
struct FloatProperty {
    std::string idInShader;
    float value = 0.0f;
};
DV_RECORD(FloatProperty, idInShader, value)

struct MaterialVariation {
    GameMaterials material = GameMaterials::BackgroundElements;
    std::vector<TextureProperty> textures{TextureProperty{}};
    std::vector<ColorProperty> colors{ColorProperty{}};
    std::vector<FloatProperty> values{FloatProperty{}};
};
DV_RECORD(MaterialVariation, material, textures, colors, values)

struct LightSetup {
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};
    Engine::Color directionalLightColor{1.0f, 1.0f, 1.0f, 1.0f};
    float directionalLightIntensity = 1.0f;
};
DV_RECORD(LightSetup, lightDirection, directionalLightColor, directionalLightIntensity)

struct BoardSkinData {
    TemplateRef prefab_housing;
    TemplateRef prefab_tile;
    TemplateRef prefab_Hollow;
    ::DV::Data::MaterialColors MaterialColors;
    ::DV::Data::MaterialValues MaterialValues;
    MaterialVariation BoardAssetsOpaque;
    MaterialVariation BoardAssetsTransp;
    MaterialVariation BoardExternal;
    MaterialVariation BoardBase;
    Engine::Color AmbientColorCamera{0.2f, 0.2f, 0.2f, 1.0f};
    Engine::Color AmbientColorBoard{0.2f, 0.2f, 0.2f, 1.0f};
    LightSetup lightSetup;
    TemplateRef boardShadows;
};
DV_RECORD(BoardSkinData, prefab_housing, prefab_tile, prefab_Hollow, MaterialColors, MaterialValues, BoardAssetsOpaque,
          BoardAssetsTransp, BoardExternal, BoardBase, AmbientColorCamera, AmbientColorBoard, lightSetup, boardShadows)

// --- Generic board meshes ---

struct BoardGenericsData {
    AssetRef<Engine::Mesh> meshBoardBase;
    AssetRef<Engine::Mesh> meshTile;
    AssetRef<Engine::Mesh> meshBuildingEmpty;
    AssetRef<Engine::Mesh> meshBuildingCasino;
    AssetRef<Engine::Mesh> meshBuildingClub;
    AssetRef<Engine::Mesh> meshBuildingHQ;
    AssetRef<Engine::Mesh> meshBuildingMobHit;
    AssetRef<Engine::Mesh> meshBuildingPatrol;
    AssetRef<Engine::Mesh> meshBuildingPUB;
    AssetRef<Engine::Mesh> meshBuildingRaid;
    AssetRef<Engine::Mesh> meshBuildingBusiness;

    // The building mesh of a tile type; none for housings, the bank and unknown types.
    std::shared_ptr<Engine::Mesh> GetBuildingMesh(Model::TileType type) const;
};
DV_RECORD(BoardGenericsData, meshBoardBase, meshTile, meshBuildingEmpty, meshBuildingCasino, meshBuildingClub,
          meshBuildingHQ, meshBuildingMobHit, meshBuildingPatrol, meshBuildingPUB, meshBuildingRaid,
          meshBuildingBusiness)

}  // namespace DV::Data
