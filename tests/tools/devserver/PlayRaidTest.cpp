// Play mode's raid: no raid (42261), the raid a state that says "inRaid" resumes, the lobby and the
// start's reward check, the gate and bank battles, moves with wrap, breaking and loot, the lap end, the
// extra lap's price by laps bought, and the end handing the loot to the player.

#include <set>

#include "tests/tools/devserver/PlayFixture.h"
#include "tools/devserver/play/RaidRules.h"

namespace PlayTest {
namespace {

// Drives a raid through the server's requests, from lobby and start through the gate battle, the
// moves and the bank battle to the end, and checks the answers against the kept state.
// StartOpenRaid brings a test past the gate, since moves are refused until it is won. Where dice
// or long play would be needed, Edit writes the position, the wallet or the lap's end straight
// into the state. While a raid runs it lives in the state's raid member beside the inRaid flag,
// and ending it clears both. The last test turns the roles round and lets the targets raid the
// player.
class PlayRaidTest : public PlayServerTest {
protected:
    void SetUp() override {
        PlayServerTest::SetUp();
        Start(Options());
    }
    // Builds the request body for a battle: the capos stand in one row, so two ids take x 0 and x
    // 1, both at y 0.
    static std::string Team(std::initializer_list<const char*> ids) {
        json::array team;
        int x = 0;
        for (const char* id : ids) team.push_back(json::object{{"capoId", id}, {"position", json::object{{"x", x++}, {"y", 0}}}});
        return json::serialize(team);
    }
    // Throws when the state has no raid member, so it can be used only while a raid runs. It
    // returns a copy; changes have to go through Edit.
    json::object Raid() { return State().at("raid").as_object(); }
    // Starts a raid on the open target and wins its gate with one capo.
    void StartOpenRaid() {
        const DevServer::RaidTarget& open = DevServer::RaidTargets().at(1);
        // An empty gate defense is what lets a single capo win, so the tests built on this helper
        // need target 1 to stay undefended.
        ASSERT_TRUE(open.gateDefense.empty());
        // The reward must repeat the target's own value, because start-raid refuses any other
        // number.
        Answer started = Post("raid/start-raid", json::serialize(json::object{{"targetId", open.userId}, {"bankScReward", open.bankScReward}}));
        ASSERT_EQ(200, started.status) << json::serialize(started.body);
        Answer gate = Post("raid/combat/gate", Team({"capo_vinnie_knuckles"}));
        ASSERT_EQ(200, gate.status) << json::serialize(gate.body);
        // A combatResult of 1 is a win and 0 a loss.
        ASSERT_EQ(1, Int(gate.Object().at("combatResult")));
    }
};

TEST_F(PlayRaidTest, WithoutARaidEveryRaidRequestIsAnsweredMissingRaidState) {
    for (const auto& answer : {Get("raid/raid-state"), Post("raid/end-raid", "{}"), Get("raid/next-move?currentTurn=0"),
                               Post("raid/combat/gate", Team({"capo_vinnie_knuckles"})), Post("raid/extra-lap", R"({"paymentType":"hc"})")}) {
        EXPECT_EQ(422, answer.status);
        EXPECT_EQ(DevServer::RaidCode::MissingRaidState, answer.Code());
    }
}

TEST_F(PlayRaidTest, AStateInRaidResumesTheFirstTargetOnTheRaidTileWithItsBuildingsInTileOrder) {
    // The flag alone is enough: the state has no raid member yet, and asking for the raid state
    // creates one on the first target.
    Edit([](json::object& s) { s["inRaid"] = true; });
    Answer answer = Get("raid/raid-state");
    ASSERT_EQ(200, answer.status) << json::serialize(answer.body);
    const json::object& raid = answer.Object();
    const DevServer::RaidTarget& first = DevServer::RaidTargets().front();
    EXPECT_EQ(first.userId, raid.at("raidedPlayer").as_string());
    EXPECT_EQ(first.boardId, raid.at("boardId").as_string());
    const std::vector<int> kinds = TileKinds(first.boardId);
    // The position of the first tile of kind 7, which is where the raider's token has to start.
    const auto raidTile = std::find(kinds.begin(), kinds.end(), 7) - kinds.begin();
    EXPECT_EQ(raidTile, Int(raid.at("playerAtTile")));
    EXPECT_FALSE(raid.at("gateDefeated").as_bool());
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 2), static_cast<long>(raid.at("housing").as_array().size()));
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 1), static_cast<long>(raid.at("businesses").as_array().size()));
    EXPECT_EQ(State().at("capos").as_array().size(), raid.at("capos").as_array().size());
    EXPECT_TRUE(raid.contains("currencies"));
    EXPECT_FALSE(raid.contains("bankScReward")) << "the stand-in's own members stay on the server";
    // State shows what the server keeps, including the raid, while the game state sent to the
    // player leaves the raid out.
    EXPECT_FALSE(Get("player/game-state").Object().contains("raid"));
    EXPECT_EQ(422, Get("raid/next-move?currentTurn=0").status) << "no move while the gate stands";
}

