/*
 * Turns game events, purchases, ad revenue and tutorial steps into calls on four analytics
 * back-ends. An event arrives as a builder, which gives its name, and a parameter collection; all
 * but the attribution controller append the common player properties before passing both on. The
 * four-argument SendCustomEvent stores the state pointers and the two-argument one reads them, so
 * a plain event reuses the state of the last full one. SetupConfig has to run before InitializeSDK
 * for the product back-end to receive a configuration. The app controller's own reports go through
 * SendMetrics, which logs the whole line before sending.
 */
#include "src/analytics/AnalyticsControllers.h"

#include <cmath>
#include <cstdio>

#include <boost/json.hpp>
#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/analytics/AnalyticsConstants.h"

namespace DV::Analytics {

using C = AnalyticsConstants;
using Engine::Analytics::Value;

namespace {

constexpr const char* kAppVersion = "1.0.0";

// Builds the key of one entry in a repeated group: key "id" with n = 2 gives "id_2".
std::string Numbered(const char* key, size_t n) { return std::string(key) + "_" + std::to_string(n); }

// Writes the event name and then " key=value" for each parameter in list order, so a string "a"
// under key "k" adds " k=a". Values are not quoted or escaped, which suits a log line but not
// parsing.
std::string MetricsLine(const char* name, const ParamList& params) {
    std::string line = std::string("[METRICS] ") + name;
    for (const auto& p : params) {
        line += " " + p.key + "=";
        // The branch is picked at compile time for each type the value can hold. Bool needs its
        // own branch ahead of the general one, because fmt would write it as lower-case "true".
        std::visit([&line](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) line += v;
            else if constexpr (std::is_same_v<T, bool>) line += v ? "True" : "False";
            else line += fmt::format("{}", v);
        }, p.value);
    }
    return line;
}

}  // namespace

// fmt picks the shortest text that reads back as the same double, so 4.99 stays "4.99". Very small
// or very large magnitudes come out in exponent form, 0.00001 as "1e-05".
std::string DecimalText(double value) { return fmt::format("{}", value); }

// Appends to the caller's list without looking for keys already there, so running it twice on one
// list leaves each property in it twice.
void AddCommonProperties(ParamList& params, const Model::GameState* gameState, const Model::LocalTrackingData* trackingData, bool int32) {
    // Tracking data alone adds nothing: without a player state the list is left as it was.
    if (!gameState) return;
    // Chooses the integer type stored in the Value for all numeric properties of this call. The
    // 32-bit form keeps only amounts that fit in an int32_t.
    const auto number = [int32](int64_t v) -> Value { return int32 ? Value(static_cast<int32_t>(v)) : Value(v); };
    // From here on a missing part of the state counts as zero or empty text rather than dropping
    // its property, so the back-end gets the same set of keys every time a player state exists.
    const int64_t purchases = trackingData ? trackingData->iapCount : 0;
    const int64_t sessions = trackingData ? trackingData->sessionsThisDay : 0;
    const int64_t capos = gameState->CapoStates ? static_cast<int64_t>(gameState->CapoStates->size()) : 0;
    const double progress = gameState->BoardTasksState ? gameState->BoardTasksState->OverallProgress : 0.0;
    const auto* wallet = gameState->CurrencyState.get();
    params.push_back({C::PROPERTY_BASIC_PURCHASES, number(purchases)});
    params.push_back({C::PROPERTY_BASIC_SESSION, number(sessions)});
    params.push_back({C::PROPERTY_INVENTORY_CAPOS, number(capos)});
    params.push_back({C::PROPERTY_PROG_BOARD, gameState->CurrentBoardID ? *gameState->CurrentBoardID : std::string()});
    // Halves go to the even neighbour.
    params.push_back({C::PROPERTY_PROG_TASKS, number(static_cast<int64_t>(std::nearbyint(progress)))});
    params.push_back({C::PROPERTY_WALLET_DICES, number(gameState->DiceAmount)});
    params.push_back({C::PROPERTY_WALLET_HC, number(wallet ? wallet->HardCurrency : 0)});
    params.push_back({C::PROPERTY_WALLET_SC, number(wallet ? wallet->SoftCurrency : 0)});
}

