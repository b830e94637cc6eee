// The move record: passes, landing, wallet deltas and pub rewards, from the state before the answer.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "src/core/rules/BoardMoveInfo.h"
#include "tests/core/rules/RulesTestSupport.h"

using namespace RulesTest;

namespace {

// Puts the player at turn 41 with 9 dice and a wallet of 1000 soft and 20 hard. Move() then builds
// an answer whose numbers differ, so a test can tell whether a field of the record came from the
// state or from the answer. The record reads the state while it is constructed, so the start tile,
// the board and the raid flag have to be set before a test builds one.
class MoveRecord : public RulesFixture {
protected:
    // The base set-up runs first, so that the values below replace whatever it leaves in the
    // player state.
    void SetUp() override {
        RulesFixture::SetUp();
        State().CurrentTurn = 41;
        State().DiceAmount = 9;
        State().CurrencyState->SoftCurrency = 1000;
        State().CurrencyState->HardCurrency = 20;
    }

    // The wallet in the answer is 100 soft and 5 hard above the one in the state. The landing tile
    // is copied as given and not checked against the rolls, so the caller has to pass one that
    // fits them. Pack id, rewards and extra landing income stay unset until a test fills them.
    PlayerNextMoveResponse Move(std::vector<int32_t> rolls, int32_t landing) {
        PlayerNextMoveResponse answer;
        answer.turn = 42;
        answer.diceAmount = 8;
        answer.rolls = std::move(rolls);
        answer.playerAtTile = landing;
        answer.currencies = std::make_shared<CurrencyState>();
        answer.currencies->SoftCurrency = 1100;
        answer.currencies->HardCurrency = 25;
        return answer;
    }

    // Keeps the order of MoveEarnings, so comparing the result checks the order of the path as
    // well as its tiles.
    static std::vector<int32_t> Tiles(const BoardMoveInfo& move) {
        std::vector<int32_t> tiles;
        for (const PassInfo& pass : move.MoveEarnings) tiles.push_back(pass.m_TileIndex);
        return tiles;
    }
    static std::vector<int32_t> Savings(const BoardMoveInfo& move) {
        std::vector<int32_t> savings;
        for (const PassInfo& pass : move.MoveEarnings) savings.push_back(pass.m_SavingsSC);
        return savings;
    }
};

}  // namespace

// Rolls [3, 4] from tile 10: passes 11 to 16, the landing entry at 17 last.
TEST_F(MoveRecord, DiceMovePassesEveryTileAndLandsLast) {
    State().PlayerAtTile = 10;
    PlayerNextMoveResponse answer = Move({3, 4}, 17);
    answer.extraLandIncome = std::make_shared<LandIncome>();
    answer.extraLandIncome->sc = 7;
    answer.extraLandIncome->hc = 2;
    BoardMoveInfo move(answer);

    EXPECT_EQ(42, move.Turn);
    EXPECT_EQ(8, move.RemainingDices);
    EXPECT_EQ((std::vector<int32_t>{3, 4}), move.DiceRolls.value());
    EXPECT_EQ(17, move.PlayerAtTile);
    // Comparing two shared pointers compares addresses, so an equal copy of the wallet would fail
    // here.
    EXPECT_EQ(answer.currencies, move.CurrencyState);  // the answer's own wallet
    ASSERT_NE(nullptr, move.DeltaCurrencies);
    EXPECT_EQ(100, move.DeltaCurrencies->SoftCurrency);
    EXPECT_EQ(5, move.DeltaCurrencies->HardCurrency);
    EXPECT_EQ((std::vector<int32_t>{11, 12, 13, 14, 15, 16, 17}), Tiles(move));
    // The six passed tiles pay 10 and the landing entry pays 25. OnPassScEarnings sums the passes
    // alone, which gives 60 and not 85.
    EXPECT_EQ((std::vector<int32_t>{10, 10, 10, 10, 10, 10, 25}), Savings(move));
    EXPECT_EQ(60, move.OnPassScEarnings);
    EXPECT_EQ(17, move.LandEarnings.m_TileIndex);
    EXPECT_EQ(TileType::Empty, move.LandEarnings.m_TileType);
    // The landing adds the extra income of the answer to the board's 25, while the landing entry
    // in MoveEarnings keeps the plain 25.
    EXPECT_EQ(25 + 7, move.LandEarnings.m_SoftCurrency);
    EXPECT_EQ(2, move.LandEarnings.m_HardCurrency);
    EXPECT_FALSE(move.GatchaPackID.has_value());
    EXPECT_FALSE(move.PubRewards.has_value());
    EXPECT_FALSE(move.HousingsDestroyed.has_value());
    // Built before the answer is applied: the state is untouched.
    EXPECT_EQ(10, State().PlayerAtTile);
    EXPECT_EQ(1000, State().CurrencyState->SoftCurrency);
}

