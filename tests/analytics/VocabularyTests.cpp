// The builders' parameters in order with their types, the common properties, the virtual-purchase
// numbering, the attribution properties and the app-parameter warning.

#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "src/analytics/AnalyticBuilders.h"
#include "src/analytics/AnalyticsConstants.h"
#include "src/analytics/AnalyticsControllers.h"
#include "tests/analytics/AnalyticsTestSupport.h"

using namespace AnalyticsTest;
using namespace DV::Analytics;
using Engine::Analytics::Params;

namespace {

// "key:type" of each parameter as a builder writes it into the dictionary.
std::vector<std::string> Shape(const IAnalyticBuilder& builder) {
    // A new dictionary for each call keeps two shapes of the same builder independent, which the
    // repeated fill check below relies on.
    AnalyticsParams_Dictionary dictionary;
    builder.FillParams(dictionary);
    std::vector<std::string> shape;
    // The type name is taken from the stored value, so a builder that switches from double to
    // int64 changes the shape even when the number stays the same.
    for (const auto& p : dictionary.Params()) shape.push_back(p.key + ":" + std::string(Engine::Analytics::TypeName(p.value)));
    return shape;
}

// The amount is a float so that tests can pass fractions such as 2.9 and see what the reports make
// of them.
Ref<RewardData> Reward(std::string type, std::string subType, float amount) {
    auto reward = std::make_shared<RewardData>();
    reward->Type = std::move(type);
    reward->SubType = std::move(subType);
    reward->Amount = amount;
    return reward;
}

// One row of the table: how to make a builder, and the event name and shape it must produce. The
// name serves to identify the row when a check fails.
struct BuilderCase {
    const char* name;
    // A factory instead of a finished builder, so construction happens inside the loop. Several
    // factories capture the test's locals by reference and must run while those locals exist.
    std::function<std::unique_ptr<IAnalyticBuilder>()> make;
    std::string event;
    std::vector<std::string> shape;
};

// Compares event name and shape for a table of builders. Keys are matched character for character
// and order counts, so renaming, moving or retyping a parameter in a builder needs the same change
// here.
TEST(AnalyticsVocabulary, EachBuilderWritesItsParametersInOrderWithTheirTypes) {
    BankState bank;
    bank.Level = 2;
    bank.SegmentsFull = 3;
    bank.SegmentsBroken = 1;
    DV::Model::CacheCombatData combat;
    combat.m_UID = "b1";
    combat.m_Type = "bossCombat";
    DV::Model::CacheRaidData raid("r1", {}, RaidType::Social);
    raid.battles = 4;
    TaskLayerState layer;
    layer.UID = "task_1";
    layer.Requirement = "roll";
    // The card is passed over and the currency behind it is recorded, so task_completed ends with
    // a single reward pair numbered 1, although the layer has two rewards.
    layer.Rewards = std::vector<Ref<RewardData>>{Reward("card", "c1", 1), Reward("currency", "sc", 50)};
    CapoState capo;
    capo.CapoID = "capo_a";
    CapoConfig capoConfig;
    capoConfig.Rarity = 2;
    UpgradeCost cost;
    cost.m_SoftCurrency = 100;
    cost.m_Shards = 5;
    // Used with null scoring, which gives the event's own fields and no points rules. The scoring
    // test further down covers the reverse, rules without an event.
    EventState event;
    event.id = "ev";
    // Most rows begin with "eventtime". The ads, purchase, took a card and attribution test rows
    // do not, so a builder's first key cannot be taken for granted.
    const std::vector<BuilderCase> cases = {
        {"ads", [] { return std::make_unique<AnalyticsBuilder_AdsImpression>(AdInfo{}); }, "wv_ads_impression",
         {"timpression_id:string", "tadtype:string", "tadnetwork:string", "tadlocation:string"}},
        {"bank collected", [&] { return std::make_unique<AnalyticsBuilder_BankCollected>(bank, 10, 20, "board_t"); }, "bank_collected",
         {"eventtime:string", "board_id:string", "bank_level:double", "available_segments:double", "bank_damaged:bool", "sc_earned:double",
          "max_sc_stack:double"}},
        {"bank fixed", [] { return std::make_unique<AnalyticsBuilder_BankFixed>("b", 1, 2, 3, 4); }, "bank_fixed",
         {"eventtime:string", "board_id:string", "bank_level:double", "blocked_segments:double", "total_segments:double",
          "amount_of_guardian_capos:double"}},
        {"bank managed", [] { return std::make_unique<AnalyticsBuilder_BankManaged>("b", 1, 2); }, "bank_managed",
         {"eventtime:string", "board_id:string", "bank_level:double", "designated_capos:double"}},
        {"bank unlocked", [] { return std::make_unique<AnalyticsBuilder_BankUnlocked>("b", 500); }, "bank_unlocked",
         {"eventtime:string", "board_id:string", "max_sc_stack:double"}},
        {"bank upgraded", [] { return std::make_unique<AnalyticsBuilder_BankUpgraded>("b", 2, 3, 4, 5); }, "bank_upgraded",
         {"eventtime:string", "board_id:string", "bank_level:double", "max_sc_stack:double", "total_segments:double",
          "guardians_capos_slots:double"}},
        {"battle started", [&] { return std::make_unique<AnalyticsBuilder_BattleStarted>(combat, ArenaCapos{}); }, "battle_started",
         {"eventtime:string", "battle_id:string", "battle_type:string", "equipped_capo_ids:string", "equipped_capo_levels:string",
          "overall_squad:double"}},
        {"battle finished", [&] { return std::make_unique<AnalyticsBuilder_BattleFinished>(combat, ArenaCapos{}); }, "battle_finished",
         {"eventtime:string", "battle_id:string", "battle_type:string", "equipped_capo_ids:string", "equipped_capo_levels:string",
          "overall_squad:double", "won_the_battle:bool", "remaining_allied_capos:double", "remaining_enemy_capos:double", "time_spent:double",
          "used_boost:bool"}},
        {"building upgraded", [] { return std::make_unique<AnalyticsBuilder_BuildUpgraded>("h", 2, 30, 400); }, "building_upgraded",
         {"eventtime:string", "building_id:string", "building_income:int64", "upgrade_cost:int64", "building_level:int64"}},
        {"building fixed", [] { return std::make_unique<AnalyticsBuilder_BuildFixed>("h", 2, 30, 400); }, "building_fixed",
         {"eventtime:string", "building_id:string", "building_income:int64", "fix_cost:int64", "building_level:int64"}},
        {"capo unlocked", [] { return std::make_unique<AnalyticsBuilder_CapoUnlocked>("c", "rare", "LandOnPUB"); }, "capo_unlocked",
         {"eventtime:string", "capo_id:string", "capo_rarity:string", "unlock_source:string"}},
        // No hard currency spent: no "hc_spend".
        {"capo upgraded", [&] { return std::make_unique<AnalyticsBuilder_CapoUpgraded>(capo, capoConfig, cost); }, "capo_upgraded",
         {"eventtime:string", "capo_id:string", "capo_rarity:string", "capo_hp:double", "capo_attack:double", "capo_level:double",
          "capo_affinity:string", "sc_spend:double", "shard_spend:double"}},
        {"card used", [] { return std::make_unique<AnalyticsBuilder_CardUsed>("move", "c1", 3); }, "card_used",
         {"eventtime:string", "card_type:string", "card_id:string", "card_in_hand:double"}},
        {"event started", [] { return std::make_unique<AnalyticsBuilder_EventStarted>("ev"); }, "event_started",
         {"eventtime:string", "event_id:string"}},
        {"event finished", [&] { return std::make_unique<AnalyticsBuilder_EventFinished>(&event, nullptr); }, "event_finished",
         {"eventtime:string", "event_id:string", "total_points:int64", "level_reached:int64", "vorn_pass_active:bool"}},
        {"gate defended", [] { return std::make_unique<AnalyticsBuilder_GateDefended>("b", true); }, "gate_defended",
         {"eventtime:string", "board_id:string", "sucessfull_defense:bool"}},
        {"purchase", [] { return std::make_unique<AnalyticsBuilder_InAppPurchase>(Engine::Analytics::PurchasedProduct{}, 1, 0, false); },
         "wv_iap_purchase",
         {"tiap_id:string", "tprice:string", "tcurrency_code:string", "product_id:string", "tpurchase_valid:double", "tpurchase_restore:double",
          "tpurchase_error:string"}},
        {"pub pack",
         [] {
             // Numbering starts at 1 here and each reward adds a name and an amount: two fixed
             // parameters plus 3 x 2 make eight.
             return std::make_unique<AnalyticsBuilder_PUBRewardCollected>(
                 std::vector<Ref<RewardData>>{Reward("currency", "sc", 1), Reward("shard", "c", 2), Reward("dice", "dice", 3)}, "g1");
         },
         "pub_reward_collected",
         {"eventtime:string", "gacha_id:string", "reward_name_1:string", "reward_amount_1:double", "reward_name_2:string", "reward_amount_2:double",
          "reward_name_3:string", "reward_amount_3:double"}},
        {"raid started", [&] { return std::make_unique<AnalyticsBuilder_RaidStarted>(raid); }, "raid_started",
         {"eventtime:string", "raid_id:string", "equipped_capo_ids:string", "raid_type:string"}},
        // End-of-raid rewards are numbered from 0.
        {"raid finished",
         [&] {
             // Nine fixed parameters come first, then three rewards with two parameters each,
             // fifteen in total. The last reward therefore has index 2, not 3.
             return std::make_unique<AnalyticsBuilder_RaidFinished>(
                 true, raid, std::vector<Ref<RewardData>>{Reward("currency", "sc", 1), Reward("currency", "hc", 2), Reward("dice", "dice", 3)}, 1, 0);
         },
         "raid_finished",
         {"eventtime:string", "raid_id:string", "equipped_capo_ids:string", "raid_type:string", "won_the_raid:bool", "total_battles:int64",
          "total_battles_won:int64", "laps_done:int64", "got_tricked:int64", "reward_name_0:string", "reward_amount_0:double",
          "reward_name_1:string", "reward_amount_1:double", "reward_name_2:string", "reward_amount_2:double"}},
        {"task available", [&] { return std::make_unique<AnalyticsBuilder_TaskActivated>(layer, 2); }, "task_available",
         {"eventtime:string", "task_id:string", "board_tasks_amount:double", "task_requirement:string"}},
        {"task completed", [&] { return std::make_unique<AnalyticsBuilder_TaskCompleted>(layer, 2, CurrencyState{50, 0}); }, "task_completed",
         {"eventtime:string", "task_id:string", "board_tasks_amount:double", "task_requirement:string", "reward_name_1:string",
          "reward_amount_1:double"}},
        {"took a card", [] { return std::make_unique<AnalyticsBuilder_TookACardEvent>("Tile28_Board0", "move", "c1", 2, false); }, "took_a_card",
         {"club_id:string", "card_type:string", "card_id:string", "card_in_hand:double", "is_hand_full:bool"}},
        {"attribution test", [] { return std::make_unique<AnalyticsBuilder_AttributionTest>("u", "t"); }, "attribution_test",
         {"test_userid:string", "test_timestamp:string"}},
    };
    for (const BuilderCase& c : cases) {
        const auto builder = c.make();
        EXPECT_EQ(c.event, builder->EventName()) << c.name;
        // Comparing whole vectors also catches a missing or an extra parameter, not just a wrong
        // one.
        EXPECT_EQ(c.shape, Shape(*builder)) << c.name;
        // A second fill adds the same parameters.
        EXPECT_EQ(Shape(*builder), Shape(*builder)) << c.name;
    }
}

// Without hard currency a move has three parameters. With it, two more are inserted before
// "tile_landed", which moves from index 2 to index 4.
TEST(AnalyticsVocabulary, MoveSpecialCurrenciesOnlyWithHardCurrency) {
    PlayerNextMoveResponse answer;
    DV::Model::MoveOrigin origin;
    BoardMoveInfo move(answer, origin);
    move.DeltaCurrencies = std::make_shared<CurrencyState>(CurrencyState{120, 0});
    // The extra parentheses keep the commas of the brace list from being read as separate macro
    // arguments.
    EXPECT_EQ((std::vector<std::string>{"advanced_tiles:double", "sc_on_passing:double", "tile_landed:string"}),
              Shape(AnalyticsBuilder_BoardMove(move)));
    // Changes the amount through the shared pointer already held by the move, so the builder made
    // next from the same move sees 7 hard currency.
    move.DeltaCurrencies->HardCurrency = 7;
    AnalyticsParams_Dictionary d;
    AnalyticsBuilder_BoardMove(move).FillParams(d);
    // Fatal on purpose, because the lines below index into the list.
    ASSERT_EQ(5u, d.Params().size());
    EXPECT_EQ("special_currencies", d.Params()[2].key);
    EXPECT_EQ("hc", std::get<std::string>(d.Params()[2].value));
    // The special currency amount is written as text, unlike the double used for "sc_on_passing".
    EXPECT_EQ("7", std::get<std::string>(d.Params()[3].value));
}

// The builder takes the first reward it can record and ignores the rest. A currency is recorded
// under its subtype with the whole currency delta; a shard or dice reward is recorded under its
// type with its own amount.
TEST(AnalyticsVocabulary, TaskCompletedRecordsTheFirstCurrencyShardOrDiceReward) {
    struct Case {
        std::vector<Ref<RewardData>> rewards;
        // The expected name and amount, or nothing when none of the rewards can be recorded.
        std::optional<std::pair<std::string, double>> recorded;
    };
    // In the first row the card is skipped and the currency gives 50 + 5 = 55, not the reward's
    // 50. In the second the chest is skipped and the name is "shard", not "capo_a". In the third
    // the dice come first, so the currency after them is left out.
    const std::vector<Case> cases = {
        {{Reward("card", "c1", 1), Reward("currency", "sc", 50)}, std::pair<std::string, double>{"sc", 55}},  // the delta, sc + hc
        {{Reward("chest", "x", 1), Reward("shard", "capo_a", 4)}, std::pair<std::string, double>{"shard", 4}},
        {{Reward("dice", "d", 10), Reward("currency", "sc", 50)}, std::pair<std::string, double>{"dice", 10}},
        {{Reward("99", "hc", 3)}, std::pair<std::string, double>{"hc", 55}},  // an unknown type counts as currency
        {{Reward("card", "c1", 1), Reward("deckSlot", "s", 1)}, std::nullopt},
    };
    for (const Case& c : cases) {
        TaskLayerState layer;
        layer.Rewards = c.rewards;
        AnalyticsParams_Dictionary d;
        // The delta is the same for every row, 50 soft and 5 hard, which is where the 55 comes
        // from.
        AnalyticsBuilder_TaskCompleted(layer, 0, CurrencyState{50, 5}).FillParams(d);
        if (!c.recorded) {
            // The four parameters in front of the reward are still written; just the name and
            // amount pair is missing.
            EXPECT_EQ(4u, d.Params().size());
            continue;
        }
        // Four fixed parameters plus the pair, which puts the name at index 4 and the amount at
        // index 5.
        ASSERT_EQ(6u, d.Params().size());
        EXPECT_EQ(c.recorded->first, std::get<std::string>(d.Params()[4].value));
        // Exact comparison works because these amounts are small whole numbers, which a double
        // holds exactly.
        EXPECT_EQ(c.recorded->second, std::get<double>(d.Params()[5].value));
    }
}

// Rules that are not set use up no number, so the two set here become 1 and 2 whatever other rules
// the configuration has.
TEST(AnalyticsVocabulary, ScoringRulesAreNumberedWithoutGaps) {
    RaidEventScoringConfig scoring;
    scoring.winBank = 30;
    scoring.killCapos = 7;
    AnalyticsParams_Dictionary d;
    // With a null event its id, points, level and pass fields are left out. One parameter remains
    // before the rules, so they start at index 1.
    AnalyticsBuilder_EventFinished(nullptr, &scoring).FillParams(d);
    ASSERT_EQ(3u, d.Params().size());
    EXPECT_EQ("points_rule_1", d.Params()[1].key);
    EXPECT_EQ(30, std::get<int64_t>(d.Params()[1].value));
    EXPECT_EQ("points_rule_2", d.Params()[2].key);
    EXPECT_EQ(7, std::get<int64_t>(d.Params()[2].value));
}

// A successful raid counts its battles as won, and a failed one counts one fewer. So 4 battles
// give 4 or 3, and a failed raid without battles gives 0 where the subtraction alone would give
// -1.
TEST(AnalyticsVocabulary, RaidBattlesWonNeverGoBelowZero) {
    const std::vector<std::tuple<bool, int32_t, int64_t>> cases = {{false, 4, 3}, {true, 4, 4}, {false, 0, 0}, {true, 0, 0}};
    for (const auto& [success, battles, won] : cases) {
        DV::Model::CacheRaidData raid("r", {}, RaidType::Matchmaking);
        raid.battles = battles;
        AnalyticsParams_Dictionary d;
        // No reward list is passed, which is allowed and adds no reward parameters.
        AnalyticsBuilder_RaidFinished(success, raid, std::nullopt, 0, 0).FillParams(d);
        // Index 6 is "total_battles_won", behind the raid's four describing fields, the result and
        // "total_battles". Changing the order in the builder shifts it.
        EXPECT_EQ(won, std::get<int64_t>(d.Params()[6].value)) << battles;
    }
}

// The ids, levels and attack sum come from joining the arena's id and row pairs with the capos of
// the combat data. The ids and the levels are parallel lists, so both must follow the same order.
TEST(AnalyticsVocabulary, ArenaCaposAreOrderedByRowAndMissingOnesCountZero) {
    DV::Model::CacheCombatData combat;
    CapoState a, b;
    a.CapoID = "a";
    a.Level = 3;
    a.MaxATK = 40;
    b.CapoID = "b";
    b.Level = 5;
    b.MaxATK = 60;
    // "x" is left out on purpose: it stands in the arena but has no state to look up.
    combat.m_Capos = {a, b};
    AnalyticsParams_Dictionary d;
    // Row 1 comes first, so "x" leads. "b" and "a" share row 2 and keep the order in which they
    // are given, which is why the result is not alphabetical.
    AnalyticsBuilder_BattleStarted(combat, ArenaCapos{{"b", 2}, {"x", 1}, {"a", 2}}).FillParams(d);
    EXPECT_EQ("x,b,a", std::get<std::string>(d.Params()[3].value));
    // The unknown "x" keeps its place with level 0. Dropping it would shift the levels against the
    // ids.
    EXPECT_EQ("0,5,3", std::get<std::string>(d.Params()[4].value));
    // The sum of the maximum attacks: 0 for "x", 60 for "b" and 40 for "a".
    EXPECT_EQ(100.0, std::get<double>(d.Params()[5].value));
}

// Flags become text in this collection, while whole numbers, reals and strings keep their types.
TEST(AnalyticsVocabulary, AppCollectionWritesFlagsAsText) {
    AnalyticsParams_AppCollection app;
    app.Add("a", true);
    app.Add("b", int64_t{3});
    app.Add("c", 2.5);
    // In C++ a string literal converts to bool more readily than to std::string, so this call also
    // checks that text is not taken for a flag.
    app.Add("d", "x");
    // Getting a value as the wrong type throws and fails the test, so these lines check the stored
    // type as well as the content.
    EXPECT_EQ("True", std::get<std::string>(app.Params()[0].value));
    EXPECT_EQ(3, std::get<int64_t>(app.Params()[1].value));
    EXPECT_EQ(2.5, std::get<double>(app.Params()[2].value));
    EXPECT_EQ("x", std::get<std::string>(app.Params()[3].value));
}

// Adds nothing to the base fixture; it gives the tests that need the facade, the player state or
// the recorded reports a suite name of their own.
class CommonProperties : public AnalyticsFixture {};

// Halves go to the even neighbour: 50.5 becomes 50, but 51.5 becomes 52. Plain rounding up would
// give 51 for the first. The last two rows show that other fractions go to the nearest whole
// number.
TEST_F(CommonProperties, TaskProgressRoundsHalvesToEvenAndEngagementTakes32Bits) {
    DV::Model::LocalTrackingData tracking;
    tracking.iapCount = 2;
    tracking.sessionsThisDay = 3;
    // These halves are exact in a float, so the rows really test a tie and not a value slightly
    // beside it.
    const std::vector<std::pair<float, int64_t>> cases = {{50.5f, 50}, {51.5f, 52}, {12.5f, 12}, {13.5f, 14}, {0.4f, 0}, {99.6f, 100}};
    State().BoardTasksState = std::make_shared<BoardTasksState>();
    for (const auto& [progress, rounded] : cases) {
        State().BoardTasksState->OverallProgress = progress;
        // New lists for each pass, so the size check below counts one call's properties and not
        // those of earlier passes.
        Params wide, narrow;
        AddCommonProperties(wide, &State(), &tracking, false);
        // The last argument chooses the 32-bit form; the rounded value must be the same in both
        // widths.
        AddCommonProperties(narrow, &State(), &tracking, true);
        // Eight common properties, with the task progress at index 4. Adding one moves the count
        // here and also the threshold in the warning test below.
        ASSERT_EQ(8u, wide.size());
        EXPECT_EQ(rounded, std::get<int64_t>(wide[4].value)) << progress;
        EXPECT_EQ(rounded, std::get<int32_t>(narrow[4].value)) << progress;
    }
    Params none;
    // Without a player state nothing is added, even though the tracking data is present.
    AddCommonProperties(none, nullptr, &tracking, false);
    EXPECT_TRUE(none.empty());
}

// The limit applies to the complete report, common properties included. A builder's own 17
// parameters plus 8 common ones make 25 and stay quiet; 18 plus 8 make 26 and give the warning.
TEST_F(CommonProperties, TheAppParameterWarningStartsAtTwentySix) {
    class Wide final : public AnalyticBuilder {
    public:
        // Writes as many numbered real parameters as asked, so the test can stand exactly on
        // either side of the limit.
        explicit Wide(int n) : AnalyticBuilder("wide_event", false) {
            for (int i = 0; i < n; ++i) Real("p" + std::to_string(i), i);
        }
    };
    Start();
    auto capture = std::make_shared<Engine::CaptureSink>();
    Engine::Debug::AddSink(capture);
    facade->SendCustomEvent(Wide(17));
    // The message contains the count, so this text could appear only if the warning had already
    // started at 25.
    EXPECT_FALSE(capture->Contains("wide_event has 25 params. Is too!!"));
    facade->SendCustomEvent(Wide(18));
    EXPECT_TRUE(capture->Contains("wide_event has 26 params. Is too!!"));
    // The sink is registered globally, so it is taken out again to keep later log lines away from
    // it.
    Engine::Debug::RemoveSink(capture);
    // Two events were sent, so halving the number of reports gives those per event: 8 / 2 = 4. The
    // warning does not hold a report back.
    EXPECT_EQ(4u, Named("wide_event").size() / 2);  // sent all the same
}

// Costs and credits are numbered separately, both from 1, and a purchase without one of them
// leaves out its keys altogether. The five calls make one report each, so the report indexes below
// follow the order of the calls.
TEST_F(CommonProperties, VirtualPurchasesNumberTheirCostsAndCredits) {
    Start();
    // Removes what starting the facade has reported, since the checks below count from index 0.
    Clear();
    facade->CreateAndSend_VPGameCurrency("storeChest", {{"hc", 50}, {"sc", 10}}, {{"chest", 1}, {"dice", 2}}, "");
    // A game action has no cost, so its keys go from "action_id" straight to the credits.
    facade->CreateAndSend_VPGameAction("pubReward", std::vector<Ref<RewardData>>{Reward("currency", "sc", 2.9f), Reward("dice", "dice", 3)});
    // Without rewards there are no credit keys. The transaction id comes first and the product id
    // ends up as "tq_sku_id".
    facade->CreateAndSend_VPIAP("GPA.1", "storeHC", "hc_pack", std::nullopt);
    facade->CreateAndSend_VPADReward("storeHC", "store", std::nullopt);
    // This overload takes a single cost and a single credit directly instead of lists.
    facade->CreateAndSend_VPGameCurrency("repairAll", "sc", 300, "allBuildings", 1, "sku_x");
    ASSERT_EQ(5u, Reports().size());
    EXPECT_EQ((std::vector<std::string>{"purchase_type", "action_id", "cost_currency_id_1", "cost_currency_amount_1", "cost_currency_id_2",
                                        "cost_currency_amount_2", "credit_currency_id_1", "credit_currency_amount_1", "credit_currency_id_2",
                                        "credit_currency_amount_2"}),
              Keys(Reports()[0]));
    EXPECT_EQ("in_game_currency", Get<std::string>(Reports()[0], "purchase_type"));
    EXPECT_EQ((std::vector<std::string>{"purchase_type", "action_id", "credit_currency_id_1", "credit_currency_amount_1", "credit_currency_id_2",
                                        "credit_currency_amount_2"}),
              Keys(Reports()[1]));
    EXPECT_EQ("2", Get<std::string>(Reports()[1], "credit_currency_amount_1"));  // truncated
    EXPECT_EQ((std::vector<std::string>{"store_transaction_id", "purchase_type", "action_id", "tq_sku_id"}), Keys(Reports()[2]));
    EXPECT_EQ((std::vector<std::string>{"purchase_type", "action_id", "ad_location"}), Keys(Reports()[3]));
    EXPECT_EQ("rewarded_ad", Get<std::string>(Reports()[3], "purchase_type"));
    EXPECT_EQ("sku_x", Get<std::string>(Reports()[4], "tq_sku_id"));
    // Amounts are sent as text, so the number 300 is read back as a string.
    EXPECT_EQ("300", Get<std::string>(Reports()[4], "cost_currency_amount_1"));
}

// The reported amount is a 32-bit whole number, so the half is lost and 2.5 dice are reported as
// 2.
TEST_F(CommonProperties, AStoreItemOfTwoAndAHalfDiceIsAPaymentOfTwo) {
    Start();
    Clear();
    StoreItemConfig item;
    item.id = "dice_pack";
    item.priceType = "hc";
    item.price = 20;
    item.rewards = std::vector<Ref<RewardData>>{Reward("dice", "dice", 2.5f)};
    facade->Event_OnVirtualPurchase(item);
    // Checks that the purchase makes one report, and guards the index used below.
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ(2, Get<int32_t>(Reports()[0], "amount"));
    EXPECT_EQ("Dice Packs", Get<std::string>(Reports()[0], "purchase_type"));
}

// The install id is reported under "custom_user_id" instead of its own key, while other properties
// keep theirs. The facade is not started here: the controller is built directly on its sink, so
// just its own reports are recorded.
TEST_F(CommonProperties, AttributionTakesTheInstallIdAsUserIdAndOthersAsGlobalProperties) {
    Engine::Analytics::AttributionSink sink;
    AttributionAnalyticsController attribution(sink);
    attribution.SendCustomProperty("tq_install_id", "install-1");
    attribution.SendCustomProperty("tq_session_id", "s1");
    // Sending the same key again makes a further report with the new value; the earlier one is not
    // replaced, hence three reports.
    attribution.SendCustomProperty("tq_session_id", "s2");
    ASSERT_EQ(3u, Reports().size());
    EXPECT_EQ("custom_user_id", Reports()[0].name);
    EXPECT_EQ("install-1", Get<std::string>(Reports()[0], "value"));
    EXPECT_EQ("tq_session_id", Reports()[1].name);
    EXPECT_EQ("s2", Get<std::string>(Reports()[2], "value"));
}

// Some reports need values from the game's configuration. When these cannot be found, the facade
// sends nothing and logs the event's name, so a gap in the data can be traced to its cause.
TEST_F(CommonProperties, AReportWhoseConfigurationIsMissingIsDroppedWithALogLine) {
    Start();
    // Reports from starting up must go first, or the check for an empty list would fail on them.
    Clear();
    auto capture = std::make_shared<Engine::CaptureSink>();
    Engine::Debug::AddSink(capture);
    CapoState unknown;
    // An id without a configuration entry, which makes the lookup for the upgrade report fail.
    unknown.CapoID = "no_such_capo";
    unknown.Level = 2;
    facade->Event_CapoUpgraded(&unknown, unknown);
    BankState bank;  // no tile configuration
    facade->Event_BankFixed(bank);
    // The captured text stays in the sink after its removal, so the checks below can still search
    // it.
    Engine::Debug::RemoveSink(capture);
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(capture->Contains("Analytics: capo_upgraded not reported, its configuration is missing"));
    EXPECT_TRUE(capture->Contains("Analytics: bank_fixed not reported, its configuration is missing"));
}

}  // namespace
