// Play mode's planned faults (by route and request number, before or after the rules apply the action),
// the dice source (the fixed function of the tests, or a seeded random source), and what a move answer
// tells besides the dice: the businesses it changed and the club's card.

#include <algorithm>
#include <set>

#include "tests/tools/devserver/PlayFixture.h"

namespace PlayTest {
namespace {

using DevServer::FaultRule;

// Faults are read from text, added to a running server and met by counted requests, and the turn
// number shows whether the move behind a spoilt answer was played. Plan parses and adds a rule,
// Move builds the request for the turn the state now holds, and Turn is compared with its value at
// the start. The dice tests compare the source with RollDice and with sources of equal and
// different seeds. The last test computes fixed rolls in advance to place the token so that it
// lands on the club.
TEST(PlayFaultRules, TheCommandLineFormReadsEveryKindAndRefusesTheRest) {
    struct Case {
        const char* text;
        FaultRule::Kind kind;
        int status;
        int64_t code, amount, request;
        bool applied;
        const char* path;
    };
    // Without a # part the request number is 0. A path with a leading slash is kept as written,
    // while others get the game's base path in front. Status, problem and drop act before the
    // rules unless the text says applied; cut, slow, empty, unreadable and oversized count as
    // applied without saying so.
    const Case good[] = {
        {"POST player/task-reward#1=status:500", FaultRule::Kind::Status, 500, 0, 0, 1, false, "/dunvarro/v1/player/task-reward"},
        {"POST player/task-reward=status:500,applied", FaultRule::Kind::Status, 500, 0, 0, 0, true, "/dunvarro/v1/player/task-reward"},
        {"GET player/next-board#2=problem:422:42299", FaultRule::Kind::Problem, 422, 42299, 0, 2, false, "/dunvarro/v1/player/next-board"},
        {"GET /tq-auth/v1/users/id=drop", FaultRule::Kind::Drop, 500, 0, 0, 0, false, "/tq-auth/v1/users/id"},
        {"POST player/boss-fight#3=cut", FaultRule::Kind::Cut, 500, 0, 0, 3, true, "/dunvarro/v1/player/boss-fight"},
        {"PUT player/profile=slow:35000", FaultRule::Kind::Slow, 500, 0, 35000, 0, true, "/dunvarro/v1/player/profile"},
        {"GET player/game-state=empty", FaultRule::Kind::Empty, 500, 0, 0, 0, true, "/dunvarro/v1/player/game-state"},
        {"GET configs=unreadable", FaultRule::Kind::Unreadable, 500, 0, 0, 0, true, "/dunvarro/v1/configs"},
        {"GET configs=oversized:40", FaultRule::Kind::Oversized, 500, 0, 40, 0, true, "/dunvarro/v1/configs"},
    };
    for (const Case& c : good) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto rule = FaultRule::Parse(c.text, &error);
        ASSERT_TRUE(rule) << error;
        EXPECT_EQ(c.kind, rule->kind);
        EXPECT_EQ(c.path, rule->path);
        EXPECT_EQ(c.request, rule->request);
        EXPECT_EQ(c.applied, rule->applied);
        EXPECT_EQ(c.amount, rule->amount);
        // For the other kinds the 500 in the table is only a filler, so the status is compared
        // just where the text gives one.
        if (c.kind == FaultRule::Kind::Status || c.kind == FaultRule::Kind::Problem) {
            EXPECT_EQ(c.status, rule->status);
        }
        EXPECT_EQ(c.code, rule->code);
    }
    // The refused forms include a missing method, path or fault, a request number of 0 or no
    // number, a needed value left out or out of range, a value for a kind that takes none, and
    // unknown words.
    for (const char* bad : {"player/task-reward=status:500", "POST player/x", "POST player/x#0=drop", "POST player/x#a=drop",
                            "POST player/x=status", "POST player/x=status:99", "POST player/x=problem:422", "POST player/x=slow",
                            "POST player/x=oversized:0", "POST player/x=explode", "POST player/x=drop,twice", "POST player/x=drop:1",
                            "POST =drop"}) {
        std::string error;
        EXPECT_FALSE(FaultRule::Parse(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

class PlayFaultsTest : public PlayServerTest {
protected:
    void SetUp() override {
        PlayServerTest::SetUp();
        Start(Options());
    }
    // The rule goes to the server that is running now, so Plan must come after Start.
    void Plan(const std::string& text) {
        std::string error;
        const auto rule = FaultRule::Parse(text, &error);
        ASSERT_TRUE(rule) << error;
        server->Faults().Add(*rule);
    }
    int64_t Turn() { return Int(State().at("turn")); }
    // The turn is read anew at each call, so a request names the right turn whether or not the one
    // before it was played.
    std::string Move() { return "/dunvarro/v1/player/next-move?currentTurn=" + std::to_string(Turn()); }
};

// The Nth request of the route meets the fault, the others play; a refusal leaves the state alone, the
// same fault after the rules keeps what the action did.
TEST_F(PlayFaultsTest, FaultsHitTheirRequestBeforeOrAfterTheRules) {
    // The ASSERT inside Plan leaves only Plan; this wrapper ends the test as well, before requests
    // run without their fault. The numbers count requests of this route, so reading the turn in
    // between does not shift them.
    ASSERT_NO_FATAL_FAILURE(Plan("GET player/next-move#2=problem:422:42299"));
    ASSERT_NO_FATAL_FAILURE(Plan("GET player/next-move#3=status:500,applied"));
    ASSERT_NO_FATAL_FAILURE(Plan("GET player/next-move#4=status:503"));
    const int64_t start = Turn();
    EXPECT_EQ(200, Read(client->Get(Move(), Headers(""))).status);
    EXPECT_EQ(start + 1, Turn());

    const Answer refused = Read(client->Get(Move(), Headers("")));
    EXPECT_EQ(422, refused.status);
    EXPECT_EQ(42299, refused.Code());
    EXPECT_EQ(start + 1, Turn()) << "refused before the rules: nothing played";

    // Both halves of the fault are checked: the client sees a bare 500, yet the turn moves from
    // start + 1 to start + 2.
    const auto lost = client->Get(Move(), Headers(""));
    ASSERT_TRUE(lost);
    EXPECT_EQ(500, lost->status);
    EXPECT_EQ("", lost->body);
    EXPECT_EQ(start + 2, Turn()) << "the rules played it, the answer is lost";

    // The same kind of fault without applied leaves the turn at start + 2.
    const auto plain = client->Get(Move(), Headers(""));
    ASSERT_TRUE(plain);
    EXPECT_EQ(503, plain->status);
    EXPECT_EQ(start + 2, Turn());
    EXPECT_EQ(200, Read(client->Get(Move(), Headers(""))).status) << "the fifth plays again";
    EXPECT_EQ(start + 3, Turn());
}

// The answer spoilers: each one applies the move and loses or spoils its answer.
TEST_F(PlayFaultsTest, SpoiltAnswersFollowAnAppliedAction) {
    // One second limits how long a read waits for data. The slow answer's 300 ms must stay below
    // it, or that request would fail instead of arriving late.
    client->set_read_timeout(1, 0);
    ASSERT_NO_FATAL_FAILURE(Plan("GET player/next-move#1=cut"));
    ASSERT_NO_FATAL_FAILURE(Plan("GET player/next-move#2=empty"));
    ASSERT_NO_FATAL_FAILURE(Plan("GET player/next-move#3=unreadable"));
    ASSERT_NO_FATAL_FAILURE(Plan("GET player/next-move#4=slow:300"));
    ASSERT_NO_FATAL_FAILURE(Plan("GET player/next-move#5=oversized:2"));
    ASSERT_NO_FATAL_FAILURE(Plan("GET player/next-move#6=drop"));
    const int64_t start = Turn();

    const auto cut = client->Get(Move(), Headers(""));
    EXPECT_FALSE(cut) << "the connection ends before the announced length";
    EXPECT_EQ(start + 1, Turn());

    const auto empty = client->Get(Move(), Headers(""));
    ASSERT_TRUE(empty);
    EXPECT_EQ(200, empty->status);
    EXPECT_EQ("", empty->body);

    const auto unreadable = client->Get(Move(), Headers(""));
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(200, unreadable->status);
    // Without an opening brace the body cannot hold the JSON object a move answer should be.
    EXPECT_EQ(std::string::npos, unreadable->body.find('{'));

    // The measured time also covers building the request, so only a lower limit can be checked.
    const auto before = std::chrono::steady_clock::now();
    const Answer slow = Read(client->Get(Move(), Headers("")));
    EXPECT_GE(std::chrono::steady_clock::now() - before, 300ms);
    EXPECT_EQ(200, slow.status);

    const auto oversized = client->Get(Move(), Headers(""));
    ASSERT_TRUE(oversized);
    EXPECT_EQ(200, oversized->status);
    // The amount counts units of 1024 * 1024 bytes, so oversized:2 means at least 2097152 bytes.
    EXPECT_GE(oversized->body.size(), 2u * 1024 * 1024);
    boost::system::error_code ec;
    // With an error code given, a failed parse returns null instead of throwing, so this check
    // covers broken JSON too.
    EXPECT_TRUE(json::parse(oversized->body, ec).is_object()) << "still JSON, only too large";
    // Cut, empty, unreadable, slow and oversized each played their move, which makes five turns.
    EXPECT_EQ(start + 5, Turn());

    EXPECT_FALSE(client->Get(Move(), Headers(""))) << "dropped";
    EXPECT_EQ(start + 5, Turn()) << "a drop refuses before the rules";
}

TEST(PlayDiceSource, TheFixedModeIsTheTurnsFunctionAndTheRandomModeFollowsItsSeed) {
    // Roll is given 0 as its first argument, yet the result must follow the 7 the source was made
    // with.
    DevServer::DiceSource fixed(DevServer::DiceSource::Mode::Fixed, 7);
    for (int64_t turn = 0; turn < 20; ++turn) EXPECT_EQ(DevServer::RollDice(7, turn), fixed.Roll(0, turn));

    DevServer::DiceSource a(DevServer::DiceSource::Mode::Random, 42), b(DevServer::DiceSource::Mode::Random, 42),
        c(DevServer::DiceSource::Mode::Random, 43);
    std::set<int> sums;
    // Two rolls can match by chance, as two dice have only 36 ordered results, so one difference
    // among the 200 passes is enough.
    bool replayedDiffers = false, otherSeedDiffers = false;
    for (int i = 0; i < 200; ++i) {
        const auto rolled = a.Roll(0, 1000);
        EXPECT_EQ(rolled, b.Roll(0, 1000)) << "the same seed rolls the same sequence";
        if (c.Roll(0, 1000) != rolled) otherSeedDiffers = true;
        // The same turn once more: the next draw of the source.
        if (rolled != a.Roll(0, 1000)) replayedDiffers = true;
        // The source a has drawn twice in this pass, so b and c each drop a second draw to keep
        // step. Without it b would lag behind and the comparison would fail from the next pass on.
        b.Roll(0, 1000);
        c.Roll(0, 1000);
        for (int die : rolled) {
            EXPECT_GE(die, 1);
            EXPECT_LE(die, 6);
        }
        sums.insert(rolled[0] + rolled[1]);
    }
    // Two dice give the sums 2 to 12, which are 11 values. The rarest, 2 and 12, come about 200 /
    // 36, or between five and six times in 200 fair rolls.
    EXPECT_EQ(11u, sums.size());
    EXPECT_TRUE(otherSeedDiffers);
    EXPECT_TRUE(replayedDiffers) << "a replayed turn is not rolled the same, as a server plays";
}

// The random source through the server: two servers with one seed play one game; the answer's rolls
// are the moves made.
TEST_F(PlayFaultsTest, RandomDiceFromOneSeedPlayOneGame) {
    auto options = Options();
    options.randomDice = true;
    options.diceSeed = 99;
    std::vector<json::value> first;
    Start(options);
    // The rolls are copied into the vector, since the answer they come from is gone after the
    // statement.
    for (int i = 0; i < 5; ++i) first.push_back(Read(client->Get(Move(), Headers(""))).Object().at("rolls"));
    // The new start puts the dice back to the seed's first draw; without it the sixth roll would
    // be compared with the first.
    Start(options);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(first[static_cast<size_t>(i)], Read(client->Get(Move(), Headers(""))).Object().at("rolls")) << i;
}

// A move answer lists the businesses it changed as the state now holds them, and a club landing draws
// a card into the deck and names it.
TEST_F(PlayFaultsTest, MoveAnswersTellTheChangedBusinessesAndTheClubCard) {
    const std::vector<int> kinds = TileKinds("board_04");
    const int count = static_cast<int>(kinds.size());
    const int64_t turn = Turn();
    // The server rolls with the same fixed function, so the distance of the coming move is known
    // before it is asked for.
    const auto rolls = DevServer::RollDice(seed, turn);
    const int distance = rolls[0] + rolls[1];
    int club = -1;
    // The loop does not stop at a match, so with several clubs the last one is used; -1 remains
    // when there is none.
    for (int tile = 0; tile < count; ++tile) {
        if (kinds[static_cast<size_t>(tile)] == 8) club = tile;
    }
    ASSERT_GE(club, 0) << "the board has a club";
    Edit([&](json::object& state) {
        // The remainder of a negative number is negative in C++, so count is added and the
        // remainder taken again. With club 5, distance 9 and 40 tiles: -4, then 36, and nine steps
        // from 36 lead back to 5.
        state["playerAtTile"] = ((club - distance) % count + count) % count;
        json::object& deck = state["deck"].as_object();
        deck["cards"] = json::array{"card_01"};
    });
    const Answer move = Get("player/next-move?currentTurn=" + std::to_string(turn));
    ASSERT_EQ(200, move.status);
    EXPECT_EQ(club, Int(move.Object().at("playerAtTile")));
    const std::string card(move.Object().at("clubCard").as_string());
    ASSERT_FALSE(card.empty());
    const json::object after = State();
    // The state is kept in a variable because held refers into it.
    const json::array& held = after.at("deck").as_object().at("cards").as_array();
    EXPECT_EQ(2u, held.size());
    EXPECT_EQ(card, held.back().as_string());
    EXPECT_EQ(held, move.Object().at("deck").as_object().at("cards").as_array());
    EXPECT_TRUE(move.Object().at("businesses").as_array().empty()) << "a club landing changes no business";

    // A full hand keeps its cards: the drawn card waits as the deck's backup card.
    Edit([&](json::object& state) {
        // The next move rolls for turn + 1, so the token is set back by that roll's sum.
        state["playerAtTile"] = ((club - (DevServer::RollDice(seed, turn + 1)[0] + DevServer::RollDice(seed, turn + 1)[1])) % count + count) % count;
        json::object& deck = state["deck"].as_object();
        deck["cards"] = json::array{"card_01", "card_02", "card_03", "card_04"};
        // The slots add up to 3 + 0 + 1 = 4, as many as the cards held, so there is no room for a
        // fifth.
        deck["freeSlots"] = 3;
        deck["tempSlots"] = 0;
        deck["paidSlots"] = 1;
    });
    const Answer full = Get("player/next-move?currentTurn=" + std::to_string(turn + 1));
    ASSERT_EQ(200, full.status);
    const std::string backup(full.Object().at("clubCard").as_string());
    ASSERT_FALSE(backup.empty());
    EXPECT_EQ(4u, State().at("deck").as_object().at("cards").as_array().size());
    EXPECT_EQ(backup, State().at("deck").as_object().at("backupCard").as_string());

    // The boss's attack breaks a business: the answer lists that one, as the state now holds it.
    Edit([&](json::object& state) { state["bossStatus"] = "ready"; });
    bool attacked = false;
    // The turn of the attack is not fixed here, so moves are made until one reports it, at most
    // 12. Until then a move must list no changed business.
    for (int i = 0; i < 12 && !attacked; ++i) {
        const Answer next = Get("player/next-move?currentTurn=" + std::to_string(Turn()));
        ASSERT_EQ(200, next.status);
        const json::array& changed = next.Object().at("businesses").as_array();
        const json::value& attack = next.Object().at("bossAttack");
        if (attack.is_null()) {
            EXPECT_TRUE(changed.empty());
            continue;
        }
        attacked = true;
        ASSERT_EQ(1u, changed.size());
        const int64_t index = Int(attack.as_object().at("businessesDestroyed").as_array().at(0));
        EXPECT_EQ(index, Int(changed[0].as_object().at("businessIndex")));
        const json::object state = State();
        const json::array& now = state.at("businesses").as_array();
        // The whole entry is compared, not only its index, so an answer built before the damage
        // was stored would not be found.
        EXPECT_NE(now.end(), std::find(now.begin(), now.end(), changed[0])) << "as the state holds it";
    }
    EXPECT_TRUE(attacked) << "the boss broke a business within a dozen moves";
}

}  // namespace
}  // namespace PlayTest