TEST_F(MoveRecord, LapWrapPassesTheStartTile) {
    // 37 + 2 + 4 = 43, which wraps to tile 3. The five passed tiles include tile 0, which pays the
    // same 10 as the others, so the sum is 50.
    State().PlayerAtTile = 37;
    BoardMoveInfo move(Move({2, 4}, 3));
    EXPECT_EQ((std::vector<int32_t>{38, 39, 0, 1, 2, 3}), Tiles(move));
    EXPECT_EQ(50, move.OnPassScEarnings);
    EXPECT_EQ(3, move.LandEarnings.m_TileIndex);
    EXPECT_EQ(TileType::Business, move.LandEarnings.m_TileType);
    EXPECT_EQ(25, move.LandEarnings.m_SoftCurrency);
    EXPECT_EQ(0, move.LandEarnings.m_HardCurrency);
}

// Short moves: one roll of 1 queues only the landing; no rolls land on the start tile.
TEST_F(MoveRecord, DistancesOfOneAndZero) {
    State().PlayerAtTile = 5;
    BoardMoveInfo one(Move({1}, 6));
    // The landing tile is not a pass as well, so a distance of one leaves the pass earnings at 0.
    EXPECT_EQ((std::vector<int32_t>{6}), Tiles(one));
    EXPECT_EQ((std::vector<int32_t>{25}), Savings(one));
    EXPECT_EQ(0, one.OnPassScEarnings);
    EXPECT_EQ(TileType::Housing, one.LandEarnings.m_TileType);

    PlayerNextMoveResponse none = Move({}, 5);
    // Move() stores an empty list, which still counts as present; the reset makes the rolls
    // absent, and the record then has no DiceRolls either.
    none.rolls.reset();
    BoardMoveInfo zero(none);
    EXPECT_FALSE(zero.DiceRolls.has_value());
    EXPECT_EQ((std::vector<int32_t>{5}), Tiles(zero));
    EXPECT_EQ(5, zero.LandEarnings.m_TileIndex);
}

// A misbehaving answer with absurd rolls: the record still lands where the rolls say (40-tile board),
// without listing two billion passes or overflowing the sums.
TEST_F(MoveRecord, AbsurdRollsStillLandWithoutListingEveryPass) {
    State().PlayerAtTile = 0;
    PlayerNextMoveResponse answer = Move({2000000000, 7}, 7);
    answer.extraLandIncome = std::make_shared<LandIncome>();
    answer.extraLandIncome->sc = 2147483647;
    BoardMoveInfo move(answer);
    // 2000000000 is a multiple of 40, so the 7 that remains is the landing tile. The landing is
    // the single entry, and with no passes listed the pass earnings stay 0.
    EXPECT_EQ((std::vector<int32_t>{(2000000007 % 40)}), Tiles(move));
    EXPECT_EQ(0, move.OnPassScEarnings);
    // 25 + 2147483647 does not fit in 32 bits, so the sum stops at the largest value instead of
    // turning negative.
    EXPECT_EQ(2147483647, move.LandEarnings.m_SoftCurrency);
}

// The landing's type for every kind of tile on the board.
TEST_F(MoveRecord, LandingReadsTheTypeOfEachTileKind) {
    struct Case {
        int32_t tile;
        TileType type;
    };
    const Case cases[] = {{0, TileType::HQ},      {3, TileType::Business}, {1, TileType::Housing}, {30, TileType::Bank},
                          {8, TileType::Pub},     {18, TileType::Raid},    {28, TileType::Club},   {33, TileType::Casino},
                          {35, TileType::MobHit}, {37, TileType::Patrol},  {2, TileType::Empty}};
    for (const Case& c : cases) {
        // Two dice from two tiles behind (wrapping below 0).
        State().PlayerAtTile = (c.tile + 38) % 40;
        // For tile 0 the start is 38, and 38 + 2 wraps to 0; for tile 1 it is 39. Two dice of 1
        // leave one pass and the landing, hence the two entries below.
        BoardMoveInfo move(Move({1, 1}, c.tile));
        EXPECT_EQ(c.tile, move.LandEarnings.m_TileIndex);
        EXPECT_EQ(c.type, move.LandEarnings.m_TileType) << c.tile;
        EXPECT_EQ(2u, move.MoveEarnings.size());
    }
}

