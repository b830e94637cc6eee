// Play mode's building actions: upgrades and repairs of the housing, business or bank under the
// token at the configuration's prices, their refusals, and the repair of everything at once.

#include "tests/tools/devserver/PlayFixture.h"

#include <cmath>

namespace PlayTest {
namespace {

// Keeps the state from right after the server's start and puts it back before each scenario, so
// prices and levels can be computed from known buildings. Tests then move the token by writing
// playerAtTile, because the requests themselves name no building.
class PlayBuildingsTest : public PlayServerTest {
protected:
    void SetUp() override {
        PlayServerTest::SetUp();
        Start(Options());
        initial = State();
    }
    // Without an argument this is a plain reset to initial. The null check is needed because
    // calling an empty std::function throws.
    void Restore(const std::function<void(json::object&)>& change = nullptr) {
        Edit([&](json::object& s) {
            s = initial;
            if (change) change(s);
        });
    }
    // Any verb other than PUT is sent as a POST, so a misspelt verb would not be noticed here.
    Answer Send(const std::string& verb, const std::string& path, const std::string& body) {
        return verb == "PUT" ? Put(path, body) : Post(path, body);
    }
    static int64_t Sc(const json::object& state) { return Int(state.at("currencies").as_object().at("sc")); }

    json::object initial;
};

// Board 04 of the fixtures with the realistic state: tile 26 holds housing 10 (level 1), tile 8 housing 3
// (level 4, broken), tile 1 business 0 (level 4), tile 7 business 2 (level 3, broken), tile 10 the bank
// (level 3, one broken segment).
TEST_F(PlayBuildingsTest, EachActionChangesTheBuildingUnderTheTokenForItsPrice) {
    const json::object& houses = FindById("house", "house_04");
    const json::object& businesses = FindById("business", "business_04");
    const json::object& banks = FindById("bank", "bank_04");
    // The building is given as a function rather than a reference, because the same lookup has to
    // run on two separate copies of the state, one read before the action and one after it.
    struct Case {
        std::string name;
        std::string verb, path, body;
        int tile;
        int64_t price;
        std::vector<std::string> members;
        std::string answered;                          // the member holding the changed building
        std::function<json::object&(json::object&)> building;  // that building in the state
        json::object changes;                          // its members after the action
    };
    // The index into a price table depends on the action. An upgrade uses the present level:
    // housing 10 at level 1 reads entry 1. A repair uses the level minus one: housing 3 at level 4
    // reads entry 3, and the bank at level 3 reads entry 2. Changing a building's level in the
    // fixture means changing these indices too.
    const Case cases[] = {
        {"upgrade housing", "PUT", "player/upgrade-house", R"({"currentLevel": 1})", 26,
         Table(houses, "upgradeCostSc", 1), {"upgradedHouse", "currencies", "boardTasks"}, "upgradedHouse",
         [](json::object& s) -> json::object& { return At(Items(s, "housing"), 10); }, {{"level", 2}}},
        {"repair housing", "PUT", "player/repair-house", "{}", 8, Table(houses, "repairCostSc", 3),
         {"repairedHouse", "currencies"}, "repairedHouse",
         [](json::object& s) -> json::object& { return At(Items(s, "housing"), 3); }, {{"status", 0}}},
        {"upgrade business", "PUT", "player/upgrade-business", R"({"currentLevel": 4})", 1,
         Table(businesses, "upgradeCostSc", 4), {"upgradedBusiness", "currencies", "boardTasks"}, "upgradedBusiness",
         [](json::object& s) -> json::object& { return At(Items(s, "businesses"), 0); }, {{"level", 5}}},
        {"repair business", "PUT", "player/repair-business", "{}", 7, Table(businesses, "repairCostSc", 2),
         {"repairedBusiness", "currencies"}, "repairedBusiness",
         [](json::object& s) -> json::object& { return At(Items(s, "businesses"), 2); }, {{"status", 0}}},
        {"upgrade bank", "PUT", "player/upgrade-bank", R"({"currentLevel": 3})", 10, Table(banks, "upgradeCostSc", 3),
         {"bank", "currencies", "boardTasks"}, "bank", [](json::object& s) -> json::object& { return Member(s, "bank"); },
         {{"level", 4}}},
        {"repair bank segments", "PUT", "player/repair-segment", R"({"currentBrokenSegments": 1})", 10,
         Table(banks, "repairCostSc", 2), {"bank", "currencies"}, "bank",
         [](json::object& s) -> json::object& { return Member(s, "bank"); }, {{"brokenSegments", 0}, {"status", 0}}},
    };
    for (const auto& c : cases) {
        // Every case starts from initial with only the token moved, so one case's price or new
        // level cannot reach the next.
        Restore([&](json::object& s) { s["playerAtTile"] = c.tile; });
        json::object before = State();
        const Answer answer = Send(c.verb, c.path, c.body);
        ASSERT_EQ(200, answer.status) << c.name << ": " << answer.body;
        // The names are compared as an ordered list, so an extra, missing or moved member fails.
        EXPECT_EQ(c.members, Keys(answer.Object())) << c.name;

        // This is a copy, so applying the changes leaves before as it was read. Comparing the
        // whole record then catches a change to any member that the case does not name.
        json::object expected = c.building(before);
        for (const auto& [key, value] : c.changes) expected[key] = value;
        json::object after = State();
        EXPECT_EQ(expected, c.building(after)) << c.name << ": only the named members change";
        EXPECT_EQ(json::value(expected), answer.Object().at(c.answered)) << c.name;
        EXPECT_EQ(Sc(before) - c.price, Sc(after)) << c.name;
        EXPECT_EQ(after.at("currencies"), answer.Object().at("currencies")) << c.name;
        // Of the cases above, only the upgrades list boardTasks among their members; the repairs
        // skip this check.
        if (answer.Object().contains("boardTasks")) {
            EXPECT_EQ(after.at("boardTasks"), answer.Object().at("boardTasks")) << c.name;
        }
    }
}

TEST_F(PlayBuildingsTest, RefusedActionsLeaveTheStateAlone) {
    const json::object& houses = FindById("house", "house_04");
    const int64_t housePrice = Table(houses, "upgradeCostSc", 1);
    struct Case {
        std::string name;
        std::string path, body;
        std::function<void(json::object&)> setup;
        int status;
        int64_t code;
    };
    // Builds a setup that places the token and then applies an optional further change. Both are
    // captured by value because the returned function runs later, from Restore, when the
    // parameters no longer exist.
    auto at = [](int tile, std::function<void(json::object&)> more = nullptr) {
        return [tile, more](json::object& s) {
            s["playerAtTile"] = tile;
            if (more) more(s);
        };
    };
    // Meant to be nested in at: at(26, wallet(housePrice - 1)) puts the token on housing 10 with a
    // wallet one sc short of the upgrade.
    auto wallet = [](int64_t sc) { return [sc](json::object& s) { Member(s, "currencies")["sc"] = sc; }; };
    // Code 42210 is a short wallet, 42211 a level or segment count that differs from the server's,
    // 42212 the highest level, 42213 nothing owned of that kind under the token, 42214 nothing
    // broken, 42215 a broken building, and 40000 a malformed body. Each case should break one rule
    // only. That is why the highest-level case sets the record to 10 as well as sending 10, and
    // the broken housing is sent its true level 4; otherwise 42211 would apply too.
    const Case cases[] = {
        {"upgrade short of currency", "player/upgrade-house", R"({"currentLevel": 1})", at(26, wallet(housePrice - 1)),
         422, 42210},
        {"repair short of currency", "player/repair-house", "{}", at(8, wallet(Table(houses, "repairCostSc", 3) - 1)),
         422, 42210},
        {"bank upgrade short of currency", "player/upgrade-bank", R"({"currentLevel": 3})", at(10, wallet(1000)), 422,
         42210},
        {"level the server does not hold", "player/upgrade-house", R"({"currentLevel": 2})", at(26), 422, 42211},
        {"highest level", "player/upgrade-house", R"({"currentLevel": 10})",
         at(26, [](json::object& s) { At(Items(s, "housing"), 10)["level"] = 10; }), 422, 42212},
        {"upgrade of a broken housing", "player/upgrade-house", R"({"currentLevel": 4})", at(8), 422, 42215},
        {"no housing under the token", "player/upgrade-house", R"({"currentLevel": 4})", at(1), 422, 42213},
        {"housing tile without a record", "player/upgrade-house", R"({"currentLevel": 1})", at(32), 422, 42213},
        {"business not owned", "player/upgrade-business", R"({"currentLevel": 1})", at(17), 422, 42213},
        {"repair of an intact housing", "player/repair-house", "{}", at(2), 422, 42214},
        {"repair of a business not owned", "player/repair-business", "{}", at(17), 422, 42213},
        {"broken segments the server does not hold", "player/repair-segment", R"({"currentBrokenSegments": 2})",
         at(10), 422, 42211},
        {"bank upgrade away from the bank", "player/upgrade-bank", R"({"currentLevel": 3})", at(11), 422, 42213},
        {"body without the level", "player/upgrade-house", "{}", at(26), 400, 40000},
        {"body not an object", "player/upgrade-business", "[4]", at(1), 400, 40000},
        {"level as text", "player/upgrade-bank", R"({"currentLevel": "3"})", at(10), 400, 40000},
    };
    for (const auto& c : cases) {
        Restore(c.setup);
        json::object before = State();
        const Answer answer = Put(c.path, c.body);
        EXPECT_EQ(c.status, answer.status) << c.name;
        EXPECT_EQ(c.code, answer.Code()) << c.name;
        json::object after = State();
        // The server time may move on between the two reads, so it is evened out before everything
        // else is compared.
        after["serverTime"] = before.at("serverTime");
        EXPECT_EQ(json::value(before), json::value(after)) << c.name;
    }
}

TEST_F(PlayBuildingsTest, RepairAllMendsEveryBrokenBuildingForTheClientsPrice) {
    const json::object& houses = FindById("house", "house_04");
    const json::object& businesses = FindById("business", "business_04");
    const json::object& banks = FindById("bank", "bank_04");
    // Broken in the fixture: housings 3 (level 4) and 8 (level 2), business 2 (level 3); the bank is
    // made broken here. A business not owned is never repaired.
    const int64_t sum = Table(houses, "repairCostSc", 3) + Table(houses, "repairCostSc", 1) +
                        Table(businesses, "repairCostSc", 2) + Table(banks, "repairCostSc", 2);
    // The product is computed in float and then rounded up, and the precision can change the
    // result: with a factor of 1.1 and a sum of 100, float gives 110 while double lands just above
    // 110 and rounds up to 111. as_double also needs the factor written with a decimal part, since
    // it throws on a value parsed as an integer.
    const float factor = static_cast<float>(Configs().at("game").as_object().at("extraRepairAllFactor").as_double());
    const int64_t price = static_cast<int64_t>(std::ceil(factor * static_cast<float>(sum)));
    // Only the status is set. The fixture's bank already has a broken segment while its status is
    // not broken, and the last part of this test shows that repair-all then leaves it out.
    auto brokenBank = [](json::object& s) { Member(s, "bank")["status"] = 1; };

    Restore([&](json::object& s) {
        brokenBank(s);
        // One sc below the full price, so a server that repaired what the wallet could cover would
        // change the housing list and fail the check below.
        Member(s, "currencies")["sc"] = price - 1;
    });
    const json::object poor = State();
    const Answer refused = Post("player/repair-all", "{}");
    EXPECT_EQ(42210, refused.Code());
    EXPECT_EQ(poor.at("housing"), State().at("housing"));

    Restore(brokenBank);
    const json::object before = State();
    const Answer answer = Post("player/repair-all", "{}");
    ASSERT_EQ(200, answer.status) << answer.body;
    const json::object& repaired = answer.Object();
    EXPECT_EQ((std::vector<std::string>{"repairedHousing", "repairedBusinesses", "repairedBank", "currencies"}),
              Keys(repaired));
    // Indices are collected in the order of the answer, so the comparisons below check the order
    // as well as which buildings were mended.
    std::vector<int64_t> houseIndices, businessIndices;
    for (const auto& h : repaired.at("repairedHousing").as_array()) {
        houseIndices.push_back(Int(h.as_object().at("houseIndex")));
        EXPECT_EQ(0, Int(h.as_object().at("status")));
    }
    for (const auto& b : repaired.at("repairedBusinesses").as_array()) {
        businessIndices.push_back(Int(b.as_object().at("businessIndex")));
        EXPECT_EQ(0, Int(b.as_object().at("status")));
    }
    EXPECT_EQ((std::vector<int64_t>{3, 8}), houseIndices);
    EXPECT_EQ((std::vector<int64_t>{2}), businessIndices);
    EXPECT_EQ(0, Int(repaired.at("repairedBank").as_object().at("status")));
    // The repair clears the segment count along with the status, although only the status was set
    // for this test.
    EXPECT_EQ(0, Int(repaired.at("repairedBank").as_object().at("brokenSegments")));

    json::object after = State();
    EXPECT_EQ(Sc(before) - price, Sc(after));
    EXPECT_EQ(after.at("currencies"), repaired.at("currencies"));
    EXPECT_EQ(after.at("bank"), repaired.at("repairedBank"));
    // Only status 1, broken, is ruled out. Any other status is accepted, so a building that
    // repair-all passes over does not fail the check.
    for (const auto& h : Items(after, "housing")) EXPECT_NE(1, Int(h.as_object().at("status")));
    for (const auto& b : Items(after, "businesses")) EXPECT_NE(1, Int(b.as_object().at("status")));

    // Runs on the state just repaired, without a Restore, because that is what leaves nothing to
    // mend.
    const Answer nothing = Post("player/repair-all", "{}");
    EXPECT_EQ(422, nothing.status);
    EXPECT_EQ(42214, nothing.Code());

    // Without a broken bank, the answer names no bank and the bank's price is not charged.
    Restore();
    const Answer withoutBank = Post("player/repair-all", "{}");
    ASSERT_EQ(200, withoutBank.status);
    EXPECT_TRUE(withoutBank.Object().at("repairedBank").is_null());
    // The bank's price leaves the sum before the factor and the rounding are applied. Subtracting
    // a rounded bank price afterwards could differ: with a factor of 1.5, a sum of 4 and a bank
    // price of 1, this way gives 5, the other 6 - 2 = 4.
    const int64_t lessPrice = static_cast<int64_t>(
        std::ceil(factor * static_cast<float>(sum - Table(banks, "repairCostSc", 2))));
    EXPECT_EQ(Sc(initial) - lessPrice, Sc(State()));
}

TEST_F(PlayBuildingsTest, UpgradesAdvanceTheirTasks) {
    // Layer 2's first configured task on board 04 is upgradeHousing; open it for the test.
    Restore([](json::object& s) {
        s["playerAtTile"] = 26;
        // The nested calls return references into s, so the writes below change the state itself.
        // The goal of 48 is far above the single upgrade made here, so the layer is not completed
        // by it.
        json::object& layer = At(Items(Member(s, "boardTasks"), "taskLayersProgression"), 2);
        layer["status"] = 1;
        layer["goal"] = 48;
    });
    const Answer answer = Put("player/upgrade-house", R"({"currentLevel": 1})");
    ASSERT_EQ(200, answer.status);
    const json::array& layers = answer.Object().at("boardTasks").as_object().at("taskLayersProgression").as_array();
    // Progress is not set in the Restore above, so the expected 1 relies on the fixture's layer
    // starting at 0.
    EXPECT_EQ(1, Int(layers.at(2).as_object().at("progress")));
}

}  // namespace
}  // namespace PlayTest
