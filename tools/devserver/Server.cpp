/*
 * Runs the local HTTPS server: it records each request, chooses an answer and writes it, with any
 * planned fault, to the connection. Start prepares files, keys, player state and the TLS listener
 * in that order, and Stop undoes the listener. Handle is the single entry for all requests and
 * runs on the library's worker threads, so the request list and the stopping flag each have a
 * mutex. Picture and admin paths are answered before the identity check; everything else passes
 * Check, then AnswerWithFaults, then Answer, where a scripted reply comes ahead of the play rules.
 */
#include "tools/devserver/Server.h"

#include <httplib.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace DevServer {

namespace {

constexpr const char* kTokenHeader = "x-tolmarine-game-user-id-token";
// This prefix and the next decide which extra header Check demands of a request.
constexpr const char* kGamePrefix = "/dunvarro/v1/";
constexpr const char* kUserIdPrefix = "/tq-auth/v1/";
// The picture host of social profiles: no identity checks, a small PNG unless a reply is scripted.
constexpr const char* kPicturePrefix = "/pictures/";
constexpr unsigned char kPicturePng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x10, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0a, 0x21, 0x14, 0x00, 0x45, 0xcc, 0x07, 0xf9,
    0x66, 0xcb, 0xff, 0x39, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// httplib adds these to every request's headers; they were not on the wire.
bool IsLibraryHeader(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// Gives -1 for a request without a TLS session; callers then leave out their socket step.
int SocketOf(const httplib::Request& req) { return req.ssl ? SSL_get_fd(req.ssl) : -1; }

// Closes the connection under the library's feet: whatever it writes next fails, nothing reaches the client.
void DropConnection(const httplib::Request& req) {
    const int fd = SocketOf(req);
    // Shuts the socket down instead of closing it: the library still owns the descriptor and
    // closes it later, and an early close could let its number be reused for another connection.
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

bool WriteFile(const std::string& path, const std::string& text, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing before the test brings errors of the buffered write to light; a failed open shows
    // up in the same test.
    out.flush();
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

constexpr const char* kUnreadablePage =
    "<html><head><title>502 Bad Gateway</title></head><body><h1>Bad Gateway</h1></body></html>";

}  // namespace

// The dice and the store are built from m_Options, not from the parameter, which has been moved
// from by then. Members are initialised in the order of their declaration, so m_Options has to be
// declared ahead of both.
Server::Server(ServerOptions options)
    : m_Options(std::move(options)),
      m_Dice(m_Options.randomDice ? DiceSource::Mode::Random : DiceSource::Mode::Fixed, m_Options.diceSeed),
      m_Store(m_Options.stateFile) {
    m_RaidedEveryMoves = m_Options.raidedEveryMoves;
    RegisterPlayEndpoints(m_Routes);
}

Server::~Server() {
    // The worker threads use this object, so they must have ended before its folder and members go
    // away.
    Stop();
    if (!m_TempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_TempDir, ec);
    }
}

bool Server::Start(std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    // A second call on a running server changes nothing and succeeds.
    if (m_Running) return true;
    // A client that hangs up while an answer is written must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    std::string why;
    if (!m_Options.eventsFile.empty() && !m_Events.LoadFile(m_Options.eventsFile, Now(), &why)) return fail(why);
    // Each start makes a new authority, so a client has to read the authority file again after a
    // restart. This must come before the file is written and before the TLS server is built from
    // the certificate.
    if (!m_Authority.Generate(TestAuthority::DefaultHostNames(), &why)) return fail("certificates: " + why);

    if (m_Options.caFile.empty()) {
        if (m_TempDir.empty()) {
            // mkdtemp replaces the six X characters in place, hence a writable string. The folder
            // is remembered only once it exists, serves later starts too, and is removed by the
            // destructor.
            std::string pattern = (std::filesystem::temp_directory_path() / "devserver-XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) return fail("cannot make a temporary folder");
            m_TempDir = pattern;
        }
        m_CaFile = m_TempDir + "/ca.pem";
    } else {
        m_CaFile = m_Options.caFile;
    }
    if (!WriteFile(m_CaFile, m_Authority.AuthorityPem(), &why)) return fail(why);

    if (!m_Options.identityKeyFile.empty()) {
        // Without a key file m_IdentityKey stays unset, and Check then knows only the tokens of
        // the registry.
        m_IdentityKey = Engine::Identity::SigningKey::ReadOrCreateFile(m_Options.identityKeyFile, &why);
        if (!m_IdentityKey) return fail(why);
    }
    if (!m_Options.purchaseKeyFile.empty()) {
        m_PurchaseKey = Engine::Purchasing::PurchaseKey::ReadOrCreateFile(m_Options.purchaseKeyFile, &why);
        if (!m_PurchaseKey) return fail(why);
    }

    if (!m_Options.adminKeyFile.empty() && !AdminKeys::ReadFile(m_Options.adminKeyFile, m_AdminKeys, &why)) return fail(why);

    auto seed = [this](const std::string& userId, std::optional<boost::json::object>& state, std::string* error) {
        return SeedPlayer(userId, state, error);
    };
    // The store is opened before the listener exists, so no request can meet a player state that
    // is not yet loaded.
    if (!m_Store.Open(&why, seed)) return fail("player state: " + why);

    m_Http = std::make_unique<httplib::SSLServer>(m_Authority.ServerCertificate(), m_Authority.ServerKey());
    if (!m_Http->is_valid()) return fail("TLS server could not be set up");
    // Sixteen workers serve the connections, and a request waiting in Hold keeps its worker for
    // the whole time. Sixteen silent requests at once would therefore leave none for others.
    m_Http->new_task_queue = [] { return new httplib::ThreadPool(16); };
    m_Http->set_tcp_nodelay(true);  // answers are small writes; never wait for an acknowledgement
    m_Http->set_keep_alive_max_count(1000);
    m_Http->set_keep_alive_timeout(static_cast<time_t>(m_Options.keepAlive.count()));
    m_Http->set_read_timeout(5, 0);
    m_Http->set_write_timeout(5, 0);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
    // Every method and path goes to the same handler; routing is done in Handle, so the library
    // never answers these methods with its own 404.
    m_Http->Get(".*", handler);
    m_Http->Post(".*", handler);
    m_Http->Put(".*", handler);
    m_Http->Delete(".*", handler);
    m_Http->Patch(".*", handler);

    // Loopback only, whatever the options say.
    if (m_Options.port == 0) {
        // Port 0 lets the system pick a free port. The chosen one is kept in m_Port, which Url and
        // HostSetting use.
        const int port = m_Http->bind_to_any_port("127.0.0.1");
        if (port <= 0) return fail("cannot bind 127.0.0.1");
        m_Port = static_cast<uint16_t>(port);
    } else {
        if (!m_Http->bind_to_port("127.0.0.1", m_Options.port))
            return fail("cannot bind 127.0.0.1:" + std::to_string(m_Options.port));
        m_Port = m_Options.port;
    }
    {
        std::lock_guard lock(m_HoldMutex);
        // An earlier Stop left the flag set. It has to be cleared before the first request
        // arrives, or Hold would return at once and delayed answers would be dropped.
        m_Stopping = false;
    }
    m_Thread = std::thread([this] { m_Http->listen_after_bind(); });
    // Stop() is only safe once the accept loop runs.
    while (!m_Http->is_running()) std::this_thread::yield();
    m_Running = true;
    Log("devserver listening on https://localhost:" + std::to_string(m_Port));
    return true;
}

void Server::Stop() {
    // Makes Stop harmless before a start and when called twice.
    if (!m_Http) return;
    {
        std::lock_guard lock(m_HoldMutex);
        // The order matters: the flag is set and the waiters are woken first, so that held
        // requests leave Hold and their workers finish. Otherwise the join below could wait for a
        // request that is meant to stay silent for ever.
        m_Stopping = true;
    }
    m_HoldWake.notify_all();
    m_Http->stop();
    if (m_Thread.joinable()) m_Thread.join();
    // The listening thread uses this object, so it is destroyed only after the join.
    m_Http.reset();
    m_Running = false;
}

std::string Server::HostSetting() const { return "localhost:" + std::to_string(m_Port); }

std::string Server::Url(std::string_view environment, std::string_view path) const {
    std::string url = "https://";
    url += environment;
    url += ".localhost:" + std::to_string(m_Port);
    url += path;
    return url;
}

std::string Server::MintToken(const std::string& userId) {
    // An empty user id stands for the kept player.
    return m_Tokens.Mint(userId.empty() ? m_Store.Get().userId : userId);
}

// Returns a copy, so the caller can read it without the lock while further requests are recorded.
std::vector<RecordedRequest> Server::Requests() const {
    std::lock_guard lock(m_RecordMutex);
    return m_Requests;
}

size_t Server::RequestCount() const {
    std::lock_guard lock(m_RecordMutex);
    return m_Requests.size();
}

void Server::ClearRequests() {
    std::lock_guard lock(m_RecordMutex);
    m_Requests.clear();
}

bool Server::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_RecordMutex);
    // The count is the total since the last ClearRequests, not the number of new arrivals, so the
    // wait ends at once when enough are already there. A timeout gives false.
    return m_Recorded.wait_for(lock, timeout, [&] { return m_Requests.size() >= count; });
}

std::string Server::FirstExisting(std::initializer_list<const char*> candidates) const {
    if (m_Options.contentRoot.empty()) return {};
    // The order of the candidates is their rank: the first regular file under the content root
    // wins. The error-code form treats an unreadable or missing path as "no" instead of throwing.
    for (const char* candidate : candidates) {
        std::filesystem::path path = std::filesystem::path(m_Options.contentRoot) / candidate;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path.string();
    }
    return {};
}

std::string Server::ConfigsFile() const {
    // A file given in the options is returned without a look at the disk, so a wrong path shows up
    // where it is read and does not fall back to another file.
    if (!m_Options.configsFile.empty()) return m_Options.configsFile;
    return FirstExisting({"tests/fixtures/configs.json", "content/devserver/configs.json"});
}

std::string Server::GameStateFile() const {
    if (!m_Options.gameStateFile.empty()) return m_Options.gameStateFile;
    return FirstExisting({"tests/fixtures/gamestate.json", "content/devserver/gamestate.json"});
}

// Has three outcomes: true with a state read from the file, true with no state when a new player
// is wanted or no file is found, and false with an error when the file cannot be read or is not an
// object.
bool Server::SeedPlayer(const std::string& userId, std::optional<boost::json::object>& state,
                        std::string* error) const {
    state.reset();
    if (m_Options.newPlayer) return true;
    const std::string file = GameStateFile();
    if (file.empty()) return true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + file;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    boost::system::error_code ec;
    boost::json::value value = boost::json::parse(text.str(), ec);
    if (ec || !value.is_object()) {
        if (error) *error = file + ": the initial game state is not a JSON object";
        return false;
    }
    // The state belongs to the kept player: its id is the user id the identity tokens carry.
    value.as_object()["id"] = userId;
    state = std::move(value.as_object());
    return true;
}

void Server::Log(std::string_view line) const {
    if (m_Options.log) m_Options.log(line);
}

// Returns the refusal, or nothing when the request may go on; only in the second case should the
// caller rely on userId. Identity is checked before the other headers, so a request that lacks
// both a token and a header gets 403 rather than 400.
std::optional<Reply> Server::Check(const RecordedRequest& request, std::string& userId) const {
    const auto token = request.Header(kTokenHeader);
    if (!token || token->empty())
        return Reply::Problem(403, 40301, "Forbidden", "the identity token is missing");
    // The prefix tells the two kinds of token apart. Signed ones are verified by the key alone,
    // the others are looked up in the registry of tokens minted here. When no key is configured, a
    // token with the prefix goes to the registry as well.
    if (m_IdentityKey && token->starts_with(Engine::Identity::SigningKey::Prefix)) {
        using Verdict = Engine::Identity::SigningKey::Verdict;
        // Takes the time from the configured clock when there is one, in whole seconds since the
        // epoch, so a test can make a token expire without waiting.
        const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                (m_Options.clock ? m_Options.clock() : std::chrono::system_clock::now()).time_since_epoch())
                                .count();
        switch (m_IdentityKey->Verify(*token, now, &userId)) {
            case Verdict::Valid: break;
            case Verdict::Expired: return Reply::Problem(403, 40303, "Forbidden", "the identity token has expired");
            // A malformed token and a wrong signature get the same answer as an unknown registry
            // token, so the client sees one code for all three.
            case Verdict::Malformed:
            case Verdict::BadSignature:
                return Reply::Problem(403, 40302, "Forbidden", "the identity token was not issued by this server");
        }
    } else {
        switch (m_Tokens.Check(*token)) {
            case TokenState::Valid: break;
            case TokenState::Unknown:
                return Reply::Problem(403, 40302, "Forbidden", "the identity token was not issued by this server");
            case TokenState::Expired: return Reply::Problem(403, 40303, "Forbidden", "the identity token has expired");
            case TokenState::Revoked:
                return Reply::Problem(403, 40304, "Forbidden", "the identity token has been revoked");
        }
        userId = m_Tokens.UserOf(*token).value_or(std::string());
    }

