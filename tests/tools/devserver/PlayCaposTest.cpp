// Play mode's capos: the upgrade by one level (shards and soft currency of the game tables, refused
// when short, at the highest level, with other levels or an unknown capo), energy kept as the client
// counts it, the revive extra feature (energy to the cap, its price and stock) and the daily offers
// (price by rarity, bought once).

#include "tests/tools/devserver/PlayFixture.h"

namespace PlayTest {
namespace {

// Tests write an exact capo and wallet into the play state with SetCapo or Edit, send a request,
// then read the state back through CapoNow or State. Prices and caps come from the configuration
// tables, so a changed price does not by itself break a test.
class PlayCaposTest : public PlayServerTest {
protected:
    void SetUp() override {
        PlayServerTest::SetUp();
        Start(Options());
    }
    // Returns a pointer into `state`, so it lasts only as long as that object and its capos array
    // stay in place; nullptr means no capo has the id.
    static json::object* Capo(json::object& state, std::string_view id) {
        for (auto& entry : state.at("capos").as_array())
            if (entry.as_object().at("id").as_string() == id) return &entry.as_object();
        return nullptr;
    }
    // Hands out a copy because `state` is local. An unknown id gives an empty object, on which a
    // later at() throws.
    json::object CapoNow(std::string_view id) {
        json::object state = State();
        json::object* capo = Capo(state, id);
        return capo ? *capo : json::object();
    }
    // Overwrites the capo's counters and sets the wallet to `sc` instead of adding to it. The id
    // must already be in the state, since the lookup is dereferenced directly. An empty `next`
    // stands for no recovery pending.
    void SetCapo(std::string_view id, int64_t level, int64_t energy, int64_t shards, std::string next, int64_t sc) {
        Edit([&](json::object& s) {
            json::object& capo = *Capo(s, id);
            capo["level"] = level;
            capo["energy"] = energy;
            capo["shards"] = shards;
            capo["nextEnergyChargeAt"] = json::string(next);
            s["currencies"].as_object()["sc"] = sc;
        });
    }
    // Entry i belongs to level i + 1: index 3 of the upgrade costs is the price of reaching level
    // 4, and index 4 of the energy caps is the cap at level 5. The size of a cost table is
    // therefore the highest level.
    static int64_t GameTable(std::string_view member, int64_t index) { return Table(Configs().at("game").as_object(), member, index); }
    static std::string Upgrade(std::string_view id, int64_t current, int64_t desired) {
        return "{\"capoId\": \"" + std::string(id) + "\", \"currentLevel\": " + std::to_string(current) +
               ", \"desiredLevel\": " + std::to_string(desired) + "}";
    }
};

TEST_F(PlayCaposTest, AnUpgradeTakesTheLevelsShardsAndSoftCurrencyOrIsRefused) {
    const int64_t shards = GameTable("capoUpgradeShardCost", 3);
    const int64_t sc = GameTable("capoUpgradeScCost", 3);
    const int64_t top = static_cast<int64_t>(Configs().at("game").as_object().at("capoUpgradeShardCost").as_array().size());
    struct Case {
        const char* what;
        int64_t level, shards, sc, current, desired;
        int status;
        int64_t code;
    };
    // The refused rows are one shard or one sc short, name a level the capo does not have, jump
    // from 3 to 5, or go past the last level with plenty to pay. The affordable row has 2 shards
    // and 7 sc over, so what is left shows the exact cost.
    const std::vector<Case> cases = {
        {"short of shards", 3, shards - 1, sc, 3, 4, 422, 42281},
        {"short of soft currency", 3, shards, sc - 1, 3, 4, 422, 42210},
        {"another level", 3, shards, sc, 2, 3, 422, 42211},
        {"two levels at once", 3, shards, sc, 3, 5, 422, 42211},
        {"the highest level", top, 999999, 99999999, top, top + 1, 422, 42212},
        {"affordable", 3, shards + 2, sc + 7, 3, 4, 200, 0},
    };
    for (const Case& c : cases) {
        SetCapo("capo_sal_tommy", c.level, 4, c.shards, "", c.sc);
        const Answer answer = Put("player/upgrade-capo", Upgrade("capo_sal_tommy", c.current, c.desired));
        ASSERT_EQ(c.status, answer.status) << c.what << ": " << answer.body;
        const json::object capo = CapoNow("capo_sal_tommy");
        if (c.status != 200) {
            EXPECT_EQ(c.code, answer.Code()) << c.what;
            EXPECT_EQ(c.level, Int(capo.at("level"))) << c.what << ": nothing changes";
            EXPECT_EQ(c.shards, Int(capo.at("shards"))) << c.what;
            continue;
        }
        EXPECT_EQ((std::vector<std::string>{"upgradedCapo", "currencies", "boardTasks"}), Keys(answer.Object()));
        // The upgrade goes from level 3 to 4; shards + 2 less the cost leaves 2, and sc + 7 less
        // the cost leaves 7.
        EXPECT_EQ(4, Int(capo.at("level")));
        EXPECT_EQ(2, Int(capo.at("shards")));
        EXPECT_EQ(7, Int(State().at("currencies").as_object().at("sc")));
        EXPECT_EQ(4, Int(answer.Object().at("upgradedCapo").as_object().at("level")));
        // The new level's cap is above the energy: it recovers from now.
        EXPECT_FALSE(capo.at("nextEnergyChargeAt").as_string().empty());
    }
    // An unknown capo in a well-formed body is refused by the rules (422), while a capoId that is
    // a number and not a string is a malformed request (400).
    EXPECT_EQ(422, Put("player/upgrade-capo", Upgrade("capo_nobody", 1, 2)).status);
    EXPECT_EQ(400, Put("player/upgrade-capo", R"({"capoId": 3})").status);
}

TEST_F(PlayCaposTest, EnergyIsCountedAsTheClientCountsItUpToTheCap) {
    // The expected interval is the configured minutes in seconds plus 5, so a setting of 10
    // minutes would give 605 seconds.
    const int64_t recovery = Int(Configs().at("game").as_object().at("capoEnergyRecoveryTimeMins")) * 60 + 5;
    const int64_t cap = GameTable("capoEnergyCaps", 4);  // level 5
    const SystemTime next = FixtureNow() + std::chrono::minutes(1);
    SetCapo("capo_mae_whisper", 5, 0, 0, DevServer::FormatDate(next), 0);
    // The first point falls due at `next` and the second one interval later, so one second past
    // that both are due and the third is not.
    SetNow(next + std::chrono::seconds(recovery) + std::chrono::seconds(1));  // two points due
    json::object capo = CapoNow("capo_mae_whisper");
    ASSERT_EQ(200, Get("player/game-state").status);
    capo = CapoNow("capo_mae_whisper");
    EXPECT_EQ(2, Int(capo.at("energy")));
    // The charge time moves on by whole intervals from `next`, so with two points given the third
    // is due at next + 2 * recovery. Counting from the current time would put it one second later.
    EXPECT_EQ(DevServer::FormatDate(next + std::chrono::seconds(2 * recovery)), capo.at("nextEnergyChargeAt").as_string());

    // The cap is reached at next + (cap - 1) * recovery, so the configured interval and cap must
    // fit into these 48 hours. At the cap the charge time is cleared.
    SetNow(next + std::chrono::hours(48));
    ASSERT_EQ(200, Get("player/game-state").status);
    capo = CapoNow("capo_mae_whisper");
    EXPECT_EQ(cap, Int(capo.at("energy")));
    EXPECT_EQ("", capo.at("nextEnergyChargeAt").as_string());
}

TEST_F(PlayCaposTest, AReviveFillsTheEnergyForTheFeaturesPrice) {
    const json::object& feature = FindById("extraFeature", "reviveCapo");
    // No energy and a charge time far ahead keep natural recovery from adding points, so the full
    // energy below has to come from the revive. The 1000 sc must cover the feature's price.
    SetCapo("capo_mae_whisper", 5, 0, 0, "2099-01-01T00:00:00.0000000Z", 1000);
    Answer answer = Post("player/extra-feature/revive-capo",
                         R"({"extraFeatureId": "reviveCapo", "capoId": "capo_mae_whisper", "place": "local"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    const int64_t cap = GameTable("capoEnergyCaps", 4);
    EXPECT_EQ(cap, Int(answer.Object().at("capoEnergy")));
    EXPECT_EQ(cap, Int(CapoNow("capo_mae_whisper").at("energy")));
    EXPECT_EQ("", CapoNow("capo_mae_whisper").at("nextEnergyChargeAt").as_string());
    EXPECT_EQ(1000 - Int(feature.at("price")), Int(State().at("currencies").as_object().at("sc")));
    EXPECT_EQ(1, Int(answer.Object().at("playerExtraFeature").as_object().at("dailyAmountUsed")));
    EXPECT_EQ(422, Post("player/extra-feature/revive-capo",
                        R"({"extraFeatureId": "reviveCapo", "capoId": "capo_nobody", "place": "local"})").status);
    EXPECT_EQ(422, Post("player/extra-feature/revive-capo",
                        R"({"extraFeatureId": "reviveCapo", "capoId": "capo_mae_whisper", "place": "raid"})").status);
}

// The price is what the client shows: the cost of one shard of the capo's rarity, whatever the amount.
TEST_F(PlayCaposTest, ADailyOfferIsBoughtOnceForItsPerShardPriceByRarity) {
    Edit([](json::object& s) { s["currencies"].as_object()["sc"] = 100000; });
    Answer answer = Post("player/purchase-daily-offer/1", "");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ((std::vector<std::string>{"currencies", "capos", "dailyOffer", "boardTasks"}), Keys(answer.Object()));
    const json::object& offer = answer.Object().at("dailyOffer").as_object().at("offers").as_array().at(1).as_object();
    EXPECT_TRUE(offer.at("purchased").as_bool());
    const std::string capoId(offer.at("capoId").as_string());
    const int64_t amount = Int(offer.at("amount"));
    const int64_t rarity = Int(FindById("capo", capoId).at("rarity"));
    // Rarity counts from 1 and the table from 0, so rarity 1 reads entry 0.
    const int64_t price = Table(Configs().at("dailyOffer").as_object().at("costPerShard").as_object(), "sc", rarity - 1);
    // The price check needs more than one shard: at 10 shards and 50 per shard the charge is 50,
    // not 500, and with a single shard the two readings would agree.
    EXPECT_GT(amount, 1);
    EXPECT_EQ(100000 - price, Int(State().at("currencies").as_object().at("sc")));
    EXPECT_EQ(amount, Int(CapoNow(capoId).at("shards"))) << "a capo not owned joins at level 1 with the shards";
    EXPECT_EQ(1, Int(CapoNow(capoId).at("level")));

    // Offer 1 is used up by now, so repeating it gives 42283; an order outside the list has its
    // own code, and one that is not a number is a 400.
    answer = Post("player/purchase-daily-offer/1", "");
    EXPECT_EQ(422, answer.status);
    EXPECT_EQ(42283, answer.Code());
    answer = Post("player/purchase-daily-offer/9", "");
    EXPECT_EQ(422, answer.status);
    EXPECT_EQ(42284, answer.Code()) << "an unknown order; not a code the client reads as a used receipt";
    EXPECT_EQ(400, Post("player/purchase-daily-offer/x1", "").status);
}

}  // namespace
}  // namespace PlayTest

namespace PlayTest {
namespace {

// The day's offers: one per configured order, a reset never empty at the next "dailyResetUtcHour"
// (04:00 UTC), and a new draw with nothing bought once the server time passes it.
TEST_F(PlayCaposTest, TheDailyOffersAreDrawnPerDayAndResetAtTheConfiguredHour) {
    Answer answer = Get("player/daily-offer");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ((std::vector<std::string>{"serverTime", "resetDateTime", "offers"}), Keys(answer.Object()));
    // The fixture's clock stands at 2024-05-14 09:40 UTC, so the next 04:00 is on the following
    // day.
    EXPECT_EQ("2024-05-15T04:00:00.0000000Z", std::string(answer.Object().at("resetDateTime").as_string()));
    const json::array& configured = Configs().at("dailyOffer").as_object().at("offers").as_array();
    const json::array& offers = answer.Object().at("offers").as_array();
    ASSERT_EQ(configured.size(), offers.size());
    for (size_t i = 0; i < offers.size(); ++i) {
        EXPECT_EQ(Int(configured[i].as_object().at("order")), Int(offers[i].as_object().at("order")));
        EXPECT_FALSE(offers[i].as_object().at("purchased").as_bool());
    }
    Edit([](json::object& s) { s["currencies"].as_object()["hc"] = 1000; });
    ASSERT_EQ(200, Post("player/purchase-daily-offer/2", "").status);
    EXPECT_TRUE(Get("player/daily-offer").Object().at("offers").as_array().at(2).as_object().at("purchased").as_bool());

    // One minute past the reset is enough for a new draw: the offer 2 bought above shows as not
    // purchased, and the reset moves on by one day.
    SetNow(FixtureNow() + 18h + 21min);  // 2024-05-15T04:01
    answer = Get("player/daily-offer");
    EXPECT_EQ("2024-05-16T04:00:00.0000000Z", std::string(answer.Object().at("resetDateTime").as_string()));
    EXPECT_FALSE(answer.Object().at("offers").as_array().at(2).as_object().at("purchased").as_bool());
    // An ad offer is not charged.
    const int64_t hc = Int(State().at("currencies").as_object().at("hc"));
    ASSERT_EQ(200, Post("player/purchase-daily-offer/0", "").status);
    EXPECT_EQ(hc, Int(State().at("currencies").as_object().at("hc")));
}

}  // namespace
}  // namespace PlayTest
