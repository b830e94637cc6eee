// Tiles: texture cells, the board's tiles built from the shipped content for the fixture player,
// look-ups with their bounds, cracks, pivots and hollows.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/core/Debug.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/elements/PivotContainer.h"
#include "src/board/tiles/TileUvs.h"
#include "tests/board/support/BoardTestSupport.h"

using namespace DV::ViewController;
using DV::Model::TileType;

namespace {

TEST(TileCells, TileAndDecalOffsets) {
    struct Case { int index; glm::vec2 offset; };
    for (const Case c : {Case{0, {0, 0}}, Case{3, {0.75f, 0}}, Case{4, {0, 0.25f}}, Case{13, {0.25f, 0.75f}}}) {
        EXPECT_EQ(c.offset, TileUvOffset(c.index)) << c.index;
    }
    const std::vector<DecalMap> decals = {{TileType::Bank, 3}, {TileType::Pub, 6}, {TileType::Bank, 11}, {TileType::HQ, 0}};
    struct DecalCase { TileType type; int cell; glm::vec2 offset; };
    for (const DecalCase c : {DecalCase{TileType::Bank, 10, {0.5f, -0.5f}},   // the last entry of the type counts
                              DecalCase{TileType::Pub, 5, {0.25f, -0.25f}},
                              DecalCase{TileType::Raid, 0, {0, 0}},          // no entry: cell 0
                              DecalCase{TileType::HQ, -1, {-0.25f, 0}}}) {   // index 0: u back one cell, v unchanged
        EXPECT_EQ(c.cell, DecalCell(decals, c.type)) << static_cast<int>(c.type);
        EXPECT_EQ(c.offset, DecalUvOffset(c.cell)) << c.cell;
    }
}

class BoardTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    CoreTestSupport::QueuedConfigLoader loader;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState());
        HollowController::Instance()->randomVariant = [] { return 2; };
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::BuildBoard(player));
    }
    void TearDown() override { Engine::Catalogue::Clear(); }
    static TileController* Tiles() { return TileController::Instance(); }
    static DV::Model::GameState& State() { return *BoardStateSource::Game(); }
};

TEST_F(BoardTest, TilesFollowTheLayoutAndTheConfiguration) {
    ASSERT_EQ(40, Tiles()->boardTilesLenght());
    EXPECT_EQ(TileType::HQ, Tiles()->GetTileType(0));
    EXPECT_EQ(TileType::Bank, Tiles()->GetTileType(10));
    EXPECT_EQ(TileType::Housing, Tiles()->GetTileType(2));
    Tile* bank = Tiles()->GetTileAtIndex(10);
    ASSERT_TRUE(bank);
    EXPECT_EQ(DV::Data::TileShape::bankRightCorner, bank->shape);
    EXPECT_TRUE(bank->usedShape->GetGameObject()->ActiveSelf());
    EXPECT_EQ("Shape_bankRightCorner", bank->usedShape->GetGameObject()->GetName());
    EXPECT_EQ("art/mat/tile_Bank", bank->usedShape->sharedMaterial()->name);
    // the decal shows the bank's cell: cell 10, column 2 of the third row from the top
    // (its corner towards -z takes the cell's top edge, so that the label reads upright)
    EXPECT_EQ(glm::vec2(0.5f, 0.5f), bank->decal->sharedMesh->uv[0]);
    EXPECT_EQ(glm::vec2(0.5f, 0.25f), bank->decal->sharedMesh->uv[1]);
    EXPECT_EQ("Mesh_Decal (Copy)", bank->decal->sharedMesh->name);

    // tiles 0 to 27 are unlocked: revealed with their decal; the others locked under their cover
    EXPECT_TRUE(Tiles()->GetTileAtIndex(27)->isRevealed);
    Tile* locked = Tiles()->GetTileAtIndex(28);
    EXPECT_FALSE(locked->isRevealed);
    EXPECT_TRUE(locked->currentLockUsed->ActiveSelf());
    EXPECT_FALSE(locked->decal->GetGameObject()->ActiveSelf());

    // Every revealed label reads the right way up from the home view, on each side of the board,
    // though the tiles are turned along the path.
    std::set<int> turns;
    for (int i = 0; i <= 27; ++i) {
        Tile* tile = Tiles()->GetTileAtIndex(i);
        ASSERT_TRUE(tile && tile->decal);
        turns.insert(static_cast<int>(std::lround(tile->GetTransform()->GetEulerAngles().y)) % 360);
        const glm::vec3 up = tile->decal->GetTransform()->GetRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(1.0f, up.z, 1e-4f) << "tile " << i;
    }
    EXPECT_GE(turns.size(), 3u) << "the tiles on the board's sides are turned";
}

