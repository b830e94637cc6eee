// Linking the buildings of the player state to the tiles of its board.


#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "src/core/model/Answers.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/rules/GameStateSync.h"
#include "tests/core/rules/RulesTestSupport.h"

using namespace RulesTest;

namespace {

class Sync : public RulesFixture {
protected:
    // Returns a copy of the list whose entries still point to the package's tiles, so a test can
    // blank a slot without changing the package.
    std::vector<Ref<BoardTileConfig>> Tiles() { return *package->boardTile; }

    static Ref<BusinessState> Business(int32_t index, OperationalStatus status) {
        auto b = std::make_shared<BusinessState>();
        b->Index = index;
        b->OperationalStatus = status;
        // No tile has this index, so a record that the sync passed over can be told from one
        // placed on tile 0.
        b->TileIndex = -5;
        return b;
    }
    static Ref<HousingState> Housing(int32_t index, int32_t level) {
        auto h = std::make_shared<HousingState>();
        h->Index = index;
        h->Level = level;
        return h;
    }
};

}  // namespace

// Business tiles 3, 13, 23; housing tiles 1, 6, 11, ...; the bank on 30.
TEST_F(Sync, BuildingsTakeTheirTilesInArrayOrder) {
    // Two business records, their Index values out of order: the array order decides.
    State().BusinessesState = std::vector<Ref<BusinessState>>{Business(1, OperationalStatus::Broken), Business(0, OperationalStatus::NotOwned)};
    // Levels 1, 2 and 4 pick entries 0, 1 and 3 of the house incomes {5, 8, 13, 21}, which gives
    // the 5, 8 and 21 expected below.
    State().HousingsState = std::vector<Ref<HousingState>>{Housing(0, 1), Housing(1, 2), Housing(2, 4)};
    State().BankState = std::make_shared<BankState>();
    State().BankState->OperationalStatus = OperationalStatus::Operational;
    // Starting from None shows that the Owned status checked at the end is written by the sync.
    State().BankState->OwnedStatus = OwnedStatus::None;

    SyncStatesWithConfigs(State(), Tiles(), Board().get());

    const auto& businesses = *State().BusinessesState;
    // The first record has Index 1 but takes the first business tile. Its UID does follow Index,
    // counted from one: Index 1 gives "Business2". Ownership comes from the operational status:
    // Broken still counts as Owned, and NotOwned becomes NPC.
    EXPECT_EQ(3, businesses[0]->TileIndex);
    EXPECT_EQ(Tile(3), businesses[0]->TileConfig);
    EXPECT_EQ("Business2_board_t", businesses[0]->UID);
    EXPECT_EQ(OwnedStatus::Owned, businesses[0]->OwnedStatus);
    EXPECT_EQ(13, businesses[1]->TileIndex);
    EXPECT_EQ("Business1_board_t", businesses[1]->UID);
    EXPECT_EQ(OwnedStatus::NPC, businesses[1]->OwnedStatus);

    const auto& housings = *State().HousingsState;
    const int32_t tiles[] = {1, 6, 11};
    const int32_t incomes[] = {5, 8, 21};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tiles[i], housings[i]->TileIndex);
        EXPECT_EQ(Tile(tiles[i]), housings[i]->TileConfig);
        EXPECT_EQ(incomes[i], housings[i]->IncomeSC);
        // Housing UIDs end in the board's StageID, 3 here, whereas business and bank UIDs carry
        // its BoardID.
        EXPECT_EQ(fmt::format("House{}_Board3", i + 1), housings[i]->UID);
    }

    EXPECT_EQ(30, State().BankState->TileIndex);
    EXPECT_EQ(Tile(30), State().BankState->TileConfig);
    EXPECT_EQ("bank_board_t", State().BankState->UID);
    EXPECT_EQ(OwnedStatus::Owned, State().BankState->OwnedStatus);
}