// --- product analytics ---

void ProductAnalyticsController::SetupConfig(const std::string& _userID, int32_t _currentLevel, bool _debugMode) {
    // The members are filled by position, so their order here must follow the declaration of
    // ProductConfig. A second call replaces the whole configuration, but the SDK sees it only
    // through InitializeSDK.
    config = Engine::Analytics::ProductConfig{kAppVersion, _debugMode ? 5 : 1, true, _currentLevel, _userID};
}

// Hands over the optional as it stands; without an earlier SetupConfig it is empty.
void ProductAnalyticsController::InitializeSDK() { m_Sdk.Start(m_AppKey, config); }

void ProductAnalyticsController::SendCustomEvent(const IAnalyticBuilder& _builder, AnalyticsParams_ProductCollection& _params,
                                                 const Model::GameState* _gameState, const Model::LocalTrackingData* _trackingData) {
    // The pointers are stored before delegating because the two-argument overload reads them from
    // the members. Passing null here also clears them for later plain events, which then carry no
    // common properties.
    gameState = _gameState;
    trackingData = _trackingData;
    SendCustomEvent(_builder, _params);
}

void ProductAnalyticsController::SendCustomEvent(const IAnalyticBuilder& _builder, AnalyticsParams_ProductCollection& _params) {
    // The properties go into the caller's own collection, so each event needs a fresh one; sending
    // the same collection again would append them a second time. False selects 64-bit numbers.
    AddCommonProperties(_params.Params(), gameState, trackingData, false);
    m_Sdk.CustomEvent(_builder.EventName(), _params.Params());
}

void ProductAnalyticsController::SendIAPEvent(const Engine::Analytics::PurchasedProduct& product) {
    // The payment is reported first and logged afterwards, so the log line shows that the SDK call
    // returned.
    m_Sdk.RealCurrencyPayment(product.transactionId, product.localizedPrice, product.definitionId, product.isoCurrencyCode);
    Engine::Debug::Log(fmt::format("SendIAPEvent -> [{0}] [{1}] [{2}] [{3}]", product.transactionId, product.localizedPrice,
                                   product.definitionId, product.isoCurrencyCode));
}

void ProductAnalyticsController::SendVirtualPurchaseEvent(const Model::StoreItemConfig& _item) {
    // Only the first reward stands for the whole item; further rewards are not reported. A null or
    // empty list gives a null pointer here and an amount of 0 below.
    const Model::RewardData* first = _item.rewards && !_item.rewards->empty() ? _item.rewards->front().get() : nullptr;
    // Rounds to a whole number with halves going to the even neighbour, so 2.5 is sent as 2 and
    // 3.5 as 4. The rounded amount has to fit in an int32_t.
    const int32_t amount = first ? static_cast<int32_t>(std::nearbyint(static_cast<double>(first->Amount))) : 0;
    // The text fields of the item are pointers that may be null; null is sent as empty text.
    const std::string id = _item.id ? *_item.id : std::string();
    const std::string currency = _item.priceType ? *_item.priceType : std::string();
    m_Sdk.VirtualCurrencyPayment(id, "Dice Packs", amount, _item.price, currency);
    Engine::Debug::Log(fmt::format("SendVirtualPurchaseEvent -> [{0}] [{1}] [{2}] [{3}] [{4}]", id, "Dice Packs", amount, _item.price, currency));
}

void ProductAnalyticsController::SendLeveUpEvent(int32_t _level, const Model::CurrencyState& _currencies, int32_t _dice) {
    // Reports the balances passed in by the caller, not those of the stored player state. The
    // braces around int64_t accept only widening conversions, so a change to a wider or floating
    // field type would stop the build instead of losing digits.
    m_Sdk.LevelUp(_level, {{Model::EnumName(Model::CurrenciesIds::sc), int64_t{_currencies.SoftCurrency}},
                           {Model::EnumName(Model::CurrenciesIds::hc), int64_t{_currencies.HardCurrency}},
                           {Model::EnumName(Model::RewardTypeIds::dice), int64_t{_dice}}});
    Engine::Debug::Log(fmt::format("SendLeveUpEvent -> [{0}]", _level));
}

