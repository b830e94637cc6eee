#pragma once
// The stand-in game server: HTTPS on 127.0.0.1 only, with a throw-away certificate authority made
// at start. Every request is recorded, then checked (identity token, required headers), then
// answered from the script when one is queued for its method and path, else by the play rules.
// Paths under "/pictures/" stand for a social picture host: they skip the checks and answer a 2 x 2
// PNG unless a reply is scripted for them.
//
// In a test:
//   DevServer::Server server({.contentRoot = DV_SOURCE_DIR});
//   ASSERT_TRUE(server.Start(&error)) << error;
//   token = server.MintToken();
//   client: extra CA file server.CaFile(), host setting server.HostSetting(),
//           address server.Url("prod", "/dunvarro/v1/configs").

#include "tools/devserver/AdminRoutes.h"
#include "tools/devserver/Certificates.h"
#include "tools/devserver/Faults.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/Script.h"
#include "tools/devserver/Tokens.h"
#include "platform/sdk/identity/SignedTokens.h"
#include "tools/devserver/play/LiveEvents.h"
#include "platform/sdk/purchasing/PurchaseTokens.h"
#include "tools/devserver/play/PlayRoutes.h"
#include "tools/devserver/play/PlayRules.h"
#include "tools/devserver/play/PlayState.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace DevServer {

struct ServerOptions {
    uint16_t port = 0;            // 0: a free port chosen by the system
    std::string contentRoot;      // the repository root, to find the configuration fixture
    std::string configsFile;      // explicit configuration package; empty: the first that exists of
                                  // tests/fixtures/configs.json and content/devserver/configs.json
    std::string stateFile;        // play-mode player state; empty: memory only
    std::string gameStateFile;    // the kept player's initial game state; empty: the first that exists of
                                  // tests/fixtures/gamestate.json and content/devserver/gamestate.json
    bool newPlayer = false;       // the kept player starts without a game state (the tutorial's path)
    uint64_t diceSeed = 1;        // seed of the play-mode dice
    bool randomDice = false;      // dice from a random source seeded with diceSeed; false: the fixed
                                  // function of the seed and the turn (a replayed turn rolls the same)
    bool combatTurnsOutOfOrder = false;  // battle answers list their last turn first (3, 1, 2 ...)
    std::function<std::chrono::system_clock::time_point()> clock;  // the server's time; none: the system clock
    std::string caFile;           // where the authority certificate is written; empty: a private temp folder
    std::string bundleId;         // when set, the bundle-id header must equal it
    std::function<void(std::string_view)> log;  // one line per request (method, path, status); none by default
    // How long an idle kept-alive connection stays open. Clients stop reusing theirs earlier.
    std::chrono::seconds keepAlive{10};
    // The key file shared with the client's identity stand-in: tokens it signed are accepted besides
    // the ones this server minted. Created with a fresh key when it does not exist; empty: none.
    std::string identityKeyFile;
    // Live events read at start ({"events": [...]}, tools/devserver/play/LiveEvents.h); empty: none.
    std::string eventsFile;
    // The key file shared with the client's in-app purchase stand-in: phone-store receipts are granted
    // only with its signature. Created with a fresh key when it does not exist; empty: every receipt
    // is refused.
    std::string purchaseKeyFile;
    // The owner-only file of the admin calls' keys (AdminRoutes.h); empty: every admin call is refused.
    std::string adminKeyFile;
    // An authored raid target raids the player every this many moves (RaidsSuffered.h); 0: never.
    int64_t raidedEveryMoves = 0;
};

