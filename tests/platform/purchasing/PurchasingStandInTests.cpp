// The stand-in phone store: outcomes, the nested receipt with its signed token, the pending store
// across restarts, deferred purchases, initialisation failures and the purchase key file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/json.hpp>
#include <filesystem>
#include <fstream>

#include "platform/sdk/purchasing/PurchasingStandIn.h"
#include "platform/threads/Dispatcher.h"

using namespace Engine::Purchasing;

namespace {

const PurchaseKey kKey = PurchaseKey::FromBytes(std::string(32, 'k'));

struct Event {
    std::string kind;  // "initialized", "initfailed", "process", "failed"
    std::string productId;
    std::string detail;  // failure reason, or the receipt of a processed purchase
    std::string transaction;
};

// Records each callback as an event in the order it arrives, so tests can check both content and
// sequence. With the default answer, Pending, a processed purchase stays in the store until it is
// confirmed; a test sets Complete to have it confirmed at once.
class Listener final : public IStoreListener {
public:
    void OnInitialized(IStoreController* c) override {
        controller = c;
        events.push_back({"initialized", "", "", ""});
    }
    void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) override {
        events.push_back({"initfailed", "", std::string(ReasonName(reason)) + ":" + message, ""});
    }
    ProcessingResult ProcessPurchase(const Product& product) override {
        events.push_back({"process", product.definitionId, product.receipt, product.transactionID});
        return answer;
    }
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
        events.push_back({"failed", product.definitionId, std::string(ReasonName(reason)), ""});
    }
    IStoreController* controller = nullptr;
    ProcessingResult answer = ProcessingResult::Pending;
    std::vector<Event> events;
};

// Returns one string member of a JSON object. In a receipt the inner objects are themselves stored
// as JSON text, so calls can be nested to go a level deeper each time. A missing key or a value
// that is not a string throws, which fails the test.
std::string Nested(const std::string& text, const char* key) {
    const auto value = boost::json::parse(text);
    return std::string(value.as_object().at(key).as_string());
}

class PurchasingStandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Dispatcher::SetMainThread();
        Engine::Dispatcher::Clear();
        store = std::make_shared<Engine::MemoryStore>();
    }
    void TearDown() override { Engine::Dispatcher::Clear(); }

    std::unique_ptr<PurchasingStandIn> Start(Listener& listener) {
        auto standIn = std::make_unique<PurchasingStandIn>(store, kKey);
        standIn->SetCatalogue({{"gems_1", "$1.99", 1.99, "USD"}, {"gems_2", "$4.99", 4.99, "USD"}});
        standIn->InitializeCore("dev", [&](bool ok, std::string) { coreOk = ok; });
        // The core reports its result only on a dispatch, so this runs before purchasing is
        // initialised.
        Engine::Dispatcher::RunPending();
        // "unlisted" is registered but has no catalogue entry, which lets tests see how such a
        // product is treated.
        standIn->InitializePurchasing({"gems_1", "gems_2", "unlisted"}, &listener);
        // The initialisation, then (a tick later) what the store still holds.
        Engine::Dispatcher::RunPending();
        Engine::Dispatcher::RunPending();
        return standIn;
    }

    std::shared_ptr<Engine::MemoryStore> store;
    bool coreOk = false;
};

}  // namespace

TEST_F(PurchasingStandInTest, EachScriptedOutcomeReachesTheListenerOnALaterDispatch) {
    struct Case {
        PurchaseOutcome outcome;
        std::string kind, reason;
    };
    const Case cases[] = {
        {PurchaseOutcome::Success, "process", ""},
        {PurchaseOutcome::Cancelled, "failed", "UserCancelled"},
        {PurchaseOutcome::Declined, "failed", "PaymentDeclined"},
        {PurchaseOutcome::ProductUnavailable, "failed", "ProductUnavailable"},
        {PurchaseOutcome::PurchasingUnavailable, "failed", "PurchasingUnavailable"},
        {PurchaseOutcome::ExistingPurchasePending, "failed", "ExistingPurchasePending"},
        {PurchaseOutcome::DeferredThenApproved, "failed", "Deferred"},
        {PurchaseOutcome::Unknown, "failed", "Unknown"},
    };
    for (const Case& c : cases) {
        Listener listener;
        // The Success case leaves gems_1 pending. Without this reset, the next case would start
        // with that purchase delivered again, and its own purchase would be refused as already
        // pending.
        store->DeleteAll();
        auto standIn = Start(listener);
        ASSERT_TRUE(coreOk);
        // Drops the "initialized" event, so that exactly one event is expected from the purchase.
        listener.events.clear();
        standIn->QueueOutcome("gems_1", c.outcome);
        standIn->InitiatePurchase("gems_1");
        EXPECT_TRUE(listener.events.empty()) << "never inside the call";
        Engine::Dispatcher::RunPending();
        ASSERT_EQ(1u, listener.events.size()) << static_cast<int>(c.outcome);
        EXPECT_EQ(c.kind, listener.events[0].kind);
        if (c.kind == "failed") {
            EXPECT_EQ(c.reason, listener.events[0].detail);
        }
        // Only a successful purchase enters the pending store, and it stays there because the
        // listener answers Pending.
        EXPECT_EQ(c.kind == "process" ? 1u : 0u, standIn->Pending().size());
    }
}