void ProductAnalyticsController::SendTutorialStepEvent(int32_t _step) {
    m_Sdk.TutorialStep(_step);
    Engine::Debug::Log(fmt::format("SendTutorialStepEvent -> [{0}]", _step));
}

// --- attribution ---

void AttributionAnalyticsController::SendCustomEvent(const IAnalyticBuilder& _builder, AnalyticsParams_Dictionary& _params) {
    // Common properties are not added here: this back-end gets just what the builder's caller
    // collected.
    m_Sdk.Event(_builder.EventName(), _params.Params());
}

void AttributionAnalyticsController::SendCustomProperty(const std::string& _key, const std::string& _value) {
    // The install id becomes the SDK's user id. The early return keeps it from being registered as
    // a global property too.
    if (_key == C::KEY_INSTALL_ID) {
        m_Sdk.SetCustomUserId(_value);
        return;
    }
    m_Sdk.SetGlobalProperty(_key, _value);
}

void AttributionAnalyticsController::SendIAPEvent(const AnalyticsBuilder_InAppPurchase& _builder, AnalyticsParams_Dictionary& _params,
                                                  const Engine::Analytics::PurchasedProduct& product) {
    // The purchase counts as restored only when the builder's number is exactly 1.0; 0.0 or any
    // other value gives false.
    m_Sdk.InAppPurchase(product, _params.Params(), _builder.Restore() == 1.0);
}

void AttributionAnalyticsController::SendAdEvent(const AdInfo& _data) {
    // Filled by position, and many neighbouring fields are text, so a swapped pair could still
    // compile. The first field is the network name given to the constructor, while _data.adNetwork
    // comes from the individual ad. Revenue is passed unconverted and labelled as US dollars.
    m_Sdk.AdRevenueReport({m_AdNetwork, "USD", _data.revenue, _data.instanceId, _data.instanceName, _data.auctionId, _data.adNetwork,
                           _data.placement, _data.adUnit});
}

// --- engagement ---

void EngagementAnalyticsController::SendCustomEvent(const IAnalyticBuilder& _builder, AnalyticsParams_Dictionary& _params,
                                                    const Model::GameState* _gameState, const Model::LocalTrackingData* _trackingData) {
    gameState = _gameState;
    trackingData = _trackingData;
    SendCustomEvent(_builder, _params);
}

void EngagementAnalyticsController::SendCustomEvent(const IAnalyticBuilder& _builder, AnalyticsParams_Dictionary& _params) {
    // True selects 32-bit numbers, the one difference from the product and app controllers in how
    // the common properties are built.
    AddCommonProperties(_params.Params(), gameState, trackingData, true);
    m_Sdk.Event(_builder.EventName(), _params.Params());
}

void EngagementAnalyticsController::SendCustomProperty(const std::string& _key, const std::string& _value) {
    // Wraps the pair in a one-member JSON object, so key "a" with value "b" becomes {"a":"b"}. The
    // serializer escapes quotes and control characters, and the value is always a JSON string,
    // even when it holds digits.
    m_Sdk.ProfileUpdate(boost::json::serialize(boost::json::object{{_key, _value}}));
}

// --- app analytics ---

void AppAnalyticsController::SendCustomEvent(const IAnalyticBuilder& _builder, AnalyticsParams_AppCollection& _params,
                                             const Model::GameState* _gameState, const Model::LocalTrackingData* _trackingData) {
    gameState = _gameState;
    trackingData = _trackingData;
    SendCustomEvent(_builder, _params);
}

void AppAnalyticsController::SendCustomEvent(const IAnalyticBuilder& _builder, AnalyticsParams_AppCollection& _params) {
    AddCommonProperties(_params.Params(), gameState, trackingData, false);
    // Logs the name alone; unlike SendMetrics it does not list the parameters.
    Engine::Debug::Log("[ANALYTICS] " + std::string(_builder.EventName()));
    m_Sdk.Event(_builder.EventName(), _params.Params());
}

