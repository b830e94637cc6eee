/*
 * Runs the server inside the test process and talks to it over real TLS, so a test can check both
 * the wire answers and the kept state. SetUp pins the clock, Options ties the server's clock and
 * dice seed to fixture members, and Start launches the server, mints a token and builds the
 * client. Start must come before a request, State or Edit, which use what it creates. Get, Put and
 * Post pass through Read into an Answer, while State and Edit reach the player directly without a
 * request.
 */
#pragma once
// A stand-in server in play mode with the repository's fixtures (the realistic player state and the
// configuration package), a pinned clock, and a plain TLS client that speaks the game's headers. The
// tests read the wire answers as JSON, keyed by wire names, and the expected figures from the
// configuration fixture itself.

#include "tools/devserver/Server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <boost/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace PlayTest {

namespace json = boost::json;
using namespace std::chrono_literals;
using SystemTime = std::chrono::system_clock::time_point;

// 2024-05-14T09:40:00Z: before the fixture's next free die (09:42:31.512) and next bank segment (10:07:31.512).
inline SystemTime FixtureNow() { return std::chrono::sys_days{std::chrono::year{2024} / 5 / 14} + 9h + 40min; }

// A file that cannot be opened yields an empty string here, and json::parse then throws on it in
// the callers.
inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The configuration fixture, parsed once.
inline const json::object& Configs() {
    // The static keeps the parsed tree alive for the whole run, so references into it, such as
    // those from FindById, stay valid across tests.
    static const json::value root = json::parse(ReadText(std::filesystem::path(DV_SOURCE_DIR) / "tests/fixtures/configs.json"));
    return root.as_object();
}

// Scans the member's array for the id. An unknown id records a failure without ending the test and
// returns an empty object, on which the caller's next at() throws.
inline const json::object& FindById(std::string_view member, std::string_view id) {
    for (const auto& entry : Configs().at(member).as_array()) {
        if (entry.as_object().at("id").as_string() == id) return entry.as_object();
    }
    static const json::object none;
    ADD_FAILURE() << "no " << member << " \"" << id << "\" in the configuration fixture";
    return none;
}

// Boost.JSON stores a parsed number as int64, uint64 or double depending on its text, so the three
// kinds are brought together here. A fraction is cut toward zero, so 2.9 gives 2.
inline int64_t Int(const json::value& v) {
    if (v.is_int64()) return v.as_int64();
    if (v.is_uint64()) return static_cast<int64_t>(v.as_uint64());
    if (v.is_double()) return static_cast<int64_t>(v.as_double());
    ADD_FAILURE() << "not a number: " << json::serialize(v);
    return 0;
}

// The index counts from 0 while levels in the state count from 1, so the figure for level 4 is
// read with index 3.
inline int64_t Table(const json::object& table, std::string_view member, int64_t index) {
    return Int(table.at(member).as_array().at(static_cast<size_t>(index)));
}

// The tile kinds of a board (numbers or names in the fixture), in board order.
inline std::vector<int> TileKinds(std::string_view boardId) {
    // A name's position is its kind number: "Housing" gives 2 and "Bank" gives 10. Keep the order,
    // and change the loop bound of 11 together with the list, since a name that is not found adds
    // no entry and shifts the later tiles.
    static const char* names[] = {"Empty", "Business", "Housing", "HQ", "MobHit", "Patrol", "Pub", "Raid", "Club", "Casino", "Bank"};
    std::vector<int> kinds;
    for (const auto& id : FindById("board", boardId).at("boardTiles").as_array()) {
        const json::value& type = FindById("boardTile", id.as_string()).at("tileType");
        if (type.is_string()) {
            for (int i = 0; i < 11; ++i) {
                if (type.as_string() == names[i]) kinds.push_back(i);
            }
        } else {
            kinds.push_back(static_cast<int>(Int(type)));
        }
    }
    return kinds;
}

struct Answer {
    int status = 0;
    json::value body;
    // Gives 0 when the body has no code, so comparing a successful answer with an error code fails
    // the check instead of throwing.
    int64_t Code() const {
        return body.is_object() && body.as_object().contains("code") ? Int(body.as_object().at("code")) : 0;
    }
    // The reference points into this Answer's body, so keep the Answer alive while using it. A
    // body that is not an object gives a shared empty one.
    const json::object& Object() const {
        static const json::object none;
        return body.is_object() ? body.as_object() : none;
    }
};