TEST_F(BoardTest, LookUpsCheckTheirIndex) {
    Engine::ScopedLogCapture log;
    const glm::vec3 last = Tiles()->GetPathDirection(39);
    EXPECT_NEAR(0.0f, glm::length(last - (Tiles()->GetTileAtIndex(0)->GetTransform()->GetPosition() -
                                          Tiles()->GetTileAtIndex(39)->GetTransform()->GetPosition())), 1e-5f);
    EXPECT_GT(glm::length(last), 0.5f);
    for (int outside : {-1, 40, 1000}) {
        EXPECT_EQ(nullptr, Tiles()->GetTileAtIndex(outside));
        EXPECT_EQ(std::nullopt, Tiles()->GetTileType(outside));
        EXPECT_EQ(nullptr, Tiles()->GetTileTransform(outside));
        EXPECT_EQ(glm::vec3(0.0f), Tiles()->GetPathDirection(outside));
        EXPECT_EQ(nullptr, PresenterController::Instance()->GetTile(outside));
    }
    EXPECT_TRUE(log.Sink().ContainsSubstring("[tile] GetTileAtIndex: tile 40 is not on the board (40 tiles)"));
    State().PlayerAtTile = 99;  // a server index beyond the board
    EXPECT_EQ(std::nullopt, Tiles()->GetPlayerTileType());
    Tiles()->Handle_OnTokenLanded();  // nothing to turn to
}

TEST_F(BoardTest, BrokenBuildingsCrackTheirTiles) {
    // the fixture has broken housings on their tiles; the appliers ran after the first check
    Tiles()->ApplyBrokenAndIntactHouseStates();
    int broken = 0;
    for (const auto& housing : *State().HousingsState) {
        Tile* tile = Tiles()->GetTile(housing->TileIndex);
        ASSERT_TRUE(tile);
        EXPECT_EQ(housing->Status == DV::Model::OperationalStatus::Broken, tile->broken) << housing->TileIndex;
        broken += tile->broken;
    }
    EXPECT_GT(broken, 0);
    Tile* tile = Tiles()->GetTile((*State().HousingsState)[3]->TileIndex);
    EXPECT_EQ(0.0f, tile->usedShape->sharedMaterial()->GetFloat("_Cleansing"));
    (*State().HousingsState)[3]->Status = DV::Model::OperationalStatus::Operational;
    Tiles()->ApplyBrokenAndIntactStates();
    EXPECT_FALSE(tile->broken);
    EXPECT_EQ(1.0f, tile->usedShape->sharedMaterial()->GetFloat("_Cleansing"));
}

TEST_F(BoardTest, PivotsFallBackToTheTile) {
    auto* pivots = Tiles()->GetTileAtIndex(5)->GetComponent<PivotContainer>();
    ASSERT_TRUE(pivots);
    EXPECT_EQ("Entry", pivots->GetEntryPivot(true)->GetGameObject()->GetName());
    EXPECT_EQ("Exit", pivots->GetEntryPivot(false)->GetGameObject()->GetName());
    EXPECT_EQ("Exit", pivots->GetExitPivot(true)->GetGameObject()->GetName());
    EXPECT_EQ("CapoPivot4", pivots->GetBoardCapoPivotAtIndex(4)->GetGameObject()->GetName());
    EXPECT_EQ(pivots->GetTransform(), pivots->GetBoardCapoPivotAtIndex(5));
    EXPECT_EQ(pivots->GetTransform(), pivots->GetBoardCapoPivotAtIndex(-1));

    auto* bare = Engine::GameObject::Create("Bare")->AddComponent<PivotContainer>();
    EXPECT_EQ(bare->GetTransform(), bare->GetEntryPivot(true));
    EXPECT_EQ(bare->GetTransform(), bare->GetExitPivot(false));
}

TEST_F(BoardTest, HollowsStandOnLockedTilesAndGoWhenUnlocked) {
    auto* hollows = HollowController::Instance();
    EXPECT_EQ(12u, hollows->m_Hollows.size());  // tiles 28 to 39
    EXPECT_EQ(0u, hollows->m_Hollows.count(27));
    ASSERT_TRUE(hollows->m_Hollows.count(28));
    HollowComp* hollow = hollows->m_Hollows[28].Get();
    EXPECT_EQ(2, hollow->m_IdxMesh);
    EXPECT_TRUE(hollow->m_MeshesHollow[2]->ActiveSelf());
    EXPECT_FALSE(hollow->m_MeshesHollow[0]->ActiveSelf());

    hollows->UpdateHollows();  // nothing new
    EXPECT_EQ(12u, hollows->m_Hollows.size());
    State().UnlockedTiles->push_back(28);
    State().UnlockedTiles->push_back(29);
    hollows->UpdateHollows();
    player.Step();
    EXPECT_EQ(10u, hollows->m_Hollows.size());
    EXPECT_EQ(0u, hollows->m_Hollows.count(29));

    // the presenter reveals both elements of each new tile
    PresenterController::Instance()->CheckForNewElements();
    EXPECT_TRUE(PresenterController::Instance()->GetTile(28)->isRevealed);
    EXPECT_TRUE(PresenterController::Instance()->GetBuilding(29)->isRevealed);
}

}  // namespace
