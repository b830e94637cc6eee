// Timed bundles and daily offers in the whole client, through its own set-up, against the stand-in
// server on one manual clock.

#include <fstream>

#include <gtest/gtest.h>

#include "platform/prefs/Settings.h"
#include "src/analytics/wiring/AnalyticsWiring.h"
#include "platform/ui/UITest.h"
#include "src/ads/controller/AdsController.h"
#include "src/ads/wiring/AdsWiring.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/store/window/StoreController.h"
#include "src/store/window/StoreUi_Item_DailyOffer.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/menu/MenuSeams.h"

#include "src/core/foundation/PromiseService.h"
#include "src/core/rules/FormulaService.h"
#include "src/store/bundles/BundleRules.h"
#include "src/store/shortcuts/BundleComponents_Controller.h"
#include "tests/store/bundles/BundlesClient.h"

namespace {

using namespace BundlesTesting;

constexpr const char* kIap = "com.dunvarro.store.item_25";     // boardReached stage 3, 5 minutes, iap
constexpr const char* kHcRange = "com.dunvarro.store.item_26"; // dateRange June 1 to 8, hc 450
constexpr const char* kHcStage = "com.dunvarro.store.item_29"; // boardReached stage 3, 5 minutes, hc 500

std::vector<std::string> Ids(const BundleService& service) {
    std::vector<std::string> ids;
    if (service.GetAllActiveBundles())
        for (const auto& bundle : *service.GetAllActiveBundles()) ids.push_back(bundle.id);
    return ids;
}

// Buys a bundle and runs until its callback; what the callback got.
struct Bought {
    bool called = false;
    DV::Model::RefList<DV::Model::RewardData> rewards;
};

class BundlePaths : public BundlesClient {
protected:
    Bought Buy(const char* id) {
        Bought bought;
        Bundles().PurchaseBundle(id, [&bought](DV::Model::RefList<DV::Model::RewardData> rewards) {
            bought.called = true;
            bought.rewards = std::move(rewards);
        });
        EXPECT_TRUE(Run([&] { return bought.called; }, "the bundle purchase"));
        return bought;
    }
};

// Arriving on stage 3 before a move, in the week of the date-range bundles: every bundle starts and
// is kept on the device; purchases count only with the server's answer; the wake-up at the nearest
// end + 10 s ends the board's bundles; a restart reads the kept list back.
TEST_F(BundlePaths, BundlesStartAreBoughtEndAndSurviveARestart) {
    ASSERT_NO_FATAL_FAILURE(StartServer("2024-06-02T10:00:00Z", [](boost::json::object& state) {
        state["turn"] = 0;
        state["currencies"].as_object()["hc"] = 5000;
    }));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("InitializeService: BundleService"));
    const std::vector<std::string> all{kIap, kHcRange, "com.dunvarro.store.item_27", "com.dunvarro.store.item_28", kHcStage,
                                       "com.dunvarro.store.item_30"};
    EXPECT_EQ(all, Ids(Bundles()));
    const auto* stage = Bundles().GetActiveBundle(kIap);
    ASSERT_NE(nullptr, stage);
    // From the last answer's server time (the state's load, just after 10:00), in the round-trip UTC form.
    EXPECT_EQ(DV::Model::FormatRoundTrip(State().ServerTime), stage->startDate);
    EXPECT_EQ(28u, stage->endDate.size()) << stage->endDate;
    EXPECT_EQ(300, DV::ServerMediation::BundleDurationSeconds(*stage));
    EXPECT_EQ("2024-06-08T00:00:00Z", Bundles().GetActiveBundle(kHcRange)->endDate) << "a range keeps its configured texts";
    EXPECT_NE(std::string::npos, Kept().find(R"("IsDirty":true})")) << Kept();
    // Ties at the nearest end: the first running bundle's wake-up, at its end + 10 s.
    const auto wakeUp = Promise::Find(std::string("view_") + kIap);
    ASSERT_NE(nullptr, wakeUp);
    EXPECT_EQ(DV::ServerMediation::FormulaService::AddExtraTimeInSeconds(stage->endDate, 10, true).value_or(""), wakeUp->timePromise);
    // Beside it, the countdowns of the board's shortcut cards: one per special offer, keyed by its id.
    const std::vector<std::string> keys{kHcRange, "com.dunvarro.store.item_28", kHcStage, std::string("view_") + kIap};
    EXPECT_EQ(keys, Promise::RegisteredKeys(DV::Model::PromiseType::bundle));

