/*
 * Turns analytics calls into numbered, timestamped reports and hands them to the registered
 * consumers. Each sink method flattens its arguments into an ordered parameter list, picks a
 * backend, kind and name, and calls Emit, which stamps the report and delivers it on the calling
 * thread. Queueing consumers copy it there and call ToJsonLine later from their own threads. Emit
 * and the consumer-list methods take no lock, so they belong on one thread, while ToJsonLine works
 * only on the report it is given.
 */
#include "platform/sdk/analytics/ReportLog.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include <boost/json.hpp>

namespace Engine::Analytics {

namespace {

// Merges several lambdas into one callable, so std::visit picks the matching one by overload
// resolution.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
// Lets the compiler deduce the lambda types from the braces in TypeName.
template <class... F>
Overload(F...) -> Overload<F...>;

// Formats a time as UTC with milliseconds, such as 2024-01-02T03:04:05.006Z.
std::string UtcText(UtcTime time) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
    // Rounds down for times before the epoch too, so millis stays within 0 to 999. For ms = -1
    // this gives seconds -1 and millis 999; plain division would give 0 and -1.
    const std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    const int millis = static_cast<int>(ms - static_cast<long long>(seconds) * 1000);
    std::tm tm{};
    // Fills the caller's own struct. The plain gmtime shares a static one, which would clash when
    // several consumer threads format lines.
    gmtime_r(&seconds, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return text;
}

}  // namespace

// An int32_t also converts to bool or double, but the exact match wins, so 5 held as int32_t gives
// "int32". A type added to Value needs its own lambda here.
std::string_view TypeName(const Value& value) {
    return std::visit(Overload{[](bool) { return std::string_view("bool"); }, [](int32_t) { return std::string_view("int32"); },
                               [](int64_t) { return std::string_view("int64"); }, [](double) { return std::string_view("double"); },
                               [](const std::string&) { return std::string_view("string"); }},
                      value);
}

// Uses nothing but the report, which lets the worker threads call it without a lock. The text has
// no trailing newline; callers add it.
std::string ToJsonLine(const Report& report) {
    boost::json::object line;
    line["seq"] = report.sequence;
    line["time"] = UtcText(report.time);
    line["session"] = report.sessionId;
    line["backend"] = report.backend;
    line["kind"] = report.kind;
    line["name"] = report.name;
    // An array rather than an object keeps the parameters in order and preserves repeated keys.
    boost::json::array params;
    params.reserve(report.params.size());
    for (const Param& param : report.params) {
        boost::json::object entry;
        entry["key"] = param.key;
        // JSON has no separate int32, int64 and double types, so the type travels beside the
        // value.
        entry["type"] = TypeName(param.value);
        std::visit([&entry](const auto& v) { entry["value"] = v; }, param.value);
        params.push_back(std::move(entry));
    }
    line["params"] = std::move(params);
    return boost::json::serialize(line);
}

// Built on the first call, so code running during static initialisation can already use it.
ReportLog& ReportLog::Default() {
    static ReportLog log;
    return log;
}

// Delivers synchronously: every consumer's Consume has returned before the sink method does, so a
// slow consumer delays the game.
void ReportLog::Emit(std::string backend, std::string kind, std::string name, Params params) {
    Report report{++m_Sequence, Clock::UtcNow(), m_SessionId, std::move(backend), std::move(kind), std::move(name), std::move(params)};
    // Iterates over a copy, so a consumer may add or remove consumers from inside Consume without
    // invalidating the loop.
    const auto consumers = m_Consumers;
    for (IReportConsumer* consumer : consumers) consumer->Consume(report);
}

// Affects later reports only, because each report carries its own copy of the id.
void ReportLog::SetSessionId(std::string sessionId) { m_SessionId = std::move(sessionId); }

// Null and repeated pointers are ignored, so a consumer gets each report once. The log does not
// own consumers; each must be removed before it is destroyed.
void ReportLog::AddConsumer(IReportConsumer* consumer) {
    if (consumer && std::find(m_Consumers.begin(), m_Consumers.end(), consumer) == m_Consumers.end()) m_Consumers.push_back(consumer);
}

// Removing a consumer that was never added does nothing.
void ReportLog::RemoveConsumer(IReportConsumer* consumer) { std::erase(m_Consumers, consumer); }

// Registration lasts exactly as long as the recorder, so the log is not left with a pointer to a
// dead one.
ReportRecorder::ReportRecorder(ReportLog& log) : m_Log(log) { m_Log.AddConsumer(this); }
ReportRecorder::~ReportRecorder() { m_Log.RemoveConsumer(this); }

// --- product analytics ---

void ProductAnalyticsSink::Start(const std::string& appKey, const std::optional<ProductConfig>& config) {
    // Without a config the report holds only app_key_set; with one, that entry comes sixth, after
    // the config's five.
    Params params;
    if (config) {
        params = {{"app_version", config->appVersion},
                  {"log_level", config->logLevel},
                  {"tracking_enabled", config->trackingEnabled},
                  {"current_level", config->currentLevel},
                  {"user_id", config->userId}};
    }
    // Only whether a key was given is reported, not the key itself.
    params.push_back({"app_key_set", !appKey.empty()});
    m_Log.Emit("product", "start", "start", std::move(params));
}

void ProductAnalyticsSink::CustomEvent(std::string_view name, const Params& params) {
    // Emit takes its parameters by value, so the caller's list is copied here and may change
    // afterwards.
    m_Log.Emit("product", "custom_event", std::string(name), params);
}

void ProductAnalyticsSink::RealCurrencyPayment(const std::string& orderId, double price, const std::string& productId,
                                               const std::string& currency) {
    // The price stays a double and is sent as a number, unlike the text price in InAppPurchase.
    m_Log.Emit("product", "payment", "real_currency",
               {{"order_id", orderId}, {"price", price}, {"product_id", productId}, {"currency", currency}});
}

void ProductAnalyticsSink::VirtualCurrencyPayment(const std::string& purchaseId, const std::string& purchaseType, int32_t amount,
                                                  int32_t price, const std::string& currency) {
    // Shares the "payment" kind with real-money purchases; the name tells the two apart. Here
    // amount and price are int32.
    m_Log.Emit("product", "payment", "virtual_currency",
               {{"purchase_id", purchaseId}, {"purchase_type", purchaseType}, {"amount", amount}, {"price", price}, {"currency", currency}});
}

void ProductAnalyticsSink::LevelUp(int32_t level, const Params& balance) {
    // The level comes first and the balance follows in the caller's order. A balance entry also
    // keyed "level" would be kept as a second entry.
    Params params{{"level", level}};
    params.insert(params.end(), balance.begin(), balance.end());
    m_Log.Emit("product", "level_up", "level_up", std::move(params));
}

void ProductAnalyticsSink::TutorialStep(int32_t step) { m_Log.Emit("product", "tutorial_step", "tutorial_step", {{"step", step}}); }

// --- attribution ---

void AttributionSink::Start() { m_Log.Emit("attribution", "start", "start", {}); }

void AttributionSink::Event(std::string_view name, const Params& params) {
    m_Log.Emit("attribution", "custom_event", std::string(name), params);
}

void AttributionSink::SetCustomUserId(const std::string& id) {
    m_Log.Emit("attribution", "user_property", "custom_user_id", {{"value", id}});
}

void AttributionSink::SetGlobalProperty(const std::string& key, const std::string& value) {
    // The property's key becomes the report's name, so a reader finds the property there and its
    // content under "value".
    m_Log.Emit("attribution", "user_property", key, {{"value", value}});
}

void AttributionSink::InAppPurchase(const PurchasedProduct& product, const Params& attributes, bool restored) {
    // Price is the localized display text, so it travels as a string and is not meant for
    // arithmetic.
    Params params{{"transaction_id", product.transactionId},
                  {"price", product.localizedPriceString},
                  {"currency", product.isoCurrencyCode},
                  {"product_id", product.definitionId},
                  {"restored", restored}};
    // Attributes are appended without checking for keys already used above.
    params.insert(params.end(), attributes.begin(), attributes.end());
    m_Log.Emit("attribution", "payment", "in_app_purchase", std::move(params));
}

void AttributionSink::AdRevenueReport(const AdRevenue& r) {
    // Revenue stays a double beside its currency, with no rounding or conversion here.
    m_Log.Emit("attribution", "ad_revenue", "ad_revenue",
               {{"ad_platform", r.adPlatform},
                {"currency", r.currency},
                {"revenue", r.revenue},
                {"ad_unit_id", r.adUnitId},
                {"ad_unit_name", r.adUnitName},
                {"impression_id", r.impressionId},
                {"network_name", r.networkName},
                {"placement_name", r.placementName},
                {"ad_type", r.adType}});
}

// --- engagement ---

void EngagementSink::Event(std::string_view name, const Params& params) {
    m_Log.Emit("engagement", "custom_event", std::string(name), params);
}

// The JSON goes in as a plain string, so ToJsonLine escapes it: {"a":1} is written as "{\"a\":1}",
// and a reader has to parse the value a second time.
void EngagementSink::ProfileUpdate(const std::string& json) { m_Log.Emit("engagement", "profile", "profile", {{"json", json}}); }

void EngagementSink::UserLogin(const std::string& json) { m_Log.Emit("engagement", "log_in", "log_in", {{"json", json}}); }

void EngagementSink::CreateNotificationChannel(const NotificationChannel& c) {
    // The channel's id is the report's name, so it is not repeated among the parameters.
    m_Log.Emit("engagement", "channel", c.id,
               {{"name", c.name}, {"description", c.description}, {"importance", c.importance}, {"badge", c.showBadge}});
}

// --- app analytics ---

void AppAnalyticsSink::Event(std::string_view name, const Params& params) {
    m_Log.Emit("app", "custom_event", std::string(name), params);
}

void AppAnalyticsSink::UserProperty(const std::string& key, const std::string& value) {
    // Same layout as the attribution SetGlobalProperty; only the backend field differs.
    m_Log.Emit("app", "user_property", key, {{"value", value}});
}

// This accessor and the three below each return one shared sink, built on first use and kept until
// the program exits, so callers may hold the reference but must not delete it.
IProductAnalytics& ProductAnalytics() {
    static ProductAnalyticsSink sink;
    return sink;
}
IAttribution& Attribution() {
    static AttributionSink sink;
    return sink;
}
IEngagement& Engagement() {
    static EngagementSink sink;
    return sink;
}
IAppAnalytics& AppAnalytics() {
    static AppAnalyticsSink sink;
    return sink;
}

}  // namespace Engine::Analytics
