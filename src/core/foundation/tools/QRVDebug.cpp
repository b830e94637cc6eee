/*
 * Joins a fixed prefix and the message into one line for the engine's information log, which also
 * receives warnings, errors and assertions.
 */
#include "src/core/foundation/tools/QRVDebug.h"

#include <string>

#include "platform/core/Debug.h"

namespace QRV {

namespace {
void WriteInfo(std::string_view prefix, std::string_view message) {
    std::string line;
    // Reserves the exact joined length, so the two appends need no further allocation.
    line.reserve(prefix.size() + message.size());
    line.append(prefix).append(message);
    ::Engine::Debug::Log(line);
}
}  // namespace

// Only the overload with a colour writes a line.
void Debug::Log(std::string_view) {}
void Debug::Log(std::string_view message, const Engine::Color&) { WriteInfo(LogPrefix, message); }
void Debug::LogWarning(std::string_view message) { WriteInfo(WarningPrefix, message); }
void Debug::LogError(std::string_view message) { WriteInfo(ErrorPrefix, message); }
void Debug::LogAssertion(std::string_view message) { WriteInfo(AssertionPrefix, message); }

}  // namespace QRV
