// Board construction: tap-box sizing as a table, then the whole build from the shipped content for
// the fixture player (frames, order, meshes and materials, buildings by tile type, tap boxes, clean).

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "src/board/construction/BoardCreator.h"
#include "src/board/construction/SpawnerGenericObject.h"
#include "src/board/construction/TapBoxSizing.h"
#include "tests/board/support/BoardTestSupport.h"

using namespace DV::Construction;
using DV::Model::TileType;

namespace {

TEST(TapBoxes, SizesFollowDistanceFacingAndTheBank) {
    // The extents are half of the sizes, so building and tile both reach 0.5 from their centres
    // along x and z.
    const Engine::Bounds building(glm::vec3(0.0f), glm::vec3(1.0f, 2.0f, 1.0f));  // eb 0.5
    const Engine::Bounds tile(glm::vec3(0.0f), glm::vec3(1.0f, 0.1f, 1.0f));      // et 0.5
    // Distances are measured from a tile at the origin. The stretched side is 3 long at distance 1
    // and again at distance 3, so within the threshold the distance decides the number of boxes
    // and not their length. Past it, at 3.01, there are two boxes and the first has the building's
    // own size, 1 by 2 by 1. A bank is 0.8 wider and 0.5 shorter: 1.8 by 2.5 instead of 1 by 3.
    struct Case {
        const char* what;
        glm::vec3 buildingAt;
        float yaw;  // of the building
        bool bank;
        size_t boxes;
        glm::vec3 size;
        float boxYaw;
    };
    // Sideways stretches x instead of z, and 80 degrees doesn't count as sideways yet. At 180
    // degrees the long side is x as well, but the box is turned by 90 degrees, so in the world it
    // still lies along z, towards the tile.
    const Case cases[] = {
        {"facing forward: stretched along z", {0, 0, 1}, 0, false, 1, {1, 2, 1 + 1 + 1}, 0},
        {"exactly at the threshold: one box", {0, 0, 3}, 0, false, 1, {1, 2, 3}, 0},
        {"beyond the threshold: two boxes of the building's size", {0, 0, 3.01f}, 0, false, 2, {1, 2, 1}, 0},
        {"turned sideways: stretched along x", {1, 0, 0}, 90, false, 1, {3, 2, 1}, 0},
        {"80 degrees is not sideways", {1, 0, 0}, 80, false, 1, {1, 2, 3}, 0},
        {"turned round: also rotated", {0, 0, -1}, 180, false, 1, {3, 2, 1}, 90},
        {"bank facing forward", {0, 0, 1}, 0, true, 1, {1 + 0.8f, 2, 3 - 0.5f}, 0},
        {"bank sideways", {1, 0, 0}, 90, true, 1, {3 - 0.5f, 2, 1 + 0.8f}, 0},
    };
    for (const Case& c : cases) {
        TapBoxInput input;
        input.building = building;
        input.tile = tile;
        input.buildingPosition = c.buildingAt;
        const float radians = glm::radians(c.yaw);
        // Turns the yaw into a direction on the ground: 0 gives +z, 90 gives +x and 180 gives -z.
        // Sine and cosine of float angles leave tiny remainders, so the sizing can't rely on exact
        // zeros in the facing.
        input.buildingForward = {std::sin(radians), 0.0f, std::cos(radians)};
        input.bank = c.bank;
        const auto boxes = PlanTapBoxes(input);
        // A fatal check, because the lines below index into the list and would read past its end
        // if boxes were missing.
        ASSERT_EQ(c.boxes, boxes.size()) << c.what;
        EXPECT_NEAR(0.0f, glm::length(c.size - boxes[0].size), 1e-4f) << c.what;
        EXPECT_EQ(c.boxYaw, boxes[0].yaw) << c.what;
        // A single box sits halfway between tile and building: for a building at z = 3 its centre
        // is at z = 1.5. With two boxes the first stands at the building and the second at the
        // tile, in that order.
        if (c.boxes == 1) EXPECT_EQ(c.buildingAt * 0.5f, boxes[0].position) << c.what;
        else {
            EXPECT_EQ(TapBoxKind::AtBuilding, boxes[0].kind);
            EXPECT_EQ(c.buildingAt, boxes[0].position);
            EXPECT_EQ(TapBoxKind::AtTile, boxes[1].kind);
            EXPECT_EQ(glm::vec3(0.0f), boxes[1].position);
        }
    }
    // A zero vector has no direction. The angle must come out as 0 and not as the NaN that
    // normalising it would give.
    EXPECT_EQ(0.0f, UnsignedAngle(glm::vec3(0.0f), glm::vec3(0, 0, 1)));
}

// Writes each call of the builder into one list, so a test can check the order across different
// methods. Activities carry the frame they were completed in, as in "Create Board@12"; the other
// entries are plain words.
struct RecordingScreens : IBoardBuildScreens {
    std::vector<std::string> calls;
    void CompleteActivity(std::string_view key) override {
        calls.push_back(std::string(key) + "@" + std::to_string(Engine::Time::FrameCount()));
    }
    void RefreshCurrencies() override { calls.push_back("currencies"); }
    void PlayBoardMusic(bool raid) override { calls.push_back(raid ? "music raid" : "music board"); }
};

// Loads content, configs and the player state for each test and connects the recorder to the
// builder. The player is declared first, so it is constructed before the other members and
// destroyed after them.
class BuildTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    CoreTestSupport::QueuedConfigLoader loader;
    RecordingScreens screens;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        std::string error;
        for (const char* catalogue : {"/content/boardscene/catalogue.json", "/content/engine/catalogue.json"})
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + catalogue, &error)) << error;
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState());
        // Starts from empty neighbours, so nothing set by an earlier test stays connected, and
        // then sets just the recorder.
        CreatorNeighbours() = {};
        CreatorNeighbours().screens = &screens;
        // the presenter groups the elements when the board is built, as its start hook arranges
        BoardCreator::Instance()->OnBoardCreated.Add([] { PresenterController::Instance()->GetBoardsElements(); });
    }
    void TearDown() override {
        // Drops the pointer to the recorder, which is a member of this test and is destroyed soon
        // after.
        CreatorNeighbours() = {};
        Engine::Catalogue::Clear();
    }
    static BoardCreator* Creator() { return BoardCreator::Instance(); }
    // Runs the two start hooks in order and steps the player until the board is ready. The fatal
    // check inside leaves only this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // as well.
    void Build() {
        Creator()->CustomAwake();
        Creator()->CustomStart();
        ASSERT_TRUE(player.RunUntil([] { return Creator()->Ready; }, 10.0, "the board"));
    }
};

