#pragma once
// What every answer target checks: arbitrary bytes read as the client reads an answer (through the
// serialisation option, damaged texts mended); a text that reads writes a text that reads back to the
// same text, and reading never crashes, leaks or overflows.

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "src/core/server/JsonSerializationOption.h"

namespace FuzzAnswers {

// Logs cost more than the reads; only errors are formatted, and nothing reaches the console.
inline void Quiet() {
    static const bool once = [] {
        Engine::Debug::SetConsoleEnabled(false);
        Engine::Debug::SetMinimumLevel(Engine::LogLevel::Error);
        return true;
    }();
    (void)once;
}

// Reads `text` as the answer record T; null when it does not read. Aborts when a read record does not
// survive a write and a second read unchanged.
template <class T>
std::shared_ptr<T> ReadAnswer(std::string_view text) {
    Quiet();
    const DV::Utils::JsonSerializationOption option;
    std::shared_ptr<T> answer = option.INJDeserialize<std::shared_ptr<T>>(text);
    if (!answer) return nullptr;
    const std::string written = Engine::Json::Write(*answer);
    T again;
    std::string error;
    if (!Engine::Json::Read(written, again, &error)) std::abort();
    if (Engine::Json::Write(again) != written) std::abort();
    return answer;
}

}  // namespace FuzzAnswers
