// Every kind of report the facade makes, as its JSON line, passes the report schema the collector
// checks; a line that breaks it is refused with the reason.

#include <gtest/gtest.h>

#include "src/analytics/AnalyticsConstants.h"
#include "src/analytics/NotificationsMediationService.h"
#include "tests/analytics/AnalyticsTestSupport.h"
#include "tools/collector/ReportSchema.h"

using namespace AnalyticsTest;
using namespace DV::Analytics;

namespace {

// Sends sample reports through the analytics facade and holds their JSON lines against the
// collector's schema. SetUp loads that schema after the base fixture is ready, and both tests read
// it from there. The first test starts the facade, fires one call after another, then turns the
// recorded reports into lines and checks them together at the end. The second skips the facade and
// feeds handwritten lines to the same check. An accepted line gives back an empty string, a
// refused one the text of its reason.
class SchemaCheck : public AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        std::string error;
        schema = Collector::ReportSchema::Load(Collector::ReportSchema::DefaultPath(DV_SOURCE_DIR), &error);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can dereference
        // the schema without checking it again.
        ASSERT_TRUE(schema) << error;
    }
    // Empty until SetUp has loaded the schema, and still empty if loading failed.
    std::optional<Collector::ReportSchema> schema;
};

// Fills in type, subtype and amount; other reward fields keep their defaults.
Ref<RewardData> Reward(std::string type, std::string subType, float amount) {
    auto reward = std::make_shared<RewardData>();
    reward->Type = std::move(type);
    reward->SubType = std::move(subType);
    reward->Amount = amount;
    return reward;
}

TEST_F(SchemaCheck, EveryReportOfTheFacadePassesTheSchema) {
    Start();
    DV::ServerMediation::NotificationsMediationService::Instance()->InitializeService(nullptr);
    const auto rewards = std::vector<Ref<RewardData>>{Reward("currency", "sc", 10), Reward("shard", "capo_a", 2)};
    BankState bank;
    bank.Level = 1;
    TaskLayerState layer;
    layer.UID = "t";
    layer.Rewards = rewards;
    CapoState capo;
    capo.CapoID = "capo_a";
    CapoConfig capoConfig;
    UpgradeCost cost;
    cost.m_SoftCurrency = 5;
    // A nonzero hard currency cost puts "hc_spend" into the capo_upgraded report, a parameter the
    // builder leaves out when nothing was spent.
    cost.m_HardCurrency = 1;
    cost.m_Shards = 2;
    EventState event;
    event.id = "ev";
    RaidEventScoringConfig scoring;
    // One scoring rule is set, so the finished event also brings a numbered points rule before the
    // schema.
    scoring.winGate = 3;
    DV::Model::CacheCombatData combat;
    DV::Model::CacheRaidData raid("r", {}, RaidType::Matchmaking);
    AdInfo ad{"i1", "name", "rewarded", "network", "store", "placement", "auction", "unit", 0.02, 1.5};
    PlayerNextMoveResponse answer;
    BoardMoveInfo move(answer);
    // The 2 is hard currency. With zero there, the move builder would leave out its special
    // currency parameters and the schema check would not meet them.
    move.DeltaCurrencies = std::make_shared<CurrencyState>(CurrencyState{10, 2});

    facade->Event_PlayerMove(move);
    facade->SendCustomEvent(AnalyticsBuilder_BankCollected(bank, 1, 2, "b"));
    facade->SendCustomEvent(AnalyticsBuilder_BankFixed("b", 1, 2, 3, 4));
    facade->SendCustomEvent(AnalyticsBuilder_BankManaged("b", 1, 2));
    facade->SendCustomEvent(AnalyticsBuilder_BankUnlocked("b", 3));
    facade->SendCustomEvent(AnalyticsBuilder_BankUpgraded("b", 1, 2, 3, 4));
    facade->SendCustomEvent(AnalyticsBuilder_BattleStarted(combat, {{"capo_a", 1}}));
    facade->SendCustomEvent(AnalyticsBuilder_BattleFinished(combat, {{"capo_a", 1}}));
    facade->Event_BuildingUpgraded("h", 1, 2, 3);
    facade->Event_BuildingFixed("h", 1, 2, 3);
    facade->Event_CapoUnlocked("capo_a", "rare", "LandOnPUB");
    facade->SendCustomEvent(AnalyticsBuilder_CapoUpgraded(capo, capoConfig, cost));
    facade->SendCustomEvent(AnalyticsBuilder_CardUsed("move", "c", 1));
    facade->SendCustomEvent(AnalyticsBuilder_TookACardEvent("club", "move", "c", 1, true));
    facade->Event_EventStarted("ev");
    facade->Event_EventFinished(&event, &scoring);
    facade->Event_GateDefended("b", true, "r");
    facade->Event_PUBRewardCollected(rewards, "g", false);
    facade->SendCustomEvent(AnalyticsBuilder_RaidStarted(raid));
    facade->SendCustomEvent(AnalyticsBuilder_RaidFinished(false, raid, rewards, 1, 2));
    facade->Event_TaskActivated(layer, 1);
    // The first reward is a currency, so the recorded amount is the delta passed here, 10 + 0, and
    // not the reward's own amount.
    facade->Event_TaskCompleted(layer, 1, CurrencyState{10, 0});
    facade->Event_AdImpression(ad);
    IAPResult purchase;
    purchase.product = {"GPA.1", "$1.99", "USD", "hc_1", 1.99};
    purchase.receipt = "r";
    facade->Event_OnInAppPurchase(purchase);
    StoreItemConfig item;
    item.id = "dice";
    item.rewards = rewards;
    facade->Event_OnVirtualPurchase(item);
    facade->Event_OnLevelUp(2);
    facade->Event_TutorialStep(-1);
    // The step number above and this struct go through different overloads, so both are sent.
    facade->Event_TutorialStep(TutorialAnalytics{"onboarding", "step_1", 1, 7, false});
    facade->Event_RemoteConfigApplied("no_segment");
    facade->TEST_CUSTOMEVENT();
    facade->CreateAndSend_VPIAP("GPA.1", "storeHC", "hc_1", rewards);
    facade->CreateAndSend_VPADReward("storeHC", "store", rewards);
    facade->CreateAndSend_VPGameCurrency("storeChest", "hc", 50, rewards, "");

    // Back-end, kind and name together form the key, for example "product/custom_event/card_used".
    // The same event on two back-ends counts twice, while a repeated report counts once.
    std::set<std::string> names;
    for (const Report& report : Reports()) {
        const std::string line = Engine::Analytics::ToJsonLine(report);
        // The empty string means accepted. On failure the output shows both the reason and the
        // offending line.
        EXPECT_EQ("", schema->Check(line)) << line;
        names.insert(report.backend + "/" + report.kind + "/" + report.name);
    }
    // Without this lower bound the loop above would pass with no reports at all, or with a
    // back-end that had gone silent.
    EXPECT_GE(names.size(), 60u) << "the reports cover every kind";
}