TEST_F(PurchasingStandInTest, AReceiptNestsASignedTokenForItsProduct) {
    Listener listener;
    auto standIn = Start(listener);
    standIn->InitiatePurchase("gems_2");
    standIn->InitiatePurchase("gems_1");
    Engine::Dispatcher::RunPending();
    ASSERT_EQ(3u, listener.events.size());
    std::vector<std::string> tokens;
    // Event 0 is the initialisation, so the two purchases are events 1 and 2.
    for (size_t i = 1; i < 3; ++i) {
        const Event& e = listener.events[i];
        // The receipt is opened in steps: its "Payload" text holds a "json" text, which in turn
        // holds the product id, the order id and the token.
        const std::string json = Nested(Nested(e.detail, "Payload"), "json");
        const std::string token = Nested(json, "purchaseToken");
        EXPECT_EQ(e.productId, Nested(json, "productId"));
        EXPECT_EQ(e.transaction, Nested(json, "orderId"));
        EXPECT_NE(token, e.transaction);
        std::string product;
        // Verify fills in the product named by the token itself, so a token issued for another
        // product would be noticed.
        EXPECT_EQ(PurchaseKey::Verdict::Valid, kKey.Verify(token, &product));
        EXPECT_EQ(e.productId, product);
        tokens.push_back(token);
    }
    EXPECT_NE(tokens[0], tokens[1]);
    // Tokens are listed in the order of purchase, gems_2 first, which matches the order of the
    // events.
    EXPECT_EQ(tokens, standIn->IssuedTokens());
}

TEST_F(PurchasingStandInTest, ProductsComeFromTheCatalogueForRegisteredIdsOnly) {
    Listener listener;
    auto standIn = Start(listener);
    ASSERT_NE(nullptr, standIn->GetProduct("gems_2"));
    EXPECT_EQ("$4.99", standIn->GetProduct("gems_2")->metadata.localizedPriceString);
    EXPECT_DOUBLE_EQ(4.99, standIn->GetProduct("gems_2")->metadata.localizedPrice);
    EXPECT_EQ("USD", standIn->GetProduct("gems_2")->metadata.isoCurrencyCode);
    // "unlisted" was registered but not priced, and the next id was neither; both give no product.
    EXPECT_EQ(nullptr, standIn->GetProduct("unlisted"));
    EXPECT_EQ(nullptr, standIn->GetProduct("never_registered"));
    listener.events.clear();
    // Buying such a product is reported as a failure on a later dispatch.
    standIn->InitiatePurchase("unlisted");
    Engine::Dispatcher::RunPending();
    ASSERT_EQ(1u, listener.events.size());
    EXPECT_EQ("ProductUnavailable", listener.events[0].detail);
}