    auto missing = [](const std::string& name) {
        return Reply::Problem(400, 40000, "Bad Request", "the header " + name + " is missing or empty");
    };
    const auto contentType = request.Header("Content-Type");
    // Compares the beginning only, so "application/json; charset=utf-8" passes.
    if (!contentType || !StartsWith(*contentType, "application/json"))
        return Reply::Problem(400, 40000, "Bad Request", "the header Content-Type must be application/json");
    for (const char* name : {"x-tolmarine-game-version", "x-tolmarine-bundle-id"}) {
        const auto value = request.Header(name);
        if (!value || value->empty()) return missing(name);
    }
    // An empty option accepts any bundle id; that the header is present was settled by the loop
    // above.
    if (!m_Options.bundleId.empty() && request.Header("x-tolmarine-bundle-id") != m_Options.bundleId)
        return Reply::Problem(400, 40000, "Bad Request", "the bundle id is not the expected one");
    // Game paths need the segment header and user paths the environment header. A path under
    // neither prefix needs no more than the common headers.
    if (StartsWith(request.path, kGamePrefix)) {
        const auto segment = request.Header("x-tolmarine-ab-segment");
        if (!segment || segment->empty()) return missing("x-tolmarine-ab-segment");
    } else if (StartsWith(request.path, kUserIdPrefix)) {
        const auto env = request.Header("x-tolmarine-env");
        if (!env || env->empty()) return missing("x-tolmarine-env");
        if (*env != "prod" && *env != "stag" && *env != "dev")
            return Reply::Problem(400, 40000, "Bad Request", "the header x-tolmarine-env must be prod, stag or dev");
    }
    return std::nullopt;
}

