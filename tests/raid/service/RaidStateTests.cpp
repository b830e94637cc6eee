// The raid state's bindings of the answer's buildings to the raided board's tiles, and the landing and
// battle marks, on a small hand-made board.

#include <gtest/gtest.h>

#include "src/raid/service/RaidState.h"

namespace {

using namespace DV::Model;

// Only the type is set, so a test can use a tile only where nothing but its kind matters.
Ref<BoardTileConfig> Tile(TileType type) {
    auto tile = std::make_shared<BoardTileConfig>();
    tile->Type = type;
    return tile;
}

// The order of the types is the order of the board: the position of a type in the list is the tile
// index the tests expect.
RefList<BoardTileConfig> Tiles(std::initializer_list<TileType> types) {
    std::vector<Ref<BoardTileConfig>> tiles;
    for (TileType type : types) tiles.push_back(Tile(type));
    return tiles;
}

Ref<BusinessState> Business(int32_t index, OperationalStatus status = OperationalStatus::Operational) {
    auto business = std::make_shared<BusinessState>();
    business->Index = index;
    business->OperationalStatus = status;
    // The index starts at -1, which is no tile, so a later 1 or 4 can only have been written by
    // the sync.
    business->TileIndex = -1;
    return business;
}

Ref<HousingState> Housing(int32_t index) {
    auto house = std::make_shared<HousingState>();
    house->Index = index;
    // The operational status is not set here, unlike for a business.
    house->Level = 1;
    house->TileIndex = -1;
    return house;
}

BoardConfig Board() {
    BoardConfig board;
    // The board's ID and its stage number differ (07 against 6), so an expected UID shows which of
    // the two it was built from.
    board.BoardID = "board_07";
    board.StageID = 6;
    return board;
}

TEST(RaidStateSync, BuildingsBindByTileOrderAndTilesBeyondTheAnswerStayUnbound) {
    RaidState state;
    state.businesses = std::vector<Ref<BusinessState>>{Business(0), Business(1, OperationalStatus::NotOwned)};
    state.housing = std::vector<Ref<HousingState>>{Housing(0)};
    state.bank = std::make_shared<BankState>();
    // The businesses stand on tiles 1, 4 and 6 and the housing on 2 and 5, but the state holds
    // only two businesses and one house, so tiles 5 and 6 are left over.
    const auto tiles = Tiles({TileType::HQ, TileType::Business, TileType::Housing, TileType::Bank, TileType::Business, TileType::Housing,
                              TileType::Business, TileType::Raid});
    state.SyncStatesWithConfigs(tiles, Board());

    // The table copies the tile indices as it is built, so it must come after the sync; built
    // earlier, it would hold the -1 of the helpers.
    struct Case {
        const char* what;
        int32_t tileIndex;
        int32_t expected;
    } cases[] = {
        {"first business", (*state.businesses)[0]->TileIndex, 1},
        {"second business", (*state.businesses)[1]->TileIndex, 4},
        {"housing", (*state.housing)[0]->TileIndex, 2},
        {"bank", state.bank->TileIndex, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.tileIndex) << c.what;
    EXPECT_EQ((*tiles)[1], (*state.businesses)[0]->TileConfig);
    EXPECT_EQ(OwnedStatus::Owned, (*state.businesses)[0]->OwnedStatus);
    EXPECT_EQ(OwnedStatus::NPC, (*state.businesses)[1]->OwnedStatus) << "not owned: the NPC's";
    // The number in the UID counts from one: the business with index 0 becomes Business1. The
    // house's UID takes the stage number where the business and the bank take the board's ID.
    EXPECT_EQ("Business1_board_07", TextOrEmpty((*state.businesses)[0]->UID));
    EXPECT_EQ("House1_Board6", TextOrEmpty((*state.housing)[0]->UID));
    EXPECT_EQ("bank_board_07", TextOrEmpty(state.bank->UID));
    EXPECT_EQ(nullptr, state.GetBusinessStateAtTileIndex(6)) << "the third business tile has no business";
    EXPECT_EQ(nullptr, state.GetHousingState(5));
}

TEST(RaidStateSync, AStateWithoutBuildingsOrBankBindsNothingAndBreaksNothing) {
    RaidState state;
    // Neither list nor the bank is set, though the board has a tile for each, so the sync and both
    // marks below must cope with their absence.
    state.SyncStatesWithConfigs(Tiles({TileType::Business, TileType::Housing, TileType::Bank}), Board());
    state.SyncLanding(0);
    state.SyncCombat(true);
    EXPECT_EQ(nullptr, state.GetBusinessStateAtTileIndex(0));
    EXPECT_EQ(nullptr, state.GetCapoState("capo_01"));
    EXPECT_FALSE(state.TileUnlocked(0));
}

TEST(RaidStateSync, ALandingBreaksTheHousingOrElseTheBusinessOnItsTile) {
    RaidState state;
    state.businesses = std::vector<Ref<BusinessState>>{Business(0)};
    state.housing = std::vector<Ref<HousingState>>{Housing(0)};
    state.SyncStatesWithConfigs(Tiles({TileType::Business, TileType::Housing, TileType::Pub}), Board());
    // Tile 2 is the pub. This landing comes first because the later ones break the buildings in
    // the same state.
    state.SyncLanding(2);
    EXPECT_EQ(OperationalStatus::Operational, (*state.businesses)[0]->OperationalStatus);
    EXPECT_EQ(OperationalStatus::Operational, (*state.housing)[0]->Status);
    state.SyncLanding(1);
    EXPECT_EQ(OperationalStatus::Broken, (*state.housing)[0]->Status);
    state.SyncLanding(0);
    EXPECT_EQ(OperationalStatus::Broken, (*state.businesses)[0]->OperationalStatus);
}

TEST(RaidStateSync, ABattleOnTheBankTileMarksItsTurnAndAWinBreaksIt) {
    struct Case {
        const char* what;
        int32_t at;
        bool win;
        OperationalStatus status;
        int32_t lastTurn;
    } cases[] = {
        {"won on the bank", 3, true, OperationalStatus::Broken, 12},
        {"lost on the bank", 3, false, OperationalStatus::Operational, 12},
        {"won elsewhere (the gate)", 7, true, OperationalStatus::Operational, 0},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh state: the win in the first breaks the bank, and the second
        // expects it operational.
        RaidState state;
        state.bank = std::make_shared<BankState>();
        // No sync runs here, so the bank is put on its tile by hand.
        state.bank->TileIndex = 3;
        state.playerAtTile = c.at;
        state.turn = 12;
        state.SyncCombat(c.win);
        EXPECT_EQ(c.status, state.bank->OperationalStatus) << c.what;
        // A battle on tile 3 records turn 12 whether won or lost; one on tile 7 leaves the 0.
        EXPECT_EQ(c.lastTurn, state.bank->LastCombatTurn) << c.what;
    }
}

}  // namespace