    // A game-currency bundle: "bundle", the wallet charged, the purchase counted and kept.
    const Bought hc = Buy(kHcRange);
    ASSERT_TRUE(hc.rewards.has_value());
    EXPECT_EQ(3u, hc.rewards->size());
    auto requests = StoreItemRequests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(kHcRange, requests[0].at("storeItemId").as_string());
    EXPECT_EQ("", requests[0].at("receipt").as_string());
    EXPECT_EQ(5000 - 450, State().CurrencyState->HardCurrency);
    EXPECT_EQ(1, Bundles().GetActiveBundle(kHcRange)->purchaseCount);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[BUNDLE] PurchaseBundle-> com.dunvarro.store.item_26 count:1"));

    // A phone-store bundle: acknowledged with its token, counted.
    const Bought iap = Buy(kIap);
    ASSERT_TRUE(iap.rewards.has_value());
    requests = StoreItemRequests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ(kIap, requests[1].at("storeItemId").as_string());
    EXPECT_NE("", requests[1].at("receipt").as_string());
    EXPECT_EQ(1, Bundles().GetActiveBundle(kIap)->purchaseCount);

    // A phone-store purchase the player cancels is not counted and calls back with nothing.
    DV::StoreWiring::StandIn()->QueueOutcome(kIap, Engine::Purchasing::PurchaseOutcome::Cancelled);
    const Bought cancelled = Buy(kIap);
    EXPECT_FALSE(cancelled.rewards.has_value());
    EXPECT_EQ(1, Bundles().GetActiveBundle(kIap)->purchaseCount);
    EXPECT_EQ(2u, StoreItemRequests().size());

    // The wake-up ends the board's bundles, keeps the week's, and waits for the next end.
    int changes = 0;
    Bundles().OnBundlesChanged.Add(&Bundles(), [&] { ++changes; });
    Advance(std::chrono::seconds(5 * 60 + 11));
    ASSERT_TRUE(Run([&] { return changes == 1; }, "the wake-up"));
    EXPECT_EQ((std::vector<std::string>{kHcRange, "com.dunvarro.store.item_28", "com.dunvarro.store.item_30"}), Ids(Bundles()));
    EXPECT_NE(nullptr, Promise::Find(std::string("view_") + kHcRange));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[BUNDLE] RemoveBundle-> com.dunvarro.store.item_25"));

    // The wake-up does not start the board's bundles again from the stale server time: they would
    // end at once.
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[BUNDLE] com.dunvarro.store.item_25 would end before it starts"));
    RunFor(3.0);
    EXPECT_EQ(1, changes) << "no wake-up loop";

    // A restart reads the kept list (the purchase count is still there); on stage 3 with no move
    // made, the board's bundles start once more, from the new server time.
    const std::string kept = Kept();
    StopClient();
    ASSERT_NO_FATAL_FAILURE(StartClient());
    EXPECT_EQ((std::vector<std::string>{kHcRange, "com.dunvarro.store.item_28", "com.dunvarro.store.item_30", kIap,
                                        "com.dunvarro.store.item_27", kHcStage}),
              Ids(Bundles()));
    EXPECT_EQ(0, Bundles().GetActiveBundle(kIap)->purchaseCount);
    EXPECT_EQ(1, Bundles().GetActiveBundle(kHcRange)->purchaseCount);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[BUNDLE] LoadActiveBundles-> " + kept));