// Shared exit for the reports below. It adds no common properties, so a report holds just the
// parameters its caller listed. Taking the list by value lets callers pass a braced list or move
// one in.
void AppAnalyticsController::SendMetrics(const char* name, ParamList params) {
    Engine::Debug::Log(MetricsLine(name, params));
    m_Sdk.Event(name, params);
}

void AppAnalyticsController::SendIAPEvent(const Engine::Analytics::PurchasedProduct& product) {
    // The price travels as text through DecimalText, and the currency code goes in its own
    // parameter. The valid and restored flags are fixed text, not read from the product. The
    // explicit std::string selects the text form of Value.
    SendMetrics(C::KEY_IAP_PURCHASE, {{C::KEY_IAP_SKU_ID, product.definitionId},
                                      {C::KEY_IAP_CURRENCY, product.isoCurrencyCode},
                                      {C::KEY_IAP_PRICE, DecimalText(product.localizedPrice)},
                                      {C::KEY_IAP_IS_VALID, std::string("True")},
                                      {C::KEY_IAP_IS_RESTORED, std::string("False")}});
}

void AppAnalyticsController::SendAdMediation(const AdInfo& i) {
    // Revenue and eCPM are sent as decimal text, so 0.0125 arrives as "0.0125". The currency is
    // fixed and both figures are passed without conversion.
    SendMetrics(C::KEY_AD_MONETIZATION, {{C::KEY_ADM_PARAMETER_TYPE, i.type},
                                         {C::KEY_ADM_PARAMETER_LOCATION, i.location},
                                         {C::KEY_ADM_PARAMETER_NETWORK, i.adNetwork},
                                         {C::KEY_ADM_PARAMETER_MEDIATION, i.placement},
                                         {C::KEY_ADM_PARAMETER_IMPRESSION_ID, i.instanceId},
                                         {C::KEY_ADM_PARAMETER_CURRENCY, std::string("USD")},
                                         {C::KEY_ADM_PARAMETER_REVENUE, DecimalText(i.revenue)},
                                         {C::KEY_ADM_PARAMETER_ECPM, DecimalText(i.eCPM)}});
}

void AppAnalyticsController::SendRemoteApplied(const std::string& _segment) {
    SendMetrics(C::KEY_REMOTE_APPLIED, {{C::KEY_REMOTE_PARAMETER_SEGMENT, _segment}});
}

void AppAnalyticsController::SendSessionStart(const std::string& _sessionId, const std::string& _segmentId) {
    // The success flag is a constant, so this report is meant for a session whose request has
    // already succeeded.
    SendMetrics(C::KEY_SESSION_START, {{C::KEY_SESSION_PARAMETER_ID, _sessionId},
                                       {C::KEY_SESSION_PARAMETER_SEGMENT, _segmentId},
                                       {C::KEY_SESSION_PARAMETER_REQUEST_SUCCEEDED, std::string(C::CONST_BOOL_TRUE)}});
}

void AppAnalyticsController::SendTutorialStepEvent(const TutorialAnalytics& t) {
    // Step number and version stay numeric and are widened to 64 bits, while the optional flag is
    // sent as the text "True" or "False".
    SendMetrics(C::KEY_TUTORIAL_STEP, {{C::KEY_TUTORIAL_PARAMETER_NAME, t.tutorialName},
                                       {C::KEY_TUTORIAL_PARAMETER_STEP_NAME, t.stepId},
                                       {C::KEY_TUTORIAL_PARAMETER_STEP_NUMBER, int64_t{t.stepNumber}},
                                       {C::KEY_TUTORIAL_PARAMETER_VERSION, int64_t{t.version}},
                                       {C::KEY_TUTORIAL_PARAMETER_OPTIONAL, std::string(t.optional ? "True" : "False")}});
}

