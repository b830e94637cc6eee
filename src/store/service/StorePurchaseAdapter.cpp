/*
 * Takes an in-app purchase SDK through start-up, purchase and confirmation, and turns its listener
 * calls into plain callbacks. InitializeController stores the callbacks, starts the core if it is
 * still uninitialised, then registers the products; the SDK answers through OnInitialized or
 * OnInitializeFailed. Purchase results, good or bad, leave through the one OnPurchaseCompleted
 * slot, which begins as the orphan handler and is replaced by PurchaseItem. SDK access goes
 * through Sdk() and Controller() wherever the run may have ended in between.
 */
#include "src/store/service/StorePurchaseAdapter.h"

#include <boost/json.hpp>

#include "platform/core/Debug.h"
#include "platform/sdk/purchasing/PurchaseTokens.h"

namespace DV::Store {

namespace json = boost::json;
using Engine::Purchasing::MaskSecret;

namespace {

// The text member `key` of the JSON object written in `text`; empty when either is missing or unreadable.
std::string NestedText(std::string_view text, std::string_view key) {
    // A level that failed hands empty text to the next one, so a chain of calls falls through to
    // an empty result.
    if (text.empty()) return {};
    boost::system::error_code ec;
    // The error_code overload reports malformed text through `ec` instead of throwing.
    const json::value root = json::parse(text, ec);
    if (ec || !root.is_object()) return {};
    const json::value* member = root.as_object().if_contains(key);
    return member && member->is_string() ? std::string(member->as_string()) : std::string();
}

}  // namespace

StorePurchaseAdapter::StorePurchaseAdapter(std::vector<std::string> products, Engine::Purchasing::IPurchasing* purchasing)
    : builder(std::move(products)), m_Purchasing(purchasing) {}

// Unregisters only while the SDK is still the default instance; a pointer left from an ended run
// is not followed.
StorePurchaseAdapter::~StorePurchaseAdapter() {
    if (Engine::Purchasing::IPurchasing* sdk = Sdk()) sdk->RemoveListener(this);
}

Engine::Purchasing::IPurchasing* StorePurchaseAdapter::Sdk() const {
    // The SDK the adapter started with, while it is still the run's (a run tears it down at its end).
    return m_Purchasing && m_Purchasing == Engine::Purchasing::DefaultInstance() ? m_Purchasing : nullptr;
}

// Hides the stored controller once its SDK is no longer the default instance, so a leftover
// pointer counts as no store at all.
Engine::Purchasing::IStoreController* StorePurchaseAdapter::Controller() const { return Sdk() ? controller : nullptr; }

void StorePurchaseAdapter::InitializeController(std::function<void(bool)> controllerReady,
                                                std::function<void(IAPResult)> orphanProductCallback, std::string env) {
    // The members are set before the first SDK call, so an answer finds its callback however soon
    // it comes.
    environment = std::move(env);
    OnPurchaseCompleted = std::move(orphanProductCallback);
    OnControllerReady = std::move(controllerReady);
    if (!Sdk()) {
        Engine::Debug::LogError("[IAP] no in-app purchase SDK is installed");
        if (OnControllerReady) OnControllerReady(false);
        return;
    }
    // A core that has left Uninitialized is not started again; control goes straight to
    // registering the products.
    if (m_Purchasing->State() == Engine::Purchasing::CoreState::Uninitialized) {
        // The answer may come after the adapter is destroyed. m_Life dies with the adapter, so the
        // weak pointer is tested before `this` is touched.
        InitializeGameServices([this, life = std::weak_ptr<bool>(m_Life)](bool ok) {
            if (life.expired()) return;
            if (ok) InitializePurchasing();
            else if (OnControllerReady) OnControllerReady(false);
        });
        return;
    }
    InitializePurchasing();
}

void StorePurchaseAdapter::InitializeGameServices(std::function<void(bool)> completionCallback) {
    Engine::Debug::Log("[IAP] initialising the online services (" + environment + ")");
    // This callback holds the completion callback but not `this`; a caller that captures the
    // adapter must guard it, as InitializeController does.
    m_Purchasing->InitializeCore(environment, [completionCallback = std::move(completionCallback)](bool ok, std::string message) {
        if (ok) Engine::Debug::Log("[IAP] online services initialised");
        else Engine::Debug::LogError("[IAP] the online services did not initialise: " + message);
        if (completionCallback) completionCallback(ok);
    });
}

void StorePurchaseAdapter::InitializePurchasing() {
    Engine::Debug::Log("[IAP] initialising purchasing with " + std::to_string(builder.size()) + " consumable products");
    // Sdk() is asked again because the run may have ended while the core was starting; readiness
    // is then answered with false.
    if (Engine::Purchasing::IPurchasing* sdk = Sdk()) sdk->InitializePurchasing(builder, this);
    else if (OnControllerReady) OnControllerReady(false);
}

void StorePurchaseAdapter::OnInitialized(Engine::Purchasing::IStoreController* storeController) {
    // Stored before the callback runs, so that code reacting to readiness can already look up
    // products or start a purchase.
    controller = storeController;
    if (OnControllerReady) OnControllerReady(true);
}

void StorePurchaseAdapter::OnInitializeFailed(Engine::Purchasing::InitializationFailureReason reason, const std::string& message) {
    Engine::Debug::LogError("[IAP] OnInitializeFailed -> " + std::string(Engine::Purchasing::ReasonName(reason)) +
                            (message.empty() ? std::string() : ": " + message));
    if (OnControllerReady) OnControllerReady(false);
}

void StorePurchaseAdapter::PurchaseItem(const std::string& itemId, std::function<void(IAPResult)> completionCallback) {
    // Replaces the handler rather than queueing it: from here on results of other products, such
    // as redelivered ones, reach this callback too.
    OnPurchaseCompleted = std::move(completionCallback);
    if (!Controller()) {
        // No store: reported like the store's own refusal, on the caller's road.
        Engine::Purchasing::Product product;
        product.definitionId = itemId;
        OnPurchaseFailed(product, Engine::Purchasing::PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    Controller()->InitiatePurchase(itemId);
}

Engine::Purchasing::ProcessingResult StorePurchaseAdapter::ProcessPurchase(const Engine::Purchasing::Product& product) {
    Engine::Debug::Log("[IAP] ProcessPurchase -> product:" + product.definitionId + ", transaction:" + product.transactionID +
                       ", receipt:" + MaskSecret(product.receipt));
    IAPResult result;
    result.product = product;
    result.storeId = std::string(CurrentStore);
    result.success = true;
    // The token is empty when the receipt cannot be read; success does not depend on it.
    result.receipt = ToAndroidReceipt(product.receipt);
    // Copied before the callback runs, so that the callback may itself call
    // ConfirmPendingPurchase() without a product.
    m_PendingProduct = product;
    if (OnPurchaseCompleted) OnPurchaseCompleted(result);
    return Engine::Purchasing::ProcessingResult::Pending;
}

void StorePurchaseAdapter::OnPurchaseFailed(const Engine::Purchasing::Product& product,
                                            Engine::Purchasing::PurchaseFailureReason reason) {
    const std::string name(Engine::Purchasing::ReasonName(reason));
    Engine::Debug::Log("[IAP] OnPurchaseFailed -> reason:" + name);
    // success and receipt keep the defaults of IAPResult; the name of the reason travels in
    // `error`.
    IAPResult result;
    result.product = product;
    result.storeId = std::string(CurrentStore);
    result.error = name;
    if (OnPurchaseCompleted) OnPurchaseCompleted(result);
}

void StorePurchaseAdapter::ConfirmPendingPurchase() { ConfirmPendingPurchase(m_PendingProduct); }

void StorePurchaseAdapter::ConfirmPendingPurchase(const Engine::Purchasing::Product& product) {
    // Without a live controller nothing is sent and the caller is not told.
    if (Engine::Purchasing::IStoreController* store = Controller()) store->ConfirmPendingPurchase(product);
}

const Engine::Purchasing::Product* StorePurchaseAdapter::GetProduct(std::string_view productId) const {
    Engine::Purchasing::IStoreController* store = Controller();
    return store ? store->GetProduct(productId) : nullptr;
}

std::string StorePurchaseAdapter::ToAndroidReceipt(std::string_view rawReceipt) {
    // Read from the inside out. With Payload holding the text
    // {"json":"{\"purchaseToken\":\"abc\"}"}, the first call gives that text, the second gives
    // {"purchaseToken":"abc"} and the third gives abc. The intermediate strings live until the end
    // of the statement, so the views into them stay valid.
    return NestedText(NestedText(NestedText(rawReceipt, "Payload"), "json"), "purchaseToken");
}

std::string StorePurchaseAdapter::ToAppleReceipt(std::string_view rawReceipt) {
    if (rawReceipt.empty()) return std::string(rawReceipt);
    // One level only: the Payload text is itself the result. A Payload that is an object instead
    // of text gives an empty string.
    return NestedText(rawReceipt, "Payload");
}

}  // namespace DV::Store