TEST_F(Sync, MissingRecordsAndTilesAreSkipped) {
    // Three business tiles, one record; no housings; no bank record.
    State().BusinessesState = std::vector<Ref<BusinessState>>{Business(0, OperationalStatus::Operational)};
    // An absent list has to stay absent; the sync must not create an empty one.
    State().HousingsState.reset();
    std::vector<Ref<BoardTileConfig>> tiles = Tiles();
    tiles[3] = nullptr;  // a tile without configuration is skipped, its business goes to the next tile
    SyncStatesWithConfigs(State(), tiles, Board().get());
    // With slot 3 blank the next business tile is 13. Tile 23 then finds no record left and is
    // passed over.
    EXPECT_EQ(13, State().BusinessesState->front()->TileIndex);
    EXPECT_FALSE(State().HousingsState.has_value());

    Engine::ScopedLogCapture logs;
    // A sync that ran would write 3 here. Without a board the 0 stays, and one error is logged.
    State().BusinessesState->front()->TileIndex = 0;
    SyncStatesWithConfigs(State(), Tiles(), nullptr);
    EXPECT_EQ(0, State().BusinessesState->front()->TileIndex);
    EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Error));
}

// The recorded package and player state: board_04 with twelve housings, eight businesses and the bank.
TEST_F(Sync, RecordedStateOnItsBoard) {
    const auto readFile = CoreTestSupport::ReadFixture;
    package = std::make_shared<ConfigsResponse>();
    std::string error;
    ASSERT_TRUE(Engine::Json::Read(readFile("configs.json"), *package, &error)) << error;
    // The fixture's SetUp already loaded the small package, so the recorded one must go to the
    // store before the lookups below. The repair cost at the end takes no arguments and depends on
    // what the services hold.
    Reload();
    GameStateResponse answer;
    ASSERT_TRUE(Engine::Json::Read(readFile("gamestate.json"), answer, &error)) << error;
    // Fills the state object the service already holds instead of replacing it, so the service and
    // the test keep looking at the same one.
    State().Clone(&answer);
    // The tile numbers and UIDs below hold for this board alone, so another board ends the test
    // here.
    ASSERT_EQ("board_04", State().CurrentBoardID);

    Ref<BoardConfig> board = store->GetBoardConfig("board_04");
    ASSERT_NE(nullptr, board);
    std::vector<Ref<BoardTileConfig>> tiles;
    // A tile's index is its position in this list, so the tiles must be gathered in the order of
    // the board's TileIDs.
    for (const std::string& id : *board->TileIDs) tiles.push_back(store->GetBoardTileConfig(id));
    SyncStatesWithConfigs(State(), tiles, board.get());

    const auto& housings = *State().HousingsState;
    // Stops the test before the fixed subscripts below could read past the end of the list.
    ASSERT_EQ(12u, housings.size());
    EXPECT_EQ(2, housings[0]->TileIndex);
    EXPECT_EQ(307, housings[0]->IncomeSC);  // level 5
    EXPECT_EQ(8, housings[3]->TileIndex);
    EXPECT_EQ(219, housings[3]->IncomeSC);  // level 4
    EXPECT_EQ("House4_Board4", housings[3]->UID);
    EXPECT_EQ(28, housings[11]->TileIndex);
    EXPECT_EQ(80, housings[11]->IncomeSC);
    const auto& businesses = *State().BusinessesState;
    // Entry 2 is owned though broken, and entry 4 is not owned and so goes to the NPC; both still
    // take a tile in their turn.
    EXPECT_EQ(7, businesses[2]->TileIndex);
    EXPECT_EQ("Business3_board_04", businesses[2]->UID);
    EXPECT_EQ(OwnedStatus::Owned, businesses[2]->OwnedStatus);
    EXPECT_EQ(OwnedStatus::NPC, businesses[4]->OwnedStatus);
    EXPECT_EQ(19, businesses[7]->TileIndex);
    EXPECT_EQ(10, State().BankState->TileIndex);
    EXPECT_EQ("bank_board_04", State().BankState->UID);

    // Broken: housings 3 (level 4: 1080) and 8 (level 2: 480), the owned business 2 (level 3: 720).
    // 0.15f x 2280 is 342 in single precision (342.0000136 in double precision would give 343).
    EXPECT_EQ(342, DV::ServerMediation::FormulaService::GetRepairAllCost());
}
