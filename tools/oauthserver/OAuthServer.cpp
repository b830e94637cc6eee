/*
 * Runs an HTTPS sign-in provider on its own thread and plays the browser against it. A sign-in
 * starts at HandleAuthorize, which files a code with its challenge; HandleToken trades that code
 * for tokens through TokenAnswer, and HandleUserInfo accepts the access tokens kept there. The
 * handlers run on the server's threads while a test calls the knobs and inspection methods from
 * its own, so codes, tokens, recorded calls and knob values are shared under m_Mutex. Start must
 * succeed before Url, Authorize or Browse are of use, because it sets the port and writes the CA
 * file.
 */
#include "tools/oauthserver/OAuthServer.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdlib.h>

#include <httplib.h>

#include <boost/json.hpp>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace OAuthServer {

namespace {

// Collects bytes in a bit buffer and emits a character for each six bits, without "=" padding. At
// most 5 bits wait when a byte arrives, so old bits shifted out of the 32-bit buffer are already
// written. The single byte 0xFF gives "_" (63) and leaves two bits.
std::string Base64Url(const unsigned char* data, size_t size) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (size_t i = 0; i < size; ++i) {
        buffer = (buffer << 8) | data[i];
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += alphabet[(buffer >> bits) & 63];
        }
    }
    // Leftover bits are filled with zeros on the right: the two bits left from 0xFF become 48, so
    // the result is "_w".
    if (bits > 0) out += alphabet[(buffer << (6 - bits)) & 63];
    return out;
}

std::string Base64Url(const std::string& text) {
    return Base64Url(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// The 32-byte digest becomes 43 characters: 42 full groups of six bits and one for the last four
// bits. HandleAuthorize requires that same length of a challenge.
std::string S256(const std::string& verifier) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr);
    return Base64Url(digest, length);
}

// 18 bytes are 144 bits, which is exactly 24 characters after the prefix with no bits left over.
std::string Random(const char* prefix) {
    unsigned char raw[18];
    RAND_bytes(raw, sizeof raw);
    return prefix + Base64Url(raw, sizeof raw);
}

// A missing parameter and an empty one both come back as an empty string, so the handlers' checks
// treat them alike.
std::string Param(const httplib::Request& req, const char* name) {
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}

void Error(httplib::Response& res, int status, const std::string& error) {
    boost::json::object body{{"error", error}};
    res.status = status;
    res.set_content(boost::json::serialize(body), "application/json");
}

}  // namespace

// Gives the first match when a name was sent twice. nullopt means the field was absent, while a
// field sent without a value gives an empty string.
std::optional<std::string> Call::Field(const std::string& name) const {
    for (const auto& [key, value] : fields)
        if (key == name) return value;
    return std::nullopt;
}

Server::Server(Options options) : m_Options(std::move(options)) {}

// The server thread is joined before the folder goes. The error_code form of remove_all keeps a
// failed removal from throwing out of the destructor.
Server::~Server() {
    Stop();
    if (!m_TempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_TempDir, ec);
    }
}

std::string Server::Url(const std::string& path) const { return "https://localhost:" + std::to_string(m_Port) + path; }

bool Server::Start(std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    // A second Start on a running server changes nothing and keeps its port and certificates.
    if (m_Running) return true;
    // Writing to a connection the client has closed would otherwise end the whole process. The
    // setting is process-wide and stays after Stop.
    std::signal(SIGPIPE, SIG_IGN);
    std::string why;
    if (!m_Authority.Generate(DevServer::TestAuthority::DefaultHostNames(), &why)) return fail("certificates: " + why);
    // mkdtemp replaces the six X characters in place, so it needs a writable string, which
    // afterwards holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "oauthserver-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return fail("cannot make a temporary folder");
    m_TempDir = pattern;
    m_CaFile = m_TempDir + "/ca.pem";
    {
        // The inner block closes the stream, so the certificate is flushed to disk before a client
        // loads it.
        std::ofstream out(m_CaFile, std::ios::binary);
        out << m_Authority.AuthorityPem();
        if (!out) return fail("cannot write " + m_CaFile);
    }
    m_Http = std::make_unique<httplib::SSLServer>(m_Authority.ServerCertificate(), m_Authority.ServerKey());
    if (!m_Http->is_valid()) return fail("TLS server could not be set up");
    // An idle kept-alive connection occupies a worker thread, and Stop waits for the workers; the
    // short timeout keeps that wait short.
    m_Http->set_keep_alive_timeout(1);
    m_Http->Get("/o/oauth2/v2/auth", [this](const httplib::Request& req, httplib::Response& res) { HandleAuthorize(req, res); });
    m_Http->Post("/oauth2/v4/token", [this](const httplib::Request& req, httplib::Response& res) { HandleToken(req, res); });
    m_Http->Get("/oauth2/v3/userinfo", [this](const httplib::Request& req, httplib::Response& res) { HandleUserInfo(req, res); });
    // Binding comes before the thread starts, so the port is already known when Start returns.
    const int port = m_Http->bind_to_any_port("127.0.0.1");
    if (port <= 0) return fail("cannot bind 127.0.0.1");
    m_Port = static_cast<uint16_t>(port);
    // The wait after this line matters: httplib's stop acts only on a server that is running, so a
    // Stop right after Start could otherwise join a thread that never ends.
    m_Thread = std::thread([this] { m_Http->listen_after_bind(); });
    while (!m_Http->is_running()) std::this_thread::yield();
    m_Running = true;
    return true;
}

