// Play mode's board boss: the boss battle won or lost by the combatants' levels against the boss
// battle's team, the retry price after a lost fight, its refusals, and the boss's attack during moves.

#include "tests/tools/devserver/PlayFixture.h"

namespace PlayTest {
namespace {

// Each test gets its own started server and keeps the state reported right after the start, so a
// scenario can begin from that snapshot through Restore instead of from what an earlier fight left
// behind.
class PlayBossTest : public PlayServerTest {
protected:
    void SetUp() override {
        PlayServerTest::SetUp();
        Start(Options());
        initial = State();
    }
    // Overwrites the whole state before applying change, so boss status, wallet and turn from
    // earlier requests are dropped. change is called unchecked, so an empty function would throw.
    void Restore(const std::function<void(json::object&)>& change) {
        Edit([&](json::object& s) {
            s = initial;
            change(s);
        });
    }
    // The player's first `count` capos on the first attack slots.
    std::string Combatants(size_t count) {
        json::array list;
        const json::array& capos = initial.at("capos").as_array();
        // Slots fill row by row, three to a row: index 4 becomes x 1, y 1, and index 6 opens a
        // third row at x 0, y 2. A count above the number of capos gives a shorter list without an
        // error.
        for (size_t i = 0; i < count && i < capos.size(); ++i)
            list.push_back(json::object{{"capoId", capos[i].as_object().at("id")}, {"position", json::object{{"x", i % 3}, {"y", i / 3}}}});
        return json::serialize(list);
    }
    static int64_t Sc(const json::object& state) { return Int(state.at("currencies").as_object().at("sc")); }
    json::object initial;
};

TEST_F(PlayBossTest, TheFightIsWonByLevelsAndALostFightCostsTheRetryPrice) {
    // Sent before any Restore, so the boss still has the status the fixture came with.
    const Answer early = Post("player/boss-fight", Combatants(6));
    EXPECT_EQ(422, early.status);
    EXPECT_EQ(42242, early.Code()) << "the fixture's boss is not ready";

    // six capos of levels 7, 6, 6, 5, 5, 4 (33) against the boss battle's 27
    Restore([](json::object& s) { s["bossStatus"] = "ready"; });
    const Answer won = Post("player/boss-fight", Combatants(6));
    ASSERT_EQ(200, won.status) << won.body;
    EXPECT_EQ(1, Int(won.Object().at("combatResult")));
    EXPECT_EQ("killed", won.Object().at("bossStatus").as_string());
    EXPECT_EQ("killed", State().at("bossStatus").as_string());
    EXPECT_LE(1u, won.Object().at("combatTurns").as_array().size());
    EXPECT_EQ(6u, won.Object().at("capos").as_array().size());
    EXPECT_EQ(Sc(initial), Int(won.Object().at("currencies").as_object().at("sc"))) << "the first fight is free";

    // two capos (13) lose; the retry after a lost fight costs the board's retry price
    Restore([](json::object& s) { s["bossStatus"] = "ready"; });
    const Answer lost = Post("player/boss-fight", Combatants(2));
    ASSERT_EQ(200, lost.status) << lost.body;
    EXPECT_EQ(0, Int(lost.Object().at("combatResult")));
    EXPECT_EQ("survived", State().at("bossStatus").as_string());
    const int64_t retry = Int(FindById("board", "board_04").at("bossRetryScCost"));
    // No Restore comes before this fight, because the survived status left by the loss is what
    // makes it a paid retry. The wallet is compared with initial, so the check also shows that the
    // lost fight cost nothing.
    const Answer again = Post("player/boss-fight", Combatants(6));
    ASSERT_EQ(200, again.status) << again.body;
    EXPECT_EQ(Sc(initial) - retry, Sc(State()));
    EXPECT_EQ("killed", State().at("bossStatus").as_string());

    // Sets the status directly instead of losing a fight first. A wallet of 1 is too small as long
    // as the retry price is above 1.
    Restore([](json::object& s) {
        s["bossStatus"] = "survived";
        Member(s, "currencies")["sc"] = 1;
    });
    EXPECT_EQ(42210, Post("player/boss-fight", Combatants(6)).Code()) << "the wallet does not cover the retry";
    EXPECT_EQ("survived", State().at("bossStatus").as_string());
}

TEST_F(PlayBossTest, TheFightRefusesUnknownRepeatedOrTooManyCapos) {
    Restore([](json::object& s) { s["bossStatus"] = "ready"; });
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"not a list", R"({"capoId": "capo_vinnie_knuckles"})"},
        {"empty", "[]"},
        {"unknown capo", R"([{"capoId": "capo_nobody", "position": {"x": 0, "y": 0}}])"},
        {"twice", R"([{"capoId": "capo_rosa_blade"}, {"capoId": "capo_rosa_blade"}])"},
        {"more than the slots", Combatants(7)},
    };
    // The boss is made ready once, so the check after the loop covers all cases together. The last
    // case holds seven entries only if the state has at least seven capos.
    for (const auto& c : cases) {
        const Answer answer = Post("player/boss-fight", c.body);
        EXPECT_EQ(400, answer.status) << c.what;
    }
    EXPECT_EQ("ready", State().at("bossStatus").as_string());
}

TEST_F(PlayBossTest, TheBossBreaksAHousingAndABusinessEveryThirdTurnWhileItIsOut) {
    // the fixture's turn (1287) is a multiple of 3
    Restore([](json::object& s) {
        s["bossStatus"] = "ready";
        // With every status cleared, the buildings at index 0 are intact and can be the expected
        // targets.
        for (auto& h : Items(s, "housing")) h.as_object()["status"] = 0;
        for (auto& b : Items(s, "businesses")) b.as_object()["status"] = 0;
    });
    const Answer move = Get("player/next-move?currentTurn=1287");
    ASSERT_EQ(200, move.status) << move.body;
    const json::object& attack = move.Object().at("bossAttack").as_object();
    EXPECT_EQ(json::value(json::array{0}), attack.at("housesDestroyed"));
    EXPECT_EQ(json::value(json::array{0}), attack.at("businessesDestroyed"));
    json::object state = State();
    EXPECT_EQ(1, Int(At(Items(state, "housing"), 0).at("status")));
    EXPECT_EQ(1, Int(At(Items(state, "businesses"), 0).at("status")));
    EXPECT_EQ(0, Int(At(Items(state, "housing"), 1).at("status")));
    // the next two turns bring no attack
    for (int turn = 1288; turn <= 1289; ++turn) {
        // The turns run on from the first move without a Restore; 1288 and 1289 leave remainders 1
        // and 2 when divided by 3.
        const Answer next = Get("player/next-move?currentTurn=" + std::to_string(turn));
        ASSERT_EQ(200, next.status) << next.body;
        EXPECT_TRUE(next.Object().at("bossAttack").is_null()) << turn;
    }
    // a boss that is not out never attacks
    Restore([](json::object& s) { s["bossStatus"] = "killed"; });
    // Restore also puts the turn back to 1287, which brought an attack above, so the turn number
    // cannot explain the null here.
    EXPECT_TRUE(Get("player/next-move?currentTurn=1287").Object().at("bossAttack").is_null());
}

}  // namespace
}  // namespace PlayTest
