/*
 * Routes each log message through a global minimum level to a list of sinks, plus a console sink
 * that writes to stderr behind a threshold of its own. The sink list and the console switch share
 * one mutex, while the levels are atomics. Messages are delivered on the thread that logs them. A
 * capturing sink stores messages for tests, and a scoped helper installs one and lowers the
 * minimum level until it is destroyed.
 */
#include "platform/core/Debug.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace Engine {

namespace {

class ConsoleSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override {
        // A second filter after the global one: with the minimum at Verbose and this at Info,
        // verbose messages reach other sinks but not the console.
        if (level < m_Level.load()) return;
        // Indexed by the numeric value of LogLevel, so the order must match the enum: Warning is 2
        // and picks the third prefix.
        static constexpr const char* prefixes[] = {"[verbose] ", "", "[warning] ", "[error] "};
        std::lock_guard lock(m_Mutex);
        // The length is passed explicitly because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", prefixes[static_cast<int>(level)], static_cast<int>(message.size()),
                     message.data());
    }
    std::atomic<LogLevel> m_Level{LogLevel::Info};

private:
    std::mutex m_Mutex;
};

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    // Held by its concrete type so that its level can be set, and shared so that it can join the
    // list of sinks for a write.
    std::shared_ptr<ConsoleSink> console = std::make_shared<ConsoleSink>();
    bool consoleEnabled = true;
    std::atomic<LogLevel> minimum{LogLevel::Info};
};

LogState& State() {
    static LogState* state = new LogState();
    return *state;
}

}  // namespace

void Debug::Log(std::string_view message) { Write(LogLevel::Info, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }
void Debug::LogVerbose(std::string_view message) { Write(LogLevel::Verbose, message); }

void Debug::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    // Levels compare by enum order: with the minimum at Warning (2), an Info message (1) is
    // dropped before any lock is taken.
    if (level < state.minimum.load()) return;
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        std::lock_guard lock(state.mutex);
        // The copy keeps each sink alive through the write and lets the lock go first, so a sink
        // may itself log or change the sink list. One removed meanwhile may still receive this
        // message.
        sinks = state.sinks;
        if (state.consoleEnabled) sinks.push_back(state.console);
    }
    for (const auto& sink : sinks) sink->Write(level, message);
}

void Debug::AddSink(std::shared_ptr<LogSink> sink) {
    if (!sink) return;
    std::lock_guard lock(State().mutex);
    State().sinks.push_back(std::move(sink));
}

void Debug::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(State().mutex);
    // Removes every entry for this sink, even if it was added more than once.
    std::erase(State().sinks, sink);
}

void Debug::SetMinimumLevel(LogLevel level) { State().minimum.store(level); }
LogLevel Debug::MinimumLevel() { return State().minimum.load(); }

void Debug::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().consoleEnabled = enabled;
}

void Debug::SetConsoleMinimumLevel(LogLevel level) { State().console->m_Level.store(level); }

void CaptureSink::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(m_Mutex);
    m_Entries.push_back(LogEntry{level, std::string(message)});
}

std::vector<LogEntry> CaptureSink::Entries() const {
    std::lock_guard lock(m_Mutex);
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // logging.
    return m_Entries;
}

bool CaptureSink::Contains(std::string_view exactMessage) const {
    std::lock_guard lock(m_Mutex);
    return std::any_of(m_Entries.begin(), m_Entries.end(),
                       [&](const LogEntry& entry) { return entry.message == exactMessage; });
}

bool CaptureSink::ContainsSubstring(std::string_view part) const {
    std::lock_guard lock(m_Mutex);
    return std::any_of(m_Entries.begin(), m_Entries.end(),
                       [&](const LogEntry& entry) { return entry.message.find(part) != std::string::npos; });
}

size_t CaptureSink::Count(LogLevel level) const {
    std::lock_guard lock(m_Mutex);
    return static_cast<size_t>(
        std::count_if(m_Entries.begin(), m_Entries.end(), [&](const LogEntry& entry) { return entry.level == level; }));
}

void CaptureSink::Clear() {
    std::lock_guard lock(m_Mutex);
    m_Entries.clear();
}

// The previous level is saved in the initializer list, before the body lowers it.
ScopedLogCapture::ScopedLogCapture() : m_Sink(std::make_shared<CaptureSink>()), m_PreviousLevel(Debug::MinimumLevel()) {
    Debug::SetMinimumLevel(LogLevel::Verbose);
    Debug::AddSink(m_Sink);
}

// Nested captures must end in reverse order, since each one puts back the level it found.
ScopedLogCapture::~ScopedLogCapture() {
    Debug::RemoveSink(m_Sink);
    Debug::SetMinimumLevel(m_PreviousLevel);
}

}  // namespace Engine