TEST_F(PlayRaidTest, TheLobbyOffersTheTargetsAndStartChecksTheirBankReward) {
    Answer lobby = Get("raid/lobby");
    ASSERT_EQ(200, lobby.status);
    ASSERT_EQ(DevServer::RaidTargets().size(), lobby.Object().at("random").as_array().size());
    const json::object& candidate = lobby.Object().at("random").as_array().at(0).as_object();
    const std::string id(candidate.at("userId").as_string());
    // Taken from the lobby's answer, so the test sends back what a player would have been shown.
    const int64_t reward = Int(candidate.at("bankScReward"));

    struct Case {
        std::string body;
        int status;
        int64_t code;
    } cases[] = {
        {json::serialize(json::object{{"targetId", "nobody"}, {"bankScReward", reward}}), 422, DevServer::RaidCode::NoSuchTarget},
        {json::serialize(json::object{{"targetId", id}, {"bankScReward", reward + 1}}), 422, DevServer::RaidCode::RewardMismatch},
        {R"({"targetId":3})", 400, 40000},
        {json::serialize(json::object{{"targetId", id}, {"bankScReward", reward}}), 200, 0},
        {json::serialize(json::object{{"targetId", id}, {"bankScReward", reward}}), 422, DevServer::RaidCode::AlreadyRaiding},
    };
    // The order matters: the refused requests must not start a raid, and the last case repeats the
    // accepted body to find the raid already running.
    for (const Case& c : cases) {
        Answer answer = Post("raid/start-raid", c.body);
        EXPECT_EQ(c.status, answer.status) << c.body;
        // A code of 0 marks the accepted case, which has no error code to compare.
        if (c.code) {
            EXPECT_EQ(c.code, answer.Code()) << c.body;
        }
    }
    EXPECT_TRUE(State().at("inRaid").as_bool());
}

TEST_F(PlayRaidTest, MovesWrapBreakTheBuildingLandedOnAndEndTheLapAtTheRaidTile) {
    StartOpenRaid();
    // The open target's raid is played on board_01, so the expected tiles below are worked out
    // from that board's layout.
    const std::vector<int> kinds = TileKinds("board_01");
    const int64_t count = static_cast<int64_t>(kinds.size());
    const int64_t raidTile = std::find(kinds.begin(), kinds.end(), 7) - kinds.begin();
    // One battle leaves 3 and the bank test finds 2 after two battles, so a capo enters the raid
    // with 4.
    EXPECT_EQ(3, Int(Raid().at("capos").as_array().at(0).as_object().at("energy"))) << "the gate battle spent one energy";

    int64_t turn = 0;
    int64_t loot = 0;
    // Tiles whose building already fell; a second landing there must bring nothing.
    std::set<int64_t> broken;
    bool lapEnded = false;
    // The limit of 40 moves turns a lap that never ends into a failed assertion after the loop
    // instead of an endless test.
    for (int guard = 0; guard < 40 && !lapEnded; ++guard) {
        const int64_t from = Int(Raid().at("playerAtTile"));
        Answer move = Get("raid/next-move?currentTurn=" + std::to_string(turn));
        ASSERT_EQ(200, move.status) << json::serialize(move.body);
        const json::object& m = move.Object();
        const auto& rolls = m.at("rolls").as_array();
        const int64_t sum = Int(rolls.at(0)) + Int(rolls.at(1));
        const int64_t to = Int(m.at("playerAtTile"));
        // The token wraps at the board's end: with 40 tiles, tile 38 and a roll of 5 lead to tile
        // 3.
        EXPECT_EQ((from + sum) % count, to);
        EXPECT_EQ(turn + 1, Int(m.at("turn")));
        bool passes = false;
        // Passing over the raid tile ends the lap as much as landing on it. Steps count from 1, so
        // starting on that tile doesn't count. With the raid tile at 30, tile 28 and a sum of 4
        // visit 29, 30, 31 and 32, and the lap ends.
        for (int64_t step = 1; step <= sum; ++step) passes = passes || (from + step) % count == raidTile;
        EXPECT_EQ(passes, m.at("lapEnded").as_bool());
        lapEnded = passes;
        const int64_t landLoot = Int(m.at("extraLandIncome").as_object().at("sc"));
        // The insert runs only for building tiles and succeeds only the first time, so this branch
        // is the first landing on a house or business.
        if ((kinds[to] == 1 || kinds[to] == 2) && broken.insert(to).second) {
            EXPECT_GT(landLoot, 0) << "tile " << to;
            // Exactly one building falls per landing, listed under houses for kind 2 and under
            // businesses for kind 1.
            EXPECT_EQ(1u, m.at(kinds[to] == 2 ? "housesDestroyed" : "businessesTaken").as_array().size());
        } else {
            EXPECT_EQ(0, landLoot) << "tile " << to;
        }
        loot += landLoot;
        // The rewards hold the raid's running total, not this move's share. Until something is won
        // their first entry isn't read.
        if (loot > 0) {
            EXPECT_EQ(loot, Int(m.at("rewards").as_array().at(0).as_object().at("amount")));
        }
        turn = Int(m.at("turn"));
    }
    ASSERT_TRUE(lapEnded);
    // Both requests come after the lap has ended, yet a wrong turn still gets 42220, so the turn
    // is checked before the lap.
    EXPECT_EQ(DevServer::RaidCode::LapEnded, Get("raid/next-move?currentTurn=" + std::to_string(turn)).Code());
    EXPECT_EQ(42220, Get("raid/next-move?currentTurn=" + std::to_string(turn + 5)).Code()) << "another turn";
}

