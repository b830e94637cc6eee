// Play mode's extra features: the state list with each active feature's daily stock, the bank fill
// from any tile (its use counted, the ad-priced one free, 42276 for a full bank) and the segment earn
// on the bank's tile (its price taken, one segment's income paid, refused without a full segment or
// with a broken one, or with no stock left); the combat boost bought as the pending boost that the next
// battle spends.

#include "tests/tools/devserver/PlayFixture.h"

namespace PlayTest {
namespace {

// Extra features are requested over HTTP, and the answers are checked against the configuration
// and the player's saved state. Bank puts the bank's segments and the token into a known position,
// Feature picks one entry out of a list answer, and Sc reads the balance before and after a
// request. Refusals are told apart by their codes, so a setup should break one rule at a time.
// Bank is called again where earlier requests have changed the segments.
class PlayExtraFeaturesTest : public PlayServerTest {
protected:
    void SetUp() override {
        PlayServerTest::SetUp();
        Start(Options());
    }
    // The bank at level 3 (4 segments), `full` filled, `broken` broken, no segment due to fill.
    void Bank(int full, int broken, int tile) {
        // Full and broken segments share the bank's 4, so their sum must not exceed 4: Bank(2, 1,
        // 3) leaves 4 - 2 - 1 = 1 to fill.
        Edit([&](json::object& s) {
            json::object& bank = s["bank"].as_object();
            bank["filledSegments"] = full;
            bank["brokenSegments"] = broken;
            // With a date this far ahead, passing time cannot add a segment between the setup and
            // the checks.
            bank["fillSegmentAt"] = "2099-01-01T00:00:00.0000000Z";
            s["playerAtTile"] = tile;
        });
    }
    // The pointer leads into the given answer, so the caller must keep that answer alive while
    // using it. An empty member means the answer itself is the entry; an unknown id gives null.
    static const json::object* Feature(const json::object& answer, std::string_view member, std::string_view id) {
        if (member.empty()) return &answer;
        for (const auto& entry : answer.at(member).as_array()) {
            if (entry.as_object().at("id").as_string() == id) return &entry.as_object();
        }
        return nullptr;
    }
    static int64_t Sc(const json::object& state) { return Int(state.at("currencies").as_object().at("sc")); }
};

TEST_F(PlayExtraFeaturesTest, TheListHoldsEachActiveFeatureWithItsDailyStock) {
    const Answer answer = Get("player/extra-feature");
    ASSERT_EQ(200, answer.status) << answer.body;
    const auto& list = answer.Object().at("playerExtraFeatureList").as_array();
    // The expected count is taken from the configuration, so a feature can be switched on or off
    // there without a change here.
    size_t active = 0;
    for (const auto& entry : Configs().at("extraFeature").as_array()) {
        if (entry.as_object().at("active").as_bool()) ++active;
    }
    EXPECT_EQ(active, list.size()) << "inactive features have no state";
    const json::object* fill = Feature(answer.Object(), "playerExtraFeatureList", "fillBankSegment");
    ASSERT_TRUE(fill);
    EXPECT_EQ(Int(FindById("extraFeature", "fillBankSegment").at("maxPerDay")), Int(fill->at("stock")));
    EXPECT_EQ(0, Int(fill->at("dailyAmountUsed")));
    EXPECT_FALSE(fill->at("resetDateTime").as_string().empty());
    EXPECT_TRUE(answer.Object().contains("serverTime"));

    // A player without a game state (in the tutorial) gets the full stocks too.
    ASSERT_TRUE(server->Player().Modify([](DevServer::PlayState& s) { s.gameState.reset(); }));
    // The list has to be complete even when there is no saved state to read the day's uses from.
    const Answer fresh = Get("player/extra-feature");
    ASSERT_EQ(200, fresh.status) << fresh.body;
    EXPECT_EQ(active, fresh.Object().at("playerExtraFeatureList").as_array().size());
    EXPECT_FALSE(server->Player().Get().gameState) << "nothing is kept for it";
}

TEST_F(PlayExtraFeaturesTest, AFillAddsOneSegmentFromAnyTileUntilTheBankIsFull) {
    Bank(2, 1, 3);  // away from the bank (tile 10); one segment left empty
    const int64_t sc = Sc(State());
    Answer answer = Post("player/extra-feature/fill-bank-segment", R"({"extraFeatureId": "fillBankSegment"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    // The whole list of keys is compared, so an additional member in the answer fails the test
    // just as a missing one does.
    EXPECT_EQ((std::vector<std::string>{"serverTime", "currencies", "playerExtraFeature", "bank"}), Keys(answer.Object()));
    EXPECT_EQ(3, Int(answer.Object().at("bank").as_object().at("filledSegments")));
    EXPECT_EQ(1, Int(answer.Object().at("playerExtraFeature").as_object().at("dailyAmountUsed")));
    // One use moves 1 from the stock to dailyAmountUsed, so the two still add up to maxPerDay.
    EXPECT_EQ(Int(FindById("extraFeature", "fillBankSegment").at("maxPerDay")) - 1,
              Int(answer.Object().at("playerExtraFeature").as_object().at("stock")));
    EXPECT_EQ(sc, Sc(State())) << "an ad-priced feature costs nothing here";
    // The answer could show the fill without the state keeping it, so the saved state is read as
    // well.
    EXPECT_EQ(3, Int(State().at("bank").as_object().at("filledSegments")));

    answer = Post("player/extra-feature/fill-bank-segment", R"({"extraFeatureId": "fillBankSegment"})");
    EXPECT_EQ(422, answer.status);
    EXPECT_EQ(42276, answer.Code()) << "full and broken segments leave none to fill";
    // The answer is held in a variable because Feature returns a pointer into it.
    const Answer list = Get("player/extra-feature");
    EXPECT_EQ(1, Int(Feature(list.Object(), "playerExtraFeatureList", "fillBankSegment")->at("dailyAmountUsed")))
        << "a refused fill is not counted";

    EXPECT_EQ(400, Post("player/extra-feature/fill-bank-segment", "{}").status);
    // An empty bank has room for a fill, so the refusal cannot come from a full bank, only from
    // the feature asked for.
    Bank(0, 0, 3);
    EXPECT_EQ(42260, Post("player/extra-feature/fill-bank-segment", R"({"extraFeatureId": "earnBankSegmentSc"})").Code())
        << "the feature must be of its kind";
}

TEST_F(PlayExtraFeaturesTest, AnEarnPaysOneSegmentOnTheBankForItsPrice) {
    const json::object& banks = FindById("bank", "bank_04");
    const json::object& earn = FindById("extraFeature", "earnBankSegmentSc");
    struct Refusal {
        const char* name;
        int full, broken, tile;
        int64_t code;
    };
    // Each case breaks one rule and keeps the others: the first has two full segments but stands
    // on tile 3, the second stands on the bank with none full, the third has two full and one
    // broken. The last two share a code.
    for (const Refusal& r : {Refusal{"away from the bank", 2, 0, 3, 42213}, Refusal{"no full segment", 0, 0, 10, 42262},
                             Refusal{"a broken segment", 2, 1, 10, 42262}}) {
        Bank(r.full, r.broken, r.tile);
        const Answer answer = Post("player/extra-feature/earn-bank-segment-sc", R"({"extraFeatureId": "earnBankSegmentSc"})");
        EXPECT_EQ(422, answer.status) << r.name;
        EXPECT_EQ(r.code, answer.Code()) << r.name;
    }
    Bank(2, 0, 10);
    const int64_t sc = Sc(State());
    const Answer answer = Post("player/extra-feature/earn-bank-segment-sc", R"({"extraFeatureId": "earnBankSegmentSc"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ((std::vector<std::string>{"serverTime", "currencies", "playerExtraFeature", "boardTasks"}), Keys(answer.Object()));
    // Price and income are in the same currency, so the balance shows only the net: a price of 30
    // and an income of 100 would raise it by 70. Index 2 of the table goes with the bank's level
    // 3.
    EXPECT_EQ(sc - Int(earn.at("price")) + Table(banks, "amountGenerated", 2), Sc(State()));
    EXPECT_EQ(1, Int(State().at("bank").as_object().at("filledSegments")));
    EXPECT_FALSE(State().at("bank").as_object().at("fillSegmentAt").as_string().empty()) << "the emptied segment starts filling";

    // The day's uses spent: no stock left.
    Edit([&](json::object& s) {
        // Setting the count to the limit leaves a stock of maxPerDay - maxPerDay = 0 without
        // repeating the earn. The loop changes an entry the state already holds and adds none.
        for (auto& entry : s["playerExtraFeatures"].as_array()) {
            if (entry.as_object().at("id").as_string() == "earnBankSegmentSc") entry.as_object()["dailyAmountUsed"] = Int(earn.at("maxPerDay"));
        }
    });
    // The earn left one full segment. Restoring the bank and the tile rules out the refusals for
    // place and segments, so the code must come from the stock.
    Bank(2, 0, 10);
    EXPECT_EQ(42261, Post("player/extra-feature/earn-bank-segment-sc", R"({"extraFeatureId": "earnBankSegmentSc"})").Code());
}

TEST_F(PlayExtraFeaturesTest, ACombatBoostIsPendingUntilTheNextBattleSpendsIt) {
    Bank(2, 0, 10);  // on the bank: a battle can be fought there
    const int64_t hc = Int(State().at("currencies").as_object().at("hc"));
    Answer answer = Post("player/extra-feature/combat-boost", R"({"extraFeatureId": "combatBoost", "place": "local"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ((std::vector<std::string>{"serverTime", "currencies", "playerExtraFeature", "nextCombatBoost"}), Keys(answer.Object()));
    const json::object& boost = answer.Object().at("nextCombatBoost").as_object();
    EXPECT_EQ("atk", boost.at("stat").as_string());
    EXPECT_EQ(15, Int(boost.at("amount")));
    EXPECT_EQ(2, Int(boost.at("turns")));
    EXPECT_EQ(hc - 50, Int(State().at("currencies").as_object().at("hc"))) << "its price in hard currency";
    // The battle is a separate request, so the boost has to be kept in the state and not only told
    // in the answer.
    EXPECT_TRUE(State().at("nextCombatBoost").is_object());

    // A request that names an unusable feature is refused by code, while the one below, with no
    // feature id, is malformed and gets 400.
    EXPECT_EQ(42260, Post("player/extra-feature/combat-boost", R"({"extraFeatureId": "combatBoost_old", "place": "local"})").Code())
        << "an inactive configuration";
    EXPECT_EQ(400, Post("player/extra-feature/combat-boost", R"({"place": "local"})").status);

    const std::string capo(State().at("capos").as_array()[0].as_object().at("id").as_string());
    // The battle's body is an array of placed capos; one capo from the player's own state is
    // enough here.
    answer = Post("player/combat", R"([{"capoId": ")" + capo + R"(", "position": {"x": 0, "y": 0}}])");
    ASSERT_EQ(200, answer.status) << answer.body;
    // The member stays in the state with the value null; at would throw if it were removed.
    EXPECT_TRUE(State().at("nextCombatBoost").is_null()) << "the battle spent the boost";
}

}  // namespace
}  // namespace PlayTest
