// The store's purchases through the client's own set-up: start-up with every configured product,
// phone-store purchases acknowledged by the server with the stand-in's signed token, their failures,
// purchases delivered again after a restart, game-currency purchases and briefcases; no token of the
// run in a log line or a preference.

#include <fstream>

#include "platform/sdk/purchasing/PurchaseTokens.h"
#include "platform/prefs/Settings.h"
#include "src/analytics/wiring/AnalyticsWiring.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/store/service/StorePurchaseAdapter.h"
#include "tests/store/purchases/StorePathsFixture.h"

namespace {

using namespace StoreTesting;
using DV::Model::PurchaseStoreItemResponse;
using DV::Model::Ref;
using Engine::Purchasing::PurchaseOutcome;

// The wallet checks below rest on these packs' configured contents: a diamonds purchase adds 80,
// both packs together 330, and the dice pack takes 40 hc for 10 dice. A change to the configured
// packs has to be followed in those sums.
constexpr const char* kDiamonds = "com.tervolt.dunvarro.hcpack_1";  // 80 hc for $1.99
constexpr const char* kDiamonds2 = "com.tervolt.dunvarro.hcpack_2";  // 250 hc
constexpr const char* kDice = "com.tervolt.dunvarro.internal.kdicepack_2";  // 10 dice for 40 hc

// What a purchase's caller was told.
struct Told {
    // A failed purchase answers with an empty Ref, which looks the same as no answer yet, so tests
    // wait on the count. It also shows a second answer to the same caller, as a deferred purchase
    // gives.
    int calls = 0;
    Ref<PurchaseStoreItemResponse> answer;
};

// The callback writes through a reference, so the Told has to outlive the last answer its purchase
// can get.
std::function<void(Ref<PurchaseStoreItemResponse>)> Into(Told& told) {
    return [&told](Ref<PurchaseStoreItemResponse> answer) {
        ++told.calls;
        told.answer = std::move(answer);
    };
}

class StorePurchases : public StorePaths {
protected:
    // Brings the client up to the board, with the phone store first prepared by the script if one
    // is given. Called again after StopClient it plays a restart of the client against the same
    // server.
    void Boot(const std::function<void(PurchasingStandIn&)>& script = {}) {
        // A running server is kept, with its wallet, its used receipts and its count of requests.
        // The restart tests depend on that, and a test that needs other server settings can start
        // its own before calling Boot.
        if (!server) {
            // 1000 hard currency covers the dearest purchase made from this wallet by its fixed
            // price, the briefcase at 100. The macro is needed because a fatal assertion leaves
            // only the function it stands in.
            ASSERT_NO_FATAL_FAILURE(StartServer([](boost::json::object& s) { s["currencies"].as_object()["hc"] = 1000; }));
        }
        ASSERT_NO_FATAL_FAILURE(StartClient(script));
        ASSERT_NO_FATAL_FAILURE(RunToBoard());
    }
    // Gives -1 when the client has no currency state, so that a missing wallet is not taken for an
    // empty one.
    int Hc() const { return State().CurrencyState ? State().CurrencyState->HardCurrency : -1; }
    // The server's kept hard currency.
    int64_t ServerHc() const {
        // Read from the server's own player rather than through the client. Compared with Hc() it
        // tells a purchase the server granted from one the client has also applied.
        const auto player = server->Player().Get();
        return player.gameState->at("currencies").as_object().at("hc").to_number<int64_t>();
    }
    // Searches for the tokens the phone store has issued so far, so it has something to check only
    // after a purchase that got as far as a token.
    void ExpectNoTokenAnywhere() {
        for (const std::string& token : Phone().IssuedTokens()) {
            for (const auto& entry : logs.Sink().Entries())
                EXPECT_EQ(std::string::npos, entry.message.find(token)) << "a log line holds a token: " << entry.message;
            // The search covers the keys listed here; a new preference that keeps purchase data
            // needs its key added.
            for (const char* key : {"tkIAPs", "purchase", "receipt"}) EXPECT_EQ(std::string::npos, prefs->GetString(key).find(token));
            prefs->Save();
        }
    }
    bool Waiting() const { return StoreItemRequests().size() < expectedRequests; }
    size_t expectedRequests = 0;
};

TEST_F(StorePurchases, StartUpRegistersEveryConfiguredItemAndFillsThePriceTexts) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    const auto& items = *DV::ServerMediation::ConfigMediationService::Instance()->StoreItemConfig();
    // Fatal on a mismatch because the loop below uses one index for both lists. It also expects
    // the products to be registered in the order of the configuration.
    ASSERT_EQ(items.size(), Phone().RegisteredIds().size());
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(*items[i]->id, Phone().RegisteredIds()[i]);
    EXPECT_EQ("prod", Phone().Environment());
    struct Case {
        const char* id;
        const char* price;
        const char* decimal;
    };
    // Each price is wanted twice, as the phone store words it and without the currency symbol. A
    // product the phone store does not offer keeps both texts empty instead of failing the start.
    const Case cases[] = {
        {kDiamonds, "$1.99", "1.99"},
        {"com.tervolt.dunvarro.hcpack_4", "$19.99", "19.99"},
        {kDice, "", ""},  // the phone store does not sell it
    };
    for (const Case& c : cases) {
        auto item = DV::ServerMediation::ConfigMediationService::Instance()->GetStoreItemConfig(c.id);
        ASSERT_TRUE(item) << c.id;
        EXPECT_EQ(c.price, item->StrPrice()) << c.id;
        EXPECT_EQ(c.decimal, item->StrCost_noSymbol()) << c.id;
    }
    EXPECT_TRUE(logs.Sink().Contains("InitializeService: StoreMediationService"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("the store offers no product " + std::string(kDice)));
}

// Two rounds, each with a whole start of its own: in round 0 the purchasing service fails to
// initialize, in round 1 the core services beneath it. Both have to end in the same dialog, log
// line and exit code.
TEST_F(StorePurchases, AStoreThatCannotStartShowsItsErrorAndCloseQuitsWithItsExitCode) {
    for (int atCore = 0; atCore < 2; ++atCore) {
        ASSERT_NO_FATAL_FAILURE(StartServer());
        ASSERT_NO_FATAL_FAILURE(StartClient([atCore](PurchasingStandIn& phone) {
            if (atCore) phone.FailCoreInitialization("no network");
            else phone.FailPurchasingInitialization(Engine::Purchasing::InitializationFailureReason::PurchasingUnavailable, "no billing");
        }));
        ASSERT_TRUE(Run([] { return Engine::Application::QuitRequested(); }, "the quit"));
        // The session line checked below spells this code out as 4, so the constant and that text
        // have to change together.
        EXPECT_EQ(StoreMediationService::ExitCodeStoreUnavailable, Engine::Application::ExitCode());
        EXPECT_TRUE(logs.Sink().Contains("Message dialog: Error: UIAP / Please restart the app!. / Close") ||
                    logs.Sink().ContainsSubstring("Error: UIAP"));
        EXPECT_TRUE(logs.Sink().Contains("Session ended: the in-app purchase service could not start (exit code 4)"));
        EXPECT_FALSE(StoreMediationService::Instance()->IsReady());
        // The gameplay start went no further: no board was built.
        EXPECT_FALSE(DV::Pipeline::BoardReset::IsAlive() && !DV::Pipeline::BoardReset::Instance()->busyLoading);
        // Ends the round by hand so that the next one can start afresh. gtest calls TearDown again
        // after the test body, so it has to bear being run on a fixture already taken down.
        TearDown();
        // Without this the second round's log checks could be met by lines left from the first.
        logs.Sink().Clear();
        server.reset();
        dir.clear();
    }
}

TEST_F(StorePurchases, ADiamondsPurchaseIsAcknowledgedAppliedAndThenConfirmed) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    const int before = Hc();
    int changed = 0;
    State();  // the state exists
    // Counts how often the state tells its listeners of a change; the whole purchase is expected
    // to do so once, rewards included.
    DV::ServerMediation::GameStateService::Instance()->Container()->OnGameStateChanged.Add([&] { ++changed; });
    Told told;
    // Names the place the purchase is made from. The service is expected to empty it when the
    // purchase ends, whether it is granted or fails, so that it does not carry over to the next
    // one.
    Store().currentSectionKey = "storeHC";
    Store().PurchaseIAP(kDiamonds, Into(told));
    ASSERT_TRUE(Run([&] { return told.calls > 0; }, "the answer"));
    ASSERT_TRUE(told.answer);
    // Client and server have to agree: a wallet of 1000 becomes 1080 on both sides.
    EXPECT_EQ(before + 80, Hc());
    EXPECT_EQ(before + 80, ServerHc());
    EXPECT_EQ(1, changed);
    EXPECT_EQ("", Store().currentSectionKey);
    const auto requests = StoreItemRequests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("google", requests[0].at("store").as_string());
    EXPECT_EQ(kDiamonds, requests[0].at("storeItemId").as_string());
    // The request carries the bare purchase token, not the nested receipt it was read from.
    EXPECT_EQ(Phone().IssuedTokens().at(0), requests[0].at("receipt").as_string());
    // Nothing is run between the answer and this check, so the purchase has to be confirmed at the
    // phone store by the time its caller is told.
    EXPECT_TRUE(Phone().Pending().empty());
    EXPECT_EQ(1u, Phone().Confirmed().size());
    ExpectNoTokenAnywhere();
}