    // Deleting the data: an empty list and no key; a start with the triggers still holding starts them again.
    Bundles().DeleteBundleData();
    EXPECT_TRUE(Ids(Bundles()).empty());
    EXPECT_FALSE(prefs->HasKey("bundleState_0.0.1"));
    StopClient();
    ASSERT_NO_FATAL_FAILURE(StartClient());
    EXPECT_EQ(all, Ids(Bundles()));
    EXPECT_EQ(0, Bundles().GetActiveBundle(kHcRange)->purchaseCount);
}

// The automatic player told to buy a bundle buys the first pop-up that opens by itself (the
// special offers' order: the hard-currency range bundle) and closes the ones after it; the purchase
// counts and the pop-ups leave the board free.
TEST_F(BundlePaths, TheAutomaticPlayerBuysTheFirstBundleItsPopUpOffers) {
    ASSERT_NO_FATAL_FAILURE(StartServer("2024-06-02T10:00:00Z", [](boost::json::object& state) {
        state["turn"] = 0;
        state["currencies"].as_object()["hc"] = 5000;
    }));
    ASSERT_NO_FATAL_FAILURE(StartClient({.moves = 1, .movePause = 1.0e7, .dialogPause = 1.0, .choicePause = 0.2, .buyBundle = true}));
    auto* shortcuts = DV::Store::BundleComponents_Controller::Instance();
    ASSERT_TRUE(Run([&] { return Bundles().GetActiveBundle(kHcRange)->purchaseCount == 1; }, "the bundle bought", 60.0));
    EXPECT_TRUE(logs.Sink().ContainsSubstring(std::string("Bundle: the automatic player buys ") + kHcRange));
    EXPECT_EQ(5000 - 450, State().CurrencyState->HardCurrency);
    ASSERT_TRUE(Run([&] { return !shortcuts->Opening() && !shortcuts->bundlePopUp->isOpen; }, "the pop-ups answered", 60.0));
    EXPECT_EQ(0, Bundles().GetActiveBundle("com.dunvarro.store.item_28")->purchaseCount) << "one bundle only";
    EXPECT_EQ(0, Bundles().GetActiveBundle(kHcStage)->purchaseCount);
}

// A kept text that cannot be read gives a fresh state with an error log; the triggers then apply.
TEST_F(BundlePaths, AnUnreadableKeptStateStartsAfresh) {
    ASSERT_NO_FATAL_FAILURE(StartServer("2024-05-20T10:00:00Z"));
    prefs->SetString("bundleState_0.0.1", R"({"activeBundles":[{"id":7,"purchaseCount":"many"}]})");
    ASSERT_NO_FATAL_FAILURE(StartClient());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[BUNDLE] the kept bundle state cannot be read"));
    EXPECT_TRUE(Ids(Bundles()).empty()) << "a turn past 0 and a time outside the ranges start nothing";
    EXPECT_EQ(nullptr, Promise::Find(std::string("view_") + kIap));
}

// Started on stage 3 after a move, nothing starts; the next board (stage 4, no move yet) starts the
// bundle of that stage, arms its wake-up and tells the views, and the player, now past the raid
// unlock level, gets the day's offers at that board change.
TEST_F(BundlePaths, TheNextBoardStartsItsBundlesAndLoadsTheDailyOffers) {
    ASSERT_NO_FATAL_FAILURE(StartServer(
        "2024-05-20T10:00:00Z", {},
        [](boost::json::object& configs) {
            configs["game"].as_object()["raidMinBoardLevel"] = 4;
            for (auto& item : configs["storeItem"].as_array())
                if (item.as_object().at("id") == kHcStage) item.as_object()["viewProperties"].as_object()["params"] = {"4", "120"};
        },
        "gamestate_boss_killed.json"));
    ASSERT_NO_FATAL_FAILURE(StartClient({.moves = 1, .movePause = 1e6, .choicePause = 0.2}));
    EXPECT_TRUE(Ids(Bundles()).empty());
    EXPECT_EQ(0, Count("player/daily-offer")) << "below the raid unlock level";
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[DAILYOFFER] LoadDailyOffers -> DailyOffer permission denied!"));
    int changes = 0, offers = 0;
    Bundles().OnBundlesChanged.Add(&Bundles(), [&] { ++changes; });
    Offers().OnDailyOffersChanged.Add(&Offers(), [&] { ++offers; });

    ASSERT_TRUE(Run([] { return DV::Pipeline::BoardReset::Instance()->Reloads() == 1 && !DV::Pipeline::BoardReset::Instance()->busyLoading; },
                    "the next board"));
    ASSERT_TRUE(Run([&] { return offers == 1; }, "the daily offers"));
    EXPECT_EQ(4, State().CurrentStageID);
    EXPECT_EQ(0, State().CurrentTurn);
    EXPECT_EQ(1, changes);
    EXPECT_EQ(std::vector<std::string>{kHcStage}, Ids(Bundles()));
    EXPECT_EQ(120 * 60, DV::ServerMediation::BundleDurationSeconds(*Bundles().GetActiveBundle(kHcStage)));
    EXPECT_NE(nullptr, Promise::Find(std::string("view_") + kHcStage));
    EXPECT_EQ(1, Count("player/daily-offer"));
    ASSERT_TRUE(Offers().dailyOfferState);
    EXPECT_EQ(4u, Offers().dailyOfferState->offers->size());
    EXPECT_GT(PromiseService::Instance()->GetStatus("expDailyOffer"), 0) << "the reset promise";
}