TEST_F(MoveRecord, PubRewardsOnlyWithAPackId) {
    State().PlayerAtTile = 2;
    PlayerNextMoveResponse answer = Move({6}, 8);
    auto reward = std::make_shared<RewardData>();
    reward->Type = "currency";
    reward->SubType = "hc";
    reward->Amount = 5;
    answer.pubRewards = std::vector<Ref<RewardData>>{reward};
    // Rewards without a pack id are not taken.
    EXPECT_FALSE(BoardMoveInfo(answer).PubRewards.has_value());
    answer.gachaPackId = "";
    EXPECT_FALSE(BoardMoveInfo(answer).PubRewards.has_value());

    answer.gachaPackId = "pack_pub";
    BoardMoveInfo move(answer);
    EXPECT_EQ("pack_pub", move.GatchaPackID);
    ASSERT_TRUE(move.PubRewards.has_value());
    ASSERT_EQ(1u, move.PubRewards->size());
    // The record makes its own list, but the entries are the same reward objects, so changing a
    // reward through the answer would show in the record too.
    EXPECT_EQ(reward, move.PubRewards->front());
    // A new list: the answer's list is not the record's.
    answer.pubRewards->clear();
    EXPECT_EQ(1u, move.PubRewards->size());

    answer.pubRewards.reset();
    // With a pack id but no reward list the record holds an empty list, so a present PubRewards
    // means that there is a pack and not that there are rewards.
    BoardMoveInfo empty(answer);
    ASSERT_TRUE(empty.PubRewards.has_value());
    EXPECT_TRUE(empty.PubRewards->empty());
}

// A card that moves -3 passes the two tiles behind the start and lands on the third.
TEST_F(MoveRecord, CardMoveBackwardsFromTheCurrentTurn) {
    // 1 - 3 = -2, which wraps to 38. The path goes 0, 39, 38, so two tiles pay 10 and the pass
    // earnings are 20.
    State().PlayerAtTile = 1;
    UseCardResponse answer;
    answer.moveAmount = -3;
    answer.playerAtTile = 38;
    answer.turn = 77;
    answer.currencies = std::make_shared<CurrencyState>();
    answer.currencies->SoftCurrency = 900;
    answer.currencies->HardCurrency = 20;
    answer.gachaPackId = "pack_card";
    auto move = BoardMoveInfo::FromCardAnswer(answer);
    ASSERT_NE(nullptr, move);
    EXPECT_EQ(41, move->Turn);  // the player's turn before the answer, not the answer's
    // The dice count is taken from the state as well, since playing a card leaves it at 9 here.
    EXPECT_EQ(9, move->RemainingDices);
    // The signed card distance is stored as if it were a single roll, so code that reads DiceRolls
    // has to accept negative values.
    EXPECT_EQ((std::vector<int32_t>{-3}), move->DiceRolls.value());
    EXPECT_EQ(38, move->PlayerAtTile);
    EXPECT_EQ((std::vector<int32_t>{0, 39, 38}), Tiles(*move));
    EXPECT_EQ(20, move->OnPassScEarnings);
    EXPECT_EQ(38, move->LandEarnings.m_TileIndex);
    // 900 - 1000: a delta is the new wallet minus the old one and may be negative.
    EXPECT_EQ(-100, move->DeltaCurrencies->SoftCurrency);
    EXPECT_EQ(0, move->DeltaCurrencies->HardCurrency);
    ASSERT_TRUE(move->PubRewards.has_value());
    EXPECT_TRUE(move->PubRewards->empty());

    // A card that does not move the player yields no record at all, so callers have to check for
    // null.
    answer.moveAmount = 0;
    EXPECT_EQ(nullptr, BoardMoveInfo::FromCardAnswer(answer));
}