// Each failure: what the caller hears, what the server was sent, what the wallet shows, what stays
// pending at the store.
TEST_F(StorePurchases, FailuresOfAPhoneStorePurchase) {
    // The first six rows fail at the phone store, so no acknowledgement is sent. The last three
    // succeed there and fail at the server, where the kind of fault decides whether the purchase
    // is confirmed or kept.
    struct Case {
        const char* name;
        const char* product;
        PurchaseOutcome outcome;
        const char* fault;  // on the purchase's acknowledgement
        size_t requests;    // acknowledgements sent
        bool pending;       // still unconfirmed at the store afterwards
    };
    const Case cases[] = {
        {"cancelled", kDiamonds, PurchaseOutcome::Cancelled, nullptr, 0, false},
        {"declined", kDiamonds, PurchaseOutcome::Declined, nullptr, 0, false},
        {"product unavailable", kDiamonds, PurchaseOutcome::ProductUnavailable, nullptr, 0, false},
        {"purchasing unavailable", kDiamonds, PurchaseOutcome::PurchasingUnavailable, nullptr, 0, false},
        {"existing purchase pending", kDiamonds, PurchaseOutcome::ExistingPurchasePending, nullptr, 0, false},
        {"unknown", kDiamonds, PurchaseOutcome::Unknown, nullptr, 0, false},
        // Granted before: confirmed, nothing applied.
        {"receipt already used", kDiamonds, PurchaseOutcome::Success, "=problem:422:42282", 1, false},
        // The server never took it; the dialog's Retry reloads the state: kept for the next start.
        {"communication error", kDiamonds, PurchaseOutcome::Success, "=drop", 1, true},
        // A refused token is an internal error: the game resets, and the store keeps the purchase.
        {"refused token", kDiamonds2, PurchaseOutcome::Success, "=problem:422:42293", 1, true},
    };
    ASSERT_NO_FATAL_FAILURE(Boot());
    // Runs on through all rows, because neither the requests nor the server's count of them is
    // cleared between rows.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault is aimed at the next acknowledgement. The six phone-store rows send none, so
        // the three faults land on requests #1, #2 and #3.
        if (c.fault) {
            // The rule counts this route's requests since the server started.
            ASSERT_NO_FATAL_FAILURE(AddFault("POST player/purchase-store-item#" + std::to_string(sent + 1) + c.fault));
        }
        // Taken anew for each row, since kept purchases pile up: the refused token starts with one
        // already pending and ends with two.
        const int before = Hc();
        const size_t confirmed = Phone().Confirmed().size();
        const size_t pendingBefore = Phone().Pending().size();
        // Queued before the purchase is made, so that the phone store has this outcome ready for
        // it.
        Phone().QueueOutcome(c.product, c.outcome);
        Told told;
        Store().currentSectionKey = "storeHC";
        Store().PurchaseIAP(c.product, Into(told));
        ASSERT_TRUE(Run([&] { return told.calls > 0; }, "the caller's answer"));
        // The caller hears of a failure even for the receipt already used, although that purchase
        // is confirmed.
        EXPECT_FALSE(told.answer);
        EXPECT_EQ("", Store().currentSectionKey);
        sent += c.requests;
        EXPECT_EQ(sent, StoreItemRequests().size());
        EXPECT_EQ(before, Hc());
        // One more confirmation is expected only when a request was sent and the purchase is not
        // kept, which is true of the receipt already used alone.
        EXPECT_EQ(c.requests && !c.pending ? confirmed + 1 : confirmed, Phone().Confirmed().size());
        EXPECT_EQ(pendingBefore + (c.pending ? 1 : 0), Phone().Pending().size());
        // Whatever the dialog did, the run goes on with a ready store.
        ASSERT_NO_FATAL_FAILURE(RunToBoard());
    }
    // The two kept purchases are granted once at the next start.
    const int before = Hc();
    // Only the client stops. The server keeps its request count, so the three numbered faults are
    // behind it and the purchases sent at the next start go through.
    StopClient();
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_TRUE(Run([&] { return Phone().Pending().empty(); }, "the kept purchases"));
    // The communication error kept an 80 pack and the refused token a 250 pack, so 1000 becomes
    // 1330. The receipt already used adds nothing.
    EXPECT_EQ(before + 80 + 250, Hc());
    ExpectNoTokenAnywhere();
}

