#pragma once
// The store service's side of the in-app purchase SDK. It registers every store item id as a
// consumable, initialises the online-services core (with the build's environment) and then
// purchasing, starts purchases and reports each as an IAPResult. A completed purchase is answered
// Pending: the store keeps it unconfirmed until the game server has answered its acknowledgement and
// the service confirms that very product. Purchases the store still holds are delivered again right
// after initialisation, to the orphan handler given at start.
//
// Receipts are read defensively: "Payload" → "json" → "purchaseToken", each level a JSON text; any
// level missing or unreadable gives an empty token. Tokens and receipts never reach a log in the clear.
//
// A plain object owned by the store service. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/purchasing/Purchasing.h"
#include "src/store/service/IAPResult.h"

namespace DV::Store {

class StorePurchaseAdapter final : public Engine::Purchasing::IStoreListener {
public:
    static constexpr std::string_view CurrentStore = "google";

    // `purchasing` is the SDK (null: purchasing unavailable); `products` every id to register.
    StorePurchaseAdapter(std::vector<std::string> products, Engine::Purchasing::IPurchasing* purchasing);
    ~StorePurchaseAdapter() override;
    StorePurchaseAdapter(const StorePurchaseAdapter&) = delete;
    StorePurchaseAdapter& operator=(const StorePurchaseAdapter&) = delete;

    void InitializeController(std::function<void(bool)> controllerReady, std::function<void(IAPResult)> orphanProductCallback,
                              std::string environment);
    void PurchaseItem(const std::string& itemId, std::function<void(IAPResult)> completionCallback);
    // Confirms the product delivered last.
    void ConfirmPendingPurchase();
    void ConfirmPendingPurchase(const Engine::Purchasing::Product& product);
    // Null while the store controller is absent or does not offer the id.
    const Engine::Purchasing::Product* GetProduct(std::string_view productId) const;
    bool HasController() const { return Controller() != nullptr; }

    // --- Receipt readers ---
    static std::string ToAndroidReceipt(std::string_view rawReceipt);
    static std::string GetReceiptData(std::string_view rawReceipt) { return ToAndroidReceipt(rawReceipt); }
    static std::string ToAppleReceipt(std::string_view rawReceipt);

    void InitializeGameServices(std::function<void(bool)> completionCallback);

    // --- Store listener ---
    void OnInitialized(Engine::Purchasing::IStoreController* storeController) override;
    void OnInitializeFailed(Engine::Purchasing::InitializationFailureReason reason, const std::string& message) override;
    Engine::Purchasing::ProcessingResult ProcessPurchase(const Engine::Purchasing::Product& product) override;
    void OnPurchaseFailed(const Engine::Purchasing::Product& product, Engine::Purchasing::PurchaseFailureReason reason) override;

    Engine::Purchasing::IStoreController* controller = nullptr;
    Engine::Purchasing::Product m_PendingProduct;
    std::function<void(IAPResult)> OnPurchaseCompleted;
    std::function<void(bool)> OnControllerReady;
    std::vector<std::string> builder;  // the consumable product ids
    std::string environment;

private:
    Engine::Purchasing::IPurchasing* Sdk() const;
    Engine::Purchasing::IStoreController* Controller() const;
    void InitializePurchasing();
    Engine::Purchasing::IPurchasing* m_Purchasing;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

}  // namespace DV::Store
