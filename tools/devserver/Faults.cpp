/*
 * Turns the command-line form of a planned fault into a FaultRule and picks the rule that applies
 * to each incoming request. Parse checks everything up front, so a rule that reaches the plan has
 * a whole path, a known kind and an argument in range. FaultPlan keeps the rules and a running
 * count per method and path behind one mutex, because requests arrive on several threads. Next
 * both counts and looks up, so it must be called once per request.
 */
#include "tools/devserver/Faults.h"

#include <charconv>

namespace DevServer {

namespace {

constexpr std::string_view kGameBase = "/dunvarro/v1/";

// Accepts only a text that is a number from end to end: "12x" and an overflowing value fail. A
// minus sign is accepted, so callers check the range themselves. The output may have been written
// even when the result is false.
bool Number(std::string_view text, int64_t& out) {
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Gives at least one part, an empty one for an empty text, so the caller may read parts[0]
// unchecked.
std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(by, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

std::optional<FaultRule> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<FaultRule> FaultRule::Parse(std::string_view text, std::string* error) {
    // The last equals sign and the first space are the borders, so a path may itself contain "=".
    // In "GET configs#2=status:503" the space is at 3 and the equals sign at 13, which leaves the
    // nine characters "configs#2" as the route.
    const size_t equals = text.rfind('=');
    const size_t space = text.find(' ');
    if (equals == std::string_view::npos || space == std::string_view::npos || space > equals)
        return Fail(error, "a fault reads \"METHOD PATH[#N]=KIND[:ARG][,applied]\"");
    FaultRule rule;
    rule.method = std::string(text.substr(0, space));
    std::string_view route = text.substr(space + 1, equals - space - 1);
    if (const size_t hash = route.find('#'); hash != std::string_view::npos) {
        if (!Number(route.substr(hash + 1), rule.request) || rule.request < 1)
            return Fail(error, "the request number after # must be 1 or more");
        route = route.substr(0, hash);
    }
    if (route.empty()) return Fail(error, "the fault names no path");
    // A path without a leading slash is taken as relative to the game base: "configs" becomes
    // "/dunvarro/v1/configs". Next compares whole paths, so the full form has to be stored.
    rule.path = route.front() == '/' ? std::string(route) : std::string(kGameBase) + std::string(route);

    std::string_view fault = text.substr(equals + 1);
    if (const size_t comma = fault.find(','); comma != std::string_view::npos) {
        if (fault.substr(comma + 1) != "applied") return Fail(error, "the only fault option is \"applied\"");
        rule.applied = true;
        fault = fault.substr(0, comma);
    }
    const auto parts = Split(fault, ':');
    const std::string_view kind = parts[0];
    // Index 0 is the kind itself, so arguments start at 1. Negative numbers are refused here, and
    // tighter limits are left to each kind.
    auto argument = [&](size_t index, int64_t& out, const char* what) {
        if (parts.size() <= index || !Number(parts[index], out) || out < 0) {
            if (error) *error = std::string("the fault ") + std::string(kind) + " needs " + what;
            return false;
        }
        return true;
    };
    int64_t value = 0;
    if (kind == "status") {
        if (!argument(1, value, "a status") || value < 100 || value > 599) return Fail(error, "the status must be 100 to 599");
        rule.kind = Kind::Status;
        rule.status = static_cast<int>(value);
    } else if (kind == "problem") {
        if (!argument(1, value, "a status and a code") || value < 100 || value > 599 || !argument(2, rule.code, "a code"))
            return Fail(error, "a problem reads problem:STATUS:CODE");
        rule.kind = Kind::Problem;
        rule.status = static_cast<int>(value);
    } else if (kind == "drop") {
        rule.kind = Kind::Drop;
    } else if (kind == "cut" || kind == "empty" || kind == "unreadable") {
        rule.kind = kind == "cut" ? Kind::Cut : kind == "empty" ? Kind::Empty : Kind::Unreadable;
        // These kinds spoil an answer, so there has to be one: the rule counts as applied even
        // when the option was not written.
        rule.applied = true;
    } else if (kind == "slow") {
        if (!argument(1, rule.amount, "milliseconds")) return std::nullopt;
        rule.kind = Kind::Slow;
        rule.applied = true;
    } else if (kind == "oversized") {
        if (!argument(1, rule.amount, "megabytes") || rule.amount < 1 || rule.amount > 1024)
            return Fail(error, "an oversized answer is 1 to 1024 MB");
        rule.kind = Kind::Oversized;
        rule.applied = true;
    } else {
        return Fail(error, "unknown fault \"" + std::string(kind) +
                               "\" (status, problem, drop, cut, slow, empty, unreadable, oversized)");
    }
    // The limits include the kind: three parts for problem, one for the kinds without an argument,
    // two for the rest. "drop:1" has two parts and is refused.
    if (parts.size() > (kind == "problem" ? 3u : kind == "drop" || kind == "cut" || kind == "empty" || kind == "unreadable" ? 1u : 2u))
        return Fail(error, "the fault " + std::string(kind) + " has too many arguments");
    return rule;
}

void FaultPlan::Add(FaultRule rule) {
    std::lock_guard lock(m_Mutex);
    m_Rules.push_back(std::move(rule));
}

bool FaultPlan::Empty() const {
    std::lock_guard lock(m_Mutex);
    return m_Rules.empty();
}

std::optional<FaultRule> FaultPlan::Next(const std::string& method, const std::string& path) {
    std::lock_guard lock(m_Mutex);
    // Every call counts, whether or not a rule matches, so numbers follow the route's real
    // traffic. A rule with request 2 fires on the second call only, one with 0 on each. Among
    // several matches the one added first wins, so a general rule added early hides a later
    // numbered one.
    const int64_t number = ++m_Counts[method + " " + path];
    for (const FaultRule& rule : m_Rules) {
        if (rule.method == method && rule.path == path && (rule.request == 0 || rule.request == number)) return rule;
    }
    return std::nullopt;
}

}  // namespace DevServer
