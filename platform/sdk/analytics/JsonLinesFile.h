#pragma once
// Writes each report as one JSON line to a file, on a thread of its own. The main thread only queues a
// copy of the report; the line is formatted and written by the thread. The queue is bounded: when full, the oldest line is dropped, counted and
// logged once. A file past the size cap is moved aside to "<name>.1" (one generation kept). Stop
// writes what is queued, waiting at most the given time.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/sdk/analytics/ReportLog.h"

namespace Engine::Analytics {

class JsonLinesFile final : public IReportConsumer {
public:
    struct Options {
        std::filesystem::path path;
        size_t queueLimit = 4096;
        uintmax_t sizeCap = 8u * 1024u * 1024u;
    };
    explicit JsonLinesFile(Options options);
    ~JsonLinesFile() override;

    void Consume(const Report& report) override;
    // Waits until every queued line is written (or `wait` has passed); true when all were.
    bool Flush(std::chrono::milliseconds wait);
    void Stop(std::chrono::milliseconds wait = std::chrono::milliseconds(2000));

    uint64_t Written() const;
    uint64_t Dropped() const;
    const std::filesystem::path& Path() const { return m_Options.path; }

private:
    void Run();
    void WriteLine(const std::string& line);

    Options m_Options;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<Report> m_Queue;
    bool m_Stopping = false;
    bool m_Busy = false;
    uint64_t m_Written = 0;
    uint64_t m_Dropped = 0;
    bool m_DropLogged = false;
    bool m_WriteErrorLogged = false;
    std::thread m_Thread;
};

}  // namespace Engine::Analytics
