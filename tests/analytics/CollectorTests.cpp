// The report lines over https to the loopback collector: the schema check, the batches in order, and a
// collector that refuses, stays silent, is slow or answers 500 never holds up the caller; the queue
// stays bounded, drops are counted and logged once, and a restarted collector gets the later lines.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/sdk/analytics/BatchUploader.h"
#include "tools/collector/Collector.h"

namespace {

using Engine::Analytics::BatchUploader;
using Engine::Analytics::ReportLog;
using Clock = std::chrono::steady_clock;

// Each test has its own temporary directory, https collector and uploader. The set-up methods and
// fields are public because the fault table's lambdas reach them through a reference.
class CollectorFaults : public ::testing::Test {
public:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/dv-collector-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        collector = std::make_unique<Collector::Server>(Collector::CollectorOptions{
            Collector::ReportSchema::DefaultPath(DV_SOURCE_DIR), dir + "/received.jsonl", 0});
        std::string error;
        ASSERT_TRUE(collector->Start(&error)) << error;
    }
    // The uploader goes first, while its collector still exists, and the collector goes before the
    // directory that holds its output file. The fault test also calls this between faults, which
    // works because resetting an empty pointer does nothing.
    void TearDown() override {
        uploader.reset();
        collector.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void Connect(std::string url, size_t queueLimit = 4096) {
        BatchUploader::Options options{std::move(url), collector->CaFile(), queueLimit, 3};
        // The waits are kept short so that failing tries end, and are repeated, within the few
        // hundred milliseconds the fault tests allow.
        options.firstBackoff = std::chrono::milliseconds(20);
        options.maxBackoff = std::chrono::milliseconds(80);
        options.connectTimeout = std::chrono::milliseconds(300);
        options.requestTimeout = std::chrono::milliseconds(300);
        uploader = std::make_unique<BatchUploader>(options);
        log.AddConsumer(uploader.get());
    }
    // One report per segment name; returns the longest time one emit took.
    std::chrono::microseconds Emit(int from, int to) {
        std::chrono::microseconds longest{0};
        for (int i = from; i < to; ++i) {
            // Each emit is timed alone and the longest is kept, because one blocked call would
            // disappear in an average.
            const auto start = Clock::now();
            log.Emit("app", "custom_event", "tq_remote_applied", {{"tq_user_segment", "segment_" + std::to_string(i)}});
            longest = std::max(longest, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start));
        }
        return longest;
    }
    // Cuts each stored line down to its segment name, from "segment_" to the next quote. A line
    // without a segment is returned whole, so an unexpected line shows up in the comparison.
    std::vector<std::string> Received() const {
        std::vector<std::string> segments;
        std::ifstream in(dir + "/received.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            const auto at = line.find("segment_");
            segments.push_back(at == std::string::npos ? line : line.substr(at, line.find('"', at) - at));
        }
        return segments;
    }
    // The end is excluded, as in Emit: Segments(0, 10) gives segment_0 to segment_9.
    static std::vector<std::string> Segments(int from, int to) {
        std::vector<std::string> s;
        for (int i = from; i < to; ++i) s.push_back("segment_" + std::to_string(i));
        return s;
    }

    std::string dir;
    std::unique_ptr<Collector::Server> collector;
    // Declared before the uploader, so the uploader is destroyed first. It also lives on when the
    // fault test replaces the uploader, which is why that test removes the old consumer by hand.
    ReportLog log;
    std::unique_ptr<BatchUploader> uploader;
    Engine::ScopedLogCapture logs;
};

TEST_F(CollectorFaults, TheCollectorKeepsTheLinesThatPassTheSchemaInOrder) {
    Connect(collector->Url());
    Emit(0, 10);
    // This line and the next are well formed but break the schema, one by the type of a value and
    // one by a parameter that its back-end does not take.
    log.Emit("app", "custom_event", "tq_remote_applied", {{"tq_user_segment", int64_t{3}}});  // wrong type
    log.Emit("attribution", "custom_event", "advance_on_the_board", {{"current_board", "b"}});  // common property on attribution
    // The uploader works apart from the caller, so the file and the counters are read only once
    // the flush has succeeded.
    ASSERT_TRUE(uploader->Flush(std::chrono::seconds(10)));
    EXPECT_EQ(Segments(0, 10), Received());
    EXPECT_EQ(2u, collector->Rejected());
    EXPECT_EQ((std::vector<std::string>{"tq_user_segment is int64, expected string", "unexpected parameter current_board in advance_on_the_board"}),
              collector->Rejections());
    // Ten good lines and two bad ones. A rejected line still counts as sent, and it is neither
    // retried nor dropped.
    EXPECT_EQ(12u, uploader->Sent());
    EXPECT_EQ(0u, uploader->Dropped());
}

