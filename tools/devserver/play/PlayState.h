#pragma once
// The one player the stand-in server keeps in play mode, in memory and, when a file is given,
// on disk (written whole through a temporary file, so a crash never leaves half a state).
//
// File form: {"userId": text, "segments": [text], "gameState": the full game state in its wire form,
// or null for a player without one}. A file without "gameState" (an older one) gets the initial state.

#include <boost/json.hpp>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace DevServer {

struct PlayState {
    // The id of a kept player that no signed-in user has claimed yet.
    static constexpr const char* UnclaimedUserId = "dv-local-player";
    std::string userId = UnclaimedUserId;
    std::vector<std::string> segments;
    // The player's game state keyed by wire names; absent for a player without one.
    std::optional<boost::json::object> gameState;
};

class PlayStore {
public:
    // An empty path keeps the state in memory only.
    explicit PlayStore(std::string file = {});

    // The initial game state of a user (the one kept when no file says otherwise); false with
    // *error set when it cannot be made. An absent state means the player starts without one.
    using Seed = std::function<bool(const std::string& userId, std::optional<boost::json::object>& state,
                                    std::string* error)>;

    // Reads the file when it exists, else starts from the seed and writes the file.
    bool Open(std::string* error, const Seed& seed = {});

    PlayState Get() const;
    // Changes the state under the lock and writes the file after.
    bool Modify(const std::function<void(PlayState&)>& change, std::string* error = nullptr);
    // Runs `change` under the lock; when it returns true the state is written. When the write fails
    // the state is put back as it was and false is returned with *error set.
    bool Transact(const std::function<bool(PlayState&)>& change, std::string* error = nullptr);

    const std::string& File() const { return m_File; }

    static std::string ToJson(const PlayState& state);
    // `hasGameState` tells whether the text had the "gameState" member at all.
    static bool FromJson(const std::string& text, PlayState& out, std::string* error, bool* hasGameState = nullptr);

private:
    bool SaveLocked(std::string* error) const;

    mutable std::mutex m_Mutex;
    std::string m_File;
    PlayState m_State;
    bool m_Opened = false;
};

}  // namespace DevServer
