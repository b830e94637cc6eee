#pragma once
// Every analytics report as one record: sequence number, UTC time, session id, back-end, kind, name and
// the typed parameters in the back-end's own order. The main thread only stamps and hands the record
// on: listeners (tests) see it at once, and the line writer formats and writes it on its own thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/sdk/analytics/Backends.h"

namespace Engine::Analytics {

struct Report {
    uint64_t sequence = 0;
    UtcTime time{};
    std::string sessionId;
    std::string backend;  // "product", "attribution", "engagement", "app"
    std::string kind;     // "custom_event", "payment", "ad_revenue", "level_up", "tutorial_step", "user_property", "log_in", "profile", "channel", "start"
    std::string name;
    Params params;
};

// The report as one JSON line (no line end).
std::string ToJsonLine(const Report& report);

class IReportConsumer {
public:
    virtual ~IReportConsumer() = default;
    // Runs on the main thread; a consumer that does real work hands it to its own thread.
    virtual void Consume(const Report& report) = 0;
};

class ReportLog {
public:
    static ReportLog& Default();

    void Emit(std::string backend, std::string kind, std::string name, Params params);
    void SetSessionId(std::string sessionId);
    const std::string& SessionId() const { return m_SessionId; }

    // Consumers are kept weakly by the caller: each must outlive its registration.
    void AddConsumer(IReportConsumer* consumer);
    void RemoveConsumer(IReportConsumer* consumer);
    uint64_t Emitted() const { return m_Sequence; }

private:
    uint64_t m_Sequence = 0;
    std::string m_SessionId;
    std::vector<IReportConsumer*> m_Consumers;
};

// Keeps every report it sees (tests).
class ReportRecorder final : public IReportConsumer {
public:
    explicit ReportRecorder(ReportLog& log = ReportLog::Default());
    ~ReportRecorder() override;
    void Consume(const Report& report) override { reports.push_back(report); }
    std::vector<Report> reports;

private:
    ReportLog& m_Log;
};

// The four back-ends over one report log.
class ProductAnalyticsSink final : public IProductAnalytics {
public:
    explicit ProductAnalyticsSink(ReportLog& log = ReportLog::Default()) : m_Log(log) {}
    void Start(const std::string& appKey, const std::optional<ProductConfig>& config) override;
    void CustomEvent(std::string_view name, const Params& params) override;
    void RealCurrencyPayment(const std::string& orderId, double price, const std::string& productId,
                             const std::string& currency) override;
    void VirtualCurrencyPayment(const std::string& purchaseId, const std::string& purchaseType, int32_t amount, int32_t price,
                                const std::string& currency) override;
    void LevelUp(int32_t level, const Params& balance) override;
    void TutorialStep(int32_t step) override;

private:
    ReportLog& m_Log;
};

class AttributionSink final : public IAttribution {
public:
    explicit AttributionSink(ReportLog& log = ReportLog::Default()) : m_Log(log) {}
    void Start() override;
    void Event(std::string_view name, const Params& params) override;
    void SetCustomUserId(const std::string& id) override;
    void SetGlobalProperty(const std::string& key, const std::string& value) override;
    void InAppPurchase(const PurchasedProduct& product, const Params& attributes, bool restored) override;
    void AdRevenueReport(const AdRevenue& revenue) override;

private:
    ReportLog& m_Log;
};

class EngagementSink final : public IEngagement {
public:
    explicit EngagementSink(ReportLog& log = ReportLog::Default()) : m_Log(log) {}
    void Event(std::string_view name, const Params& params) override;
    void ProfileUpdate(const std::string& json) override;
    void UserLogin(const std::string& json) override;
    void CreateNotificationChannel(const NotificationChannel& channel) override;

private:
    ReportLog& m_Log;
};

class AppAnalyticsSink final : public IAppAnalytics {
public:
    explicit AppAnalyticsSink(ReportLog& log = ReportLog::Default()) : m_Log(log) {}
    void Event(std::string_view name, const Params& params) override;
    void UserProperty(const std::string& key, const std::string& value) override;

private:
    ReportLog& m_Log;
};

// The four sinks over the default log, made once.
IProductAnalytics& ProductAnalytics();
IAttribution& Attribution();
IEngagement& Engagement();
IAppAnalytics& AppAnalytics();

}  // namespace Engine::Analytics
