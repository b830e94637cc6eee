// Play mode's full game state: the known player's realistic state, the new player's path (not found,
// created, already exists), other users, the time-driven steps and the state file across restarts.

#include "tests/tools/devserver/PlayFixture.h"

#include "tools/devserver/play/PlayJson.h"
#include "tools/devserver/play/PlayRules.h"

#include <stdlib.h>

namespace PlayTest {
namespace {

// Compared as an ordered list with Keys, so a member in the wrong place fails just as a missing
// one does. A new member belongs here at its place on the wire.
const char* const kFullStateMembers[] = {
    "id",          "currencies",   "maxSc",      "profile",       "turn",       "diceAmount", "playerAtTile",
    "nextDiceAt",  "serverTime",   "level",      "boardId",       "housing",    "businesses", "currentSkinId",
    "boardTasks",  "unlockedTiles", "deck",      "lastRaidTurn",  "bank",       "gateDefense", "capos",
    "lastCombatResult", "bossStatus", "nextCombatBoost", "inRaid", "raidResult", "lastDrawnCard"};

// The fixture that carries raids suffered.
const std::filesystem::path kRaidedFixture = std::filesystem::path(DV_SOURCE_DIR) / "tests/fixtures/gamestate_raided.json";

// Parses the file anew for each call and returns it by value, so the caller may erase members from
// its copy.
json::object Fixture() { return json::parse(ReadText(kRaidedFixture)).as_object(); }

// Leaves Start to the tests, because they need different options: another state file, a new player
// or the defaults.
class PlayGameStateTest : public PlayServerTest {};

// Reads the state twice at the same pinned time. The first answer must match the file and the
// second must have lost its raids, so the read itself is what uses them up.
TEST_F(PlayGameStateTest, KnownPlayerGetsTheFixtureStateUnderTheTokensUserOnce) {
    auto options = Options();
    options.gameStateFile = kRaidedFixture.string();
    Start(options);
    const Answer first = Get("player/game-state");
    ASSERT_EQ(200, first.status);
    json::object served = first.Object();
    EXPECT_EQ("dv-local-player", served.at("id").as_string()) << "the state's id is the user the token was minted for";
    // The time comes from the pinned clock and not from the file, which is why serverTime is left
    // out of the comparison below.
    EXPECT_EQ("2024-05-14T09:40:00.0000000Z", served.at("serverTime").as_string());
    json::object expected = Fixture();
    // Guards the last check of this test: if the file held no raids, an empty raidResult in the
    // second answer would prove nothing.
    EXPECT_FALSE(expected.at("raidResult").as_array().empty());
    // Both sides lose the same two members. Erasing may reorder what remains, which does no harm
    // because Boost.JSON compares objects without regard to member order.
    for (const char* changed : {"id", "serverTime"}) {
        served.erase(changed);
        expected.erase(changed);
    }
    EXPECT_EQ(json::value(expected), json::value(served)) << "nothing else differs from the fixture at this time";

    const Answer second = Get("player/game-state");
    ASSERT_EQ(200, second.status);
    EXPECT_TRUE(second.Object().at("raidResult").as_array().empty()) << "raids suffered are told once";
}

// The steps build on one another: reading before creation gives 42251, the first creation gives
// 201, and a second one gives 42249 and must leave the state as it was.
TEST_F(PlayGameStateTest, NewPlayerIsNotFoundThenCreatedThenAlreadyExists) {
    auto options = Options();
    options.newPlayer = true;
    Start(std::move(options));

    const Answer missing = Get("player/game-state");
    EXPECT_EQ(422, missing.status);
    EXPECT_EQ(42251, missing.Code());
    EXPECT_EQ(422, Int(missing.Object().at("status"))) << "the problem body carries its status";
    // Turn 0 is where a created state starts, so the request already carries the number that would
    // fit a new player.
    EXPECT_EQ(422, Get("player/next-move?currentTurn=0").status) << "no action without a state";

    const Answer created = Post("player/game-state", "{}");
    ASSERT_EQ(201, created.status);
    json::object state = created.Object();
    EXPECT_EQ(std::vector<std::string>(std::begin(kFullStateMembers), std::end(kFullStateMembers)), Keys(state));

    // Expected values are looked up in the configuration, so a changed figure there carries
    // through to the checks; the board's id is written out.
    const json::object& game = Configs().at("game").as_object();
    const json::object& board = FindById("board", "board_01");
    EXPECT_EQ("dv-local-player", state.at("id").as_string());
    EXPECT_EQ("board_01", state.at("boardId").as_string());
    EXPECT_EQ(0, Int(state.at("level")));
    EXPECT_EQ(board.at("defaultSkinId"), state.at("currentSkinId"));
    EXPECT_EQ(Int(board.at("maxSc")), Int(state.at("maxSc")));
    EXPECT_EQ(0, Int(state.at("turn")));
    EXPECT_EQ(0, Int(state.at("playerAtTile")));
    // The player starts on tile 0, and that tile alone counts as unlocked.
    EXPECT_EQ(json::value(json::array{0}), state.at("unlockedTiles"));
    EXPECT_EQ(Int(game.at("maxDiceAmount")), Int(state.at("diceAmount")));
    EXPECT_EQ("", state.at("nextDiceAt").as_string()) << "no refill is due with full dice";
    EXPECT_EQ(game.at("initialCurrencies"), state.at("currencies"));
    EXPECT_EQ(game.at("initialCapos"), state.at("capos"));
    EXPECT_EQ("notready", state.at("bossStatus").as_string());
    EXPECT_FALSE(state.at("inRaid").as_bool());

    const auto kinds = TileKinds("board_01");
    // Kinds 2 and 1 are Housing and Business in the table of TileKinds. The sizes below are
    // asserted rather than expected because the code after them indexes into these arrays.
    const auto count = [&](int kind) { return static_cast<size_t>(std::count(kinds.begin(), kinds.end(), kind)); };
    json::array& housing = Items(state, "housing");
    json::array& businesses = Items(state, "businesses");
    ASSERT_EQ(count(2), housing.size());
    ASSERT_EQ(count(1), businesses.size());
    for (size_t i = 0; i < housing.size(); ++i) {
        // Compares the whole object, so an extra member fails too. The index is unsigned here, but
        // Boost.JSON compares signed and unsigned integers by value, so 3 equals 3 whichever way
        // it is stored.
        EXPECT_EQ((json::object{{"houseIndex", i}, {"level", 1}, {"status", 0}, {"taken", false}}), At(housing, i));
    }
    // The first business stands on the first Business tile and defends with that tile's battle set-up.
    const size_t firstBusinessTile = static_cast<size_t>(std::find(kinds.begin(), kinds.end(), 1) - kinds.begin());
    // Follows the ids from the board's tile to its boardTile entry and on to the combatTile, whose
    // npcTemplate must be the first business's defense team.
    const json::object& tile = FindById("boardTile", board.at("boardTiles").as_array().at(firstBusinessTile).as_string());
    const json::object& combat = FindById("combatTile", tile.at("combatTileId").as_string());
    json::object& business = At(businesses, 0);
    EXPECT_EQ(2, Int(business.at("status"))) << "not owned yet";
    EXPECT_EQ(1, Int(business.at("level")));
    EXPECT_EQ(combat.at("npcTemplate"), business.at("defenseTeam"));

    json::object& bank = Member(state, "bank");
    const json::object& bankTable = FindById("bank", board.at("bankId").as_string());
    EXPECT_EQ(1, Int(bank.at("level")));
    EXPECT_EQ(0, Int(bank.at("filledSegments")));
    // A level 1 bank uses entry 0 of incomeTimerMins. The clock has not moved since SetUp, so the
    // fill time can be checked exactly: the pinned time plus that many minutes.
    EXPECT_EQ(DevServer::FormatDate(FixtureNow() + std::chrono::minutes(Table(bankTable, "incomeTimerMins", 0))),
              bank.at("fillSegmentAt").as_string());

    const json::array& configuredLayers = FindById("boardTask", board.at("boardTaskId").as_string()).at("taskLayers").as_array();
    json::array& layers = Items(Member(state, "boardTasks"), "taskLayersProgression");
    ASSERT_EQ(configuredLayers.size(), layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        const json::object& configured = configuredLayers[i].as_object();
        // A layer whose trigger is boardCreation starts with status 1 and the others with 0. Both
        // kinds already carry the goal of their first task.
        const bool onCreation = configured.at("trigger").as_string() == "boardCreation";
        EXPECT_EQ(onCreation ? 1 : 0, Int(At(layers, i).at("status"))) << "layer " << i;
        EXPECT_EQ(0, Int(At(layers, i).at("taskIndex")));
        EXPECT_EQ(Int(configured.at("tasks").as_array()[0].as_object().at("goal")), Int(At(layers, i).at("goal")));
    }

    const Answer loaded = Get("player/game-state");
    ASSERT_EQ(200, loaded.status);
    // Whole bodies can be compared, serverTime included, because the pinned clock gives both
    // answers the same time.
    EXPECT_EQ(created.body, loaded.body);

    const Answer again = Post("player/game-state", "{}");
    EXPECT_EQ(422, again.status);
    EXPECT_EQ(42249, again.Code());
    EXPECT_EQ(created.body, Get("player/game-state").body) << "the refused creation changed nothing";
}

// The second user holds a token from the same server but is not the kept player. Reading, moving
// and upgrading give 42251, while creating gives 42250, which differs from the 42249 the kept
// player gets for a second creation.
TEST_F(PlayGameStateTest, OtherUsersHaveNoStateAndCannotTakeThePlayersPlace) {
    Start(Options());
    const std::string other = server->MintToken("someone-else");
    const json::object before = State();
    EXPECT_EQ(42251, Get("player/game-state", other).Code());
    // 1287 is the kept player's current turn, so the request fits that player's state and is
    // refused because of the user.
    EXPECT_EQ(42251, Get("player/next-move?currentTurn=1287", other).Code());
    EXPECT_EQ(42251, Put("player/upgrade-house", R"({"currentLevel": 1})", other).Code());
    const Answer create = Post("player/game-state", "{}", other);
    EXPECT_EQ(422, create.status);
    EXPECT_EQ(42250, create.Code());
    json::object after = State();
    // Copies the old time over the new one, so the comparison covers everything except serverTime.
    after["serverTime"] = before.at("serverTime");
    EXPECT_EQ(json::value(before), json::value(after));
}

// One server goes through the steps in order, with time moving forward, so each row starts from
// what the row before it left.
TEST_F(PlayGameStateTest, FreeDiceAndBankSegmentsFollowTheServersClock) {
    Start(Options());
    using namespace std::chrono;
    struct Step {
        SystemTime at;
        int64_t dice;
        std::string nextDiceAt;
        int64_t filledSegments;
        std::string fillSegmentAt;
    };
    const SystemTime day = sys_days{year{2024} / 5 / 14};
    // Each refill adds 5 dice and they come 30 minutes apart: 23 plus two refills is 33 at 10:13.
    // The third row sits exactly on the refill time 10:42:31.512 and already counts it, giving 38,
    // so the limit is inclusive. The last row would pass 50 and is held there.
    const Step steps[] = {
        {day + 9h + 40min, 23, "2024-05-14T09:42:31.5120000Z", 2, "2024-05-14T10:07:31.5120000Z"},
        // Refills at 09:42:31 and 10:12:31; the bank's one empty segment filled at 10:07:31.
        {day + 10h + 13min, 33, "2024-05-14T10:42:31.5120000Z", 3, ""},
        {day + 10h + 42min + 31s + 512ms, 38, "2024-05-14T11:12:31.5120000Z", 3, ""},
        // Days later the dice stop at the maximum and no refill is due.
        {day + days(3), 50, "", 3, ""},
    };
    for (const auto& step : steps) {
        SetNow(step.at);
        const Answer answer = Get("player/game-state");
        ASSERT_EQ(200, answer.status);
        const json::object& state = answer.Object();
        const std::string when = DevServer::FormatDate(step.at);
        EXPECT_EQ(when, state.at("serverTime").as_string());
        EXPECT_EQ(step.dice, Int(state.at("diceAmount"))) << when;
        EXPECT_EQ(step.nextDiceAt, state.at("nextDiceAt").as_string()) << when;
        EXPECT_EQ(step.filledSegments, Int(state.at("bank").as_object().at("filledSegments"))) << when;
        EXPECT_EQ(step.fillSegmentAt, state.at("bank").as_object().at("fillSegmentAt").as_string()) << when;
    }
    // A move from full dice starts the refill timer.
    const Answer move = Get("player/next-move?currentTurn=1287");
    ASSERT_EQ(200, move.status);
    // One die is spent from 50. No refill was pending, so the 30 minutes count from the move
    // itself: midnight of the third day later gives 00:30.
    EXPECT_EQ(49, Int(move.Object().at("diceAmount")));
    EXPECT_EQ(DevServer::FormatDate(day + days(3) + 30min), move.Object().at("nextDiceAt").as_string());
}

// Gives each test its own directory, in which several servers can be started one after another on
// the same file.
class PlayStateFileTest : public PlayServerTest {
protected:
    void SetUp() override {
        PlayServerTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "devserver-playfile-XXXXXX").string();
        // mkdtemp writes the real name over the six X characters in place, so it needs the
        // string's own buffer, and pattern holds the finished path afterwards.
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        dir = pattern;
    }
    void TearDown() override {
        // Without this the server would live until the fixture is destroyed, which is after
        // TearDown, and its directory would be gone before it.
        server.reset();
        std::filesystem::remove_all(dir);
    }
    // The same name gives the same path, so a second Start finds what the earlier server left
    // there.
    DevServer::ServerOptions WithFile(const std::string& name) {
        auto options = Options();
        options.stateFile = (dir / name).string();
        return options;
    }
    std::filesystem::path dir;
};

// Changes the state in three ways, by a move, a direct edit and an upgrade, then compares the file
// and a second server with the state taken just before the stop.
TEST_F(PlayStateFileTest, PlayedStateSurvivesARestart) {
    Start(WithFile("player.json"));
    ASSERT_EQ(200, Get("player/next-move?currentTurn=1287").status);
    // The upgrade request carries a level but no house, so the player is put on tile 26 before it
    // is sent.
    Edit([](json::object& s) { s["playerAtTile"] = 26; });
    ASSERT_EQ(200, Put("player/upgrade-house", R"({"currentLevel": 1})").status);
    const json::object played = State();
    // Stops the server first, so the checks below see what it leaves behind, including that no
    // .tmp file remains.
    server.reset();

    EXPECT_TRUE(std::filesystem::exists(dir / "player.json"));
    EXPECT_FALSE(std::filesystem::exists(dir / "player.json.tmp"));
    const json::object file = json::parse(ReadText(dir / "player.json")).as_object();
    EXPECT_EQ(json::value(played), file.at("gameState")) << "the file holds the state as the server kept it";

    Start(WithFile("player.json"));
    const Answer loaded = Get("player/game-state");
    ASSERT_EQ(200, loaded.status);
    EXPECT_EQ(1288, Int(loaded.Object().at("turn")));
    EXPECT_EQ(played.at("currencies"), loaded.Object().at("currencies"));
    EXPECT_EQ(played.at("housing"), loaded.Object().at("housing"));
    EXPECT_EQ(played.at("unlockedTiles"), loaded.Object().at("unlockedTiles"));
    const Answer move = Get("player/next-move?currentTurn=1288");
    ASSERT_EQ(200, move.status);
    // The dice depend on the seed and the turn alone, so turn 1288 must roll the same after a
    // restart without any stored generator position.
    const auto rolls = DevServer::RollDice(seed, 1288);
    EXPECT_EQ((json::array{rolls[0], rolls[1]}), move.Object().at("rolls").as_array());
}

// Three servers share one file: the first stops before creation, the second finds the player still
// without a state and creates it, and the third must load that state.
TEST_F(PlayStateFileTest, CreatedStateAndMissingStateBothSurviveARestart) {
    auto fresh = WithFile("new.json");
    fresh.newPlayer = true;
    Start(fresh);
    EXPECT_EQ(42251, Get("player/game-state").Code());
    server.reset();
    Start(fresh);
    EXPECT_EQ(42251, Get("player/game-state").Code()) << "a player without state stays without one";
    const Answer created = Post("player/game-state", "{}");
    ASSERT_EQ(201, created.status);
    server.reset();

    auto known = WithFile("new.json");  // without newPlayer: the file decides
    Start(known);
    const Answer loaded = Get("player/game-state");
    ASSERT_EQ(200, loaded.status);
    EXPECT_EQ("board_01", loaded.Object().at("boardId").as_string());
    EXPECT_EQ(42249, Post("player/game-state", "{}").Code());
}

TEST_F(PlayStateFileTest, AnOlderFileWithoutGameStateGetsTheFixtureStateAndBadStatesStopTheStart) {
    // The temporary stream closes at the end of the statement, so the text is on disk before Start
    // reads it.
    std::ofstream(dir / "old.json") << R"({"userId": "player-7", "segments": ["seg_a"]})";
    Start(WithFile("old.json"));
    const Answer loaded = Get("player/game-state");
    ASSERT_EQ(200, loaded.status);
    // The id comes from the file's userId, while turn 1287 comes from the fixture: the missing
    // part is filled in and the rest of the file still counts.
    EXPECT_EQ("player-7", loaded.Object().at("id").as_string());
    EXPECT_EQ(1287, Int(loaded.Object().at("turn")));
    server.reset();

    // One number and one array: gameState is present in both but is not an object, which must be
    // refused rather than treated as absent.
    for (const char* text : {R"({"gameState": 3})", R"({"gameState": [1]})"}) {
        std::ofstream(dir / "bad.json") << text;
        // Uses a local server because the Start helper asserts success, whereas here the start has
        // to fail with an error that names the member.
        DevServer::Server bad(WithFile("bad.json"));
        std::string error;
        EXPECT_FALSE(bad.Start(&error)) << text;
        EXPECT_NE(std::string::npos, error.find("gameState")) << error;
    }
}

}  // namespace
}  // namespace PlayTest