TEST_F(PurchasingStandInTest, UnconfirmedPurchasesComeBackAfterARestartInPurchaseOrderBeforeNewOnes) {
    std::vector<std::string> transactions;
    {
        Listener listener;
        auto standIn = Start(listener);
        standIn->InitiatePurchase("gems_1");
        standIn->InitiatePurchase("gems_2");
        Engine::Dispatcher::RunPending();
        ASSERT_EQ(2u, standIn->Pending().size());
        for (const auto& p : standIn->Pending()) transactions.push_back(p.transactionId);
        // A second purchase of an id still pending is refused, as real stores do.
        standIn->InitiatePurchase("gems_1");
        Engine::Dispatcher::RunPending();
        EXPECT_EQ("ExistingPurchasePending", listener.events.back().detail);
    }
    {
        Listener listener;
        auto standIn = Start(listener);
        // One initialisation and the two unconfirmed purchases, delivered again without a new call
        // to buy.
        ASSERT_EQ(3u, listener.events.size());
        EXPECT_EQ("initialized", listener.events[0].kind);
        EXPECT_EQ(transactions[0], listener.events[1].transaction);
        EXPECT_EQ(transactions[1], listener.events[2].transaction);
        // Confirming one (and an unknown one, and the same twice) leaves only the other.
        Product first;
        first.transactionID = transactions[0];
        standIn->ConfirmPendingPurchase(first);
        standIn->ConfirmPendingPurchase(first);
        Product unknown;
        unknown.transactionID = "GPA.none";
        standIn->ConfirmPendingPurchase(unknown);
        // The repeated confirmation and the one with an unknown id add nothing to the list.
        EXPECT_EQ(std::vector<std::string>{transactions[0]}, standIn->Confirmed());
    }
    Listener listener;
    auto standIn = Start(listener);
    // After the third start only the purchase that was never confirmed comes back. The listener
    // answers Pending again, so it remains available for the restore below.
    ASSERT_EQ(2u, listener.events.size());
    EXPECT_EQ(transactions[1], listener.events[1].transaction);
    // Restore delivers the unconfirmed one again, never the confirmed consumable.
    standIn->Restore();
    Engine::Dispatcher::RunPending();
    ASSERT_EQ(3u, listener.events.size());
    EXPECT_EQ(transactions[1], listener.events[2].transaction);
}

TEST_F(PurchasingStandInTest, AnsweringCompleteConfirmsAtOnce) {
    Listener listener;
    listener.answer = ProcessingResult::Complete;
    auto standIn = Start(listener);
    standIn->InitiatePurchase("gems_1");
    Engine::Dispatcher::RunPending();
    // Answering Complete takes the purchase out of the pending store without a separate call to
    // confirm it.
    EXPECT_TRUE(standIn->Pending().empty());
    EXPECT_EQ(1u, standIn->Confirmed().size());
}

TEST_F(PurchasingStandInTest, DeferredPurchasesArriveUnsolicitedOnlyWhenApproved) {
    Listener listener;
    auto standIn = Start(listener);
    standIn->QueueOutcome("gems_1", PurchaseOutcome::DeferredThenApproved);
    standIn->QueueOutcome("gems_2", PurchaseOutcome::DeferredThenDeclined);
    standIn->InitiatePurchase("gems_1");
    standIn->InitiatePurchase("gems_2");
    Engine::Dispatcher::RunPending();
    // Both purchases have already been reported as failed with the reason Deferred. Those events
    // are dropped so that only what follows the decisions is counted.
    listener.events.clear();
    // Resolving returns true when a deferred purchase was waiting, even if it ends in a refusal. A
    // second call for the same product finds nothing left and returns false.
    EXPECT_TRUE(standIn->ResolveDeferred("gems_2"));
    EXPECT_TRUE(standIn->ResolveDeferred("gems_1"));
    EXPECT_FALSE(standIn->ResolveDeferred("gems_1"));
    Engine::Dispatcher::RunPending();
    // Only the approved purchase reaches the listener; the declined one stays silent.
    ASSERT_EQ(1u, listener.events.size());
    EXPECT_EQ("process", listener.events[0].kind);
    EXPECT_EQ("gems_1", listener.events[0].productId);
    EXPECT_TRUE(standIn->DeliverUnsolicited("gems_2"));
    Engine::Dispatcher::RunPending();
    EXPECT_EQ("gems_2", listener.events.back().productId);
}