TEST_F(BuildTest, TheBoardIsBuiltOverFramesAndAnnounced) {
    std::vector<std::string> heard;
    // Starts at -1, which is no frame number, and gets its value from the listener.
    int64_t createdAt = -1;
    Creator()->OnBoardCreated.Add([&] {
        createdAt = Engine::Time::FrameCount();
        heard.push_back("created");
    });
    Creator()->CustomAwake();
    Creator()->CustomStart();
    EXPECT_FALSE(Creator()->Ready);
    // Stops in the middle of the build. The empty list checked below proves that the announcement
    // is still to come when the late listener subscribes.
    ASSERT_TRUE(player.RunUntil([] { return Creator()->buildStep >= 5; }, 10.0, "the first steps"));
    bool lateListener = false;  // subscribing while the build runs still hears this build
    Creator()->OnBoardCreated.Add([&] { lateListener = true; });
    EXPECT_TRUE(heard.empty());
    ASSERT_TRUE(player.RunUntil([] { return Creator()->Ready; }, 10.0, "the board"));
    EXPECT_TRUE(lateListener);
    ASSERT_EQ(4u, screens.calls.size());
    // Takes the number after the '@' as the frame in which loading finished; the spans below are
    // counted from it.
    const int64_t startedAt = std::stoll(screens.calls[0].substr(screens.calls[0].find('@') + 1));
    EXPECT_EQ("Load Addressables", screens.calls[0].substr(0, screens.calls[0].find('@')));
    // several steps a frame within a time budget; the announcement at least a frame after the start
    EXPECT_GE(createdAt - startedAt, 1);
    EXPECT_LE(createdAt - startedAt, 21);
    // The activity must carry the same frame as the listener's call, so the announcement and the
    // report to the screens belong to one step.
    EXPECT_EQ("Create Board@" + std::to_string(createdAt), screens.calls[1]);
    EXPECT_EQ("currencies", screens.calls[2]);
    EXPECT_EQ("music board", screens.calls[3]);

    // meshes with the skin's variation in slot 0, through the material links
    ASSERT_TRUE(Creator()->objBoardBase);
    EXPECT_EQ("Board Base", Creator()->objBoardBase->GetName());
    auto* renderer = Creator()->objBoardBase->GetComponent<Engine::MeshRenderer>();
    ASSERT_TRUE(renderer->sharedMaterial());
    EXPECT_EQ("art/mat/board_base", renderer->sharedMaterial()->name);
    for (auto* object : {&Creator()->objBoardAssetsOpaque, &Creator()->objBoardAssetsCutout, &Creator()->objBoardExternal})
        EXPECT_TRUE(*object);
    // The fourth component is 0 because the light is a direction and not a position.
    EXPECT_EQ(glm::vec4(Creator()->boardSkin->lightSetup.lightDirection, 0.0f), Engine::Shader::GetGlobalVector("_GlobalLightDir"));

    // one building per single tile, by type, from exactly one step
    auto* common = CommonBuildingController::Instance();
    // Counts the views by tile type. Housing, business and bank tiles are left out of the expected
    // counts, so the maps match only if the common controller holds no view of those types, and a
    // tile built twice would show as a count too high.
    std::map<TileType, int> built;
    for (const auto& view : common->boardElements)
        if (view) ++built[view->TileType];
    std::map<TileType, int> expected;
    for (TileType type : Creator()->TileTypes)
        if (type != TileType::Housing && type != TileType::Business && type != TileType::Bank) ++expected[type];
    EXPECT_EQ(expected, built);
    // Has to come after the comparison: operator[] adds a zero entry if the type is missing, which
    // would make the two maps differ.
    EXPECT_EQ(static_cast<size_t>(expected[TileType::Empty]), Creator()->looseObjectsWithoutController.size());
}