void Server::ClaimKeptPlayer(const std::string& userId) {
    // A cheap way out for the usual case, where the player has been claimed already or the token
    // gave no user.
    if (userId.empty() || m_Store.Get().userId != PlayState::UnclaimedUserId) return;
    std::string why;
    const bool claimed = m_Store.Transact(
        [&userId](PlayState& player) {
            // Looks again inside the transaction: two first requests can both pass the test above,
            // and only one of them may claim. The loser returns false and, with no error text,
            // logs nothing.
            if (player.userId != PlayState::UnclaimedUserId || player.userId == userId) return false;
            player.userId = userId;
            // The game state carries the user id too and has to follow it, as in SeedPlayer.
            if (player.gameState) (*player.gameState)["id"] = userId;
            return true;
        },
        &why);
    if (claimed) Log("the kept player is now the signed-in user " + userId);
    else if (!why.empty()) Log("the kept player could not be claimed: " + why);
}

std::chrono::system_clock::time_point Server::Now() const {
    return m_Options.clock ? m_Options.clock() : std::chrono::system_clock::now();
}

bool Server::StartEvent(boost::json::object event, std::string* error) { return m_Events.Start(std::move(event), Now(), error); }

Reply Server::Answer(const RecordedRequest& request, const std::string& userId) {
    // Taking the scripted reply uses it up, and the play rules do not run for that request, so the
    // player state is not changed by them.
    if (auto scripted = m_Script.Next(request.method, request.path)) return std::move(*scripted);
    std::map<std::string, std::string> params;
    if (const PlayHandler* handler = m_Routes.Match(request.method, request.path, params)) {
        // The environment is put together anew for each request, so a change to the clock or the
        // raid setting takes effect with the next one. The purchase key is passed as null when
        // none is configured.
        PlayEnvironment env{m_Store, ConfigsFile(), m_Configs,
                            m_Options.clock ? m_Options.clock() : std::chrono::system_clock::now(), m_Options.diceSeed,
                            &m_Dice, m_Options.combatTurnsOutOfOrder, &m_Events, m_PurchaseKey ? &*m_PurchaseKey : nullptr,
                            m_RaidedEveryMoves.load()};
        PlayRequest play{request, userId, std::move(params)};
        return (*handler)(env, play);
    }
    return Reply::Problem(404, 40400, "Not Found", "nothing answers " + request.method + " " + request.path);
}

