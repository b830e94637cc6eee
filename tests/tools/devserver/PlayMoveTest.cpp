// Play mode's dice move: seeded dice, the landing tile (start + sum) mod the tile count, pass and
// landing incomes from the configuration by landing kind, the refusals, and the tasks a move advances.

#include "tests/tools/devserver/PlayFixture.h"

#include "tools/devserver/play/PlayRules.h"

#include <set>

namespace PlayTest {
namespace {

// The order counts here as well, since the test compares this list with Keys of the answer.
const char* const kMoveMembers[] = {"turn",        "diceAmount", "rolls",        "playerAtTile", "currencies",
                                    "nextDiceAt",  "serverTime", "businesses",   "boardTasks",   "raidResult",
                                    "clubCard",    "activeCards", "unlockedTiles", "deck",       "gachaPackId",
                                    "extraLandIncome", "bank",    "bossAttack",   "pubRewards"};

// Starts the server with the default options before each test, so the tests begin at turn 1287 of
// the fixture state.
class PlayMoveTest : public PlayServerTest {
protected:
    void SetUp() override {
        PlayServerTest::SetUp();
        Start(Options());
    }
    // Uses the seed that Options gave the server, so a test knows the roll before it asks for the
    // move.
    int Sum(int64_t turn) const {
        const auto rolls = DevServer::RollDice(seed, turn);
        return rolls[0] + rolls[1];
    }
};

// Needs no server, because RollDice is called directly. The rolls are fixed by seed and turn, so
// the 200 turns give the same outcome in every run.
TEST(PlayDice, TheSeedAndTheTurnDecideTheDice) {
    std::set<int> sums;
    bool otherSeedDiffers = false;
    for (int64_t turn = 0; turn < 200; ++turn) {
        const auto rolls = DevServer::RollDice(7, turn);
        for (int die : rolls) {
            ASSERT_GE(die, 1);
            ASSERT_LE(die, 6);
        }
        EXPECT_EQ(rolls, DevServer::RollDice(7, turn)) << "the same seed and turn roll the same";
        sums.insert(rolls[0] + rolls[1]);
        // One differing roll within the first 20 turns is enough to show that the seed matters;
        // single turns may well match.
        if (turn < 20 && rolls != DevServer::RollDice(8, turn)) otherSeedDiffers = true;
    }
    EXPECT_EQ(11u, sums.size()) << "every sum from 2 to 12 comes up";
    EXPECT_TRUE(otherSeedDiffers);
}

TEST_F(PlayMoveTest, LandingTileAndIncomesFollowTheBoardByLandingKind) {
    const json::object& board = FindById("board", "board_04");
    const int64_t onPass = Int(board.at("scOnPass"));
    const int64_t onLand = Int(board.at("scOnLand"));
    const json::object& houses = FindById("house", "house_04");
    const json::object& businesses = FindById("business", "business_04");
    const json::object& banks = FindById("bank", "bank_04");
    const int tileCount = static_cast<int>(board.at("boardTiles").as_array().size());
    // The landing numbers in the table below are written for a board of 40 tiles, so another size
    // must stop the test here.
    ASSERT_EQ(40, tileCount);

    // The extra amounts are what the landing kind adds. The board's scOnLand is paid on top in
    // every case and is added in the wallet check.
    struct Case {
        std::string name;
        int landing;
        int64_t extraSc;
        int64_t extraHc;
    };
    // Board 04 of the fixtures with the realistic state: tile 0 HQ; 1 business 0 (level 4, operational);
    // 2 housing 0 (level 5); 7 business 2 (broken); 8 housing 3 (broken); 10 the bank (level 3, two full
    // segments); 17 business 6 (not owned); 38 empty; 5 a pub.
    const Case cases[] = {
        {"headquarters", 0, 0, Int(board.at("hqHcOnLand"))},
        {"owned business", 1, Table(businesses, "landIncomeSc", 3), 0},
        {"operational housing", 2, Table(houses, "landIncomeSc", 4), 0},
        {"broken business", 7, 0, 0},
        {"broken housing", 8, 0, 0},
        {"bank with full segments", 10, 2 * Table(banks, "amountGenerated", 2), 0},
        {"business not owned", 17, 0, 0},
        {"empty tile", 38, 0, 0},
        {"pub", 5, 0, 0},
    };
    // The cases share one game, so each reads its starting wallet, dice and turn afresh. The bank
    // can appear just once with two full segments, because landing there empties them.
    for (const auto& c : cases) {
        const json::object before = State();
        const int64_t turn = Int(before.at("turn"));
        const int sum = Sum(turn);
        // Works back from the landing tile to the start. For landing 0 and a sum of 7, -7 % 40
        // stays -7 in C++, adding 40 gives 33, and 33 + 7 wraps to 0. The second % brings a result
        // that was not negative back under 40.
        const int start = ((c.landing - sum) % tileCount + tileCount) % tileCount;
        Edit([&](json::object& s) { s["playerAtTile"] = start; });
        const json::object& wallet = before.at("currencies").as_object();

        const Answer answer = Get("player/next-move?currentTurn=" + std::to_string(turn));
        ASSERT_EQ(200, answer.status) << c.name << ": " << answer.body;
        const json::object& move = answer.Object();
        EXPECT_EQ(std::vector<std::string>(std::begin(kMoveMembers), std::end(kMoveMembers)), Keys(move)) << c.name;
        const auto rolls = DevServer::RollDice(seed, turn);
        EXPECT_EQ((json::array{rolls[0], rolls[1]}), move.at("rolls").as_array()) << c.name;
        EXPECT_EQ(c.landing, Int(move.at("playerAtTile"))) << c.name;
        EXPECT_EQ(turn + 1, Int(move.at("turn"))) << c.name;
        // A pub gives a reward pack: its currencies and dice are in the answer's wallet and count.
        int64_t packSc = 0, packHc = 0, packDice = 0;
        for (const auto& reward : move.at("pubRewards").as_array()) {
            const json::object& item = reward.as_object();
            // to_number accepts an integer or a floating value, so the amount may be written
            // either way before it is cut to a whole number.
            const auto amount = static_cast<int64_t>(item.at("amount").to_number<double>());
            const std::string type(item.at("type").as_string()), subType(item.at("subType").as_string());
            if (type == "currency" && subType == "sc") packSc += amount;
            if (type == "currency" && subType == "hc") packHc += amount;
            if (type == "dice") packDice += amount;
        }
        const bool pub = c.landing == 5;
        // The pub must give rewards and name a pack, and the other tiles must give neither, so
        // both directions are checked by comparing with the flag.
        EXPECT_EQ(pub, !move.at("pubRewards").as_array().empty()) << c.name;
        EXPECT_EQ(pub, !move.at("gachaPackId").as_string().empty()) << c.name;
        // A move costs one die, and dice from a pub's pack are added back in the same answer.
        EXPECT_EQ(Int(before.at("diceAmount")) - 1 + packDice, Int(move.at("diceAmount"))) << c.name;
        EXPECT_EQ((json::object{{"sc", c.extraSc}, {"hc", c.extraHc}}), move.at("extraLandIncome").as_object()) << c.name;
        const json::object& after = move.at("currencies").as_object();
        // The last step lands and the others pass, so a sum of 7 pays scOnPass six times and
        // scOnLand once, plus the landing kind's extra and the pack's share.
        EXPECT_EQ(Int(wallet.at("sc")) + (sum - 1) * onPass + onLand + c.extraSc + packSc, Int(after.at("sc"))) << c.name;
        EXPECT_EQ(Int(wallet.at("hc")) + c.extraHc + packHc, Int(after.at("hc"))) << c.name;

        // The answer and the kept state are compared, so a move that reports incomes without
        // storing them would fail.
        const json::object kept = State();
        EXPECT_EQ(move.at("currencies"), kept.at("currencies")) << c.name;
        EXPECT_EQ(c.landing, Int(kept.at("playerAtTile"))) << c.name;
        EXPECT_EQ(move.at("bank"), kept.at("bank")) << c.name;
        if (c.landing == 10) {
            EXPECT_EQ(0, Int(kept.at("bank").as_object().at("filledSegments"))) << "landing collects the segments";
        }
    }
}

// Starts two tiles before the end with few tiles unlocked, so both the wrap and the newly unlocked
// tiles show. The largest sum, 12, lands on (38 + 12) % 40 = 10.
TEST_F(PlayMoveTest, MovesWrapAroundTheBoardAndUnlockEveryTileOnTheWay) {
    const int64_t turn = Int(State().at("turn"));
    const int sum = Sum(turn);
    Edit([](json::object& s) {
        s["playerAtTile"] = 38;
        s["unlockedTiles"] = json::array{0, 1, 2, 38};
    });
    const Answer answer = Get("player/next-move?currentTurn=" + std::to_string(turn));
    ASSERT_EQ(200, answer.status);
    const int landing = (38 + sum) % 40;
    EXPECT_EQ(landing, Int(answer.Object().at("playerAtTile")));
    EXPECT_LT(landing, 38) << "a sum of at least 2 from tile 38 passes the board's end";

    std::set<int64_t> expected = {0, 1, 2, 38};
    // Includes the tiles passed as well as the landing tile: a sum of 5 from 38 adds 39, 0, 1, 2
    // and 3. The set drops the repeats and keeps the order that the answer must have.
    for (int step = 1; step <= sum; ++step) expected.insert((38 + step) % 40);
    std::vector<int64_t> unlocked;
    for (const auto& tile : answer.Object().at("unlockedTiles").as_array()) unlocked.push_back(Int(tile));
    EXPECT_EQ(std::vector<int64_t>(expected.begin(), expected.end()), unlocked) << "sorted, without repeats";
    EXPECT_EQ(answer.Object().at("unlockedTiles"), State().at("unlockedTiles"));
}

// A missing or malformed turn gives 400, while a well-formed request that does not fit the state
// gives 422, with 42220 for a wrong turn and 42221 for no dice.
TEST_F(PlayMoveTest, RefusedMovesChangeNothing) {
    struct Case {
        std::string name;
        std::string query;
        std::function<void(json::object&)> setup;
        int status;
        int64_t code;
    };
    // "12a" checks that the whole text has to be a number, not just its first digits. The case
    // without dice stands last because its edit is not undone and would reach the cases after it.
    const Case cases[] = {
        {"no turn", "", nullptr, 400, 40000},
        {"turn not a number", "?currentTurn=12a", nullptr, 400, 40000},
        {"stale turn", "?currentTurn=1286", nullptr, 422, 42220},
        {"turn ahead", "?currentTurn=1288", nullptr, 422, 42220},
        {"no dice", "?currentTurn=1287", [](json::object& s) { s["diceAmount"] = 0; }, 422, 42221},
    };
    for (const auto& c : cases) {
        // An empty std::function tests as false, so the cases with nullptr leave the state alone.
        if (c.setup) Edit(c.setup);
        json::object before = State();
        const Answer answer = Get("player/next-move" + c.query);
        EXPECT_EQ(c.status, answer.status) << c.name;
        EXPECT_EQ(c.code, answer.Code()) << c.name;
        json::object after = State();
        after["serverTime"] = before.at("serverTime");
        EXPECT_EQ(json::value(before), json::value(after)) << c.name;
    }
}

TEST_F(PlayMoveTest, MovesAdvanceTheActiveTasksTheyServe) {
    // Layer 1 of the fixture is at task 2 of its configured layer: collectSc. Layer 4's task 2 is a
    // dice-roll task. Layer 2 is locked.
    Edit([](json::object& s) {
        json::array& layers = Items(Member(s, "boardTasks"), "taskLayersProgression");
        // The new layer lands at position 3 of the array although its layerIndex is 4, so the
        // checks below go by array position. One roll takes its progress from 5 to 6, well short
        // of the goal of 70.
        layers.push_back(json::object{{"status", 1}, {"layerIndex", 4}, {"taskIndex", 2}, {"goal", 70}, {"progress", 5}});
    });
    const json::object before = State();
    const Answer answer = Get("player/next-move?currentTurn=1287");
    ASSERT_EQ(200, answer.status);
    // The gain is read from the wallets instead of being worked out, so the collecting task must
    // grow by exactly what this move brought in, whichever tile it landed on.
    const int64_t earned = Int(answer.Object().at("currencies").as_object().at("sc")) -
                           Int(before.at("currencies").as_object().at("sc"));
    const json::array& layers =
        answer.Object().at("boardTasks").as_object().at("taskLayersProgression").as_array();
    EXPECT_EQ(184250 + earned, Int(layers.at(1).as_object().at("progress")));
    EXPECT_EQ(3, Int(layers.at(0).as_object().at("progress"))) << "a complete task stays as it is";
    EXPECT_EQ(0, Int(layers.at(2).as_object().at("progress"))) << "a locked layer does not move";
    EXPECT_EQ(6, Int(layers.at(3).as_object().at("progress")));
}

// Plays five turns, starts over and compares whole answers. That includes serverTime, which
// matches because the clock stays pinned.
TEST_F(PlayMoveTest, TheSameSeedPlaysTheSameGameOnAnotherServer) {
    std::vector<json::value> first;
    for (int64_t turn = 1287; turn < 1292; ++turn) first.push_back(Get("player/next-move?currentTurn=" + std::to_string(turn)).body);
    // The options name no state file, so the new server begins again from the fixture state at
    // turn 1287 and not where the first one stopped.
    Start(Options());
    for (int64_t turn = 1287; turn < 1292; ++turn) {
        const Answer again = Get("player/next-move?currentTurn=" + std::to_string(turn));
        EXPECT_EQ(first[static_cast<size_t>(turn - 1287)], again.body) << turn;
    }
}

}  // namespace
}  // namespace PlayTest