// Each fault: the caller is never held up, the queue stays bounded, the drops are counted and logged once.
TEST_F(CollectorFaults, AFailingCollectorNeverHoldsUpTheCaller) {
    struct Fault {
        const char* name;
        std::function<std::string(CollectorFaults&)> arrange;
    };
    // Declared outside the table because the socket must stay open after the lambda returns, for
    // as long as the uploader is trying it.
    int silentSocket = -1;
    const std::vector<Fault> faults = {
        {"refused",
         [](CollectorFaults& t) {
             // The address is taken while the collector runs; after the stop nothing listens there
             // and connections are refused.
             const std::string url = t.collector->Url();
             t.collector->Stop();
             return url;
         }},
        {"answers 500",
         [](CollectorFaults& t) {
             t.collector->SetFaultStatus(500);
             return t.collector->Url();
         }},
        {"slow",
         [](CollectorFaults& t) {
             // 600 ms is twice the request timeout of 300 ms, so the answer comes too late for the
             // try that asked for it.
             t.collector->SetDelayMs(600);
             return t.collector->Url();
         }},
        {"silent",
         [&silentSocket](CollectorFaults&) {
             // The socket listens but nothing ever accepts from it or answers. A TCP connection
             // can be made, yet the TLS handshake gets no reply, so the uploader must give up by
             // its own timeout.
             silentSocket = ::socket(AF_INET, SOCK_STREAM, 0);
             sockaddr_in address{};
             address.sin_family = AF_INET;
             address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
             ::bind(silentSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
             ::listen(silentSocket, 8);
             // The port was left at zero for the system to choose, so it is read back here to
             // build the URL.
             socklen_t length = sizeof address;
             ::getsockname(silentSocket, reinterpret_cast<sockaddr*>(&address), &length);
             return "https://localhost:" + std::to_string(ntohs(address.sin_port)) + "/lines";
         }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // The fixture was already set up once for the test. Taking it down and up again gives each
        // fault a fresh collector and an uploader with zeroed counters.
        TearDown();
        SetUp();
        // The log capture outlives the fixture's restart, so earlier messages are cleared;
        // otherwise the drop message of the previous fault would be counted too.
        logs.Sink().Clear();
        Connect(fault.arrange(*this), 10);
        const auto longest = Emit(0, 25);
        EXPECT_LT(longest, std::chrono::milliseconds(50));
        EXPECT_LE(uploader->Waiting(), 10u);
        EXPECT_FALSE(uploader->Flush(std::chrono::milliseconds(700)));
        EXPECT_EQ(0u, uploader->Sent());
        // 25 lines go into a queue of 10 and none gets through, so at least 25 - 10 = 15 are lost.
        EXPECT_GE(uploader->Dropped(), 15u);
        EXPECT_GE(uploader->FailedTries(), 1u);
        size_t dropLines = 0;
        for (const auto& entry : logs.Sink().Entries())
            dropLines += entry.message == "Analytics: the collector's queue is full, the oldest lines are dropped" ? 1 : 0;
        // Many lines are dropped, but the message appears a single time and does not flood the
        // log.
        EXPECT_EQ(1u, dropLines);
        const auto stopStart = Clock::now();
        // Removed before the uploader stops and is destroyed, since the log lives on into the next
        // round and would otherwise still hold its pointer.
        log.RemoveConsumer(uploader.get());
        uploader->Stop(std::chrono::milliseconds(100));
        EXPECT_LT(Clock::now() - stopStart, std::chrono::seconds(2)) << "the end waits a bounded time";
        // Closed only after the uploader has stopped, so the fault stays a silent peer until the
        // end.
        if (silentSocket >= 0) ::close(silentSocket);
        silentSocket = -1;
    }
}

TEST_F(CollectorFaults, ARestartedCollectorGetsTheLaterBatchesInOrder) {
    Connect(collector->Url());
    Emit(0, 4);
    ASSERT_TRUE(uploader->Flush(std::chrono::seconds(10)));
    collector->Stop();
    // These five lines wait in the queue while the collector is down. The default limit of 4096 is
    // far above that, so none has to be dropped.
    Emit(4, 9);
    EXPECT_FALSE(uploader->Flush(std::chrono::milliseconds(200)));
    std::string error;
    // The same server object starts again, and the uploader still has the old URL, so the restart
    // has to answer at the same address.
    ASSERT_TRUE(collector->Start(&error)) << error;
    ASSERT_TRUE(uploader->Flush(std::chrono::seconds(10)));
    // The lines from before the stop must still be in the file, so a restart may not empty it.
    EXPECT_EQ(Segments(0, 9), Received());
    EXPECT_EQ(0u, uploader->Dropped());
    EXPECT_TRUE(logs.Sink().Contains("Analytics: the collector takes the lines again"));
}

}  // namespace
