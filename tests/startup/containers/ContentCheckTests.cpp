// The shipped content covers what the stand-in server's configuration names: every board's layout, every
// default skin, the three assets of every capo, with every template, mesh, material and picture they use.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Player.h"
#include "platform/json/Json.h"
#include "platform/render/Material.h"
#include "src/battle/arena/ArenaContent.h"
#include "src/core/model/configs/ConfigsResponse.h"
#include "src/startup/containers/BoardData.h"
#include "src/startup/containers/CapoData.h"
#include "src/startup/content/AddressablesCollection.h"
#include "tests/core/support/CoreTestSupport.h"

using namespace DV;

namespace {

// Follows the ids in the configuration fixture into the content folder and fails where an asset is
// absent or does not build. The fixture class loads the art catalogue, the configuration and the
// lists that pair an id with an asset name; a test then goes from id to asset name, from there to
// a typed record, and on to the templates, meshes and sprites the record refers to. The last test
// starts from the catalogue instead, so it also covers assets that no configuration entry names.
// The catalogue is shared by the whole process, which is why it is cleared around each test.
const std::filesystem::path kContent = std::filesystem::path(DV_SOURCE_DIR) / "content";

class ContentCheck : public ::testing::Test {
protected:
    // Built before SetUp and destroyed after TearDown, so a player exists for as long as content
    // is loaded. Its clock is manual and no test here steps it.
    Engine::Player player{Engine::ClockMode::Manual};
    Model::ConfigsResponse configs;
    ContentDelivery::AddressableCatalogues delivery;

    // The order matters: old entries go first so that they cannot satisfy a lookup, and the
    // catalogue file must be loaded before the id lists can be read from it. A failed assertion
    // here makes GoogleTest skip the test body, while TearDown still runs.
    void SetUp() override {
        Engine::Catalogue::Clear();
        RegisterArenaContent();  // the capos' battle figures
        std::string error;
        ASSERT_TRUE(Engine::Catalogue::LoadFile(kContent / "art" / "catalogue.json", &error)) << error;
        ASSERT_TRUE(Engine::Json::Read(CoreTestSupport::ReadFixture("configs.json"), configs, &error)) << error;
        auto authored = Engine::Catalogue::Data<ContentDelivery::AddressableCatalogues>(
            ContentDelivery::AddressablesCollection::kCatalogueAsset, &error);
        ASSERT_TRUE(authored) << error;
        delivery = *authored;
    }
    void TearDown() override { Engine::Catalogue::Clear(); }

    // Returns the first entry with this id, so a later duplicate is never seen. An unknown id
    // gives an empty name: the board test asserts on that, the others hand it to Load and check
    // the pointer they get back.
    static std::string Find(const std::vector<ContentDelivery::AddressableData>& catalogue, const std::string& id) {
        for (const auto& entry : catalogue) {
            if (entry.id == id) return entry.asset;
        }
        return {};
    }
    // Uses EXPECT because GoogleTest's ASSERT macros need a function that returns void. A failed
    // load is therefore reported but still returned as null, and callers must assert on the result
    // before they dereference it.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& asset) {
        std::string error;
        auto data = Engine::Catalogue::Data<T>(asset, &error);
        EXPECT_TRUE(data) << asset << ": " << error;
        return data;
    }
    // An unset reference fails without a lookup, because the && stops there; the message then
    // carries no error text. Pass only references that are required, never optional ones.
    static void ExpectTemplate(const Data::TemplateRef& ref, const std::string& where) {
        std::string error;
        EXPECT_TRUE(ref.IsSet() && Engine::Catalogue::Template(ref.name, &error)) << where << " \"" << ref.name << "\": " << error;
    }
    static void ExpectMesh(const Data::AssetRef<Engine::Mesh>& ref, const std::string& where) {
        EXPECT_TRUE(ref.Get()) << where << " \"" << ref.name << "\"";
    }
};

// Compares the stored arrays themselves, not the layout's getters: GetTilePositions fills a
// shortage with computed places and would hide it. A board with 40 tile ids needs exactly 40 tile
// positions, 40 building positions and 40 shapes.
TEST_F(ContentCheck, EveryBoardHasALayoutAndEveryDefaultSkinASkin) {
    ASSERT_TRUE(configs.board && !configs.board->empty());
    for (const auto& board : *configs.board) {
        const std::string id = board->BoardID.value_or("");
        const std::string asset = Find(delivery.m_Board_Layouts, id);
        // An assertion inside the loop ends the whole test, so boards after the first one without
        // a layout are not checked in that run.
        ASSERT_FALSE(asset.empty()) << "no layout for " << id;
        auto layout = Load<Data::BoardLayoutData>(asset);
        ASSERT_TRUE(layout);
        // A board without a tile list counts as zero tiles, and its layout must then store none
        // either.
        const size_t tiles = board->TileIDs ? board->TileIDs->size() : 0;
        EXPECT_EQ(tiles, layout->m_TilesPositions.size()) << id;
        EXPECT_EQ(tiles, layout->m_BuildingsPositions.size()) << id;
        EXPECT_EQ(tiles, layout->m_tileShapes.size()) << id;
        EXPECT_FALSE(layout->prefabBusiness.empty());
        for (const auto& business : layout->prefabBusiness) ExpectTemplate(business, id + " business");
        // Pointers keep the references from being copied into the list. A new building kind in the
        // layout has to be added here by hand to be covered.
        for (const auto* ref : {&layout->prefabSupport, &layout->prefabHQ, &layout->prefabMobHit, &layout->prefabPatrol,
                                &layout->prefabPub, &layout->prefabRaid, &layout->prefabClub, &layout->prefabCasino,
                                &layout->prefabBank}) {
            ExpectTemplate(*ref, id);
        }
        for (const auto* mesh : {&layout->boardAssetsOpaque, &layout->boardAssetsTransp, &layout->boardExternal,
                                 &layout->boardBase}) {
            ExpectMesh(*mesh, id);
        }
        ASSERT_TRUE(layout->m_DiceBoardSpots);
        // Spots and radii are separate lists that must have equal length: five landing spots need
        // five radii.
        EXPECT_EQ(layout->m_DiceBoardSpots->m_LandingSpots.size(), layout->m_DiceBoardSpots->m_freedomRadius.size());

        const std::string skinId = board->DefaultSkinID.value_or("");
        const std::string skinAsset = Find(delivery.m_Board_Skins, skinId);
        ASSERT_FALSE(skinAsset.empty()) << "no skin " << skinId << " for " << id;
        auto skin = Load<Data::BoardSkinData>(skinAsset);
        ASSERT_TRUE(skin);
        ExpectTemplate(skin->prefab_housing, skinId);
        ExpectTemplate(skin->prefab_tile, skinId);
        ExpectTemplate(skin->prefab_Hollow, skinId);
    }
}

