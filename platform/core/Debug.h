#pragma once
// The engine log: levels, pluggable sinks and a capturing sink for tests.
// Sinks may be called from worker threads; each sink must be thread-safe.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Verbose, Info, Warning, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogVerbose(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Sinks receive every message at or above the minimum level; the console sink is installed by default.
    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    static void SetConsoleEnabled(bool enabled);
    // The console shows messages at or above this level too (default Info), so that a test capturing
    // verbose messages does not flood it.
    static void SetConsoleMinimumLevel(LogLevel level);
};

struct LogEntry {
    LogLevel level;
    std::string message;
};

// Keeps every message it receives; tests assert on exact texts.
class CaptureSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override;
    std::vector<LogEntry> Entries() const;
    bool Contains(std::string_view exactMessage) const;
    bool ContainsSubstring(std::string_view part) const;
    size_t Count(LogLevel level) const;
    void Clear();

private:
    mutable std::mutex m_Mutex;
    std::vector<LogEntry> m_Entries;
};

// Installs a capture sink for the lifetime of the object (verbose level and up) and removes it after.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    CaptureSink& Sink() { return *m_Sink; }

private:
    std::shared_ptr<CaptureSink> m_Sink;
    LogLevel m_PreviousLevel;
};

}  // namespace Engine