TEST_F(PurchasingStandInTest, InitialisationFailsAtTheCoreOrAtPurchasing) {
    {
        Listener listener;
        PurchasingStandIn standIn(store, kKey);
        standIn.FailCoreInitialization("no network");
        std::string message;
        // Starts as true, so the false checked below must have been written by the callback.
        bool ok = true;
        standIn.InitializeCore("prod", [&](bool result, std::string why) { ok = result, message = why; });
        // The failure is not visible yet: the state changes only when the dispatcher runs, and
        // then goes back to Uninitialized.
        EXPECT_EQ(CoreState::Initializing, standIn.State());
        Engine::Dispatcher::RunPending();
        EXPECT_FALSE(ok);
        EXPECT_EQ("no network", message);
        EXPECT_EQ(CoreState::Uninitialized, standIn.State());
    }
    Listener listener;
    PurchasingStandIn standIn(store, kKey);
    standIn.FailPurchasingInitialization(InitializationFailureReason::AppNotKnown, "unknown app");
    // The result callback is optional; a null one is accepted.
    standIn.InitializeCore("prod", nullptr);
    Engine::Dispatcher::RunPending();
    standIn.InitializePurchasing({"gems_1"}, &listener);
    Engine::Dispatcher::RunPending();
    ASSERT_EQ(1u, listener.events.size());
    // The listener joins the reason's name and the message with a colon.
    EXPECT_EQ("AppNotKnown:unknown app", listener.events[0].detail);
    // A registered id gives no product when purchasing failed to initialise.
    EXPECT_EQ(nullptr, standIn.GetProduct("gems_1"));
}

TEST_F(PurchasingStandInTest, AListenerRemovedHearsNothingMore) {
    Listener listener;
    auto standIn = Start(listener);
    standIn->InitiatePurchase("gems_1");
    // The order matters: the purchase is already queued when the listener is removed, so its
    // result must be dropped at delivery time.
    standIn->RemoveListener(&listener);
    const size_t before = listener.events.size();
    Engine::Dispatcher::RunPending();
    EXPECT_EQ(before, listener.events.size());
}

TEST(PurchaseKey, VerifiesOnlyItsOwnUntamperedTokens) {
    const std::string token = kKey.Sign("gems_1");
    const PurchaseKey other = PurchaseKey::FromBytes(std::string(32, 'o'));
    std::string tampered = token;
    // Picks a letter that differs from the current one, so the token always changes. Index 5 lies
    // behind the four-character prefix, and the token still reads as well formed, so the verdict
    // is BadSignature and not Malformed.
    tampered[5] = tampered[5] == 'a' ? 'b' : 'a';
    struct Case {
        std::string token;
        const PurchaseKey* key;
        PurchaseKey::Verdict expected;
    };
    // A token in the right form that does not match the key gives BadSignature, while a missing
    // part, unreadable fields or another prefix gives Malformed. The last case swaps only the
    // first four characters of a valid token.
    const Case cases[] = {
        {token, &kKey, PurchaseKey::Verdict::Valid},
        {token, &other, PurchaseKey::Verdict::BadSignature},
        {tampered, &kKey, PurchaseKey::Verdict::BadSignature},
        {"", &kKey, PurchaseKey::Verdict::Malformed},
        {"dvp.", &kKey, PurchaseKey::Verdict::Malformed},
        {"dvp.zz.00.00", &kKey, PurchaseKey::Verdict::Malformed},
        {"dvs." + token.substr(4), &kKey, PurchaseKey::Verdict::Malformed},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.key->Verify(c.token, nullptr)) << c.token;
    EXPECT_EQ("<empty>", MaskSecret(""));
    // The masked text must not contain the token's first 20 characters.
    EXPECT_EQ(std::string::npos, MaskSecret(token).find(token.substr(0, 20)));
}

TEST(PurchaseKey, TheKeyFileIsCreatedOwnerOnlyAndReadBack) {
    // The process id in the name keeps test runs at the same time from using one file.
    const std::string path = (std::filesystem::temp_directory_path() / ("dv-purchase-key-" + std::to_string(::getpid()))).string();
    // A leftover file would be read instead of created, and the creation path would go untested.
    std::filesystem::remove(path);
    std::string error;
    auto created = PurchaseKey::ReadOrCreateFile(path, &error);
    ASSERT_TRUE(created) << error;
    struct stat info {};
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    auto read = PurchaseKey::ReadFile(path, &error);
    ASSERT_TRUE(read) << error;
    // Signing with the created key and verifying with the one read back shows that both hold the
    // same bytes.
    EXPECT_EQ(PurchaseKey::Verdict::Valid, read->Verify(created->Sign("x"), nullptr));
    ::chmod(path.c_str(), 0644);
    // A key file that others can read is refused, not repaired, and the error names the required
    // mode.
    EXPECT_FALSE(PurchaseKey::ReadFile(path, &error));
    EXPECT_NE(std::string::npos, error.find("0600"));
    std::filesystem::remove(path);
}