// Returns once the listening thread has ended; calling it again does nothing.
void Server::Stop() {
    if (!m_Running) return;
    m_Http->stop();
    if (m_Thread.joinable()) m_Thread.join();
    m_Running = false;
}

// Takes m_Mutex itself, so a handler must release the lock before calling it. The form body is
// split by hand because httplib's parameter map is sorted by name and would lose the order.
void Server::Record(const httplib::Request& req, int status, bool form) {
    Call call{req.method, req.path, {}, req.get_header_value("Authorization"), status};
    if (form) {
        // The form's fields in the order sent.
        std::string body = req.body;
        size_t start = 0;
        // "a=1&b" gives the pair a, "1" and then b with an empty value. An empty body gives no
        // fields.
        while (start <= body.size() && !body.empty()) {
            size_t end = body.find('&', start);
            if (end == std::string::npos) end = body.size();
            const std::string pair = body.substr(start, end - start);
            const size_t eq = pair.find('=');
            call.fields.emplace_back(httplib::detail::decode_url(pair.substr(0, eq), true),
                                     eq == std::string::npos ? "" : httplib::detail::decode_url(pair.substr(eq + 1), true));
            start = end + 1;
            if (end == body.size()) break;
        }
    } else {
        for (const auto& [key, value] : req.params) call.fields.emplace_back(key, value);
    }
    std::lock_guard lock(m_Mutex);
    m_Calls.push_back(std::move(call));
}

void Server::HandleAuthorize(const httplib::Request& req, httplib::Response& res) {
    const std::string redirect = Param(req, "redirect_uri"), state = Param(req, "state");
    // The first failed check names the error. Failures are answered with a plain 400 and no
    // redirect, since the redirect address may itself be what was wrong.
    std::string problem;
    if (Param(req, "response_type") != "code") problem = "unsupported_response_type";
    else if (Param(req, "client_id") != m_Options.clientId) problem = "invalid_client";
    else if (!AcceptsRedirect(redirect)) problem = "redirect_uri_mismatch";
    else if (Param(req, "scope") != "openid email profile") problem = "invalid_scope";
    else if (state.empty()) problem = "missing_state";
    else if (Param(req, "code_challenge_method") != "S256" || Param(req, "code_challenge").size() != 43)
        problem = "invalid_request";
    if (!problem.empty()) {
        Error(res, 400, problem);
        Record(req, 400, false);
        return;
    }
    std::string location;
    {
        // The refusal knob is read and the code filed under one lock. The block ends before
        // Record, which locks the same mutex.
        std::lock_guard lock(m_Mutex);
        if (m_Refuse) {
            location = redirect + "?error=access_denied&state=" + state;
        } else {
            const std::string code = Random("4/");
            m_Codes[code] = Grant{Param(req, "code_challenge"), redirect, m_Options.clientId};
            m_Secrets.push_back(code);
            // The code is percent-encoded because its "4/" prefix holds a slash.
            location = redirect + "?state=" + state + "&code=" + httplib::detail::encode_query_param(code) +
                       "&scope=openid%20email%20profile";
        }
    }
    res.status = 302;
    res.set_header("Location", location);
    Record(req, 302, false);
}