// One callback is answered twice: first empty, when the phone store defers the purchase, then with
// the grant once it is approved.
TEST_F(StorePurchases, ADeferredPurchaseFailsAtOnceAndItsLaterApprovalGoesToTheLatestCaller) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    const int before = Hc();
    Phone().QueueOutcome(kDiamonds, PurchaseOutcome::DeferredThenApproved);
    Told told;
    Store().PurchaseIAP(kDiamonds, Into(told));
    ASSERT_TRUE(Run([&] { return told.calls > 0; }, "the deferral"));
    EXPECT_FALSE(told.answer);
    // A deferred purchase has nothing to acknowledge yet, so the server must not hear of it before
    // the approval.
    EXPECT_TRUE(StoreItemRequests().empty());
    ASSERT_TRUE(Phone().ResolveDeferred(kDiamonds));
    // Waits for the second call; it replaces the empty answer in told with the granted one.
    ASSERT_TRUE(Run([&] { return told.calls > 1; }, "the approval"));
    EXPECT_TRUE(told.answer);
    EXPECT_EQ(before + 80, Hc());
    EXPECT_TRUE(Phone().Pending().empty());
}

TEST_F(StorePurchases, AClientStoppedBeforeTheAnswerGetsThePurchaseAgainAndNothingIsGrantedTwice) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    const int before = Hc();
    // The server grants, and the answer is lost; the client ends before its retry.
    ASSERT_NO_FATAL_FAILURE(AddFault("POST player/purchase-store-item#1=drop,applied"));
    Told told;
    Store().PurchaseIAP(kDiamonds, Into(told));
    ASSERT_TRUE(server->WaitForRequests(1, std::chrono::seconds(0)) || Run([&] { return !StoreItemRequests().empty(); }, "the request"));
    RunFor(0.2);
    // This is the state the test is about: the server has paid, while the phone store still holds
    // the purchase as unconfirmed and will deliver it again.
    EXPECT_EQ(1u, Phone().Pending().size());
    EXPECT_EQ(before + 80, ServerHc());
    StopClient();

    // The same server is still running and knows the receipt, so the purchase delivered again can
    // be recognised and confirmed without a second grant.
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_TRUE(Run([&] { return Phone().Pending().empty(); }, "the confirmation after the restart"));
    // The expected text stops at the opening bracket, leaving open what the line shows in place of
    // the receipt; the token check at the end makes sure it is not the token.
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Purchase Pending detected!! productID:" + std::string(kDiamonds) + ", receipt:<"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("was granted before; it is confirmed"));
    // A second grant would show here as 1160 instead of 1080.
    EXPECT_EQ(before + 80, Hc());
    EXPECT_EQ(before + 80, ServerHc());
    ExpectNoTokenAnywhere();
}

