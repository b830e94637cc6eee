/*
 * Posts queued reports to a collector as newline-delimited JSON, from a worker thread that owns
 * all network work. Consume copies a report into the queue and wakes Run, which formats a batch,
 * releases the mutex for the transfer and erases the lines only once Post succeeds. A line being
 * sent therefore still counts as queued, and a failed batch keeps its place at the front. Stop
 * gives the queue a last chance through Flush, then interrupts the transfer, joins the thread and
 * discards what is left.
 */
#include "platform/sdk/analytics/BatchUploader.h"

#include <curl/curl.h>

#include "platform/core/Debug.h"

namespace Engine::Analytics {

namespace {

// Claiming every byte as handled keeps the transfer going; libcurl treats a different count as a
// write error.
size_t IgnoreBody(char*, size_t size, size_t count, void*) { return size * count; }

// libcurl calls this during a transfer, and a nonzero result makes curl_easy_perform return an
// error. That is how Stop cuts a request short instead of waiting for its timeout.
int AbortCheck(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

}  // namespace

BatchUploader::BatchUploader(Options options) : m_Options(std::move(options)) {
    // Runs before the worker exists, so libcurl's global state is ready for the first
    // curl_easy_init.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_Thread = std::thread([this] { Run(); });
}

BatchUploader::~BatchUploader() { Stop(); }

void BatchUploader::Consume(const Report& report) {
    bool logDrop = false;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Stopping) return;
        if (m_Queue.size() >= m_Options.queueLimit) {
            // The oldest line that is not in the batch being sent.
            if (m_Queue.size() > m_InFlight) {
                // Run erases its batch from the front by count, so the first m_InFlight entries
                // must not move. With 4096 queued and 200 in flight, index 200 goes, the oldest
                // line not being sent.
                m_Queue.erase(m_Queue.begin() + static_cast<long>(m_InFlight));
            } else {
                return;
            }
            ++m_Dropped;
            logDrop = !m_DropLogged;
            m_DropLogged = true;
        }
        m_Queue.push_back(report);
    }
    m_Wake.notify_one();
    // Logged after the mutex is released, so the worker is not held up by the log call.
    if (logDrop) Debug::LogWarning("Analytics: the collector's queue is full, the oldest lines are dropped");
}

size_t BatchUploader::Waiting() const {
    std::lock_guard lock(m_Mutex);
    return m_Queue.size();
}

bool BatchUploader::Flush(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_Mutex);
    // An empty queue is enough to test here, since lines in flight stay in it until the collector
    // takes them.
    return m_Idle.wait_for(lock, wait, [this] { return m_Queue.empty(); });
}

void BatchUploader::Stop(std::chrono::milliseconds wait) {
    // A second call returns here, so the destructor can follow an explicit Stop.
    if (!m_Thread.joinable()) return;
    // Must come before m_Stopping is set, because Run sends no further batch after that.
    Flush(wait);
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
    }
    // Waking the condition variable cannot reach a worker inside curl_easy_perform; this flag
    // does, through AbortCheck.
    m_Abort = true;
    m_Wake.notify_all();
    m_Thread.join();
    size_t left = 0;
    {
        std::lock_guard lock(m_Mutex);
        left = m_Queue.size();
        m_Queue.clear();
    }
    if (left > 0) {
        m_Dropped += left;
        Debug::LogWarning("Analytics: " + std::to_string(left) + " lines were not taken by the collector before the end");
    }
}

void BatchUploader::Run() {
    auto backoff = m_Options.firstBackoff;
    bool outage = false;
    std::unique_lock lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_Stopping || !m_Queue.empty(); });
        if (m_Stopping) return;
        const size_t count = std::min(m_Queue.size(), m_Options.batchSize);
        m_InFlight = count;
        std::string body;
        for (size_t i = 0; i < count; ++i) body += ToJsonLine(m_Queue[i]) + "\n";
        // The body is a finished copy, so Consume can go on queueing during a slow request.
        lock.unlock();
        std::string why;
        const bool taken = Post(body, why);
        lock.lock();
        // Cleared on failure too: during the back-off even the front line may be dropped, and the
        // next try builds a fresh batch from whatever is queued then.
        m_InFlight = 0;
        if (taken) {
            m_Queue.erase(m_Queue.begin(), m_Queue.begin() + static_cast<long>(count));
            m_Sent += count;
            backoff = m_Options.firstBackoff;
            if (outage) Debug::Log("Analytics: the collector takes the lines again");
            outage = false;
            if (m_Queue.empty()) m_Idle.notify_all();
            continue;
        }
        ++m_FailedTries;
        // Only the first failure of an outage is logged; the flag clears on the next success.
        if (!outage) Debug::LogWarning("Analytics: the collector did not take the lines (" + why + "); trying again later");
        outage = true;
        if (m_Stopping) return;
        // The predicate ignores new lines, so Consume's notify does not shorten the back-off,
        // while Stop ends it at once.
        m_Wake.wait_for(lock, backoff, [this] { return m_Stopping; });
        // With the defaults the waits run 250, 500, 1000, 2000, 4000, then 8000 ms until a success
        // resets them.
        backoff = std::min(backoff * 2, m_Options.maxBackoff);
    }
}

bool BatchUploader::Post(const std::string& body, std::string& why) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        why = "no transfer";
        return false;
    }
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-ndjson");
    curl_easy_setopt(curl, CURLOPT_URL, m_Options.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect is not followed, so a 3xx answer fails the status test below and the batch is
    // kept.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_Options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, m_Options.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so body must stay alive and unchanged until the transfer
    // ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_Options.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_Options.requestTimeout.count()));
    // Keeps libcurl from using signals for timeouts, which would affect the whole process from
    // this thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, IgnoreBody);
    // Progress reporting is off by default, and AbortCheck would then not be called.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortCheck);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_Abort);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        why = curl_easy_strerror(code);
        return false;
    }
    if (status < 200 || status >= 300) {
        why = "status " + std::to_string(status);
        return false;
    }
    return true;
}

}  // namespace Engine::Analytics
