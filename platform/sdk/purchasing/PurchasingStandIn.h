#pragma once
// The in-process stand-in of the in-app purchase SDK: a phone store with an authored catalogue.
//
// - The outcome of a purchase is scripted per product id (a queue; `SetDefaultOutcome` for the rest),
//   or asked of a confirmer (the window's Buy / Cancel sheet) when one is set and nothing is queued.
// - A successful purchase gets a fresh signed token (PurchaseTokens.h) inside the nested receipt
//   {"Store","TransactionID","Payload": text of {"json": text of {"orderId","productId","purchaseToken"},
//   "signature"}}, and a transaction id that is not the token.
// - A purchase answered Pending stays unconfirmed, in the pending store (a key of a key-value store:
//   an owner-only file in runs, memory in tests), until ConfirmPendingPurchase. After the next
//   initialisation every unconfirmed purchase is delivered again, in purchase order, before any new
//   purchase can start. A new purchase of an id still pending fails with ExistingPurchasePending.
// - A deferred purchase fails with Deferred; approved later it arrives unsolicited, declined it never
//   arrives. `DeliverUnsolicited` completes a purchase the game did not start; `Restore` delivers the
//   unconfirmed purchases again (confirmed consumables are never restored).
// - Initialisation can be made to fail at the core or at purchasing.
//
// Main thread only; every callback is posted to the main-thread dispatcher.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/Prefs.h"
#include "platform/sdk/purchasing/PurchaseTokens.h"
#include "platform/sdk/purchasing/Purchasing.h"

namespace Engine::Purchasing {

enum class PurchaseOutcome {
    Success,
    Cancelled,
    Declined,
    ProductUnavailable,
    PurchasingUnavailable,
    ExistingPurchasePending,
    DeferredThenApproved,
    DeferredThenDeclined,
    Unknown,
};

struct CatalogueEntry {
    std::string id;
    std::string priceText;
    double price = 0;
    std::string isoCode;
};

class PurchasingStandIn final : public IPurchasing, public IStoreController {
public:
    static constexpr std::string_view PendingKey = "purchasing.pending";
    // Asked when nothing is scripted: `answer(true)` buys, `answer(false)` cancels.
    using Confirmer = std::function<void(const Product& product, std::function<void(bool)> answer)>;

    // `pending` keeps the unconfirmed purchases across runs (null: memory only); `key` signs tokens.
    PurchasingStandIn(std::shared_ptr<KeyValueStore> pending, PurchaseKey key);
    ~PurchasingStandIn() override;

    // --- IPurchasing ---
    CoreState State() const override { return m_Core; }
    void InitializeCore(const std::string& environmentName, std::function<void(bool, std::string)> done) override;
    void InitializePurchasing(const std::vector<std::string>& consumableIds, IStoreListener* listener) override;
    void RemoveListener(IStoreListener* listener) override;

    // --- IStoreController ---
    const Product* GetProduct(std::string_view productId) const override;
    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const Product& product) override;

    // --- Knobs ---
    void SetCatalogue(std::vector<CatalogueEntry> entries);
    // Reads {"products":[{"id","priceText","price","isoCode"}]}; false with *error set when unreadable.
    bool LoadCatalogueFile(const std::string& path, std::string* error);
    void QueueOutcome(const std::string& productId, PurchaseOutcome outcome);
    void SetDefaultOutcome(PurchaseOutcome outcome) { m_DefaultOutcome = outcome; }
    void SetConfirmer(Confirmer confirmer) { m_Confirmer = std::move(confirmer); }
    void FailCoreInitialization(std::string message) { m_CoreFailure = std::move(message); }
    void FailPurchasingInitialization(InitializationFailureReason reason, std::string message);
    // Settles the oldest deferred purchase of the id; false when none waits.
    bool ResolveDeferred(const std::string& productId);
    // A purchase completed outside the game (a late one): delivered through ProcessPurchase.
    bool DeliverUnsolicited(const std::string& productId);
    // Delivers every unconfirmed purchase again.
    void Restore();

    // --- Inspection ---
    struct Purchase {
        std::string productId;
        std::string transactionId;
        std::string token;
        std::string receipt;
    };
    const std::vector<Purchase>& Pending() const { return m_Pending; }
    // Transaction ids confirmed since this stand-in was made.
    const std::vector<std::string>& Confirmed() const { return m_Confirmed; }
    const std::vector<std::string>& RegisteredIds() const { return m_Registered; }
    const std::string& Environment() const { return m_Environment; }
    // Every token this stand-in made (tests scan logs and files for them).
    const std::vector<std::string>& IssuedTokens() const { return m_Issued; }

private:
    void Post(std::function<void()> work);
    void Complete(const std::string& productId);
    void Deliver(const Purchase& purchase);
    void Fail(const std::string& productId, PurchaseFailureReason reason);
    Product ProductFor(const std::string& productId) const;
    void LoadPending();
    void SavePending();

    std::shared_ptr<KeyValueStore> m_Store;
    PurchaseKey m_Key;
    CoreState m_Core = CoreState::Uninitialized;
    bool m_PurchasingReady = false;
    IStoreListener* m_Listener = nullptr;
    std::string m_Environment;
    std::map<std::string, Product, std::less<>> m_Catalogue;
    std::vector<std::string> m_Registered;
    std::map<std::string, std::deque<PurchaseOutcome>> m_Scripted;
    PurchaseOutcome m_DefaultOutcome = PurchaseOutcome::Success;
    Confirmer m_Confirmer;
    std::optional<std::string> m_CoreFailure;
    std::optional<std::pair<InitializationFailureReason, std::string>> m_PurchasingFailure;
    std::vector<Purchase> m_Pending;
    std::vector<std::string> m_Confirmed;
    std::vector<std::string> m_Issued;
    std::vector<std::pair<std::string, bool>> m_Deferred;  // product id, approved when settled
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

}  // namespace Engine::Purchasing