TEST_F(SchemaCheck, ALineThatBreaksTheSchemaIsRefusedWithTheReason) {
    // The reasons are compared as whole texts. An empty object lacks everything, yet the missing
    // sequence number is what gets reported. Parameter types belong to a back-end and an event:
    // "card_in_hand" must be a double on product, "current_dices" an int32 on engagement. The last
    // case declares the right type but carries text, so the value is checked apart from its type
    // label.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{}", "no sequence number"},
        {R"({"seq":1,"time":"t","session":"s","backend":"mail","kind":"custom_event","name":"x","params":[]})", "unknown back-end mail"},
        {R"({"seq":1,"time":"t","session":"s","backend":"app","kind":"custom_event","name":"nope","params":[]})", "unknown event nope on app"},
        {R"({"seq":1,"time":"t","session":"s","backend":"product","kind":"custom_event","name":"card_used","params":[{"key":"card_in_hand","type":"string","value":"3"}]})",
         "card_in_hand is string, expected double"},
        {R"({"seq":1,"time":"t","session":"s","backend":"engagement","kind":"custom_event","name":"card_used","params":[{"key":"current_dices","type":"int64","value":3}]})",
         "current_dices is int64, expected int32"},
        {R"({"seq":1,"time":"t","session":"s","backend":"product","kind":"custom_event","name":"card_used","params":[{"key":"token","type":"string","value":"abc"}]})",
         "unexpected parameter token in card_used"},
        {R"({"seq":1,"time":"t","session":"s","backend":"app","kind":"user_property","name":"password","params":[]})", "unknown user property password"},
        {R"({"seq":1,"time":"t","session":"s","backend":"app","kind":"custom_event","name":"card_used","params":[{"key":"card_id","type":"double","value":"x"}]})",
         "card_id: the value is no double"},
    };
    for (const auto& [line, why] : cases) EXPECT_EQ(why, schema->Check(line)) << line;
}

}  // namespace
