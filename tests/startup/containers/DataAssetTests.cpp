// The authored data assets: placements with their fall-backs, shapes, templates, meshes and dice spots.

#include <cmath>

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "src/board/missingmesh/MissingMeshValidation.h"
#include "src/startup/containers/BoardData.h"
#include "src/startup/containers/CapoData.h"

using namespace DV::Data;

namespace {

// Pins down what the data records answer when the stored data is short, absent or asked for out of
// range. The catalogue text describes a partly filled layout: six tile positions, two shapes, two
// shops, one mesh and no building positions, so the tests can ask for more than is there. The
// fixture class loads it afresh for each test and keeps the layout at hand, while empty records
// built on the spot show the pure defaults. The expected counts and indices below depend on this
// text, so change them together.
constexpr const char* kCatalogue = R"({
  "meshes": {"t/base": {"primitive": "cube"}, "t/dummy": {"primitive": "sphere"}},
  "sprites": {"t/icon": {"width": 8, "height": 8}},
  "data": {
    "t/layout": {"value": {
      "prefabBusiness": ["t/shop_a", "t/shop_b"],
      "m_TilesPositions": [{"position": [0, 0, 1]}, {"position": [0, 0, 2]}, {"position": [0, 0, 3]},
                           {"position": [0, 0, 4]}, {"position": [0, 0, 5]}, {"position": [0, 0, 6], "rotation": [0, 90, 0]}],
      "m_tileShapes": ["cornerExt", 6],
      "boardBase": "t/base",
      "m_BossPosition": {"position": [1, 2, 3], "rotation": [0, 45, 0]},
      "m_DiceBoardSpots": {"m_LandingSpots": [[1, 0, 1], [2, 0, 2]], "m_freedomRadius": [0.5, 0.25]}
    }},
    "t/ui": {"value": {"CapoID": "c1", "keyshot_icon": "t/icon", "keyshot_fullbody": null}}
  },
  "templates": {"t/shop_a": "shop_a.template.json", "t/shop_b": "shop_b.template.json"}
})";

class DataAssetTest : public ::testing::Test {
protected:
    // Must outlive the loaded content and the MissingMeshValidation instance that some tests
    // create; only the log test steps its manual clock.
    Engine::Player player{Engine::ClockMode::Manual};
    std::shared_ptr<BoardLayoutData> layout;

    // The folder passed along with the text is where the template files, named there without a
    // path, are found.
    void SetUp() override {
        Engine::Catalogue::Clear();
        ASSERT_TRUE(Engine::Catalogue::LoadText(kCatalogue, std::string(DV_SOURCE_DIR) + "/tests/startup/containers",
                                                "test catalogue"));
        std::string error;
        layout = Engine::Catalogue::Data<BoardLayoutData>("t/layout", &error);
        ASSERT_TRUE(layout) << error;
    }
    void TearDown() override { Engine::Catalogue::Clear(); }
};

// A missing tile is placed by its index on a circle of radius 5, with 360 degrees divided by the
// number asked for. With eight tiles the step is 45 degrees, so index 6 stands at 270 degrees,
// about (0, 0, -5), and index 7 at 315, about (3.54, 0, -3.54). Stored entries come first and keep
// their own place and rotation.
TEST_F(DataAssetTest, TilePositionsBeyondTheStoredOnesGoRoundACircle) {
    const auto tiles = layout->GetTilePositions(8);
    ASSERT_EQ(8u, tiles.size());
    // Index 5 is the last stored entry, so its authored rotation must survive next to the computed
    // ones.
    EXPECT_EQ(glm::vec3(0, 90, 0), tiles[5].rotation);
    struct Case { size_t index; float degrees; };
    for (const Case c : {Case{6, 270.0f}, Case{7, 315.0f}}) {
        const float a = c.degrees * static_cast<float>(M_PI) / 180.0f;
        EXPECT_NEAR(5.0f * std::cos(a), tiles[c.index].position.x, 1e-4f) << c.index;
        EXPECT_NEAR(0.0f, tiles[c.index].position.y, 1e-6f);
        EXPECT_NEAR(5.0f * std::sin(a), tiles[c.index].position.z, 1e-4f) << c.index;
        EXPECT_EQ(glm::vec3(0.0f), tiles[c.index].rotation);
    }
    // Asking for fewer than are stored cuts the list, and a negative count gives an empty one.
    EXPECT_EQ(3u, layout->GetTilePositions(3).size());
    EXPECT_TRUE(layout->GetTilePositions(-1).empty());

    // Buildings have no circle to fall back on: index 1 of 2 would stand at (-5, 0, 0) on it, yet
    // the origin is expected.
    const auto buildings = layout->GetBuildingPositions(2);
    ASSERT_EQ(2u, buildings.size());
    EXPECT_EQ(glm::vec3(0.0f), buildings[1].position);
}