TEST_F(PlayRaidTest, ExtraLapsCostTheirTableEntryByLapsBoughtAndTheLastOnePastTheEnd) {
    StartOpenRaid();
    const json::array& prices = Configs().at("game").as_object().at("raidExtraLapHcCost").as_array();
    // A round sum set by hand, which has to cover every lap bought in the loop.
    Edit([](json::object& s) { s["currencies"].as_object()["hc"] = 1000; });
    // The same code answers a move after the lap's end and an extra lap bought before it.
    EXPECT_EQ(DevServer::RaidCode::LapEnded, Post("raid/extra-lap", R"({"paymentType":"hc"})").Code()) << "the lap is still running";
    int64_t hc = 1000;
    // Goes one lap past the price table to show that the last price repeats.
    for (size_t bought = 0; bought < prices.size() + 1; ++bought) {
        // Ends the lap directly, because each purchase sets it running again and another can't be
        // bought before it ends.
        Edit([](json::object& s) { s["raid"].as_object()["lapEnded"] = true; });
        Answer lap = Post("raid/extra-lap", R"({"paymentType":"hc"})");
        ASSERT_EQ(200, lap.status) << json::serialize(lap.body);
        // With three prices, laps 0, 1, 2 and 3 cost entries 0, 1, 2 and 2.
        hc -= Int(prices.at(std::min(bought, prices.size() - 1)));
        EXPECT_EQ(hc, Int(lap.Object().at("gameStateCurrencies").as_object().at("hc"))) << "lap " << bought;
        EXPECT_EQ(static_cast<int64_t>(bought + 1), Int(Raid().at("extraLaps")));
        EXPECT_FALSE(Raid().at("lapEnded").as_bool());
    }
    // The lap has ended and only the money is lacking, so the refusal is about the price and not
    // the lap.
    Edit([](json::object& s) {
        s["raid"].as_object()["lapEnded"] = true;
        s["currencies"].as_object()["hc"] = 0;
    });
    EXPECT_EQ(42210, Post("raid/extra-lap", R"({"paymentType":"hc"})").Code());
    // Another payment type is refused as a bad request with 400, not as a rule of the game with
    // 422.
    EXPECT_EQ(400, Post("raid/extra-lap", R"({"paymentType":"sc"})").status);
}

