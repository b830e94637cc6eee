/*
 * Builds the kinds of answer the server can give and translates fault names to and from text. The
 * factories only fill in a Reply: a fault is a mark that Server::Handle later acts on when it
 * writes to the connection. Header lookup for recorded requests lives here too.
 */
#include "tools/devserver/Reply.h"

#include <boost/json.hpp>
#include <strings.h>

namespace DevServer {

std::optional<std::string> RecordedRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        // Lengths are compared first, so a name that merely starts the same does not match. When a
        // header was sent more than once, the first one counts.
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) return value;
    }
    return std::nullopt;
}

Reply Reply::Json(int status, std::string body) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

Reply Reply::Problem(int status, int64_t code, std::string title, std::string detail, std::string type) {
    boost::json::object problem;
    problem["type"] = type;
    problem["title"] = title;
    problem["detail"] = detail;
    // The status goes into the body as well as onto the reply, so the two agree.
    problem["status"] = status;
    problem["code"] = code;
    Reply reply;
    reply.status = status;
    reply.body = boost::json::serialize(problem);
    reply.contentType = "application/problem+json";
    return reply;
}

Reply Reply::Empty(int status) {
    Reply reply;
    reply.status = status;
    reply.fault = Fault::EmptyBody;
    return reply;
}

Reply Reply::Unreadable(int status) {
    Reply reply;
    reply.status = status;
    reply.fault = Fault::UnreadableBody;
    return reply;
}

Reply Reply::Drop() {
    Reply reply;
    // No status reaches the client in this case, so 0 stands for none.
    reply.status = 0;
    reply.fault = Fault::Drop;
    return reply;
}

Reply Reply::NoAnswer() {
    Reply reply;
    reply.status = 0;
    reply.fault = Fault::NoAnswer;
    return reply;
}

Reply Reply::Redirect(int status, std::string location) {
    Reply reply;
    reply.status = status;
    // A redirect goes out without a body. Handle still sends the headers for this fault, which the
    // Location header depends on.
    reply.fault = Fault::EmptyBody;
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

std::string_view FaultName(Fault fault) {
    switch (fault) {
        case Fault::None: return "none";
        case Fault::EmptyBody: return "emptyBody";
        case Fault::UnreadableBody: return "unreadableBody";
        case Fault::Drop: return "drop";
        case Fault::NoAnswer: return "noAnswer";
        case Fault::Cut: return "cut";
    }
    return "none";
}

std::optional<Fault> FaultFromName(std::string_view name) {
    // Searches by way of FaultName, so the spelling lives in one place. A new fault has to be
    // added to this list as well as to the switch above, or its name is not recognised.
    for (Fault fault : {Fault::None, Fault::EmptyBody, Fault::UnreadableBody, Fault::Drop, Fault::NoAnswer, Fault::Cut}) {
        if (FaultName(fault) == name) return fault;
    }
    return std::nullopt;
}

}  // namespace DevServer
