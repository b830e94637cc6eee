/*
 * Keeps queues of prepared replies by method and path and fills them from code or from a JSON
 * fixture. Load reads and checks the whole fixture into a local list before it touches the queues,
 * so a mistake in the last entry leaves them as they were. Next takes replies off the front, each
 * serving one request. One mutex guards the queues, since a test may add replies while server
 * threads take them.
 */
#include "tools/devserver/Script.h"

#include <boost/json.hpp>

#include <fstream>
#include <sstream>
#include <vector>

namespace DevServer {

namespace {

namespace json = boost::json;

// A member of another type is treated like an absent one and gives the fallback, without an error.
std::string TextOr(const json::object& o, std::string_view key, std::string fallback) {
    if (auto* v = o.if_contains(key); v && v->is_string()) return std::string(v->as_string());
    return fallback;
}

// Works on a local reply and assigns the output only at the end, so a failed parse leaves it
// unchanged.
bool ParseReply(const json::value& value, Reply& out, std::string& error) {
    if (!value.is_object()) {
        error = "a reply must be an object";
        return false;
    }
    const json::object& o = value.as_object();
    Reply reply;
    if (auto* v = o.if_contains("status")) {
        // Only integers count: 200 is accepted, 200.0 and "200" are not.
        if (!v->is_int64() || v->as_int64() < 100 || v->as_int64() > 599) {
            error = "\"status\" must be a number from 100 to 599";
            return false;
        }
        reply.status = static_cast<int>(v->as_int64());
    }
    if (auto* v = o.if_contains("problem")) {
        if (!v->is_object()) {
            error = "\"problem\" must be an object";
            return false;
        }
        const json::object& p = v->as_object();
        int64_t code = 0;
        if (auto* c = p.if_contains("code")) {
            if (!c->is_int64()) {
                error = "\"problem.code\" must be an integer";
                return false;
            }
            code = c->as_int64();
        }
        // Without this check a problem would go out with the default status 200.
        if (!o.contains("status")) {
            error = "a problem reply needs a \"status\"";
            return false;
        }
        // This replaces the whole reply, so content type, fault, delay and headers have to be read
        // after it. When several are given, "problem" wins over "body", and "body" over
        // "bodyText".
        reply = Reply::Problem(reply.status, code, TextOr(p, "title", "Error"), TextOr(p, "detail", ""),
                               TextOr(p, "type", "about:blank"));
    } else if (auto* v = o.if_contains("body")) {
        // The value is written out again as JSON, so a text keeps its quotes: "body": "hi" sends
        // four characters, while "bodyText": "hi" sends two.
        reply.body = json::serialize(*v);
    } else if (auto* v = o.if_contains("bodyText")) {
        if (!v->is_string()) {
            error = "\"bodyText\" must be text";
            return false;
        }
        reply.body = std::string(v->as_string());
    }
    if (auto* v = o.if_contains("contentType"); v && v->is_string()) reply.contentType = std::string(v->as_string());
    if (auto* v = o.if_contains("fault")) {
        std::optional<Fault> fault;
        if (v->is_string()) fault = FaultFromName(std::string_view(v->as_string()));
        if (!fault) {
            error = "\"fault\" must be one of none, emptyBody, unreadableBody, drop, noAnswer";
            return false;
        }
        reply.fault = *fault;
        // These two faults still send a status line, so the fixture must choose it. For drop and
        // noAnswer no status is sent and none is asked for.
        if ((reply.fault == Fault::EmptyBody || reply.fault == Fault::UnreadableBody) && !o.contains("status")) {
            error = "an emptyBody or unreadableBody reply needs a \"status\"";
            return false;
        }
    }
    if (auto* v = o.if_contains("delayMs")) {
        if (!v->is_int64() || v->as_int64() < 0) {
            error = "\"delayMs\" must be a non-negative integer";
            return false;
        }
        reply.delay = std::chrono::milliseconds(v->as_int64());
    }
    if (auto* v = o.if_contains("headers")) {
        if (!v->is_object()) {
            error = "\"headers\" must be an object of texts";
            return false;
        }
        // A header with a value that is not text fails the whole reply rather than being skipped.
        for (const auto& entry : v->as_object()) {
            if (!entry.value().is_string()) {
                error = "\"headers\" must be an object of texts";
                return false;
            }
            reply.headers.emplace_back(std::string(entry.key()), std::string(entry.value().as_string()));
        }
    }
    out = std::move(reply);
    return true;
}

}  // namespace

void Script::Add(std::string method, std::string path, Reply reply) {
    std::lock_guard lock(m_Mutex);
    m_Queues[Key(method, path)].push_back(std::move(reply));
}

bool Script::Load(std::string_view jsonText, std::string* error) {
    boost::system::error_code ec;
    json::value root = json::parse(jsonText, ec);
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (ec) return fail("script is not JSON: " + ec.message());
    if (!root.is_object()) return fail("script must be an object of \"METHOD /path\" keys");

    // Collects the replies of all keys first; the queues are changed only after the last one has
    // passed.
    std::vector<std::tuple<std::string, std::string, Reply>> parsed;
    for (const auto& entry : root.as_object()) {
        const std::string key(entry.key());
        const auto space = key.find(' ');
        // The tests run in this order so that key[space + 1] is read only when it exists. "GET /x"
        // passes with the space at 3; "GET/x", " /x", "GET " and "GET x" fail.
        if (space == std::string::npos || space == 0 || space + 1 >= key.size() || key[space + 1] != '/')
            return fail("key \"" + key + "\" is not \"METHOD /path\"");
        const std::string method = key.substr(0, space);
        const std::string path = key.substr(space + 1);
        if (!entry.value().is_array()) return fail("\"" + key + "\" must hold an array of replies");
        size_t index = 0;
        for (const auto& item : entry.value().as_array()) {
            Reply reply;
            std::string why;
            // The index counts from 0 within the key's array, so an error in the second reply
            // reads "[1]".
            if (!ParseReply(item, reply, why)) return fail("\"" + key + "\"[" + std::to_string(index) + "]: " + why);
            parsed.emplace_back(method, path, std::move(reply));
            ++index;
        }
    }
    // Parsing happened without the lock, so requests were not held up by it. New replies go behind
    // those already queued for the same key, which means loading twice plays both in turn.
    std::lock_guard lock(m_Mutex);
    for (auto& [method, path, reply] : parsed) m_Queues[Key(method, path)].push_back(std::move(reply));
    return true;
}

bool Script::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read script file " + path;
        return false;
    }
    // An empty file is not caught here; its empty text fails in Load as not being JSON.
    std::ostringstream text;
    text << in.rdbuf();
    return Load(text.str(), error);
}

void Script::Clear() {
    std::lock_guard lock(m_Mutex);
    m_Queues.clear();
}

std::optional<Reply> Script::Next(const std::string& method, const std::string& path) {
    std::lock_guard lock(m_Mutex);
    auto it = m_Queues.find(Key(method, path));
    // A queue that has run dry stays in the map and counts the same as a missing one.
    if (it == m_Queues.end() || it->second.empty()) return std::nullopt;
    Reply reply = std::move(it->second.front());
    it->second.pop_front();
    return reply;
}

size_t Script::Pending(const std::string& method, const std::string& path) const {
    std::lock_guard lock(m_Mutex);
    // Uses find rather than the index operator, which would add an empty queue and cannot be used
    // in a const method.
    auto it = m_Queues.find(Key(method, path));
    return it == m_Queues.end() ? 0 : it->second.size();
}

}  // namespace DevServer
