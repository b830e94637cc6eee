/*
 * Serves the admin calls: replacing or deleting the player's game state, starting live events and
 * minting player tokens. Answer picks the handler by path, and each handler turns down a bad call
 * with a Problem reply before it changes anything. Game state and event calls share
 * RefusedServiceCall, which checks the service key and bundle id from the headers, while token
 * calls carry their API key and project id in the JSON body. The expected keys are those
 * AdminKeys::ReadFile takes from a private file. Accepted changes go to the player store or the
 * live event list.
 */
#include "tools/devserver/AdminRoutes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <fstream>

namespace DevServer {

namespace {

// Turns each % followed by two hex digits into one byte: "a%41b" becomes "aAb". Anything else
// stays as it is, including a cut-off "%4" at the end and a plus sign.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string hex(text.substr(i + 1, 2));
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            // strtol stops at the first character that is no hex digit, so for "4z" end lies one
            // past the start and the percent sign is copied literally.
            if (hex.size() == 2 && end == hex.c_str() + 2) {
                out.push_back(static_cast<char>(value));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// Compares without an early exit, so the time taken tells nothing about the key.
bool SameKey(std::string_view given, std::string_view expected) {
    // The loop indexes both texts by the length of the first, so equal lengths are a precondition
    // for it.
    if (given.size() != expected.size()) return false;
    unsigned char diff = 0;
    // XOR leaves a bit wherever two bytes differ, and OR keeps it until the end, so diff is zero
    // only when all bytes match.
    for (size_t i = 0; i < given.size(); ++i) diff |= static_cast<unsigned char>(given[i] ^ expected[i]);
    return diff == 0;
}

}  // namespace

bool AdminKeys::ReadFile(const std::string& path, AdminKeys& keys, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return fail("cannot read the admin key file " + path);
    // Any permission bit for group or others is refused: mode 0600 passes, 0640 does not because
    // the group may read.
    if (info.st_uid != ::getuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return fail("the admin key file " + path + " must belong to this user and be unreadable to others");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot read the admin key file " + path);
    std::string line;
    // One name=value pair per line. Trailing spaces and carriage returns are cut, so files with
    // Windows line ends work, but spaces around the equals sign are kept: "apiKey = x" has the
    // name "apiKey " and matches nothing.
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // Only the first equals sign separates, so a value may contain more of them: "apiKey=ab="
        // gives "ab=". Lines without one are skipped.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = line.substr(0, eq);
        std::string value = line.substr(eq + 1);
        if (name == "serviceKey") keys.serviceKey = std::move(value);
        else if (name == "apiKey") keys.apiKey = std::move(value);
        else if (name == "projectId") keys.projectId = std::move(value);
    }
    // Reading succeeds even when some keys are absent. They keep the value they had, and routes
    // that need an empty one answer 403.
    return true;
}

bool AdminRoutes::IsAdminPath(std::string_view path) {
    return path.starts_with("/dunvarro/v1/admin/") || path.starts_with("/auth-client/");
}

Reply AdminRoutes::Answer(const RecordedRequest& request) const {
    if (request.path.starts_with(TokenPath) && request.path.size() == TokenPath.size()) return Token(request);
    if (request.path.starts_with(GameStatePrefix)) return GameState(request);
    if (request.path == EventPath) return Event(request);
    return Reply::Problem(404, 40400, "Not Found", "nothing answers " + request.method + " " + request.path);
}

// Returns the refusal to send, or nothing when the call may go on.
std::optional<Reply> AdminRoutes::RefusedServiceCall(const RecordedRequest& request) const {
    // This must come before the comparison, because an empty header would equal an empty
    // configured key.
    if (m_Keys.serviceKey.empty()) return Reply::Problem(403, 40310, "Forbidden", "no service key is configured");
    const auto key = request.Header("x-tolmarine-service-account-key");
    if (!key || !SameKey(*key, m_Keys.serviceKey)) return Reply::Problem(403, 40311, "Forbidden", "the service-account key is wrong");
    const auto bundle = request.Header("x-tolmarine-bundle-id");
    // The header is needed in every case, but its value is compared only when an expected bundle
    // id is set.
    if (!bundle || bundle->empty() || (!m_BundleId.empty() && *bundle != m_BundleId))
        return Reply::Problem(400, 40000, "Bad Request", "the bundle id is missing or not the expected one");
    return std::nullopt;
}

Reply AdminRoutes::GameState(const RecordedRequest& request) const {
    // The key is checked before the id, so a caller without it does not learn whether a player
    // exists.
    if (auto refused = RefusedServiceCall(request)) return std::move(*refused);
    const std::string userId = PercentDecoded(request.path.substr(GameStatePrefix.size()));
    // The store holds a single player. The empty test keeps a path without an id from matching a
    // player whose id is not set.
    if (userId.empty() || userId != m_Store.Get().userId)
        return Reply::Problem(404, 40401, "Not Found", "no player has this id");

    std::string why;
    if (request.method == "DELETE") {
        if (!m_Store.Modify([](PlayState& player) { player.gameState.reset(); }, &why))
            return Reply::Problem(500, 50000, "Internal Server Error", why);
        return Reply::Json(200, "{}");
    }
    if (request.method != "PUT") return Reply::Problem(405, 40500, "Method Not Allowed", "PUT or DELETE");
    boost::system::error_code ec;
    boost::json::value body = boost::json::parse(request.body, ec);
    if (ec || !body.is_object()) return Reply::Problem(400, 40001, "Bad Request", "the game state is not a JSON object");
    boost::json::object state = std::move(body.as_object());
    // The id from the path replaces any "id" in the body, so the stored state cannot name another
    // player.
    state["id"] = userId;
    if (!m_Store.Modify([&state](PlayState& player) { player.gameState = std::move(state); }, &why))
        return Reply::Problem(500, 50000, "Internal Server Error", why);
    return Reply::Json(200, "{}");
}

// Starts a live event {template, theme, startDate}: the template names one of the configuration's
// "soloEvent" entries, whose active hours give the end; each call starts a new season of the template.
Reply AdminRoutes::Event(const RecordedRequest& request) const {
    if (request.method != "POST") return Reply::Problem(405, 40500, "Method Not Allowed", "POST");
    if (auto refused = RefusedServiceCall(request)) return std::move(*refused);
    if (!m_Events.events || !m_Events.config)
        return Reply::Problem(503, 50300, "Service Unavailable", "no live events or configuration to start one from");
    boost::system::error_code ec;
    const boost::json::value body = boost::json::parse(request.body, ec);
    // A parse error and a body of another JSON type both end as null, so one check covers them.
    const boost::json::object* object = ec ? nullptr : body.if_object();
    if (!object) return Reply::Problem(400, 40001, "Bad Request", "the event body is not a JSON object");
    const std::string templateId = TextAt(*object, "template");
    const std::string theme = TextAt(*object, "theme");
    const std::string startText = TextAt(*object, "startDate");
    if (templateId.empty() || theme.empty() || startText.empty())
        return Reply::Problem(400, 40003, "Bad Request", "template, theme and startDate are all needed");
    const auto start = ParseDate(startText);
    if (!start) return Reply::Problem(400, 40004, "Bad Request", "the startDate is not a date");

    const boost::json::object* found = nullptr;
    if (const boost::json::array* templates = FindArray(m_Events.config->Root(), "soloEvent")) {
        // The search runs to the end, so with a repeated id the last entry wins. The pointer leads
        // into the configuration itself, not to a copy.
        for (const auto& entry : *templates)
            if (entry.is_object() && TextAt(entry.as_object(), "id") == templateId) found = &entry.as_object();
    }
    if (!found) return Reply::Problem(404, 40402, "Not Found", "no event template " + templateId);
    const auto hours = found->if_contains("activeTimeHours");
    // A missing or non-numeric length becomes 0 and is refused below, so an event always ends
    // after it starts.
    const double activeHours = hours && hours->is_number() ? hours->to_number<double>() : 0.0;
    if (activeHours <= 0) return Reply::Problem(400, 40005, "Bad Request", "the template " + templateId + " has no active time");

    // The season is one more than the number of events of this template in the snapshot: with two
    // there, the new one is season 3 and its id ends in "_s3".
    int64_t season = 1;
    for (const auto& running : m_Events.events->Snapshot())
        if (TextAt(running.event, "template") == templateId) ++season;
    // Hours may be fractional, 1.5 being 5400 seconds. The explicit cast is needed because a
    // floating-point duration does not convert to an integer one by itself.
    const auto length = std::chrono::duration_cast<SystemTime::duration>(std::chrono::duration<double, std::ratio<3600>>(activeHours));
    boost::json::object event;
    event["id"] = templateId + "_s" + std::to_string(season);
    event["season"] = season;
    event["template"] = templateId;
    event["theme"] = theme;
    event["startDate"] = FormatDate(*start);
    event["endDate"] = FormatDate(*start + length);
    std::string why;
    // The answer is copied first because the event is moved into Start on the next line.
    boost::json::object answer = event;
    if (!m_Events.events->Start(std::move(event), m_Events.now, &why)) return Reply::Problem(400, 40006, "Bad Request", why);
    return Reply::Json(200, boost::json::serialize(answer));
}

Reply AdminRoutes::Token(const RecordedRequest& request) const {
    if (request.method != "POST") return Reply::Problem(405, 40500, "Method Not Allowed", "POST");
    // Fields missing from the body read as empty text below, so unset keys have to be turned away
    // here or they would match.
    if (m_Keys.apiKey.empty() || m_Keys.projectId.empty())
        return Reply::Problem(403, 40310, "Forbidden", "no API key or project id is configured");
    const auto bundle = request.Header("X-Velko-Bundle-Id");
    if (!bundle || bundle->empty()) return Reply::Problem(400, 40000, "Bad Request", "the bundle id is missing");
    boost::system::error_code ec;
    const boost::json::value body = boost::json::parse(request.body, ec);
    const boost::json::object* object = ec ? nullptr : body.if_object();
    // Gives empty text for a bad body, a missing field or a non-text one. A body that is not JSON
    // thus fails the key comparison and gets 403, not 400.
    auto text = [object](const char* name) -> std::string {
        if (!object) return {};
        const boost::json::value* value = object->if_contains(name);
        return value && value->is_string() ? std::string(value->as_string()) : std::string();
    };
    if (!SameKey(text("apiKey"), m_Keys.apiKey) || !SameKey(text("projectId"), m_Keys.projectId))
        return Reply::Problem(403, 40312, "Forbidden", "the API key or project id is wrong");
    // The uid is looked at only after both keys match, and the token is minted for exactly this
    // text.
    const std::string uid = text("uid");
    if (uid.empty()) return Reply::Problem(400, 40002, "Bad Request", "no uid");
    boost::json::object answer;
    answer["X-Velko-Cross-App-User-Id-Token"] = "";
    answer["X-Velko-Game-User-Id-Token"] = m_Tokens.Mint(uid);
    return Reply::Json(200, boost::json::serialize(answer));
}

}  // namespace DevServer