TEST_F(StorePurchases, PurchasesDeliveredAgainAtStartAreEachGrantedOnceAndConfirmed) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    const int before = Hc();
    // Two purchases whose acknowledgements never reach the server before the client ends.
    ASSERT_NO_FATAL_FAILURE(AddFault("POST player/purchase-store-item#1=drop"));
    // Rules are numbered by request, so this one meets the second purchase only if the first has
    // sent exactly one request by then.
    ASSERT_NO_FATAL_FAILURE(AddFault("POST player/purchase-store-item#2=drop"));
    Told first, second;
    Store().PurchaseIAP(kDiamonds, Into(first));
    // Waiting for the first request before buying again fixes the order of the two, on which the
    // numbered rules and the order of redelivery depend.
    ASSERT_TRUE(Run([&] { return StoreItemRequests().size() >= 1; }, "the first request"));
    Store().PurchaseIAP(kDiamonds2, Into(second));
    ASSERT_TRUE(Run([&] { return StoreItemRequests().size() >= 2; }, "the second request"));
    RunFor(0.2);
    ASSERT_EQ(2u, Phone().Pending().size());
    // A plain drop loses the request before the server grants anything, unlike the drop marked as
    // applied in the test above.
    EXPECT_EQ(before, ServerHc());
    StopClient();

    // Both come back, in purchase order, with no caller; each answer applies its own rewards. The
    // first is answered late: were both sent at once, its older wallet would land last.
    ASSERT_NO_FATAL_FAILURE(AddFault("POST player/purchase-store-item#3=slow:400"));
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_TRUE(Run([&] { return Phone().Pending().empty(); }, "both confirmations"));
    // Taken one after the other the wallet goes 1000, 1080, 1330. Were both requests out together,
    // the delayed first answer could set the client back to 1080 while the server held 1330.
    EXPECT_EQ(before + 80 + 250, Hc());
    EXPECT_EQ(before + 80 + 250, ServerHc());
    EXPECT_EQ(2u, Phone().Confirmed().size());
    StopClient();

    // A second restart delivers nothing more.
    server->ClearRequests();
    ASSERT_NO_FATAL_FAILURE(Boot());
    // A request that should not come cannot be waited for, so the client is simply given a second
    // in which it could have sent one.
    RunFor(1.0);
    EXPECT_TRUE(StoreItemRequests().empty());
    EXPECT_EQ(before + 80 + 250, Hc());
    ExpectNoTokenAnywhere();
}