class DailyOfferPaths : public BundlesClient {
protected:
    // The "dailyOffer" virtual purchases of the analytics line file.
    std::vector<std::string> DailyOfferReports() const {
        std::ifstream in(dir + "/analytics.jsonl");
        std::vector<std::string> reports;
        std::string text;
        while (std::getline(in, text))
            if (text.find("\"tq_virtual_purchase\"") != std::string::npos && text.find("\"dailyOffer\"") != std::string::npos)
                reports.push_back(text);
        return reports;
    }
};

// The day's offers: loaded at start, priced per shard by rarity, bought for hc and sc, refused in the
// last 10 s before the reset, and loaded anew by the reset promise.
TEST_F(DailyOfferPaths, AreBoughtForTheirPerShardPriceAndReloadAtTheReset) {
    ASSERT_NO_FATAL_FAILURE(StartServer("2024-05-14T09:40:00Z"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(Run([] { return DailyOfferService::Instance()->IsReady(); }, "the daily offers"));
    EXPECT_EQ(1, Count("player/daily-offer"));
    ASSERT_TRUE(Offers().dailyOfferState);
    EXPECT_EQ("2024-05-15T04:00:00.0000000Z", Offers().dailyOfferState->resetDateTime.value_or(""));
    EXPECT_TRUE(Offers().PermissionDailyOffer());
    // capo_01 rarity 1 (ad), capo_02 rarity 2 (sc), capo_03 rarity 3 (hc), capo_04 rarity 1 (hc).
    EXPECT_EQ(-1, Offers().GetDailyOfferCost(0));
    EXPECT_EQ(600, Offers().GetDailyOfferCost(1));
    EXPECT_EQ(12, Offers().GetDailyOfferCost(2));
    EXPECT_EQ(2, Offers().GetDailyOfferCost(3));
    EXPECT_EQ(-1, Offers().GetDailyOfferCost(9));
    EXPECT_TRUE(Offers().IsPurchaseSafeZone());

    const int64_t hc = State().CurrencyState->HardCurrency, sc = State().CurrencyState->SoftCurrency;
    for (int order : {2, 1}) {
        bool done = false;
        Offers().PurchaseDailyOffer(order, [&](DV::Model::Ref<DV::Model::PurchaseDailyOfferResponse> answer) { done = answer != nullptr; });
        ASSERT_TRUE(Run([&] { return done; }, "the offer purchase"));
    }
    EXPECT_EQ(hc - 12, State().CurrencyState->HardCurrency) << "one shard's price, not times the 15 shards";
    EXPECT_EQ(sc - 600, State().CurrencyState->SoftCurrency);
    EXPECT_TRUE(Offers().dailyOfferState->offers->at(1)->purchased);
    EXPECT_TRUE(Offers().dailyOfferState->offers->at(2)->purchased);

    // The safe zone: more than 10 s before the promise (the reset + 10 s).
    struct Case {
        const char* now;
        bool safe;
    };
    for (const Case& c : {Case{"2024-05-15T03:59:59Z", true}, Case{"2024-05-15T04:00:00Z", false}, Case{"2024-05-15T04:00:05Z", false}}) {
        Engine::Clock::SetUtcNow(Utc(c.now));
        EXPECT_EQ(c.safe, Offers().IsPurchaseSafeZone()) << c.now;
    }

    int changes = 0;
    Offers().OnDailyOffersChanged.Add(&Offers(), [&] { ++changes; });
    Engine::Clock::SetUtcNow(Utc("2024-05-15T04:00:11Z"));
    ASSERT_TRUE(Run([&] { return changes == 1; }, "the reset's reload"));
    EXPECT_EQ(2, Count("player/daily-offer"));
    EXPECT_EQ("2024-05-16T04:00:00.0000000Z", Offers().dailyOfferState->resetDateTime.value_or(""));
    EXPECT_FALSE(Offers().dailyOfferState->offers->at(2)->purchased);
    EXPECT_TRUE(Offers().IsPurchaseSafeZone());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[DAILYOFFER]: OnPromiseComplete expDailyOffer"));
}

// The automatic player told to buy a daily offer opens the store at its offers, passes the ad-priced
// one and buys the soft-currency one through the capo detail it opens; the server charges the price
// shown, and the purchase is reported as a virtual purchase of "dailyOffer" with the capo's shards.
TEST_F(DailyOfferPaths, TheAutomaticPlayerBuysOneThroughTheStoreAndItIsReported) {
    ASSERT_NO_FATAL_FAILURE(StartServer("2024-05-14T09:40:00Z"));
    Engine::Settings::Override(DV::AnalyticsWiring::SETTING_LinesFile, dir + "/analytics.jsonl");
    ASSERT_NO_FATAL_FAILURE(StartClient({.moves = 1, .movePause = 0.5, .dialogPause = 1.0, .choicePause = 0.2, .buyDailyOffer = true}));
    ASSERT_TRUE(Run([&] { return logs.Sink().ContainsSubstring("Automatic player: store closed"); }, "the automatic player's visit", 120.0));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Automatic player: daily offer 1 bought (capo_02 x10 for 600 sc)"));
    EXPECT_TRUE(Offers().dailyOfferState->offers->at(1)->purchased);
    EXPECT_FALSE(Offers().dailyOfferState->offers->at(0)->purchased) << "the ad-priced offer is passed";
    EXPECT_EQ(1, Count("player/purchase-daily-offer/1"));
    EXPECT_EQ(0, Count("player/purchase-daily-offer/0"));
    DV::AnalyticsWiring::UnplugAnalytics();  // writes what is queued
    Engine::Settings::ClearOverride(DV::AnalyticsWiring::SETTING_LinesFile);
    const std::vector<std::string> reports = DailyOfferReports();
    ASSERT_EQ(1u, reports.size());
    EXPECT_NE(std::string::npos, reports[0].find("\"sc\"")) << reports[0];
    EXPECT_NE(std::string::npos, reports[0].find(R"("cost_currency_amount_1","type":"string","value":"600")")) << reports[0];
    EXPECT_NE(std::string::npos, reports[0].find("capo_02")) << reports[0];
}

// The store's ad-priced daily offer, with the configuration's extra feature of its order: the card
// opens the capo detail, whose button plays a video before the purchase; the server grants it
// uncharged, and it is reported as a rewarded-ad virtual purchase of "dailyOffer" at "Store".
TEST_F(DailyOfferPaths, AnAdPricedOfferIsPaidByAVideoFromTheStoreAndReported) {
    ASSERT_NO_FATAL_FAILURE(StartServer("2024-05-14T09:40:00Z", {}, [](boost::json::object& configs) {
        configs["extraFeature"].as_array().push_back(boost::json::parse(
            R"({"id": "0", "type": "dailyOffer", "active": true, "maxPerDay": 5, "maxPerCooldown": 1, "cooldownMins": 0,
                "priceType": "ad", "price": 0, "params": ["1"]})"));
    }));
    struct Settings {
        ~Settings() {
            Engine::Settings::ClearOverride(DV::AnalyticsWiring::SETTING_LinesFile);
            Engine::Settings::ClearOverride(DV::AdsWiring::kAppKeySetting);
        }
    } settings;
    Engine::Settings::Override(DV::AnalyticsWiring::SETTING_LinesFile, dir + "/analytics.jsonl");
    Engine::Settings::Override(DV::AdsWiring::kAppKeySetting, "offers-app-key");
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(Run([] { return Offers().dailyOfferState && DV::Ads::AdsController::IsAlive() && DV::Ads::AdsController::Instance()->IsReady; },
                    "the offers and the ads"));
    DV::ViewController::MenuNeighbours().store->Open(DV::ViewController::StoreSection::DailyOffer);
    auto* store = DV::Store::StoreController::Instance();
    ASSERT_TRUE(Run([&] { return !store->Opening() && store->storeUI->SectionsSpawned(); }, "the store at its daily offers"));
    RunFor(1.0);
    const auto cards = store->storeUI->storeSection_DailyOffer->Cards();
    ASSERT_FALSE(cards.empty());
    ASSERT_EQ(DV::Model::PriceType::ad, cards[0]->myType);
    const int64_t hc = State().CurrencyState->HardCurrency, sc = State().CurrencyState->SoftCurrency;
    ASSERT_TRUE(Engine::UITest::Click(cards[0]->btnBuy.Get()).ReachedTarget());
    auto* detail = DV::Capos::CapoManagementController::Instance()->capoManagementUI.Get();
    ASSERT_TRUE(Run([&] { return detail->CanBeClosed() && !detail->IsClosed() && detail->panelBuyCapoDailyOffer->btnBuy->IsBntEnable(); },
                    "the capo detail's offer"));
    const int shows = DV::AdsWiring::StandIn()->RewardedShows();
    ASSERT_TRUE(Engine::UITest::Click(detail->panelBuyCapoDailyOffer->btnBuy->button.Get()).ReachedTarget());
    EXPECT_EQ(shows + 1, DV::AdsWiring::StandIn()->RewardedShows());
    EXPECT_EQ(0, Count("player/purchase-daily-offer/0")) << "nothing before the video is watched";
    ASSERT_TRUE(Run([] { return Offers().dailyOfferState->offers->at(0)->purchased; }, "the offer bought"));
    EXPECT_EQ(1, Count("player/purchase-daily-offer/0"));
    EXPECT_EQ(hc, State().CurrencyState->HardCurrency);
    EXPECT_EQ(sc, State().CurrencyState->SoftCurrency);
    ASSERT_TRUE(Run([] { return !DV::ViewController::ButtonProtectorController::Instance()->isProtecting(); }, "input back"));
    DV::AnalyticsWiring::UnplugAnalytics();  // writes what is queued
    const std::vector<std::string> reports = DailyOfferReports();
    ASSERT_EQ(1u, reports.size());
    EXPECT_NE(std::string::npos, reports[0].find("\"Store\"")) << reports[0];
    EXPECT_NE(std::string::npos, reports[0].find("capo_01")) << reports[0];
}

// Below three capos nothing is asked, at start or at a board change.
TEST_F(DailyOfferPaths, APlayerWithTwoCaposGetsNoOffers) {
    ASSERT_NO_FATAL_FAILURE(StartServer("2024-05-14T09:40:00Z", [](boost::json::object& state) {
        auto& capos = state["capos"].as_array();
        capos.erase(capos.begin() + 2, capos.end());
    }));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(Run([] { return DailyOfferService::Instance()->IsReady(); }, "the daily-offer service"));
    Offers().OnNextBoardLoaded();
    RunFor(1.0);
    EXPECT_EQ(0, Count("player/daily-offer"));
    EXPECT_FALSE(Offers().dailyOfferState);
    EXPECT_FALSE(Offers().IsPurchaseSafeZone()) << "no reset promise";
}

}  // namespace
