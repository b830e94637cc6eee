#pragma once
// What the stand-in server saw and what it answers: the record of one request, and one answer
// with the faults a test can inject (empty or unreadable body, delay, dropped connection, silence).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace DevServer {

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string query;  // the raw text after '?', empty when none
    std::vector<std::pair<std::string, std::string>> headers;  // names as received
    std::string body;

    // The value of a header, names compared without regard to case.
    std::optional<std::string> Header(std::string_view name) const;
};

enum class Fault {
    None,
    EmptyBody,       // the status with no body at all
    UnreadableBody,  // the status with an HTML page instead of JSON
    Drop,            // the connection is closed without an answer
    NoAnswer,        // nothing is sent until the client gives up or the server stops
    Cut,             // the status, the headers and half the body, then the connection closes
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    Fault fault = Fault::None;
    std::chrono::milliseconds delay{0};

    static Reply Json(int status, std::string body);
    // A problem-details body {type, title, detail, status, code}.
    static Reply Problem(int status, int64_t code, std::string title, std::string detail,
                         std::string type = "about:blank");
    static Reply Empty(int status);
    static Reply Unreadable(int status);
    static Reply Drop();
    static Reply NoAnswer();
    static Reply Redirect(int status, std::string location);

    Reply&& WithDelay(std::chrono::milliseconds by) && {
        delay = by;
        return std::move(*this);
    }
};

std::string_view FaultName(Fault fault);
std::optional<Fault> FaultFromName(std::string_view name);

}  // namespace DevServer
