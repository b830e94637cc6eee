/*
 * Holds one player record behind a mutex and mirrors it as JSON to a file when a path is given.
 * Open comes first and settles where the record comes from, the file or the seed; after that
 * Modify and Transact edit it in place and pass it to SaveLocked, which relies on its caller
 * holding the lock. Callbacks run under that same non-recursive lock, so they must not call back
 * into the store.
 */
#include "tools/devserver/play/PlayState.h"

#include <boost/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace DevServer {

namespace json = boost::json;

PlayStore::PlayStore(std::string file) : m_File(std::move(file)) {}

// A player without a game state is written with an explicit null, so FromJson later finds the
// member present and Open does not seed that player again.
std::string PlayStore::ToJson(const PlayState& state) {
    json::object o;
    o["userId"] = state.userId;
    json::array segments;
    for (const auto& s : state.segments) segments.emplace_back(s);
    o["segments"] = std::move(segments);
    if (state.gameState)
        o["gameState"] = *state.gameState;
    else
        o["gameState"] = nullptr;
    return json::serialize(o);
}

// Parses into a local state and assigns `out` only at the end, so a rejected text leaves the
// caller's state as it was. Missing members are accepted and take PlayState's defaults, not what
// `out` held before.
bool PlayStore::FromJson(const std::string& text, PlayState& out, std::string* error, bool* hasGameState) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    boost::system::error_code ec;
    json::value root = json::parse(text, ec);
    if (ec || !root.is_object()) return fail("player state is not a JSON object");
    PlayState state;
    const json::object& o = root.as_object();
    if (auto* v = o.if_contains("userId")) {
        if (!v->is_string() || v->as_string().empty()) return fail("\"userId\" must be non-empty text");
        state.userId = std::string(v->as_string());
    }
    if (auto* v = o.if_contains("segments")) {
        if (!v->is_array()) return fail("\"segments\" must be an array of texts");
        for (const auto& s : v->as_array()) {
            if (!s.is_string()) return fail("\"segments\" must be an array of texts");
            state.segments.emplace_back(s.as_string());
        }
    }
    const json::value* game = o.if_contains("gameState");
    if (game && !game->is_object() && !game->is_null()) return fail("\"gameState\" must be an object or null");
    if (game && game->is_object()) state.gameState = game->as_object();
    // A null counts as present: {"gameState": null} reports true with no state, while {} reports
    // false, which sends Open on to the seed.
    if (hasGameState) *hasGameState = game != nullptr;
    out = std::move(state);
    return true;
}

bool PlayStore::Open(std::string* error, const Seed& seed) {
    std::lock_guard lock(m_Mutex);
    // A second start of the same server keeps what the first one held.
    if (m_Opened) return true;
    // Work on a copy, so a failed parse or seed leaves m_State untouched and a later Open can try
    // again.
    PlayState state = m_State;
    bool hasGameState = false;
    std::ifstream in;
    if (!m_File.empty()) in.open(m_File, std::ios::binary);
    if (in.is_open()) {
        std::ostringstream text;
        text << in.rdbuf();
        std::string why;
        if (!FromJson(text.str(), state, &why, &hasGameState)) {
            if (error) *error = m_File + ": " + why;
            return false;
        }
        if (hasGameState) {
            m_State = std::move(state);
            m_Opened = true;
            return true;
        }
    }
    // For a file without a game state, the seed receives the user id just read, and the file's
    // segments are kept.
    if (seed && !seed(state.userId, state.gameState, error)) return false;
    m_State = std::move(state);
    if (!SaveLocked(error)) return false;
    m_Opened = true;
    return true;
}

PlayState PlayStore::Get() const {
    std::lock_guard lock(m_Mutex);
    return m_State;
}

// Unlike Transact, a failed write leaves the change in memory; the result only tells whether it
// reached the disk.
bool PlayStore::Modify(const std::function<void(PlayState&)>& change, std::string* error) {
    std::lock_guard lock(m_Mutex);
    change(m_State);
    return SaveLocked(error);
}

bool PlayStore::Transact(const std::function<bool(PlayState&)>& change, std::string* error) {
    std::lock_guard lock(m_Mutex);
    PlayState before = m_State;
    // A callback returning false skips the write and still counts as success; edits it has already
    // made stay in memory and go out with the next save.
    if (!change(m_State)) return true;
    if (SaveLocked(error)) return true;
    m_State = std::move(before);
    return false;
}

bool PlayStore::SaveLocked(std::string* error) const {
    if (m_File.empty()) return true;
    std::error_code ec;
    const auto parent = std::filesystem::path(m_File).parent_path();
    // The error code is not checked here: if the directory cannot be made, opening the temporary
    // file fails and is reported below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const std::string temp = m_File + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << ToJson(m_State);
        // Flushing before the test brings out write errors that would otherwise stay hidden in the
        // buffer. The block then closes the stream before the rename, which Windows needs.
        out.flush();
        if (!out) {
            if (error) *error = "cannot write " + temp;
            return false;
        }
    }
    std::filesystem::rename(temp, m_File, ec);
    if (ec) {
        if (error) *error = "cannot replace " + m_File + ": " + ec.message();
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace DevServer
