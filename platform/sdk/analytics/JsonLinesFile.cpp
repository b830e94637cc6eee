/*
 * Appends each report to a file as one JSON line, using a worker thread so the caller never waits
 * for the disk. Consume queues a copy, and Run takes lines out one at a time, formats them and
 * calls WriteLine without holding the mutex. Since a line leaves the queue before it is written,
 * m_Busy marks the gap for Flush. Stop flushes for a bounded time, counts the remainder as dropped
 * and joins the thread.
 */
#include "platform/sdk/analytics/JsonLinesFile.h"

#include <cstdio>
#include <system_error>

#include "platform/core/Debug.h"

namespace Engine::Analytics {

JsonLinesFile::JsonLinesFile(Options options) : m_Options(std::move(options)) {
    // A failure here is not reported; it shows up when WriteLine cannot open the file.
    std::error_code ignored;
    if (m_Options.path.has_parent_path()) std::filesystem::create_directories(m_Options.path.parent_path(), ignored);
    m_Thread = std::thread([this] { Run(); });
}

JsonLinesFile::~JsonLinesFile() { Stop(); }

void JsonLinesFile::Consume(const Report& report) {
    bool logDrop = false;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Stopping) return;
        if (m_Queue.size() >= m_Options.queueLimit) {
            // The front can go at any time, because Run has already moved the line it is writing
            // out of the queue.
            m_Queue.pop_front();
            ++m_Dropped;
            logDrop = !m_DropLogged;
            m_DropLogged = true;
        }
        m_Queue.push_back(report);
    }
    m_Wake.notify_one();
    if (logDrop) Debug::LogWarning("Analytics: the line queue is full, the oldest lines are dropped");
}

bool JsonLinesFile::Flush(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_Mutex);
    // Without m_Busy this would report success while the last line was still being written.
    return m_Idle.wait_for(lock, wait, [this] { return m_Queue.empty() && !m_Busy; });
}

void JsonLinesFile::Stop(std::chrono::milliseconds wait) {
    if (!m_Thread.joinable()) return;
    Flush(wait);
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
        if (!m_Queue.empty()) {
            m_Dropped += m_Queue.size();
            // Run leaves only when the queue is empty, so clearing it limits the remaining work to
            // the line in hand.
            m_Queue.clear();
        }
    }
    m_Wake.notify_one();
    m_Thread.join();
    if (m_Dropped > 0) Debug::LogWarning("Analytics: " + std::to_string(m_Dropped) + " lines were dropped");
}

uint64_t JsonLinesFile::Written() const {
    std::lock_guard lock(m_Mutex);
    return m_Written;
}

uint64_t JsonLinesFile::Dropped() const {
    std::lock_guard lock(m_Mutex);
    return m_Dropped;
}

void JsonLinesFile::Run() {
    std::unique_lock lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_Stopping || !m_Queue.empty(); });
        // The queue is checked before m_Stopping, so lines still present are written before the
        // thread ends.
        if (m_Queue.empty()) {
            if (m_Stopping) return;
            continue;
        }
        Report report = std::move(m_Queue.front());
        m_Queue.pop_front();
        m_Busy = true;
        // WriteLine locks this same non-recursive mutex when it fails, so holding it here would
        // deadlock.
        lock.unlock();
        WriteLine(ToJsonLine(report) + "\n");
        lock.lock();
        m_Busy = false;
        ++m_Written;
        if (m_Queue.empty()) m_Idle.notify_all();
    }
}

void JsonLinesFile::WriteLine(const std::string& line) {
    std::error_code error;
    // A file that does not exist yet sets error, which skips the move.
    const auto size = std::filesystem::file_size(m_Options.path, error);
    // The new line counts towards the cap: with the default 8388608 bytes, a file of 8388500 and a
    // line of 200 give 8388700, so the file is moved first.
    if (!error && size + line.size() > m_Options.sizeCap) {
        auto aside = m_Options.path;
        aside += ".1";
        // Replaces an earlier ".1" file. If the move fails, the line is still appended to the
        // current file.
        std::filesystem::rename(m_Options.path, aside, error);
    }
    // One write per whole line, so a reader never sees half of one.
    std::FILE* file = std::fopen(m_Options.path.c_str(), "ab");
    if (file) {
        const bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
        std::fclose(file);
        if (ok) return;
    }
    std::lock_guard lock(m_Mutex);
    // Warns once per object, so a full disk does not flood the log.
    if (!m_WriteErrorLogged) {
        m_WriteErrorLogged = true;
        Debug::LogWarning("Analytics: cannot write the report lines to " + m_Options.path.string());
    }
}

}  // namespace Engine::Analytics
