/*
 * Runs an HTTPS endpoint on a background thread and sorts the posted lines into kept and rejected.
 * Start prepares the schema, the certificates and the port, then hands the listening to m_Thread;
 * each POST reaches HandleLines on one of the HTTP library's worker threads. Counters and fault
 * settings are atomics, while the rejection list and the output file share m_Mutex. Stop joins the
 * thread but keeps port, schema and certificates, so a later Start comes back at the same address.
 */
#include "tools/collector/Collector.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

#include <httplib.h>

namespace Collector {

Server::Server(CollectorOptions options) : m_Options(std::move(options)) {}

Server::~Server() {
    // The thread must be joined before the members go, since destroying a joinable std::thread
    // ends the process.
    Stop();
    std::error_code ignored;
    if (!m_TempDir.empty()) std::filesystem::remove_all(m_TempDir, ignored);
}

std::string Server::Url() const { return "https://localhost:" + std::to_string(m_Port) + "/lines"; }

std::vector<std::string> Server::Rejections() const {
    std::lock_guard lock(m_Mutex);
    return m_Rejections;
}

bool Server::Start(std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (m_Running) return true;
    // Writing to a connection the client has closed would otherwise raise SIGPIPE and end the
    // process. The setting holds for the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    if (!m_Schema) m_Schema = ReportSchema::Load(m_Options.schemaFile, error);
    if (!m_Schema) return false;
    // Certificates are made once per object, so a client that trusts the CA file can still connect
    // after a Stop and Start.
    if (m_CaFile.empty()) {
        std::string why;
        if (!m_Authority.Generate(DevServer::TestAuthority::DefaultHostNames(), &why)) return fail("certificates: " + why);
        std::string pattern = (std::filesystem::temp_directory_path() / "collector-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
        // afterwards.
        if (mkdtemp(pattern.data()) == nullptr) return fail("cannot make a temporary folder");
        m_TempDir = pattern;
        m_CaFile = m_TempDir + "/ca.pem";
        std::ofstream out(m_CaFile, std::ios::binary);
        out << m_Authority.AuthorityPem();
        if (!out) return fail("cannot write " + m_CaFile);
    }
    m_Http = std::make_unique<httplib::SSLServer>(m_Authority.ServerCertificate(), m_Authority.ServerKey());
    if (!m_Http->is_valid()) return fail("TLS server could not be set up");
    m_Http->set_keep_alive_timeout(1);
    m_Http->set_payload_max_length(16u * 1024u * 1024u);
    m_Http->Post("/lines", [this](const httplib::Request& req, httplib::Response& res) {
        int status = 200;
        std::string answer;
        HandleLines(req.body, status, answer);
        res.status = status;
        res.set_content(answer, "application/json");
    });
    // A configured port wins, then the port of an earlier Start, so Url() stays valid over a
    // restart; with neither, the system picks one.
    const uint16_t wanted = m_Options.port ? m_Options.port : m_Port;
    const int port = wanted ? (m_Http->bind_to_port("127.0.0.1", wanted) ? wanted : -1) : m_Http->bind_to_any_port("127.0.0.1");
    if (port <= 0) return fail("cannot bind 127.0.0.1");
    m_Port = static_cast<uint16_t>(port);
    // The port is already bound here. Waiting until the server runs matters because the library's
    // stop() has no effect on one that is not running yet, and the join in Stop would then hang.
    m_Thread = std::thread([this] { m_Http->listen_after_bind(); });
    while (!m_Http->is_running()) std::this_thread::yield();
    m_Running = true;
    return true;
}

void Server::Stop() {
    if (!m_Running) return;
    m_Http->stop();
    if (m_Thread.joinable()) m_Thread.join();
    m_Running = false;
}

void Server::HandleLines(const std::string& body, int& status, std::string& answer) {
    if (const int delay = m_DelayMs.load(); delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // A faulted batch is neither counted nor stored, and the delay above applies to it as well.
    if (const int fault = m_FaultStatus.load(); fault != 0) {
        status = fault;
        answer = R"({"error":"fault"})";
        return;
    }
    ++m_Batches;
    uint64_t accepted = 0, rejected = 0;
    std::string kept;
    std::istringstream in(body);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const std::string why = m_Schema->Check(line);
        if (why.empty()) {
            // Passing lines are gathered and written in one go under the lock, so batches handled
            // at the same time do not mix in the file.
            kept += line + "\n";
            ++accepted;
            continue;
        }
        ++rejected;
        std::cerr << "collector: line rejected: " << why << "\n";
        std::lock_guard lock(m_Mutex);
        m_Rejections.push_back(why);
    }
    {
        std::lock_guard lock(m_Mutex);
        std::ofstream out(m_Options.outputFile, std::ios::binary | std::ios::app);
        out << kept;
    }
    // Counted after the file is closed, so whoever sees the new total can already read the lines.
    // Rejected lines do not change the status: the batch still gets 200, with both counts in the
    // answer.
    m_Accepted += accepted;
    m_Rejected += rejected;
    answer = "{\"accepted\":" + std::to_string(accepted) + ",\"rejected\":" + std::to_string(rejected) + "}";
}

}  // namespace Collector