// Each granted purchase is reported once its answer is applied: the phone-store purchase with its
// virtual purchase under the section key (the store's transaction id, never the token), the
// game-currency purchase likewise; a purchase with no key makes no virtual-purchase report.
TEST_F(StorePurchases, GrantedPurchasesAreReportedWithTheirSectionKeyAndNoToken) {
    // Started here and not by Boot because the setting below needs the run's folder and has to be
    // in place before the client starts. Boot then finds the server running and leaves it.
    ASSERT_NO_FATAL_FAILURE(StartServer([](boost::json::object& s) { s["currencies"].as_object()["hc"] = 1000; }));
    Engine::Settings::Override(DV::AnalyticsWiring::SETTING_LinesFile, dir + "/analytics.jsonl");
    ASSERT_NO_FATAL_FAILURE(Boot());
    Told bought, keyless, dice;
    Store().currentSectionKey = "storeHC";
    Store().PurchaseIAP(kDiamonds, Into(bought));
    ASSERT_TRUE(Run([&] { return bought.calls > 0; }, "the phone-store purchase"));
    // No key is set for this one: the purchase before it has emptied the section key, and that is
    // what makes it keyless.
    Store().PurchaseIAP(kDiamonds2, Into(keyless));
    ASSERT_TRUE(Run([&] { return keyless.calls > 0; }, "the purchase without a key"));
    Store().SetCurrentAnalyticsKey("storeDice");
    Store().PurchaseInternal(kDice, Into(dice));
    ASSERT_TRUE(Run([&] { return dice.calls > 0; }, "the game-currency purchase"));
    ASSERT_TRUE(bought.answer && keyless.answer && dice.answer);
    DV::AnalyticsWiring::UnplugAnalytics();  // writes what is queued
    Engine::Settings::ClearOverride(DV::AnalyticsWiring::SETTING_LinesFile);

    std::ifstream in(dir + "/analytics.jsonl");
    std::vector<std::string> iap, virtualPurchases;
    std::string text;
    while (std::getline(in, text)) {
        // Checked on every line, ahead of the filter below, so a token is also found in lines that
        // are not counted.
        for (const std::string& token : Phone().IssuedTokens()) EXPECT_EQ(std::string::npos, text.find(token)) << text;
        if (text.find("\"app\"") == std::string::npos) continue;
        if (text.find("\"tq_iap_purchase\"") != std::string::npos) iap.push_back(text);
        // Kept only with its section key. Had the second pack wrongly taken over the first one's
        // key, it would be counted here and the total would be three.
        if (text.find("\"tq_virtual_purchase\"") != std::string::npos && text.find("\"storeHC\"") != std::string::npos)
            virtualPurchases.push_back(text);
        if (text.find("\"tq_virtual_purchase\"") != std::string::npos && text.find("\"storeDice\"") != std::string::npos)
            virtualPurchases.push_back(text);
    }
    EXPECT_EQ(2u, iap.size()) << "both phone-store purchases";
    ASSERT_EQ(2u, virtualPurchases.size()) << "the keyed phone-store purchase and the keyed game-currency one";
    // Lines are read in the order they were written, so the first is the diamonds pack and the
    // second the dice. The pack is recognised by the id the phone store confirmed first.
    EXPECT_NE(std::string::npos, virtualPurchases[0].find(Phone().Confirmed().at(0))) << virtualPurchases[0];
    EXPECT_NE(std::string::npos, virtualPurchases[1].find("\"hc\"")) << "its cost in hard currency: " << virtualPurchases[1];
}