TEST_F(BuildTest, TapBoxesStandOnTheTileInfoLayer) {
    ASSERT_NO_FATAL_FAILURE(Build());
    const int layer = Engine::Layers::NameToLayer("TileInfo");
    // A negative index would mean an unknown layer, and shifting by it for the ray's mask below
    // would be undefined.
    ASSERT_GE(layer, 0);
    ASSERT_FALSE(Creator()->tapBoxes.empty());
    // A set, because a tile can have two boxes when its building stands far away. What counts is
    // that all 40 tile indexes appear.
    std::set<int> tiles;
    for (const auto& box : Creator()->tapBoxes) {
        ASSERT_TRUE(box);
        EXPECT_EQ(layer, box->GetGameObject()->GetLayer());
        EXPECT_TRUE(box->GetGameObject()->GetComponent<Engine::BoxCollider>());
        tiles.insert(box->TileIndex);
    }
    EXPECT_EQ(40u, tiles.size());
    // a ray down onto tile 3's building finds its box and says which tile it is
    auto* building = PresenterController::Instance()->GetBuilding(3);
    ASSERT_TRUE(building);
    // The ray starts 20 units above the building and is limited to the tap-box layer, so the
    // meshes around it can't be hit first.
    const glm::vec3 above = building->GetTransform()->GetPosition() + glm::vec3(0, 20, 0);
    Engine::RaycastHit hit;
    ASSERT_TRUE(Engine::Physics::Raycast(Engine::Ray{above, {0, -1, 0}}, hit, Engine::Physics::Infinity,
                                         Engine::LayerMask{1u << layer}));
    auto* info = hit.gameObject()->GetComponent<DV::ViewController::TileInfoComp>();
    ASSERT_TRUE(info);
    EXPECT_EQ(3, info->TileIndex);
    EXPECT_EQ("Coll tileIndex [3] Type: [" + DV::Model::EnumName(*DV::ViewController::TileController::Instance()->GetTileType(3)) + "]",
              hit.gameObject()->GetName());
}

TEST_F(BuildTest, CleanRemovesWhatTheBuilderMade) {
    ASSERT_NO_FATAL_FAILURE(Build());
    // These references read as false once their object is destroyed, so they can be tested after
    // the clean, where raw pointers would dangle.
    Engine::Ref<Engine::GameObject> base = Creator()->objBoardBase;
    Engine::Ref<Engine::GameObject> loose = Creator()->looseObjectsWithoutController.front();
    Creator()->Clean();
    player.Step();
    EXPECT_FALSE(base);
    EXPECT_FALSE(loose);
    EXPECT_TRUE(Creator()->looseObjectsWithoutController.empty());
    EXPECT_TRUE(Creator()->Ready);  // clean leaves it
    // the presenter's check no longer builds boxes
    PresenterController::Instance()->OnFinishCheck.Invoke();
    EXPECT_TRUE(Creator()->tapBoxes.empty());
}

TEST_F(BuildTest, MissingMaterialLinksWarnAndLeaveTheSlotEmpty) {
    auto* spawner = SpawnerGenericObject::Instance();
    // The links have to be loaded before they are emptied, so that the list stays empty for the
    // assignment below.
    spawner->GetMaterial(DV::Data::GameMaterials::Tile);  // loads the links
    spawner->matLinks.clear();
    Engine::ScopedLogCapture log;
    auto mesh = Engine::Catalogue::Get<Engine::Mesh>("art/mesh/board_base");
    ASSERT_TRUE(mesh);
    Engine::GameObject* object = spawner->Spawn("Probe", mesh);
    DV::Data::MaterialVariation variation;
    variation.material = DV::Data::GameMaterials::GameBoard;
    spawner->AssignMaterials(object, variation);
    EXPECT_TRUE(log.Sink().ContainsSubstring("Material not found. Plase link a material with nameGameBoard"));
    EXPECT_EQ(nullptr, object->GetComponent<Engine::MeshRenderer>()->sharedMaterial());

    // Puts one working link back, so that from here on the slot number and the colour name are the
    // only things wrong.
    spawner->matLinks.push_back({DV::Data::GameMaterials::GameBoard, {"art/mat/board_base"}});
    variation.colors = {{"_NoSuchColour", Engine::Color{1, 0, 0, 1}}};
    spawner->AssignMaterial(object, variation, 5);  // beyond the mesh's sub-meshes: nothing
    EXPECT_EQ(nullptr, object->GetComponent<Engine::MeshRenderer>()->sharedMaterial());
    // An unknown colour property costs a log entry but not the material: slot 0 is filled all the
    // same.
    spawner->AssignMaterial(object, variation, 0);
    EXPECT_TRUE(log.Sink().ContainsSubstring("Could not find a color property called _NoSuchColour"));
    EXPECT_TRUE(object->GetComponent<Engine::MeshRenderer>()->sharedMaterial());
}

}  // namespace