Reply Server::AnswerWithFaults(const RecordedRequest& request, const std::string& userId) {
    using Kind = FaultRule::Kind;
    // Requests are counted here, so the N of a fault covers only those that passed Check. Refused
    // requests and picture and admin paths do not count; scripted ones do.
    const std::optional<FaultRule> rule = m_Faults.Next(request.method, request.path);
    if (!rule) return Answer(request, userId);
    Log("fault planned for " + request.method + " " + request.path + (rule->applied ? " (after the rules)" : ""));
    // Builds the answer for the three refusing kinds; the default branch is the plain status
    // without a body.
    auto refusal = [&rule] {
        switch (rule->kind) {
            case Kind::Problem:
                return Reply::Problem(rule->status, rule->code, "Injected fault", "a fault planned for this request");
            case Kind::Drop: return Reply::Drop();
            default: return Reply::Empty(rule->status);
        }
    };
    const bool refuses = rule->kind == Kind::Status || rule->kind == Kind::Problem || rule->kind == Kind::Drop;
    if (refuses && !rule->applied) return refusal();
    // From here on the request is really carried out. For a refusing kind with ",applied" the
    // reply is thrown away but its effect on the player stays, as when an answer is lost on the
    // way.
    Reply reply = Answer(request, userId);
    if (refuses) return refusal();
    switch (rule->kind) {
        case Kind::Cut: reply.fault = Fault::Cut; break;
        // Replaces a delay that a scripted reply may have had; the two are not added up.
        case Kind::Slow: reply.delay = std::chrono::milliseconds(rule->amount); break;
        // The status is 200 whatever the rules answered, so the client meets a success it cannot
        // read.
        case Kind::Empty: reply = Reply::Empty(200); break;
        case Kind::Unreadable: reply = Reply::Unreadable(200); break;
        case Kind::Oversized: {
            // The amount counts the padding alone: 2 MB gives 2097152 letters, and the JSON around
            // them adds 14 characters.
            const size_t size = static_cast<size_t>(rule->amount) * 1024 * 1024;
            std::string body = "{\"padding\":\"";
            body.append(size, 'x');
            body += "\"}";
            reply = Reply::Json(200, std::move(body));
            break;
        }
        default: break;
    }
    return reply;
}