TEST_F(DataAssetTest, ShapesTemplatesAndBossPosition) {
    // A shape may be written by name or by number: 6 reads as bankStandart. Places beyond the
    // stored two are filled with standart.
    EXPECT_EQ((std::vector<TileShape>{TileShape::cornerExt, TileShape::bankStandart, TileShape::standart, TileShape::standart}),
              layout->GetTileShapes(4));
    EXPECT_EQ(std::vector<TileShape>(4, TileShape::standart), BoardLayoutData{}.GetTileShapes(4));

    Engine::GameObject* first = layout->GetBusinessPrefab(0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("ShopA", first->GetName());
    EXPECT_EQ("ShopB", layout->GetBusinessPrefab(1)->GetName());
    // Any index outside the list gives the first shop. Index 3 tells this apart from wrapping
    // round, which would give 3 % 2 = 1, the second shop.
    for (int outside : {2, 3, -1}) EXPECT_EQ(first, layout->GetBusinessPrefab(outside)) << outside;
    // With no shops at all there is no first one to fall back on, so the result is null and
    // callers have to expect it.
    EXPECT_EQ(nullptr, BoardLayoutData{}.GetBusinessPrefab(0));

    EXPECT_EQ(glm::vec3(1, 2, 3), layout->GetBossPosition());
}

// Only boardBase is set in the catalogue text, so the other mesh getters must hand out the dummy.
// The comparisons are between pointers and rely on the catalogue returning the same object for the
// same name.
TEST_F(DataAssetTest, MissingMeshesGiveTheDummy) {
    Engine::ScopedLogCapture log;
    auto dummy = Engine::Catalogue::Get<Engine::Mesh>("t/dummy");
    MissingMeshValidation::Instance()->meshOnMissing = dummy;
    EXPECT_EQ(Engine::Catalogue::Get<Engine::Mesh>("t/base"), layout->MeshBoardBase());
    EXPECT_EQ(dummy, layout->MeshBoardAssetsOpaque());
    EXPECT_EQ(dummy, layout->MeshBoardExternal());

    auto base = layout->MeshBoardBase();
    // Covers both repairs at once: the null at index 0 is replaced, and the list of two is padded
    // to the requested three. The valid mesh keeps its index.
    const auto array = MissingMeshValidation::Instance()->ProtectMeshArrayWithDummies({nullptr, base}, 3);
    EXPECT_EQ((std::vector<std::shared_ptr<Engine::Mesh>>{dummy, base, dummy}), array);
}

// Needs an instance that has not inherited the dummy set in the test before. Without a dummy a
// missing mesh stays null.
TEST_F(DataAssetTest, AValidatorWithoutADummyLogsOnStart) {
    Engine::ScopedLogCapture log;
    // Called only to create the instance; its complaint comes with the player's first step, so the
    // log is checked after Step.
    MissingMeshValidation::Instance();
    player.Step();
    EXPECT_TRUE(log.Sink().Contains("ASSIGN A MESH IN SCENE FOR SYS-MISSING MESH VALIDATION"));
    EXPECT_EQ(nullptr, layout->MeshBoardAssetsOpaque());
}

TEST_F(DataAssetTest, DiceSpotsAndCopyLayout) {
    EXPECT_EQ(2u, layout->GetDiceSpots()->m_LandingSpots.size());
    // A layout without dice spots still answers with five, all at the origin, but with no radii,
    // so code that reads a radius by spot index must check the length first.
    const auto fallback = BoardLayoutData{}.GetDiceSpots();
    EXPECT_EQ(std::vector<glm::vec3>(5, glm::vec3(0.0f)), fallback->m_LandingSpots);
    EXPECT_TRUE(fallback->m_freedomRadius.empty());

    BoardLayoutData copy;
    copy.CopyLayout(*layout);
    EXPECT_EQ(6u, copy.m_TilesPositions.size());
    EXPECT_EQ(glm::vec3(1, 2, 3), copy.GetBossPosition());
    EXPECT_EQ(layout->m_DiceBoardSpots->m_LandingSpots, copy.GetDiceSpots()->m_LandingSpots);
    EXPECT_TRUE(copy.GetDiceSpots()->m_freedomRadius.empty());  // only the spots are taken over
    // Compares pointers: the copy owns a separate spots object, so editing it leaves the source
    // layout alone.
    EXPECT_NE(layout->m_DiceBoardSpots, copy.m_DiceBoardSpots);
}

// The lists in new material records start with one element, not empty, so an element can be edited
// without adding it first.
TEST_F(DataAssetTest, NewRecordsHoldTheirDefaults) {
    EXPECT_EQ(1u, MaterialValues{}.values.size());
    const MaterialVariation variation;
    EXPECT_EQ(1u, variation.textures.size());
    EXPECT_EQ(1u, variation.colors.size());
    EXPECT_EQ(1u, variation.values.size());
    const SlotPivotData slot;
    EXPECT_EQ((Engine::Vector2Int{0, 0}), slot.coords);
    EXPECT_EQ(glm::vec3(0.0f), slot.posRot.position);

    auto ui = Engine::Catalogue::Data<UICapoData>("t/ui");
    ASSERT_TRUE(ui);
    EXPECT_EQ(Engine::Catalogue::Get<Engine::Sprite>("t/icon"), ui->keyshot_icon.Get());
    // A null in the catalogue leaves the reference unset, and reading it gives null instead of a
    // failed load.
    EXPECT_FALSE(ui->keyshot_fullbody.IsSet());
    EXPECT_EQ(nullptr, ui->keyshot_fullbody.Get());
}

// Runs without the fixture class, so it makes its own player and clears the catalogue at both ends
// to keep its two meshes out of other tests.
TEST(BoardGenerics, BuildingMeshByTileType) {
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::Catalogue::Clear();
    ASSERT_TRUE(Engine::Catalogue::LoadText(R"({"meshes": {"m/a": {"primitive": "cube"}, "m/b": {"primitive": "sphere"}}})",
                                            ".", "meshes"));
    BoardGenericsData generics;
    // Setting the name is enough: the reference is looked up in the catalogue when the mesh is
    // asked for.
    generics.meshBuildingPUB.name = "m/a";
    generics.meshBuildingCasino.name = "m/b";
    using DV::Model::TileType;
    EXPECT_EQ(Engine::Catalogue::Get<Engine::Mesh>("m/a"), generics.GetBuildingMesh(TileType::Pub));
    EXPECT_EQ(Engine::Catalogue::Get<Engine::Mesh>("m/b"), generics.GetBuildingMesh(TileType::Casino));
    // Types without a building mesh give null, and so does 42, a value that stands for no known
    // type.
    for (TileType none : {TileType::Housing, TileType::Bank, TileType::HQ, static_cast<TileType>(42)}) {
        EXPECT_EQ(nullptr, generics.GetBuildingMesh(none)) << static_cast<int>(none);
    }
    Engine::Catalogue::Clear();
}

}  // namespace