// GetBusinessPrefab answers an index outside the list with the first shop, so a wrong MeshIndex
// would show the wrong building without any error. With five business templates, index 4 passes
// and 5 fails here.
TEST_F(ContentCheck, EveryCombatTileMeshIndexHasItsOwnBusinessLook) {
    auto layout = Load<Data::BoardLayoutData>(Find(delivery.m_Board_Layouts, "board_01"));
    ASSERT_TRUE(layout);
    ASSERT_TRUE(configs.combatTile);
    for (const auto& combat : *configs.combatTile) {
        EXPECT_LT(combat->MeshIndex, static_cast<int>(layout->prefabBusiness.size())) << combat->ID.value_or("");
    }
}

// The same capo id is looked up in three separate lists. Each record also repeats the id in its
// own CapoID, and comparing the two catches a list entry that points at another capo's asset.
TEST_F(ContentCheck, EveryCapoHasItsThreeAssets) {
    ASSERT_TRUE(configs.capo && !configs.capo->empty());
    for (const auto& capo : *configs.capo) {
        const std::string id = capo->CapoId.value_or("");
        auto battle = Load<Data::BattleCapoData>(Find(delivery.m_Battle_Capos, id));
        auto view = Load<Data::CapoViewData>(Find(delivery.m_CapoViews, id));
        auto ui = Load<Data::UICapoData>(Find(delivery.m_Battle_CaposUI, id));
        // Asserted only after all three loads, so one run reports each missing asset of this capo
        // before the test stops.
        ASSERT_TRUE(battle && view && ui) << id;
        EXPECT_EQ(id, battle->CapoID);
        EXPECT_EQ(id, view->CapoID);
        EXPECT_EQ(id, ui->CapoID);
        ExpectTemplate(battle->prefabCapo, id);
        ExpectTemplate(view->prefabCapo, id);
        EXPECT_TRUE(ui->keyshot_icon.Get()) << id;
        EXPECT_TRUE(ui->keyshot_fullbody.Get()) << id;
    }
}

// Resolving a name builds the asset, so a broken description shows up here even if no board or
// capo uses it. These checks are EXPECTs, which lets one run list every broken name.
TEST_F(ContentCheck, EveryNamedAssetBuildsAndEveryPictureExists) {
    for (const auto& name : Engine::Catalogue::Names("templates")) {
        std::string error;
        EXPECT_TRUE(Engine::Catalogue::Template(name, &error)) << name << ": " << error;
    }
    for (const auto& name : Engine::Catalogue::Names("meshes")) EXPECT_TRUE(Engine::Catalogue::Get<Engine::Mesh>(name)) << name;
    for (const auto& name : Engine::Catalogue::Names("materials")) {
        EXPECT_TRUE(Engine::Catalogue::Get<Engine::Material>(name)) << name;
    }
    // pictures: every sprite and texture entry names a PNG that is in the repository
    for (const char* file : {"art/catalogue.json", "capos/catalogue.json"}) {
        boost::json::value root;
        std::string text;
        {
            // The inner braces close the file as soon as its text has been read.
            std::ifstream in(kContent / file);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // Works on the raw JSON because the check needs the file names as written, not the loaded
        // pictures.
        ASSERT_TRUE(Engine::Json::ParseText(text, root)) << file;
        // Picture paths are relative to the folder of the catalogue that names them: "a.png" in
        // capos/catalogue.json means content/capos/a.png.
        const auto directory = (kContent / file).parent_path();
        for (const char* section : {"sprites", "textures"}) {
            // A catalogue may lack either section; if_contains then gives null and the section is
            // skipped. An entry without a "file" key, however, fails the test.
            const auto* entries = root.as_object().if_contains(section);
            if (!entries) continue;
            for (const auto& [name, entry] : entries->as_object()) {
                const auto* picture = entry.as_object().if_contains("file");
                ASSERT_TRUE(picture) << name;
                EXPECT_TRUE(std::filesystem::exists(directory / std::string(picture->as_string()))) << name;
            }
        }
    }
}

}  // namespace