// In raid mode the move starts from the raided board's tile that the raid service holds.
TEST_F(MoveRecord, RaidMoveStartsFromTheRaidState) {
    // The copy keeps the tile layout of the own board and changes only its id and its two rates.
    // Amounts of 3 and 40 in place of 10 and 25 therefore prove which board was read.
    auto raidBoard = std::make_shared<BoardConfig>(*Board());
    raidBoard->BoardID = "board_raid";
    raidBoard->OnPassSC = 3;
    raidBoard->OnLandSC = 40;
    package->board->push_back(raidBoard);
    // Comes after the new board is added, so that the package is read again with it inside.
    Reload();
    FakeRaidState raid;
    raid.position = DV::ServerMediation::RaidPosition{std::string("board_raid"), 28};
    // The source is given the address of this local object, so resetting raid.position further
    // down takes effect without another Set().
    DV::ServerMediation::RaidStateSource::Set(&raid);
    State().InRaidMode = true;
    State().PlayerAtTile = 4;  // the own board's tile is not used

    RaidMoveResponse answer;
    answer.turn = 3;
    answer.rolls = std::vector<int32_t>{1, 2};
    answer.playerAtTile = 31;
    answer.currencies = std::make_shared<CurrencyState>();
    answer.currencies->SoftCurrency = 1040;
    answer.currencies->HardCurrency = 20;
    answer.housesDestroyed = std::vector<int32_t>{2, 5};
    answer.businessesTaken = std::vector<int32_t>{1};
    answer.extraLandIncome = std::make_shared<LandIncome>();
    answer.extraLandIncome->sc = 60;
    BoardMoveInfo move(answer);
    EXPECT_EQ(3, move.Turn);
    // A raid move has no dice count to report, and -1 marks that.
    EXPECT_EQ(-1, move.RemainingDices);
    EXPECT_EQ((std::vector<int32_t>{29, 30, 31}), Tiles(move));
    EXPECT_EQ((std::vector<int32_t>{3, 3, 40}), Savings(move));
    EXPECT_EQ(6, move.OnPassScEarnings);
    EXPECT_EQ(TileType::Housing, move.LandEarnings.m_TileType);
    // 40 for landing on the raided board plus 60 extra. The wallet delta below is 40 because it
    // compares wallets and does not add up earnings.
    EXPECT_EQ(100, move.LandEarnings.m_SoftCurrency);
    EXPECT_EQ(40, move.DeltaCurrencies->SoftCurrency);
    EXPECT_EQ((std::vector<int32_t>{2, 5}), move.HousingsDestroyed.value());
    EXPECT_EQ((std::vector<int32_t>{1}), move.BusinessesDestroyed.value());
    EXPECT_FALSE(move.GatchaPackID.has_value());
    EXPECT_FALSE(move.PubRewards.has_value());

    // In raid mode without a raid state there is nothing to start from.
    raid.position.reset();
    Engine::ScopedLogCapture logs;
    BoardMoveInfo lost(answer);
    EXPECT_TRUE(lost.MoveEarnings.empty());
    // -1 marks a landing that could not be worked out. PlayerAtTile is still filled, because it is
    // copied from the answer and needs no board.
    EXPECT_EQ(-1, lost.LandEarnings.m_TileIndex);
    EXPECT_EQ(31, lost.PlayerAtTile);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("raid state"));
}

TEST_F(MoveRecord, MissingBoardOrWalletIsLoggedNotFatal) {
    State().CurrentBoardID = "board_none";
    Engine::ScopedLogCapture logs;
    // The same answer serves both halves of the test: first the board is unknown, then the board
    // is back and the wallet is gone.
    PlayerNextMoveResponse answer = Move({3}, 4);
    BoardMoveInfo move(answer);
    EXPECT_TRUE(move.MoveEarnings.empty());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("board_none"));
    // No wallet before the answer: no deltas.
    State().CurrentBoardID = "board_t";
    State().CurrencyState.reset();
    BoardMoveInfo noWallet(answer);
    // The delta record exists and holds zeros, so readers need no null check. The path does not
    // depend on the wallet: two passes and the landing make three entries.
    EXPECT_EQ(0, noWallet.DeltaCurrencies->SoftCurrency);
    EXPECT_EQ(3u, noWallet.MoveEarnings.size());
}
