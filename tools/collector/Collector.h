#pragma once
// The loopback analytics collector: a small HTTPS server on 127.0.0.1 that takes batches of report
// lines (POST /lines, one JSON line each), checks every line against the report schema and keeps the
// lines that pass, in arrival order, as JSON lines in its output file. Lines that fail are counted and
// logged with the reason. For tests it can answer with a fault instead (a status, or a delay first).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/collector/ReportSchema.h"
#include "tools/devserver/Certificates.h"

namespace httplib {
class SSLServer;
}

namespace Collector {

struct CollectorOptions {
    std::filesystem::path schemaFile;
    std::filesystem::path outputFile;
    uint16_t port = 0;  // 0: any free port
};

class Server {
public:
    explicit Server(CollectorOptions options);
    ~Server();

    bool Start(std::string* error);
    void Stop();

    uint16_t Port() const { return m_Port; }
    // The address the client sends its batches to.
    std::string Url() const;
    const std::string& CaFile() const { return m_CaFile; }

    // Faults for tests: answer every batch with this status (0: none), after this delay.
    void SetFaultStatus(int status) { m_FaultStatus = status; }
    void SetDelayMs(int delayMs) { m_DelayMs = delayMs; }

    uint64_t Accepted() const { return m_Accepted; }
    uint64_t Rejected() const { return m_Rejected; }
    uint64_t Batches() const { return m_Batches; }
    // The reasons of the rejected lines, in order.
    std::vector<std::string> Rejections() const;

private:
    void HandleLines(const std::string& body, int& status, std::string& answer);

    CollectorOptions m_Options;
    std::optional<ReportSchema> m_Schema;
    DevServer::TestAuthority m_Authority;
    std::unique_ptr<httplib::SSLServer> m_Http;
    std::thread m_Thread;
    std::string m_TempDir;
    std::string m_CaFile;
    uint16_t m_Port = 0;
    bool m_Running = false;
    std::atomic<int> m_FaultStatus{0};
    std::atomic<int> m_DelayMs{0};
    std::atomic<uint64_t> m_Accepted{0};
    std::atomic<uint64_t> m_Rejected{0};
    std::atomic<uint64_t> m_Batches{0};
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Rejections;
};

}  // namespace Collector
