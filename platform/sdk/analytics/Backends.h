#pragma once
// The analytics back-ends as the game sees them: product analytics, attribution, engagement (with the
// push channel) and app analytics. Every call copies what it is given at once: a caller may change or
// extend its parameters afterwards without touching what was reported.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine::Analytics {

// A parameter's value with its type as the back-end takes it.
using Value = std::variant<bool, int32_t, int64_t, double, std::string>;

struct Param {
    std::string key;
    Value value;
};
using Params = std::vector<Param>;

// The type name a value travels with: "bool", "int32", "int64", "double" or "string".
std::string_view TypeName(const Value& value);

// Start configuration of the product-analytics back-end.
struct ProductConfig {
    std::string appVersion;
    int32_t logLevel = 1;
    bool trackingEnabled = true;
    int32_t currentLevel = 1;
    std::string userId;
};

class IProductAnalytics {
public:
    virtual ~IProductAnalytics() = default;
    // The application key is never reported.
    virtual void Start(const std::string& appKey, const std::optional<ProductConfig>& config) = 0;
    virtual void CustomEvent(std::string_view name, const Params& params) = 0;
    virtual void RealCurrencyPayment(const std::string& orderId, double price, const std::string& productId,
                                     const std::string& currency) = 0;
    virtual void VirtualCurrencyPayment(const std::string& purchaseId, const std::string& purchaseType, int32_t amount,
                                        int32_t price, const std::string& currency) = 0;
    virtual void LevelUp(int32_t level, const Params& balance) = 0;
    virtual void TutorialStep(int32_t step) = 0;
};

// The bought product as the in-app purchase package describes it.
struct PurchasedProduct {
    std::string transactionId;
    std::string localizedPriceString;
    std::string isoCurrencyCode;
    std::string definitionId;
    double localizedPrice = 0.0;
};

struct AdRevenue {
    std::string adPlatform;
    std::string currency;
    double revenue = 0.0;
    std::string adUnitId;
    std::string adUnitName;
    std::string impressionId;
    std::string networkName;
    std::string placementName;
    std::string adType;
};

class IAttribution {
public:
    virtual ~IAttribution() = default;
    virtual void Start() = 0;
    virtual void Event(std::string_view name, const Params& params) = 0;
    virtual void SetCustomUserId(const std::string& id) = 0;
    virtual void SetGlobalProperty(const std::string& key, const std::string& value) = 0;
    virtual void InAppPurchase(const PurchasedProduct& product, const Params& attributes, bool restored) = 0;
    virtual void AdRevenueReport(const AdRevenue& revenue) = 0;
};

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int32_t importance = 0;
    bool showBadge = false;
};

class IEngagement {
public:
    virtual ~IEngagement() = default;
    virtual void Event(std::string_view name, const Params& params) = 0;
    // `json` is one JSON object.
    virtual void ProfileUpdate(const std::string& json) = 0;
    virtual void UserLogin(const std::string& json) = 0;
    // Recorded, not shown: this platform delivers no device notification.
    virtual void CreateNotificationChannel(const NotificationChannel& channel) = 0;
};

class IAppAnalytics {
public:
    virtual ~IAppAnalytics() = default;
    virtual void Event(std::string_view name, const Params& params) = 0;
    virtual void UserProperty(const std::string& key, const std::string& value) = 0;
};

}  // namespace Engine::Analytics
