#pragma once
// Sends the report lines in batches over https to a collector, on a thread of its own. The main thread
// only queues a copy of each report. Batches go out in order; a failed batch (refused, silent, slow,
// or any answer but 2xx) is tried again after a back-off that doubles up to a cap, and later lines wait
// behind it. The queue is bounded: when full, the oldest waiting line is dropped, counted and logged
// once. Stop tries to send what is queued within a bounded wait, then gives up on the rest (counted).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/analytics/ReportLog.h"

namespace Engine::Analytics {

class BatchUploader final : public IReportConsumer {
public:
    struct Options {
        std::string url;     // https only
        std::string caFile;  // an authority trusted besides the system's; may be empty
        size_t queueLimit = 4096;
        size_t batchSize = 200;
        std::chrono::milliseconds firstBackoff{250};
        std::chrono::milliseconds maxBackoff{8000};
        std::chrono::milliseconds connectTimeout{2000};
        std::chrono::milliseconds requestTimeout{5000};
    };
    explicit BatchUploader(Options options);
    ~BatchUploader() override;

    void Consume(const Report& report) override;
    // Waits until every queued line was taken by the collector, or `wait` has passed.
    bool Flush(std::chrono::milliseconds wait);
    void Stop(std::chrono::milliseconds wait = std::chrono::milliseconds(2000));

    uint64_t Sent() const { return m_Sent; }
    uint64_t Dropped() const { return m_Dropped; }
    uint64_t FailedTries() const { return m_FailedTries; }
    size_t Waiting() const;

private:
    void Run();
    // True when the collector took the batch; `why` says what went wrong otherwise.
    bool Post(const std::string& body, std::string& why);

    Options m_Options;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<Report> m_Queue;
    size_t m_InFlight = 0;
    bool m_Stopping = false;
    bool m_DropLogged = false;
    std::atomic<bool> m_Abort{false};
    std::atomic<uint64_t> m_Sent{0};
    std::atomic<uint64_t> m_Dropped{0};
    std::atomic<uint64_t> m_FailedTries{0};
    std::thread m_Thread;
};

}  // namespace Engine::Analytics
