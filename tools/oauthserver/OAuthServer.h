#pragma once
// The stand-in sign-in provider: an OAuth 2.0 authorisation server with PKCE (S256) on HTTPS at
// 127.0.0.1, with the three endpoints of an installed application's flow:
//   GET  /o/oauth2/v2/auth      checks the client id, the redirect address (the registered one, or a
//                               loopback one "http://127.0.0.1:<any port>/", whose port an installed
//                               application picks at each sign-in), the scope, the state and the S256
//                               challenge, then answers 302 to the redirect with state, code and scope
//                               (or error=access_denied when the player is set to refuse);
//   POST /oauth2/v4/token       authorization_code: the code (single-use), client id, redirect address
//                               and SHA-256(code_verifier) against the challenge; refresh_token: the
//                               refresh token and client id. Answers access, ID and refresh tokens;
//   GET  /oauth2/v3/userinfo    "Authorization: Bearer <access token>" → the user's profile.
// ID tokens have three base64url parts, the middle one the claims (sub, name, email, picture).
// The certificates come from the stand-in game server's test authority (its CaFile() is what a
// client trusts).
//
// In a test:
//   OAuthServer::Server provider({.clientId = "client-1"});
//   ASSERT_TRUE(provider.Start(&error)) << error;
//   settings: google.*Endpoint = provider.Url("/o/oauth2/v2/auth"), ...
//   link = provider.Authorize(openedUrl);   // what the browser would do; deliver `link` as a deep link
//   page = provider.Browse(openedUrl);      // or all of it, to the application's loopback listener

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/devserver/Certificates.h"

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace OAuthServer {

struct Account {
    std::string sub = "g-100200300";
    std::string name = "Ada Player";
    std::string given_name = "Ada";
    std::string family_name = "Player";
    std::string picture = "https://pictures.example.test/ada.png";
    std::string email = "ada@example.test";
    std::string locale = "en";
};

struct Options {
    std::string clientId = "test-client.apps";
    std::string redirectUri = "google.auth:/oauth2callback";
    bool loopbackRedirect = true;  // also "http://127.0.0.1:<any port>/"
    Account account;
    int64_t expiresIn = 3600;
};

// One request the provider saw; the form fields of a POST, the query of a GET.
struct Call {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> fields;  // in the order sent
    std::string authorization;                                 // the Authorization header
    int status = 0;

    std::optional<std::string> Field(const std::string& name) const;
};

class Server {
public:
    explicit Server(Options options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool Start(std::string* error = nullptr);
    void Stop();

    uint16_t Port() const { return m_Port; }
    const std::string& CaFile() const { return m_CaFile; }
    // "https://localhost:PORT" + path.
    std::string Url(const std::string& path) const;

    // Plays the browser: GETs the authorisation address and gives the deep link the provider redirects
    // to (empty, with *error set, when it does not redirect to the registered address).
    std::string Authorize(const std::string& authorizationUrl, std::string* error = nullptr) const;
    // Plays the whole browser: the authorisation page, then its loopback redirect, whose status and
    // page it gives (status 0, with *error set, when a step fails). Blocks: call it off the thread
    // that serves the application's listener.
    struct Page {
        int status = 0;
        std::string body;
    };
    Page Browse(const std::string& authorizationUrl, std::string* error = nullptr) const;
    // Whether `uri` is a redirect this provider accepts.
    bool AcceptsRedirect(const std::string& uri) const;

    // --- Knobs ---
    void SetRefuse(bool refuse);
    // The next token answer: this status and body instead of the real answer.
    void FailNextToken(int status, std::string body);
    void SetExpiresIn(int64_t seconds);
    // Forgets every refresh token issued so far (the player revoked the grant).
    void RevokeRefreshTokens();

    // --- Inspection ---
    std::vector<Call> Calls() const;
    void ClearCalls();
    // Tokens issued so far, for the log scan of tests.
    std::vector<std::string> IssuedSecrets() const;
    std::string LastIdToken() const;

private:
    struct Grant {
        std::string challenge;
        std::string redirectUri;
        std::string clientId;
    };
    void HandleAuthorize(const httplib::Request& req, httplib::Response& res);
    void HandleToken(const httplib::Request& req, httplib::Response& res);
    void HandleUserInfo(const httplib::Request& req, httplib::Response& res);
    void Record(const httplib::Request& req, int status, bool form);
    std::string TokenAnswer(bool withRefresh);
    std::string IdToken() const;

    Options m_Options;
    DevServer::TestAuthority m_Authority;
    std::unique_ptr<httplib::SSLServer> m_Http;
    std::thread m_Thread;
    std::atomic<bool> m_Running{false};
    uint16_t m_Port = 0;
    std::string m_TempDir;
    std::string m_CaFile;

    mutable std::mutex m_Mutex;
    bool m_Refuse = false;
    std::optional<std::pair<int, std::string>> m_NextTokenFault;
    std::map<std::string, Grant> m_Codes;
    std::map<std::string, std::string> m_RefreshTokens;  // refresh token → client id
    std::map<std::string, bool> m_AccessTokens;
    std::vector<std::string> m_Secrets;
    std::string m_LastIdToken;
    std::vector<Call> m_Calls;
};

}  // namespace OAuthServer
