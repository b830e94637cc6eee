#pragma once
// Scripted answers: per method and path a queue of replies, used in order. When a queue runs dry the
// request goes on to the play-mode rules (or a 404 when none serves the path).
//
// Fixture form (JSON), keys "METHOD /path":
//   { "GET /dunvarro/v1/configs": [
//       {"status": 200, "body": {...}},                      JSON body as given
//       {"status": 200, "bodyText": "raw text"},             body text as given
//       {"status": 422, "problem": {"code": 42276, "title": "t", "detail": "d", "type": "x"}},
//       {"status": 503, "fault": "emptyBody" | "unreadableBody"},
//       {"fault": "drop" | "noAnswer"},
//       {"status": 302, "headers": {"Location": "..."}},
//       {"delayMs": 250, ...}                                 any reply, sent late
//   ] }

#include "tools/devserver/Reply.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace DevServer {

class Script {
public:
    void Add(std::string method, std::string path, Reply reply);
    // Adds every entry of a fixture text; on failure nothing is added and *error says where.
    bool Load(std::string_view jsonText, std::string* error);
    bool LoadFile(const std::string& path, std::string* error);
    void Clear();

    // The next reply for the request, taken off its queue.
    std::optional<Reply> Next(const std::string& method, const std::string& path);
    size_t Pending(const std::string& method, const std::string& path) const;

private:
    static std::string Key(const std::string& method, const std::string& path) { return method + " " + path; }

    mutable std::mutex m_Mutex;
    std::map<std::string, std::deque<Reply>> m_Queues;
};

}  // namespace DevServer
