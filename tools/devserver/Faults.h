#pragma once
// Play-mode faults by route and request number, so that a whole-client fault run needs no script:
// the Nth request of a route (or every one) is answered with a fault instead of, or after, the play
// rules. Given on the command line as
//
//   --fault "METHOD PATH[#N]=KIND[:ARG][,applied]"
//
// PATH is the whole path or the part after "/dunvarro/v1/"; N counts the route's requests from 1 (none:
// every request). KIND is one of
//   status:CODE           the status with no body
//   problem:CODE:ECODE    a problem-details body {type, title, detail, status, code}
//   drop                  the connection closes without an answer
//   cut                   the answer's head and half its body, then the connection closes
//   slow:MS               the answer MS milliseconds late
//   empty                 status 200 with no body
//   unreadable            status 200 with an HTML page
//   oversized:MB          status 200 with a JSON answer of MB megabytes (padding member)
// status, problem and drop refuse the request before the rules run, unless ",applied" is given: then
// the rules apply it first and only its answer is lost. cut, slow, empty, unreadable and oversized
// always spoil the answer of an applied request.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DevServer {

struct FaultRule {
    enum class Kind { Status, Problem, Drop, Cut, Slow, Empty, Unreadable, Oversized };
    std::string method;
    std::string path;        // the whole path
    int64_t request = 0;     // 1-based number of the route's request; 0: every one
    Kind kind = Kind::Status;
    int status = 500;
    int64_t code = 0;        // Problem: the body's code
    int64_t amount = 0;      // Slow: milliseconds; Oversized: megabytes
    bool applied = false;    // the play rules ran first

    // Parses the command-line form; on failure *error says why.
    static std::optional<FaultRule> Parse(std::string_view text, std::string* error);
};

class FaultPlan {
public:
    void Add(FaultRule rule);
    // Counts the request on its route and gives the rule for it, if any.
    std::optional<FaultRule> Next(const std::string& method, const std::string& path);
    bool Empty() const;

private:
    mutable std::mutex m_Mutex;
    std::vector<FaultRule> m_Rules;
    std::map<std::string, int64_t> m_Counts;
};

}  // namespace DevServer