TEST_F(StorePurchases, GameCurrencyPurchasesChargeTheWalletAndConfirmNothing) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    const int hc = Hc();
    const int dice = State().DiceAmount;
    Told told;
    Store().SetCurrentAnalyticsKey("storeDice");
    Store().PurchaseInternal(kDice, Into(told));
    ASSERT_TRUE(Run([&] { return told.calls > 0; }, "the answer"));
    ASSERT_TRUE(told.answer);
    // A wallet of 1000 becomes 960, and the dice rise by 10 in the same answer.
    EXPECT_EQ(hc - 40, Hc());
    EXPECT_EQ(dice + 10, State().DiceAmount);
    EXPECT_EQ("", Store().currentSectionKey);
    const auto requests = StoreItemRequests();
    ASSERT_EQ(1u, requests.size());
    // A game-currency purchase uses the same request as a phone-store one but carries no receipt,
    // as no phone store takes part in it.
    EXPECT_EQ("", requests[0].at("receipt").as_string());
    EXPECT_TRUE(Phone().Confirmed().empty());
    EXPECT_TRUE(Phone().IssuedTokens().empty());
}

TEST_F(StorePurchases, ABriefcaseChargesItsCostAndGrantsTheDrawnShards) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    const int hc = Hc();
    DV::Model::Ref<DV::Model::PurchaseChestResponse> answer;
    // Kept apart from the answer so that an empty answer ends the wait at once and fails at the
    // assertion after it, instead of running into the time limit.
    bool called = false;
    Store().PurchaseChest("storeBasic", [&](DV::Model::Ref<DV::Model::PurchaseChestResponse> a) {
        called = true;
        answer = std::move(a);
    });
    ASSERT_TRUE(Run([&] { return called; }, "the chest"));
    ASSERT_TRUE(answer && answer->shards);
    int shards = 0;
    for (const auto& s : *answer->shards) shards += s->amount;
    // Only the total is fixed; how the 15 shards are spread over the capos is left open.
    EXPECT_EQ(15, shards);
    EXPECT_EQ(hc - 100, Hc());
    for (const auto& s : *answer->shards) {
        bool owned = false;
        // Each capo drawn has to be present in the client's state after the answer, including one
        // the player did not have before.
        for (const auto& capo : *State().CapoStates) owned = owned || capo->CapoID == s->capoId;
        EXPECT_TRUE(owned) << *s->capoId;
    }
}