// Waits out the duration and returns true, or returns false early when the client has hung up or
// the server is stopping. A negative duration has no end of its own.
bool Server::Hold(const httplib::Request& req, std::chrono::milliseconds duration) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = SocketOf(req);
    std::unique_lock lock(m_HoldMutex);
    while (!m_Stopping) {
        if (duration.count() >= 0 && std::chrono::steady_clock::now() - start >= duration) return true;
        if (fd >= 0) {
            // Asks without blocking whether the other side has closed or broken the connection.
            // POLLRDHUP is needed to notice a client that has shut down only its sending side.
            pollfd p{fd, POLLRDHUP, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) return false;
        }
        // The wait gives up the lock, so Stop can set the flag and other requests can be held as
        // well. A hang-up does not signal the condition variable, so the loop looks again every 10
        // milliseconds; a delay can run over by about that much.
        m_HoldWake.wait_for(lock, std::chrono::milliseconds(10));
    }
    return false;
}

void Server::Handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest record;
    record.method = req.method;
    const auto mark = req.target.find('?');
    // Uses the target as sent: "/a?b=1" splits at 2 into "/a" and "b=1". Without a question mark
    // the whole target is the path.
    record.path = req.target.substr(0, mark);
    if (mark != std::string::npos) record.query = req.target.substr(mark + 1);
    for (const auto& [name, value] : req.headers)
        if (!IsLibraryHeader(name)) record.headers.emplace_back(name, value);
    record.body = req.body;
    {
        // Recorded before any answer is chosen, so refused and dropped requests are listed too,
        // and a test waiting in WaitForRequests may wake before the client has its answer.
        std::lock_guard lock(m_RecordMutex);
        m_Requests.push_back(record);
    }
    m_Recorded.notify_all();

    std::string userId;
    Reply reply;
    // The order of the branches is the order of precedence. Pictures and admin calls come ahead of
    // Check, since they carry no identity token; on other paths a request that Check refuses does
    // not use up a scripted reply.
    if (StartsWith(record.path, kPicturePrefix)) {
        if (auto scripted = m_Script.Next(record.method, record.path)) {
            reply = std::move(*scripted);
        } else {
            // The length is passed explicitly because the picture contains zero bytes, at which a
            // plain text copy would stop.
            reply.body.assign(reinterpret_cast<const char*>(kPicturePng), sizeof(kPicturePng));
            reply.contentType = "image/png";
        }
    } else if (AdminRoutes::IsAdminPath(record.path)) {
        // A scripted reply answers first, as on every other path.
        if (auto scripted = m_Script.Next(record.method, record.path)) reply = std::move(*scripted);
        else {
            std::string why;
            // A failure to read the configuration does not end the call here; the admin routes
            // receive the pointer as it is, and calls that do not need the configuration can still
            // be answered.
            const auto config = m_Configs.Get(ConfigsFile(), &why);
            reply = AdminRoutes(m_AdminKeys, m_Store, m_Tokens, m_Options.bundleId, {&m_Events, config.get(), Now()}).Answer(record);
        }
    } else if (auto refused = Check(record, userId)) {
        reply = std::move(*refused);
    } else {
        // Tokens this server minted are bound to their user already; only a signed-in user claims.
        const auto token = record.Header(kTokenHeader);
        if (m_IdentityKey && token && token->starts_with(Engine::Identity::SigningKey::Prefix)) ClaimKeptPlayer(userId);
        reply = AnswerWithFaults(record, userId);
    }

    // The delay comes before any other fault, so a late answer can also be cut or empty. If the
    // wait ends early there is nobody left to answer, and the reply becomes a drop.
    if (reply.delay.count() > 0 && !Hold(req, reply.delay)) reply.fault = Fault::Drop;
    if (reply.fault == Fault::NoAnswer) {
        // Stays silent until the client gives up or the server stops, then closes the connection
        // like a drop.
        Hold(req, std::chrono::milliseconds(-1));
        reply.fault = Fault::Drop;
    }

    std::string outcome;
    switch (reply.fault) {
        case Fault::Drop:
            DropConnection(req);
            // The library still needs a status to finish its work, but the socket is already shut
            // down, so the client does not receive it.
            res.status = 500;
            outcome = "dropped";
            break;
        case Fault::NoAnswer:
        case Fault::EmptyBody:
            res.status = reply.status;
            // Headers are sent without a body as well; Redirect relies on this for its Location.
            for (const auto& [name, value] : reply.headers) res.set_header(name, value);
            outcome = std::to_string(reply.status) + " (empty)";
            break;
        case Fault::UnreadableBody:
            res.status = reply.status;
            res.set_content(kUnreadablePage, "text/html");
            outcome = std::to_string(reply.status) + " (unreadable)";
            break;
        case Fault::Cut: {
            res.status = reply.status;
            for (const auto& [name, value] : reply.headers) res.set_header(name, value);
            // The whole length is announced, half of it sent: the client sees the connection end early.
            const auto body = std::make_shared<std::string>(reply.body.empty() ? std::string("{}") : reply.body);
            // The provider runs after Handle has returned, so it shares ownership of the body
            // instead of referring to a local. A body of 7 bytes is announced as 7 and sends 3; an
            // empty one is replaced by "{}" so that one byte can go out and one be missing.
            // Returning false tells the library to stop.
            res.set_content_provider(body->size(), reply.contentType, [body, &req](size_t, size_t, httplib::DataSink& sink) {
                sink.write(body->data(), body->size() / 2);
                DropConnection(req);
                return false;
            });
            outcome = std::to_string(reply.status) + " (cut)";
            break;
        }
        case Fault::None:
            res.status = reply.status;
            for (const auto& [name, value] : reply.headers) res.set_header(name, value);
            // An empty body sets no content type either.
            if (!reply.body.empty()) res.set_content(reply.body, reply.contentType);
            outcome = std::to_string(reply.status);
            break;
    }
    Log(record.method + " " + record.path + " -> " + outcome);
}

}  // namespace DevServer
