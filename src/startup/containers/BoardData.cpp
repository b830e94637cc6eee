/*
 * Answers questions about a board's authored data so that callers get usable values even where the
 * asset is incomplete. Placements and shapes are padded to the requested tile count, and meshes go
 * through the missing-mesh validation. The getters are const and leave the stored lists alone;
 * CopyLayout is the one method here that changes a layout.
 */
#include "src/startup/containers/BoardData.h"

#include <cmath>

#include "src/board/missingmesh/MissingMeshValidation.h"

namespace DV::Data {

Engine::GameObject* BoardLayoutData::GetBusinessPrefab(int index) const {
    if (prefabBusiness.empty()) return nullptr;
    // With three prefabs, index 3 or -1 gives prefab 0. The empty list has already returned, so
    // element 0 exists.
    if (index < 0 || index >= static_cast<int>(prefabBusiness.size())) index = 0;
    return prefabBusiness[static_cast<size_t>(index)].Get();
}

std::vector<PosRot> BoardLayoutData::GetTilePositions(int expectedTileCount) const {
    std::vector<PosRot> out;
    for (int i = 0; i < expectedTileCount; ++i) {
        if (i < static_cast<int>(m_TilesPositions.size())) {
            out.push_back(m_TilesPositions[static_cast<size_t>(i)]);
            continue;
        }
        // The angle uses the tile's own index, not its place among the missing ones, so generated
        // tiles keep their share of the full circle. With 4 expected and 2 stored, tile 2 gets
        // angle pi, about (-5, 0, 0), and tile 3 about (0, 0, -5). A count of zero or less skips
        // the loop, so there is no division by zero.
        const double angle = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(expectedTileCount);
        PosRot placed;
        placed.position = glm::vec3(static_cast<float>(5.0 * std::cos(angle)), 0.0f, static_cast<float>(5.0 * std::sin(angle)));
        out.push_back(placed);
    }
    return out;
}

std::vector<PosRot> BoardLayoutData::GetBuildingPositions(int expectedTileCount) const {
    std::vector<PosRot> out;
    for (int i = 0; i < expectedTileCount; ++i) {
        // Stored entries past the expected count are ignored; missing ones get zero position and
        // rotation.
        out.push_back(i < static_cast<int>(m_BuildingsPositions.size()) ? m_BuildingsPositions[static_cast<size_t>(i)]
                                                                        : PosRot{});
    }
    return out;
}

std::vector<TileShape> BoardLayoutData::GetTileShapes(int expectedTileCount) const {
    std::vector<TileShape> out;
    for (int i = 0; i < expectedTileCount; ++i) {
        out.push_back(i < static_cast<int>(m_tileShapes.size()) ? m_tileShapes[static_cast<size_t>(i)]
                                                                : TileShape::standart);
    }
    return out;
}

namespace {
// An unset or unknown reference resolves to null here, and the validation then puts the dummy in
// its place.
std::shared_ptr<Engine::Mesh> Protected(const AssetRef<Engine::Mesh>& ref) {
    return MissingMeshValidation::Instance()->ProtectMeshWithDummy(ref.Get());
}
}  // namespace

std::shared_ptr<Engine::Mesh> BoardLayoutData::MeshBoardAssetsOpaque() const { return Protected(boardAssetsOpaque); }
std::shared_ptr<Engine::Mesh> BoardLayoutData::MeshBoardAssetsTransp() const { return Protected(boardAssetsTransp); }
std::shared_ptr<Engine::Mesh> BoardLayoutData::MeshBoardExternal() const { return Protected(boardExternal); }
std::shared_ptr<Engine::Mesh> BoardLayoutData::MeshBoardBase() const { return Protected(boardBase); }

std::shared_ptr<DiceBoardSpots> BoardLayoutData::GetDiceSpots() const {
    // Authored spots are returned as the shared object itself, so a caller's edits change this
    // layout. The fallback is built anew on each call and not stored, so edits to it are lost.
    if (m_DiceBoardSpots) return m_DiceBoardSpots;
    auto spots = std::make_shared<DiceBoardSpots>();
    spots->m_LandingSpots.assign(5, glm::vec3(0.0f));
    return spots;
}

void BoardLayoutData::CopyLayout(const BoardLayoutData& from) {
    m_TilesPositions = from.m_TilesPositions;
    m_BuildingsPositions = from.m_BuildingsPositions;
    m_tileShapes = from.m_tileShapes;
    m_DeckPosition = from.m_DeckPosition;
    m_BossPosition = from.m_BossPosition;
    // Landing spots are copied by value into this layout's object, so the source's pointer is not
    // taken over. Freedom radii stay as they were, as do templates and meshes. A source without
    // spots gives five at the origin.
    if (!m_DiceBoardSpots) m_DiceBoardSpots = std::make_shared<DiceBoardSpots>();
    m_DiceBoardSpots->m_LandingSpots = from.GetDiceSpots()->m_LandingSpots;
}

std::shared_ptr<Engine::Mesh> BoardGenericsData::GetBuildingMesh(Model::TileType type) const {
    using Model::TileType;
    // Null here means that the type has no mesh or that its reference is unset or unknown; unlike
    // the layout meshes, no dummy is substituted.
    switch (type) {
        case TileType::Empty: return meshBuildingEmpty.Get();
        case TileType::Business: return meshBuildingBusiness.Get();
        case TileType::HQ: return meshBuildingHQ.Get();
        case TileType::MobHit: return meshBuildingMobHit.Get();
        case TileType::Patrol: return meshBuildingPatrol.Get();
        case TileType::Pub: return meshBuildingPUB.Get();
        case TileType::Raid: return meshBuildingRaid.Get();
        case TileType::Club: return meshBuildingClub.Get();
        case TileType::Casino: return meshBuildingCasino.Get();
        default: return nullptr;
    }
}

}  // namespace DV::Data