void Server::HandleToken(const httplib::Request& req, httplib::Response& res) {
    auto finish = [&](int status) { Record(req, status, true); };
    std::optional<std::pair<int, std::string>> fault;
    {
        std::lock_guard lock(m_Mutex);
        // The fault is taken out as it is read, so it serves one request. This comes before the
        // other checks, so even a malformed request uses it up.
        fault = std::exchange(m_NextTokenFault, std::nullopt);
    }
    if (fault) {
        res.status = fault->first;
        res.set_content(fault->second, "application/json");
        return finish(res.status);
    }
    // Only the start is compared, so a charset after the media type is accepted.
    if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0) {
        Error(res, 400, "invalid_request");
        return finish(400);
    }
    const std::string grant = Param(req, "grant_type");
    if (Param(req, "client_id") != m_Options.clientId) {
        Error(res, 401, "invalid_client");
        return finish(401);
    }
    if (grant == "authorization_code") {
        std::optional<Grant> granted;
        {
            std::lock_guard lock(m_Mutex);
            if (auto it = m_Codes.find(Param(req, "code")); it != m_Codes.end()) {
                granted = it->second;
                m_Codes.erase(it);  // a code is good for one exchange
            }
        }
        if (!granted) {
            Error(res, 400, "invalid_grant");
            return finish(400);
        }
        // The code is already erased here, so a wrong verifier or redirect address spends it too,
        // and the client has to authorize again.
        if (Param(req, "redirect_uri") != granted->redirectUri || S256(Param(req, "code_verifier")) != granted->challenge) {
            Error(res, 400, "invalid_grant");
            return finish(400);
        }
        res.status = 200;
        res.set_content(TokenAnswer(true), "application/json");
        return finish(200);
    }
    if (grant == "refresh_token") {
        bool known = false;
        {
            std::lock_guard lock(m_Mutex);
            auto it = m_RefreshTokens.find(Param(req, "refresh_token"));
            known = it != m_RefreshTokens.end() && it->second == m_Options.clientId;
        }
        if (!known) {
            Error(res, 400, "invalid_grant");
            return finish(400);
        }
        res.status = 200;
        // A refresh answer carries no new refresh token; the one presented stays valid until
        // RevokeRefreshTokens.
        res.set_content(TokenAnswer(false), "application/json");
        return finish(200);
    }
    Error(res, 400, "unsupported_grant_type");
    finish(400);
}

void Server::HandleUserInfo(const httplib::Request& req, httplib::Response& res) {
    const std::string header = req.get_header_value("Authorization");
    bool known = false;
    {
        std::lock_guard lock(m_Mutex);
        // "Bearer " is seven characters, and the rest must match an issued token exactly. Access
        // tokens are not aged here: expiresIn is only reported to the client.
        known = header.rfind("Bearer ", 0) == 0 && m_AccessTokens.contains(header.substr(7));
    }
    if (!known) {
        Error(res, 401, "invalid_token");
        return Record(req, 401, false);
    }
    const Account& a = m_Options.account;
    boost::json::object body{{"sub", a.sub},         {"name", a.name},   {"given_name", a.given_name},
                             {"family_name", a.family_name}, {"picture", a.picture}, {"email", a.email},
                             {"email_verified", true}, {"locale", a.locale}};
    res.status = 200;
    res.set_content(boost::json::serialize(body), "application/json");
    Record(req, 200, false);
}

// The third part is random text, not a signature over the other two; it makes tokens with equal
// claims differ. Takes no lock, as TokenAnswer calls it while holding m_Mutex.
std::string Server::IdToken() const {
    const Account& a = m_Options.account;
    boost::json::object claims{{"iss", "oauthserver"}, {"aud", m_Options.clientId}, {"sub", a.sub},
                               {"name", a.name},       {"email", a.email},          {"picture", a.picture}};
    return Base64Url(R"({"alg":"none","typ":"JWT"})") + "." + Base64Url(boost::json::serialize(claims)) + "." +
           Random("sig");
}

// Locks m_Mutex, which is not recursive, so callers must not hold it. Each token is also added to
// m_Secrets, so that IssuedSecrets can list it.
std::string Server::TokenAnswer(bool withRefresh) {
    std::lock_guard lock(m_Mutex);
    const std::string access = Random("ya29."), id = IdToken();
    m_AccessTokens[access] = true;
    m_Secrets.push_back(access);
    m_Secrets.push_back(id);
    m_LastIdToken = id;
    boost::json::object body{{"access_token", access}, {"expires_in", m_Options.expiresIn},
                             {"scope", "openid email profile"}, {"token_type", "Bearer"}, {"id_token", id}};
    if (withRefresh) {
        const std::string refresh = Random("1//");
        m_RefreshTokens[refresh] = m_Options.clientId;
        m_Secrets.push_back(refresh);
        body["refresh_token"] = refresh;
    }
    return boost::json::serialize(body);
}