class PlayServerTest : public ::testing::Test {
protected:
    // Options beyond the fixtures: a test may set these before Start.
    DevServer::ServerOptions Options() {
        DevServer::ServerOptions options;
        options.contentRoot = DV_SOURCE_DIR;
        options.diceSeed = seed;
        // The lambda reads now at each call, so SetNow moves the time of a running server. It
        // captures this, so the server must not outlive the fixture.
        options.clock = [this] { return SystemTime(std::chrono::system_clock::duration(now.load())); };
        return options;
    }

    // Stays void because ASSERT_TRUE returns from the function it stands in. Calling it again
    // replaces the server, the token and the client together.
    void Start(DevServer::ServerOptions options) {
        server = std::make_unique<DevServer::Server>(std::move(options));
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        token = server->MintToken();
        client = std::make_unique<httplib::SSLClient>("prod.localhost", server->Port());
        // The client connects to the loopback address while the TLS handshake still uses the name
        // prod.localhost, so certificate verification works without a DNS entry.
        client->set_hostname_addr_map({{"prod.localhost", "127.0.0.1"}});
        client->set_ca_cert_path(server->CaFile().c_str());
        client->enable_server_certificate_verification(true);
        client->set_read_timeout(10, 0);
    }

    void SetUp() override { SetNow(FixtureNow()); }

    void SetNow(SystemTime t) { now = t.time_since_epoch().count(); }

    // An empty argument means the token minted in Start; a test passes another token to act as a
    // different user.
    httplib::Headers Headers(const std::string& as) const {
        return {{"Content-Type", "application/json"},
                {"x-tolmarine-game-version", "1.2.3"},
                {"x-tolmarine-bundle-id", "com.tolmarine.dunvarro"},
                {"x-tolmarine-game-user-id-token", as.empty() ? token : as},
                {"x-tolmarine-ab-segment", "no_segment"}};
    }

    // With no reply the status stays 0 and the body null. A body that is not JSON records a
    // failure but keeps its status.
    static Answer Read(const httplib::Result& result) {
        Answer answer;
        if (!result) {
            ADD_FAILURE() << "no answer: " << httplib::to_string(result.error());
            return answer;
        }
        answer.status = result->status;
        boost::system::error_code ec;
        answer.body = json::parse(result->body, ec);
        if (ec) ADD_FAILURE() << "the answer is not JSON: " << result->body;
        return answer;
    }

    Answer Get(const std::string& path, const std::string& as = {}) {
        return Read(client->Get("/dunvarro/v1/" + path, Headers(as)));
    }
    Answer Put(const std::string& path, const std::string& body, const std::string& as = {}) {
        return Read(client->Put("/dunvarro/v1/" + path, Headers(as), body, "application/json"));
    }
    Answer Post(const std::string& path, const std::string& body, const std::string& as = {}) {
        return Read(client->Post("/dunvarro/v1/" + path, Headers(as), body, "application/json"));
    }

    // The kept player's game state as the server holds it now.
    json::object State() {
        // This is a copy, so a test can hold the state from before a request and compare it with a
        // later one.
        auto state = server->Player().Get().gameState;
        if (!state) {
            ADD_FAILURE() << "the player has no game state";
            return {};
        }
        return *state;
    }
    // The change runs inside the server's own Modify. The inner ASSERT_TRUE leaves just the
    // lambda, so a player without a state is left unchanged.
    void Edit(const std::function<void(json::object&)>& change) {
        ASSERT_TRUE(server->Player().Modify([&](DevServer::PlayState& s) {
            ASSERT_TRUE(s.gameState.has_value());
            change(*s.gameState);
        }));
    }

    uint64_t seed = 7;
    // Declared before server, and so destroyed after it, because the server's clock reads this
    // value. It holds system_clock ticks.
    std::atomic<int64_t> now{0};
    std::unique_ptr<DevServer::Server> server;
    std::unique_ptr<httplib::SSLClient> client;
    std::string token;
};

// These helpers return references for changing a state in place. at() throws on an absent key,
// where operator[] would add it.
inline json::object& Member(json::object& o, std::string_view key) { return o.at(key).as_object(); }
inline json::array& Items(json::object& o, std::string_view key) { return o.at(key).as_array(); }
inline json::object& At(json::array& a, size_t i) { return a.at(i).as_object(); }

// A Boost.JSON object iterates in insertion order, so for a parsed answer this is the member order
// on the wire.
inline std::vector<std::string> Keys(const json::object& o) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : o) keys.emplace_back(key);
    return keys;
}

}  // namespace PlayTest