TEST_F(StorePurchases, TheShardRosterLoadsAndABuyIsIgnoredWithoutIt) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    bool bought = false;
    DV::Model::RosterCapoState entry;
    // With no roster loaded the purchase is dropped without calling back, so a caller must not
    // wait for an answer in that case.
    Store().PurchaseShardFromRoster(entry, 0, [&](auto) { bought = true; });
    RunFor(0.5);
    EXPECT_FALSE(bought);
    DV::Model::Ref<DV::Model::ShardRosterState> roster;
    Store().GetShardRoster([&](auto r) { roster = r; });
    ASSERT_TRUE(Run([&] { return roster != nullptr; }, "the roster"));
    ASSERT_TRUE(roster->capos && !roster->capos->empty());
    const int hc = Hc();
    // A copy, so the cost compared below stays the one offered even if the purchase changes the
    // roster's entry.
    const auto first = *roster->capos->front();
    DV::Model::Ref<DV::Model::PurchaseFromRosterResponse> answer;
    Store().PurchaseShardFromRoster(first, roster->rotation, [&](auto a) { answer = a; });
    ASSERT_TRUE(Run([&] { return answer != nullptr; }, "the roster purchase"));
    EXPECT_EQ(hc - first.Cost, Hc());
    // Read from the roster the store keeps, not from the copy above, to show that the purchase is
    // counted there without loading the roster again.
    EXPECT_EQ(1, Store().ShardRosterState->capos->front()->TimesPurchased);
}

TEST_F(StorePurchases, APurchaseDeliveredDuringTheTutorialWaitsForAStateOutOfIt) {
    ASSERT_NO_FATAL_FAILURE(StartServer({}, true));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(RunToBoard());
    // The test means nothing outside the tutorial, so it stops here if the server's player did not
    // start in it.
    ASSERT_TRUE(State().InFTUE);
    ASSERT_TRUE(Phone().DeliverUnsolicited(kDiamonds));
    // Waiting for the purchase to be held proves it has arrived; only then does the quiet second
    // that follows show that it is not being sent.
    ASSERT_TRUE(Run([] { return Store().HeldPurchaseCount() == 1; }, "the purchase held"));
    RunFor(1.0);
    EXPECT_TRUE(StoreItemRequests().empty());
    EXPECT_EQ(1u, Phone().Pending().size()) << "kept unconfirmed at the store";
}

// The receipt reader down the three nested texts; anything missing or unreadable gives no token.
TEST(ReceiptReader, ReadsThePurchaseTokenOfTheNestedReceipt) {
    using DV::Store::StorePurchaseAdapter;
    const std::string json = R"({"orderId":"GPA.1","productId":"p","purchaseToken":"tok-123"})";
    // Serializing turns the inner text into an escaped JSON string, so each level has to be parsed
    // on its own, as in a real receipt.
    auto payload = [](const std::string& inner) { return boost::json::serialize(boost::json::object{{"json", inner}}); };
    auto receipt = [](const std::string& inner) { return boost::json::serialize(boost::json::object{{"Payload", inner}}); };
    struct Case {
        std::string raw;
        std::string token;
    };
    // The first row goes all the way down: Payload gives a text, its json gives another, and that
    // holds tok-123. The others break off at the outer text, at the payload, at the innermost
    // text, and last at the token itself.
    const Case cases[] = {
        {receipt(payload(json)), "tok-123"},
        {"", ""},
        {"not json", ""},
        {R"({"Store":"GooglePlay"})", ""},
        {R"({"Payload":7})", ""},
        {receipt("{broken"), ""},
        {receipt(R"({"signature":""})"), ""},
        {receipt(payload("[1,2]")), ""},
        {receipt(payload(R"({"orderId":"GPA.1"})")), ""},
        {receipt(payload(R"({"purchaseToken":null})")), ""},
        {receipt(payload(R"({"purchaseToken":""})")), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.token, StorePurchaseAdapter::ToAndroidReceipt(c.raw)) << c.raw;
    // The Apple reader stops one level down and hands back the Payload text unchanged, without
    // looking inside it.
    EXPECT_EQ(payload(json), StorePurchaseAdapter::ToAppleReceipt(receipt(payload(json))));
    EXPECT_EQ("", StorePurchaseAdapter::ToAppleReceipt(""));
}

}  // namespace