// The client does not follow redirects, so the 302 itself arrives here. A refusal set by SetRefuse
// is also a 302 to an accepted address, so its link with error=access_denied is returned as a
// success.
std::string Server::Authorize(const std::string& authorizationUrl, std::string* error) const {
    const std::string prefix = Url("");
    if (authorizationUrl.rfind(prefix, 0) != 0) {
        if (error) *error = "not this provider's address: " + authorizationUrl;
        return {};
    }
    httplib::SSLClient client("localhost", m_Port);
    client.set_ca_cert_path(m_CaFile.c_str());
    client.enable_server_certificate_verification(true);
    auto answer = client.Get(authorizationUrl.substr(prefix.size()));
    if (!answer) {
        if (error) *error = "no answer from the provider";
        return {};
    }
    const std::string location = answer->get_header_value("Location");
    // The address is compared without its query, which holds the state and code.
    if (answer->status != 302 || !AcceptsRedirect(location.substr(0, location.find('?')))) {
        if (error) *error = "the provider refused: " + std::to_string(answer->status) + " " + answer->body;
        return {};
    }
    return location;
}

bool Server::AcceptsRedirect(const std::string& uri) const {
    if (uri == m_Options.redirectUri) return true;
    if (!m_Options.loopbackRedirect) return false;
    // "http://127.0.0.1:<port>/": any port, nothing else.
    const std::string prefix = "http://127.0.0.1:";
    // The prefix test runs first, so back() is not reached for an empty string.
    if (uri.rfind(prefix, 0) != 0 || uri.back() != '/') return false;
    const std::string port = uri.substr(prefix.size(), uri.size() - prefix.size() - 1);
    return !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
}

Server::Page Server::Browse(const std::string& authorizationUrl, std::string* error) const {
    const std::string location = Authorize(authorizationUrl, error);
    if (location.empty()) return {};
    const std::string prefix = "http://127.0.0.1:";
    if (location.rfind(prefix, 0) != 0) {
        // The query is cut off, so the code stays out of the error text.
        if (error) *error = "not a loopback redirect: " + location.substr(0, location.find('?'));
        return {};
    }
    const size_t slash = location.find('/', prefix.size());
    const int port = std::stoi(location.substr(prefix.size(), slash - prefix.size()));
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(10);
    client.set_read_timeout(10);
    auto answer = client.Get(location.substr(slash));
    if (!answer) {
        if (error) *error = "no answer from the application's loopback listener";
        return {};
    }
    return Page{answer->status, answer->body};
}

void Server::SetRefuse(bool refuse) {
    std::lock_guard lock(m_Mutex);
    m_Refuse = refuse;
}

// A second call before the next token request replaces the first. The body is sent as given,
// labelled as JSON.
void Server::FailNextToken(int status, std::string body) {
    std::lock_guard lock(m_Mutex);
    m_NextTokenFault = std::make_pair(status, std::move(body));
}

// Affects later token answers only. expiresIn is the one option changed after construction, so the
// handlers read the others without the lock.
void Server::SetExpiresIn(int64_t seconds) {
    std::lock_guard lock(m_Mutex);
    m_Options.expiresIn = seconds;
}

// Access tokens and codes not yet exchanged keep working, and exchanging such a code issues a
// fresh refresh token.
void Server::RevokeRefreshTokens() {
    std::lock_guard lock(m_Mutex);
    m_RefreshTokens.clear();
}

// Returns a copy, because server threads may append to the list while the caller reads it.
std::vector<Call> Server::Calls() const {
    std::lock_guard lock(m_Mutex);
    return m_Calls;
}

void Server::ClearCalls() {
    std::lock_guard lock(m_Mutex);
    m_Calls.clear();
}

// Holds authorisation codes as well as access, ID and refresh tokens. Neither ClearCalls nor
// RevokeRefreshTokens shortens the list.
std::vector<std::string> Server::IssuedSecrets() const {
    std::lock_guard lock(m_Mutex);
    return m_Secrets;
}

// Empty until the first successful token answer; a refresh replaces it too.
std::string Server::LastIdToken() const {
    std::lock_guard lock(m_Mutex);
    return m_LastIdToken;
}

}  // namespace OAuthServer