class Server {
public:
    explicit Server(ServerOptions options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool Start(std::string* error = nullptr);
    // Wakes every delayed or held answer (they end as dropped connections) and stops listening.
    void Stop();
    bool IsRunning() const { return m_Running; }

    uint16_t Port() const { return m_Port; }
    // PEM file of the throw-away authority that signed the server certificate.
    const std::string& CaFile() const { return m_CaFile; }
    // The game-services host setting that reaches this server: "localhost:PORT".
    std::string HostSetting() const;
    // "https://" + environment + ".localhost:PORT" + path.
    std::string Url(std::string_view environment, std::string_view path) const;

    // Identity tokens. An empty user id means the play-mode player.
    std::string MintToken(const std::string& userId = {});
    void ExpireToken(const std::string& token) { m_Tokens.Expire(token); }
    void RevokeToken(const std::string& token) { m_Tokens.Revoke(token); }

    Script& Scripted() { return m_Script; }
    void ScriptReply(std::string method, std::string path, Reply reply) {
        m_Script.Add(std::move(method), std::move(path), std::move(reply));
    }

    PlayStore& Player() { return m_Store; }
    // Test control: starts (or replaces) a live event; dates may be minutes from now, as in the file.
    bool StartEvent(boost::json::object event, std::string* error = nullptr);
    LiveEvents& Events() { return m_Events; }
    // Test control: the raids on the player every so many moves (ServerOptions::raidedEveryMoves).
    void SetRaidedEveryMoves(int64_t moves) { m_RaidedEveryMoves = moves; }
    // Play-mode faults by route and request number.
    FaultPlan& Faults() { return m_Faults; }

    std::vector<RecordedRequest> Requests() const;
    size_t RequestCount() const;
    void ClearRequests();
    // Blocks until at least `count` requests were recorded, or `timeout` passed (false then).
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;

    // The configuration package file that play mode serves now (empty when none exists).
    std::string ConfigsFile() const;
    // The file the kept player's initial game state comes from (empty when none exists).
    std::string GameStateFile() const;

private:
    void Handle(const httplib::Request& req, httplib::Response& res);
    std::optional<Reply> Check(const RecordedRequest& request, std::string& userId) const;
    // The kept player no signed-in user has claimed yet becomes the player of the first user whose
    // signed token reaches it (tokens this server minted claim nothing).
    void ClaimKeptPlayer(const std::string& userId);
    Reply Answer(const RecordedRequest& request, const std::string& userId);
    // The answer with the planned fault of this request, if any.
    Reply AnswerWithFaults(const RecordedRequest& request, const std::string& userId);
    // Waits up to `duration` (forever when negative) or until the server stops or the client hangs up.
    // True when the wait ran its full time.
    bool Hold(const httplib::Request& req, std::chrono::milliseconds duration);
    bool SeedPlayer(const std::string& userId, std::optional<boost::json::object>& state, std::string* error) const;
    std::string FirstExisting(std::initializer_list<const char*> candidates) const;
    void Log(std::string_view line) const;
    std::chrono::system_clock::time_point Now() const;

    ServerOptions m_Options;
    TestAuthority m_Authority;
    TokenRegistry m_Tokens;
    std::optional<Engine::Identity::SigningKey> m_IdentityKey;
    std::optional<Engine::Purchasing::PurchaseKey> m_PurchaseKey;
    AdminKeys m_AdminKeys;
    Script m_Script;
    FaultPlan m_Faults;
    DiceSource m_Dice;
    std::atomic<int64_t> m_RaidedEveryMoves{0};
    PlayStore m_Store;
    PlayConfigCache m_Configs;
    LiveEvents m_Events;
    PlayRoutes m_Routes;
    std::unique_ptr<httplib::SSLServer> m_Http;
    std::thread m_Thread;
    std::atomic<bool> m_Running{false};
    uint16_t m_Port = 0;
    std::string m_CaFile;
    std::string m_TempDir;

    mutable std::mutex m_RecordMutex;
    mutable std::condition_variable m_Recorded;
    std::vector<RecordedRequest> m_Requests;

    std::mutex m_HoldMutex;
    std::condition_variable m_HoldWake;
    bool m_Stopping = false;
};

}  // namespace DevServer
