// Play mode's battles: the fight rules on their own (numbering, team order, HP bounds, skills and shots,
// the outcome on the last turn), and the board battle for the business or bank under the token.

#include <set>

#include "tests/tools/devserver/PlayFixture.h"
#include "tools/devserver/play/FightRules.h"

namespace PlayTest {
namespace {

using DevServer::Fighter;

// Each id is the prefix plus the index, so Team("a", {7, 6}) is a0 at level 7 and a1 at level 6.
// Different prefixes keep the ids of the two sides apart.
std::vector<Fighter> Team(const char* prefix, std::vector<int64_t> levels) {
    std::vector<Fighter> team;
    for (size_t i = 0; i < levels.size(); ++i) team.push_back(Fighter{prefix + std::to_string(i), levels[i]});
    return team;
}

std::vector<std::string> Ids(const json::array& team) {
    std::vector<std::string> ids;
    for (const auto& c : team) ids.emplace_back(c.as_object().at("capoId").as_string());
    return ids;
}

// An empty team counts as down, because the loop finds nobody with HP left. The fight without
// defenders depends on this.
bool AllDown(const json::array& team) {
    for (const auto& c : team)
        if (c.as_object().at("curHp").to_number<int64_t>() > 0) return false;
    return true;
}

// Checks the contract of one fight's turns; the skill types seen are added to `skills`.
void ExpectConsistentFight(const json::array& turns, const std::vector<Fighter>& attack, const std::vector<Fighter>& defense, bool won,
                           std::set<std::string>& skills) {
    // A failed ASSERT leaves only this helper; the calling test goes on with its next case.
    ASSERT_FALSE(turns.empty());
    ASSERT_LE(turns.size(), static_cast<size_t>(DevServer::kMaxFightTurns));
    std::vector<std::string> attackIds, defenseIds;
    for (const auto& f : attack) attackIds.push_back(f.capoId);
    for (const auto& f : defense) defenseIds.push_back(f.capoId);
    for (size_t i = 0; i < turns.size(); ++i) {
        const json::object& turn = turns[i].as_object();
        EXPECT_EQ(static_cast<int64_t>(i + 1), turn.at("turn").to_number<int64_t>());
        EXPECT_EQ(attackIds, Ids(turn.at("attackTeam").as_array())) << "request order";
        EXPECT_EQ(defenseIds, Ids(turn.at("defenseTeam").as_array())) << "the client's enemy order";
        for (const char* side : {"attackTeam", "defenseTeam"}) {
            for (const auto& c : turn.at(side).as_array()) {
                const int64_t hp = c.as_object().at("curHp").to_number<int64_t>();
                EXPECT_LE(hp, c.as_object().at("maxHp").to_number<int64_t>());
                EXPECT_GE(hp, 0);
            }
        }
        for (const char* shots : {"attackShooting", "defenseShooting"})
            for (const auto& shot : turn.at(shots).as_array()) EXPECT_GE(shot.as_object().at("dmg").to_number<int64_t>(), 0);
        // Effect types are collected across fights instead of being checked here, since one fight
        // need not show them all.
        for (const auto& skill : turn.at("skills").as_array())
            for (const auto& effect : skill.as_object().at("effects").as_array()) skills.insert(std::string(effect.as_object().at("type").as_string()));
        // On every turn before the last at least one loser must still stand. An empty defense is
        // down from the first turn, so that fight passes only if it has a single turn.
        const bool last = i + 1 == turns.size();
        // The losers are down on the last turn only; the winners never are.
        EXPECT_EQ(last, AllDown(turn.at(won ? "defenseTeam" : "attackTeam").as_array()) || (last && defense.empty()));
        EXPECT_FALSE(AllDown(turn.at(won ? "attackTeam" : "defenseTeam").as_array()));
    }
}

TEST(FightRulesTest, FightsAgreeWithTheirOutcome) {
    struct Case {
        const char* name;
        std::vector<int64_t> attack, defense;
        bool won;
    };
    // Adding up the levels gives 19 against 6, 3 against 15, 8 against 8, 30 against 24, 60
    // against 59 and 3 against 0; the attack is expected to win whenever its sum is not the lower
    // one.
    const std::vector<Case> cases = {
        {"stronger attack", {7, 6, 6}, {3, 3}, true},
        {"weaker attack", {2, 1}, {5, 5, 5}, false},
        {"tie goes to the attack", {4, 4}, {8}, true},
        {"six against six", {5, 5, 5, 5, 5, 5}, {4, 4, 4, 4, 4, 4}, true},
        {"a long fight capped", {60}, {59}, true},
        {"no defenders", {3}, {}, true},
    };
    std::set<std::string> skills;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto attack = Team("a", c.attack);
        const auto defense = Team("d", c.defense);
        EXPECT_EQ(c.won, DevServer::AttackWins(attack, defense));
        ExpectConsistentFight(DevServer::FightTurns(attack, defense, c.won), attack, defense, c.won, skills);
    }
    EXPECT_EQ((std::set<std::string>{"damage", "heal", "shield"}), skills);
}

TEST(FightRulesTest, ShieldCutsDamageAndLastTurnFirstOrder) {
    const auto turns = DevServer::FightTurns(Team("a", {5}), Team("d", {5}), true);
    ASSERT_GE(turns.size(), 2u);
    const json::object& first = turns[0].as_object();
    // Turn 1: both sides shield themselves, then shoot through the 20 % shield.
    EXPECT_EQ(40, first.at("attackShooting").as_array()[0].as_object().at("dmg").to_number<int64_t>());
    const json::array& mods = first.at("attackTeam").as_array()[0].as_object().at("mods").as_array();
    EXPECT_EQ("shield", mods[0].as_object().at("stat").as_string());
    EXPECT_EQ(DevServer::kShieldTurns, mods[0].as_object().at("turns").to_number<int64_t>());

    // Only the last turn moves to the front and the others keep their order, so 1, 2, 3 becomes 3,
    // 1, 2 and not 3, 2, 1.
    json::array three{json::object{{"turn", 1}}, json::object{{"turn", 2}}, json::object{{"turn", 3}}};
    std::vector<int64_t> order;
    for (const auto& t : DevServer::LastTurnFirst(three)) order.push_back(t.as_object().at("turn").to_number<int64_t>());
    EXPECT_EQ((std::vector<int64_t>{3, 1, 2}), order);
}

// Keeps the state read right after the start in `initial`, so that each battle can begin from the
// same point and the energy can be compared with what it was before.
class PlayCombatTest : public PlayServerTest {
protected:
    void SetUp() override {
        PlayServerTest::SetUp();
        Start(Options());
        initial = State();
    }
    // Places the first `count` capos on a grid three wide: index 4 stands at x = 1, y = 1, and six
    // capos fill rows 0 and 1. With fewer capos in `initial` the list is shorter.
    std::string Combatants(size_t count) {
        json::array list;
        const json::array& capos = initial.at("capos").as_array();
        for (size_t i = 0; i < count && i < capos.size(); ++i)
            list.push_back(json::object{{"capoId", capos[i].as_object().at("id")}, {"position", json::object{{"x", i % 3}, {"y", i / 3}}}});
        return json::serialize(list);
    }
    json::object initial;
};

// A business battle (tile 1, business 0) and the bank (tile 10): guardians gone and operational when won,
// the attack turn stamped, one energy spent per fighting capo that had some.
TEST_F(PlayCombatTest, BoardBattleUpdatesTheBuildingUnderTheToken) {
    for (const int tile : {1, 10}) {
        SCOPED_TRACE(tile);
        // Puts back what the previous battle changed before the token is placed; the energy
        // comparison below is against `initial` and would otherwise be off after the first tile.
        Edit([&](json::object& s) {
            s = initial;
            s["playerAtTile"] = tile;
        });
        const Answer answer = Post("player/combat", Combatants(6));
        ASSERT_EQ(200, answer.status) << answer.body;
        const json::object& body = answer.Object();
        const json::array& turns = body.at("combatTurns").as_array();
        // The test does not fix who wins: a combatResult of 1 makes the defenders the side that
        // must be down, another value the attackers, and only a win has to empty the building.
        const bool won = body.at("combatResult").to_number<int64_t>() == 1;
        const json::object& last = turns.back().as_object();
        EXPECT_TRUE(AllDown(last.at(won ? "defenseTeam" : "attackTeam").as_array()));
        for (size_t i = 0; i < turns.size(); ++i) EXPECT_EQ(static_cast<int64_t>(i + 1), turns[i].as_object().at("turn").to_number<int64_t>());

        const json::object state = State();
        const json::object& building = tile == 10 ? state.at("bank").as_object() : state.at("businesses").as_array()[0].as_object();
        EXPECT_EQ(state.at("turn"), building.at("lastAttackTurn"));
        if (won) {
            EXPECT_TRUE(building.at("defenseTeam").as_array().empty());
            EXPECT_EQ(0, building.at("status").to_number<int64_t>());
        }
        const json::array& before = initial.at("capos").as_array();
        const json::array& after = state.at("capos").as_array();
        // Needs at least six capos in the fixture, listed in the same order before and after.
        // Energy 3 becomes 2, and 0 stays 0.
        for (size_t i = 0; i < 6; ++i) {
            const int64_t was = before[i].as_object().at("energy").to_number<int64_t>();
            EXPECT_EQ(std::max<int64_t>(0, was - 1), after[i].as_object().at("energy").to_number<int64_t>());
        }
        EXPECT_EQ(6u, body.at("capos").as_array().size());
    }
    Edit([&](json::object& s) {
        s = initial;
        s["playerAtTile"] = 0;
    });
    EXPECT_EQ(42213, Post("player/combat", Combatants(1)).Code()) << "no building under the token";
    // The token is back on a building, so the 400 comes from the unknown capo and not from an
    // empty tile.
    Edit([&](json::object& s) { s["playerAtTile"] = 1; });
    EXPECT_EQ(400, Post("player/combat", R"([{"capoId":"nobody","position":{"x":0,"y":0}}])").status);
}

// Asked for, the stand-in lists the last turn first.
TEST_F(PlayCombatTest, TurnsOutOfOrderWhenAsked) {
    auto options = Options();
    options.combatTurnsOutOfOrder = true;
    // SetUp has already started the server without this option, so it is started again with the
    // changed options.
    Start(options);
    Edit([&](json::object& s) { s["playerAtTile"] = 1; });
    const Answer answer = Post("player/combat", Combatants(1));
    ASSERT_EQ(200, answer.status) << answer.body;
    const json::array& turns = answer.Object().at("combatTurns").as_array();
    // A single turn would have no order to check; with two or more, the highest number must be at
    // index 0 and turn 1 right after it.
    ASSERT_GE(turns.size(), 2u);
    EXPECT_EQ(static_cast<int64_t>(turns.size()), turns[0].as_object().at("turn").to_number<int64_t>());
    EXPECT_EQ(1, turns[1].as_object().at("turn").to_number<int64_t>());
}

}  // namespace
}  // namespace PlayTest