TEST_F(PlayRaidTest, TheBankBattleBreaksTheBankAndEndRaidHandsTheLootToThePlayer) {
    StartOpenRaid();
    const std::vector<int> kinds = TileKinds("board_01");
    const int64_t bankTile = std::find(kinds.begin(), kinds.end(), 10) - kinds.begin();
    // The token still stands on the raid tile. This refused battle must cost nothing, since the
    // energy check at the end counts only the gate and the bank.
    EXPECT_EQ(DevServer::RaidCode::NotHere, Post("raid/combat/bank", Team({"capo_vinnie_knuckles"})).Code()) << "not on the bank";
    // The rolls come from the server, so the token is set on the bank tile by hand.
    Edit([bankTile](json::object& s) { s["raid"].as_object()["playerAtTile"] = bankTile; });
    Answer bank = Post("raid/combat/bank", Team({"capo_vinnie_knuckles"}));
    ASSERT_EQ(200, bank.status) << json::serialize(bank.body);
    EXPECT_EQ(1, Int(bank.Object().at("combatResult")));
    const int64_t reward = DevServer::RaidTargets().at(1).bankScReward;
    // No move was made in this raid, so the bank's reward is the only loot in the list.
    EXPECT_EQ(reward, Int(bank.Object().at("rewards").as_array().at(0).as_object().at("amount")));
    EXPECT_TRUE(Raid().at("bankDefeated").as_bool());
    EXPECT_EQ(1, Int(Raid().at("bank").as_object().at("status")));

    // Read after the bank battle and before the end, which shows that the loot reaches the
    // player's wallet only through end-raid.
    const int64_t sc = Int(State().at("currencies").as_object().at("sc"));
    Answer end = Post("raid/end-raid", "{}");
    ASSERT_EQ(200, end.status) << json::serialize(end.body);
    const json::object& e = end.Object();
    EXPECT_TRUE(e.contains("gameStateCapos"));
    EXPECT_TRUE(e.at("raidResult").as_object().at("bankDefeated").as_bool());
    EXPECT_EQ(sc + reward, Int(e.at("gameStateCurrencies").as_object().at("sc")));
    EXPECT_EQ(2, Int(e.at("gameStateCapos").as_array().at(0).as_object().at("energy"))) << "two battles, two energies";
    EXPECT_FALSE(State().at("inRaid").as_bool());
    EXPECT_FALSE(State().contains("raid"));
    EXPECT_EQ(DevServer::RaidCode::MissingRaidState, Get("raid/raid-state").Code());
    // The raid member is gone by now, so the server must still remember the finished raid's reward
    // for this request.
    Answer again = Post("player/extra-feature/more-raid-reward", R"({"extraFeatureId":"moreRaidReward"})");
    EXPECT_EQ(200, again.status) << "the finished raid's reward can be doubled: " << json::serialize(again.body);
}

TEST_F(PlayRaidTest, ALostGateBattleEndsTheRaidInItsAnswer) {
    Edit([](json::object& s) { s["inRaid"] = true; });
    // This read has to come first: it creates the raid member that the next edit reaches into.
    ASSERT_EQ(200, Get("raid/raid-state").status);
    // One weak capo against the guarded gate.
    Edit([](json::object& s) {
        for (auto& capo : s["raid"].as_object()["capos"].as_array()) capo.as_object()["level"] = 1;
        // Replaces the whole defense, so the loss doesn't depend on how the target is configured.
        s["raid"].as_object()["gateDefense"] = json::array{json::object{{"capoId", "capo_18"}, {"level", 9}, {"position", json::object{{"x", 0}, {"y", 0}}}}};
    });
    Answer gate = Post("raid/combat/gate", Team({"capo_vinnie_knuckles"}));
    ASSERT_EQ(200, gate.status) << json::serialize(gate.body);
    EXPECT_EQ(0, Int(gate.Object().at("combatResult")));
    EXPECT_FALSE(gate.Object().at("combatTurns").as_array().empty());
    // A lost gate needs no end-raid request; the battle's own answer carries the result.
    ASSERT_TRUE(gate.Object().contains("endRaid"));
    // The member is spelled with a small c here, while end-raid's answer has gameStateCapos.
    EXPECT_TRUE(gate.Object().at("endRaid").as_object().contains("gameStatecapos"));
    EXPECT_FALSE(State().at("inRaid").as_bool());
}

