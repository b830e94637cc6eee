#pragma once
// The in-app purchase SDK as the game sees it. The online-services core is initialised first (with
// the build's environment name), then purchasing with the product ids, all consumable. The store
// controller gives products with their metadata (localised price text, decimal price, ISO currency
// code), starts purchases and confirms pending ones. The listener hears of the initialisation, of
// each completed purchase (answering Complete, or Pending to keep it unconfirmed until
// ConfirmPendingPurchase) and of each failed one, with its reason.
//
// Every callback runs on the main thread, in the dispatch phase of a later frame, never inside the
// call that caused it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Purchasing {

enum class CoreState { Uninitialized, Initializing, Initialized };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Deferred,
    Unknown,
};
// The reason's name ("UserCancelled", "PaymentDeclined", ...).
std::string_view ReasonName(PurchaseFailureReason reason);

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
std::string_view ReasonName(InitializationFailureReason reason);

struct ProductMetadata {
    std::string localizedPriceString;  // "$1.99"
    double localizedPrice = 0;         // 1.99
    std::string isoCurrencyCode;       // "USD"
};

struct Product {
    std::string definitionId;   // the product id the game registered
    std::string transactionID;  // of the purchase it was delivered with; empty otherwise
    std::string receipt;        // the raw receipt of that purchase; empty otherwise
    ProductMetadata metadata;
    bool hasReceipt() const { return !receipt.empty(); }
};

enum class ProcessingResult { Complete, Pending };

class IStoreController {
public:
    virtual ~IStoreController() = default;
    // The product of that id, or null when the store does not offer it.
    virtual const Product* GetProduct(std::string_view productId) const = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    // Marks the purchase consumed; an unknown or already confirmed purchase is left alone.
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(IStoreController* controller) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) = 0;
    virtual ProcessingResult ProcessPurchase(const Product& product) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class IPurchasing {
public:
    virtual ~IPurchasing() = default;
    virtual CoreState State() const = 0;
    // Initialises the online-services core; `done(ok, message)` on the main thread.
    virtual void InitializeCore(const std::string& environmentName, std::function<void(bool, std::string)> done) = 0;
    // Registers the consumable products and initialises purchasing; the listener must stay alive.
    virtual void InitializePurchasing(const std::vector<std::string>& consumableIds, IStoreListener* listener) = 0;
    // The listener hears nothing more (it is going away).
    virtual void RemoveListener(IStoreListener* listener) = 0;
};

// The purchasing SDK of the run (none until the client installs one).
IPurchasing* DefaultInstance();
void SetDefaultInstance(IPurchasing* purchasing);

}  // namespace Engine::Purchasing
