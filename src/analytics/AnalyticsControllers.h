/*
 * Declares a small common interface, the four controllers that implement it, and the plain records
 * that describe virtual purchases. Each controller holds a reference to its SDK, so the SDK object
 * must outlive it. Calls through the interface reach the two-argument SendCustomEvent; the
 * concrete classes that need player state add a longer overload that remembers it for those calls.
 * That state is held by raw pointer and never freed here, so it must stay alive while events are
 * being sent.
 */
#pragma once
// One adapter per analytics back-end: it hands a builder's event to its back-end, adds the eight common
// properties where that back-end takes them, and offers the reports only that back-end receives.

#include <string>
#include <vector>

#include "platform/sdk/analytics/Backends.h"
#include "src/analytics/AnalyticBuilders.h"
#include "src/analytics/AnalyticsCollections.h"
#include "src/analytics/AnalyticsRecords.h"
#include "src/analytics/StandardIds.h"
#include "src/core/model/GameState.h"
#include "src/core/model/configs/StoreConfigs.h"

namespace DV::Analytics {

// The template parameter is the container type an event's parameters arrive in. Controllers with
// different containers therefore have unrelated base classes and cannot share one list of base
// pointers.
template <class TCollection>
class IAnalyticsController {
public:
    // Virtual so that a controller can be deleted through a pointer to this interface.
    virtual ~IAnalyticsController() = default;
    virtual void InitializeSDK() = 0;
    // The container is passed as non-const because implementations may append to it.
    virtual void SendCustomEvent(const IAnalyticBuilder& _builder, TCollection& _paramsContainer) = 0;
    virtual void SendCustomProperty(const std::string& _key, const std::string& _value) = 0;
};

// The eight common properties, appended in their order; none without a player state. Numbers travel as
// 64-bit integers, or as 32-bit ones when `int32` is set.
void AddCommonProperties(ParamList& params, const Model::GameState* gameState, const Model::LocalTrackingData* trackingData, bool int32);

// One currency granted by a purchase; its place in the vector decides the number in its parameter
// keys.
struct CreditCurrency {
    std::string creditCurrencyID;
    int32_t creditCurrencyAmount = 0;
};
// One currency spent in a purchase, numbered separately from the credits.
struct CostCurrency {
    std::string costCurrencyID;
    int32_t costCurrencyAmount = 0;
};
struct VP_InGameAction {
    std::string actionId;
    std::vector<CreditCurrency> creditsCurrency;
};
// Here transactionID is sent as the first parameter of the report; the other purchase records have
// no such field.
struct VP_IAP {
    std::string transactionID;
    std::string actionId;
    std::string skuId;
    std::vector<CreditCurrency> creditsCurrency;
};
struct VP_RewardedAd {
    std::string actionId;
    std::string adLocation;
    std::vector<CreditCurrency> creditsCurrency;
};
// The one record with costs as well as credits. An empty skuId means the purchase has none, and
// both lists may be empty.
struct VP_InGameCurrency {
    std::string actionId;
    std::string skuId;
    std::vector<CostCurrency> costCurrency;
    std::vector<CreditCurrency> creditsCurrency;
};

// Besides builder events, this controller reports real and virtual payments, level-ups and
// tutorial steps through dedicated SDK calls. Those carry no common properties.
class ProductAnalyticsController final : public IAnalyticsController<AnalyticsParams_ProductCollection> {
public:
    // Stores the key without starting anything; the SDK first sees it in InitializeSDK.
    explicit ProductAnalyticsController(Engine::Analytics::IProductAnalytics& sdk, std::string appKey = {})
        : m_Sdk(sdk), m_AppKey(std::move(appKey)) {}
    // Call it before InitializeSDK, which passes on whatever configuration is stored at that
    // moment.
    void SetupConfig(const std::string& _userID, int32_t _currentLevel, bool _debugMode);
    void InitializeSDK() override;
    void SendCustomEvent(const IAnalyticBuilder& _builder, AnalyticsParams_ProductCollection& _params, const Model::GameState* _gameState,
                         const Model::LocalTrackingData* _trackingData);
    void SendCustomEvent(const IAnalyticBuilder& _builder, AnalyticsParams_ProductCollection& _params) override;
    // Deliberately does nothing, so code that sends a property through the interface can call it
    // here without effect.
    void SendCustomProperty(const std::string&, const std::string&) override {}
    void SendIAPEvent(const Engine::Analytics::PurchasedProduct& product);
    void SendVirtualPurchaseEvent(const Model::StoreItemConfig& _item);
    void SendLeveUpEvent(int32_t _level, const Model::CurrencyState& _currencies, int32_t _dice);
    void SendTutorialStepEvent(int32_t _step);

private:
    Engine::Analytics::IProductAnalytics& m_Sdk;
    std::string m_AppKey;
    // Both pointers are borrowed and replaced on each four-argument SendCustomEvent. Until the
    // first such call they are null, and plain events go out without common properties.
    const Model::GameState* gameState = nullptr;
    const Model::LocalTrackingData* trackingData = nullptr;
    // Empty until SetupConfig fills it, which lets InitializeSDK pass on the absence of a
    // configuration.
    std::optional<Engine::Analytics::ProductConfig> config;
};

// Keeps no player state, so its events hold only the parameters collected by the caller.
class AttributionAnalyticsController final : public IAnalyticsController<AnalyticsParams_Dictionary> {
public:
    explicit AttributionAnalyticsController(Engine::Analytics::IAttribution& sdk, std::string adNetwork = {})
        : m_Sdk(sdk), m_AdNetwork(std::move(adNetwork)) {}
    void InitializeSDK() override { m_Sdk.Start(); }
    void SendCustomEvent(const IAnalyticBuilder& _builder, AnalyticsParams_Dictionary& _params) override;
    void SendCustomProperty(const std::string& _key, const std::string& _value) override;
    // Takes the concrete purchase builder rather than the interface, because it needs the
    // builder's restore value as well.
    void SendIAPEvent(const AnalyticsBuilder_InAppPurchase& _builder, AnalyticsParams_Dictionary& _params,
                      const Engine::Analytics::PurchasedProduct& product);
    void SendAdEvent(const AdInfo& _data);

private:
    Engine::Analytics::IAttribution& m_Sdk;
    // Sent as the first field of every ad revenue report, next to the network named in the ad's
    // own data.
    std::string m_AdNetwork;
};

// Uses the same container as the attribution controller but adds the common properties, with
// 32-bit numbers.
class EngagementAnalyticsController final : public IAnalyticsController<AnalyticsParams_Dictionary> {
public:
    explicit EngagementAnalyticsController(Engine::Analytics::IEngagement& sdk) : m_Sdk(sdk) {}
    // Empty because this controller does not start its SDK; whoever supplies the SDK has to take
    // care of that.
    void InitializeSDK() override {}
    void SendCustomEvent(const IAnalyticBuilder& _builder, AnalyticsParams_Dictionary& _params, const Model::GameState* _gameState,
                         const Model::LocalTrackingData* _trackingData);
    void SendCustomEvent(const IAnalyticBuilder& _builder, AnalyticsParams_Dictionary& _params) override;
    void SendCustomProperty(const std::string& _key, const std::string& _value) override;

private:
    Engine::Analytics::IEngagement& m_Sdk;
    // Borrowed pointers, refreshed by the four-argument SendCustomEvent and read again by each
    // later plain event.
    const Model::GameState* gameState = nullptr;
    const Model::LocalTrackingData* trackingData = nullptr;
};

// Sends two kinds of traffic: builder events, which get the common properties, and its own named
// reports, which do not.
class AppAnalyticsController final : public IAnalyticsController<AnalyticsParams_AppCollection> {
public:
    explicit AppAnalyticsController(Engine::Analytics::IAppAnalytics& sdk) : m_Sdk(sdk) {}
    // Does not start the SDK, so events are forwarded to it in whatever state it was supplied.
    void InitializeSDK() override {}
    void SendCustomEvent(const IAnalyticBuilder& _builder, AnalyticsParams_AppCollection& _params, const Model::GameState* _gameState,
                         const Model::LocalTrackingData* _trackingData);
    void SendCustomEvent(const IAnalyticBuilder& _builder, AnalyticsParams_AppCollection& _params) override;
    void SendCustomProperty(const std::string& _key, const std::string& _value) override { m_Sdk.UserProperty(_key, _value); }
    void SendIAPEvent(const Engine::Analytics::PurchasedProduct& product);
    void SendAdMediation(const AdInfo& _adInfo);
    void SendRemoteApplied(const std::string& _segment);
    void SendSessionStart(const std::string& _sessionId, const std::string& _segmentId);
    void SendTutorialStepEvent(const TutorialAnalytics& _tutorialInfo);
    void SendVirtualPurchaseEvent_Game_Action(const VP_InGameAction& vp);
    void SendVirtualPurchaseEvent_IAP(const VP_IAP& vp);
    void SendVirtualPurchaseEvent_Rewarded_AD(const VP_RewardedAd& vp);
    void SendVirtualPurchaseEvent_Game_Currency(const VP_InGameCurrency& vp);

private:
    // Private, so each report has a typed method that fixes its event name and parameter keys.
    void SendMetrics(const char* name, ParamList params);
    Engine::Analytics::IAppAnalytics& m_Sdk;
    // Read only for builder events; the reports sent through SendMetrics ignore both pointers.
    const Model::GameState* gameState = nullptr;
    const Model::LocalTrackingData* trackingData = nullptr;
};

// Decimal text of a number as the reports write it: integers without a fraction.
std::string DecimalText(double value);

}  // namespace DV::Analytics