namespace {

// Appends an id and an amount for each credit, numbered from 1, with amounts as text. Two credits
// give the suffixes _1, _1, _2, _2 in that order; an empty list adds nothing.
void AddCredits(ParamList& params, const std::vector<CreditCurrency>& credits) {
    for (size_t n = 1; n <= credits.size(); ++n) {
        params.push_back({Numbered(C::KEY_PURCHASE_PARAMETER_CREDIT_CURRENCY_ID, n), credits[n - 1].creditCurrencyID});
        params.push_back({Numbered(C::KEY_PURCHASE_PARAMETER_CREDIT_CURRENCY_AMOUNT, n), std::to_string(credits[n - 1].creditCurrencyAmount)});
    }
}

}  // namespace

void AppAnalyticsController::SendVirtualPurchaseEvent_Game_Action(const VP_InGameAction& vp) {
    ParamList params{{C::KEY_PURCHASE_PARAMETER_PURCHASE_TYPE, std::string(C::VPURCHASE_TYPE_IN_GAME_ACTION)},
                     {C::KEY_PURCHASE_PARAMETER_ACTION_ID, vp.actionId}};
    // Credits go last, after the fixed parameters, in all four virtual purchase reports.
    AddCredits(params, vp.creditsCurrency);
    SendMetrics(C::KEY_PURCHASE, std::move(params));
}

void AppAnalyticsController::SendVirtualPurchaseEvent_IAP(const VP_IAP& vp) {
    // All four virtual purchase reports share one event name and are told apart by the purchase
    // type parameter. The SKU is sent here even when it is empty.
    ParamList params{{C::KEY_IAP_STORE_TRANSACTION_ID, vp.transactionID},
                     {C::KEY_PURCHASE_PARAMETER_PURCHASE_TYPE, std::string(C::VPURCHASE_TYPE_IAP)},
                     {C::KEY_PURCHASE_PARAMETER_ACTION_ID, vp.actionId},
                     {C::KEY_PURCHASE_PARAMETER_TYPE_SKU_ID, vp.skuId}};
    AddCredits(params, vp.creditsCurrency);
    SendMetrics(C::KEY_PURCHASE, std::move(params));
}

void AppAnalyticsController::SendVirtualPurchaseEvent_Rewarded_AD(const VP_RewardedAd& vp) {
    ParamList params{{C::KEY_PURCHASE_PARAMETER_PURCHASE_TYPE, std::string(C::VPURCHASE_TYPE_REWARDED_AD)},
                     {C::KEY_PURCHASE_PARAMETER_ACTION_ID, vp.actionId},
                     {C::KEY_PURCHASE_PARAMETER_TYPE_AD_LOCATION, vp.adLocation}};
    AddCredits(params, vp.creditsCurrency);
    SendMetrics(C::KEY_PURCHASE, std::move(params));
}

void AppAnalyticsController::SendVirtualPurchaseEvent_Game_Currency(const VP_InGameCurrency& vp) {
    ParamList params{{C::KEY_PURCHASE_PARAMETER_PURCHASE_TYPE, std::string(C::VPURCHASE_TYPE_IN_GAME_CURRENCY)},
                     {C::KEY_PURCHASE_PARAMETER_ACTION_ID, vp.actionId}};
    // The SKU is optional for this kind of purchase, and its key is left out altogether when
    // empty.
    if (!vp.skuId.empty()) params.push_back({C::KEY_PURCHASE_PARAMETER_TYPE_SKU_ID, vp.skuId});
    // Costs are numbered from 1 independently of the credits. Without a SKU, one cost and two
    // credits give two fixed parameters, two for the cost and four for the credits, eight in all.
    for (size_t n = 1; n <= vp.costCurrency.size(); ++n) {
        params.push_back({Numbered(C::KEY_PURCHASE_PARAMETER_COST_CURRENCY_ID, n), vp.costCurrency[n - 1].costCurrencyID});
        params.push_back({Numbered(C::KEY_PURCHASE_PARAMETER_COST_CURRENCY_AMOUNT, n), std::to_string(vp.costCurrency[n - 1].costCurrencyAmount)});
    }
    AddCredits(params, vp.creditsCurrency);
    SendMetrics(C::KEY_PURCHASE, std::move(params));
}

}  // namespace DV::Analytics