TEST_F(PlayRaidTest, EverySoManyMovesATargetRaidsThePlayerBreakingStandingBuildingsAndJoinsTheVendettaList) {
    const Answer lobby = Get("raid/lobby");
    ASSERT_EQ(0u, lobby.Object().at("vendetta").as_array().size());
    const auto& targets = DevServer::RaidTargets();
    // The loop below expects the first two targets to attack in turn.
    ASSERT_GE(targets.size(), 2u);
    int64_t turn = Int(State().at("turn"));
    // Each move must name the current turn, so the helper takes the new one from the answer for
    // the next call.
    auto move = [&] {
        Answer answer = Get("player/next-move?currentTurn=" + std::to_string(turn));
        EXPECT_EQ(200, answer.status) << json::serialize(answer.body);
        turn = Int(answer.Object().at("turn"));
        return answer;
    };
    // Keeps the order of the lobby's list, since the checks are about who comes first.
    auto vendetta = [&] {
        std::vector<std::string> ids;
        const Answer lobby = Get("raid/lobby");
        for (const auto& c : lobby.Object().at("vendetta").as_array()) ids.emplace_back(c.as_object().at("userId").as_string());
        return ids;
    };
    auto status = [](const json::object& state, const char* list, const char* key, int64_t index) {
        for (const auto& b : state.at(list).as_array())
            if (Int(b.as_object().at(key)) == index) return Int(b.as_object().at("status"));
        // No building has status -1 in these checks, so an index that isn't found fails the
        // comparison.
        return int64_t{-1};
    };

    EXPECT_EQ(0u, move().Object().at("raidResult").as_array().size()) << "off unless set";
    // With 2, the first move brings no raid and the second does, which the loop checks twice.
    server->SetRaidedEveryMoves(2);
    std::set<int64_t> brokenHouses;
    for (size_t raid = 0; raid < 2; ++raid) {
        const json::object before = State();
        EXPECT_EQ(0u, move().Object().at("raidResult").as_array().size()) << "raid " << raid << ": the first move of two";
        Answer raided = move();
        const json::array& results = raided.Object().at("raidResult").as_array();
        ASSERT_EQ(1u, results.size()) << json::serialize(raided.body);
        const json::object& result = results.at(0).as_object();
        // Attackers follow the order of the target list, target 0 in the first raid and target 1
        // in the second.
        const DevServer::RaidTarget& attacker = targets.at(raid);
        EXPECT_EQ(attacker.userId, result.at("attackerId").as_string());
        EXPECT_EQ(json::value(attacker.profile), result.at("attackerProfile"));
        EXPECT_EQ(before.at("boardId"), result.at("raidedBoardId"));
        EXPECT_EQ(before.at("id"), result.at("targetId"));
        const json::object after = State();
        // Up to two standing housings and one standing business break; none broken twice.
        const auto& houses = result.at("housesDestroyed").as_array();
        EXPECT_EQ(2u, houses.size());
        for (const auto& h : houses) {
            EXPECT_EQ(0, status(before, "housing", "houseIndex", Int(h))) << "house " << Int(h) << " stood";
            EXPECT_EQ(1, status(after, "housing", "houseIndex", Int(h)));
            // The set spans both raids, so the second one must pick houses that the first left
            // standing.
            EXPECT_TRUE(brokenHouses.insert(Int(h)).second) << "house " << Int(h) << " broken twice";
        }
        const auto& businesses = result.at("businessesTaken").as_array();
        ASSERT_EQ(1u, businesses.size());
        const int64_t taken = Int(businesses.at(0));
        EXPECT_EQ(0, status(before, "businesses", "businessIndex", taken));
        EXPECT_EQ(1, status(after, "businesses", "businessIndex", taken));
        bool told = false;
        // The taken business must also be among the businesses that this move reports as changed.
        for (const auto& b : raided.Object().at("businesses").as_array()) told = told || Int(b.as_object().at("businessIndex")) == taken;
        EXPECT_TRUE(told) << "the move's answer lists the taken business";
        // Told once; the stand-in's record stays on the server.
        const json::object shown = Get("player/game-state").Object();
        // The result is handed over in the move's answer only; reading the game state afterwards
        // finds the list empty.
        EXPECT_EQ(0u, shown.at("raidResult").as_array().size());
        EXPECT_FALSE(shown.contains("raidsSuffered"));
    }
    EXPECT_EQ((std::vector<std::string>{targets[1].userId, targets[0].userId}), vendetta()) << "the latest attacker first";

    // An attacker raiding again is listed once, first.
    server->SetRaidedEveryMoves(0);
    Edit([](json::object& s) {
        s["raidsSuffered"].as_object()["next"] = 2;  // the first target again
        // With the count at 0 and a raid on every move, the very next move brings one.
        s["raidsSuffered"].as_object()["moves"] = 0;
    });
    server->SetRaidedEveryMoves(1);
    ASSERT_EQ(1u, move().Object().at("raidResult").as_array().size());
    // Two entries, not three: the returning attacker moves to the front and its older entry goes.
    EXPECT_EQ((std::vector<std::string>{targets[0].userId, targets[1].userId}), vendetta());
}

}  // namespace
}  // namespace PlayTest
