#pragma once
// The one player the stand-in server keeps in play mode, in memory and, when a file is given,
// on disk (written whole through a temporary file, so a crash never leaves half a state).

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace DevServer {

struct PlayState {
    std::string userId = "dv-local-player";
    std::vector<std::string> segments;
};

class PlayStore {
public:
    // An empty path keeps the state in memory only.
    explicit PlayStore(std::string file = {});

    // Reads the file when it exists, else writes the default state to it.
    bool Open(std::string* error);

    PlayState Get() const;
    // Changes the state under the lock and writes the file after.
    bool Modify(const std::function<void(PlayState&)>& change, std::string* error = nullptr);

    const std::string& File() const { return m_File; }

    static std::string ToJson(const PlayState& state);
    static bool FromJson(const std::string& text, PlayState& out, std::string* error);

private:
    bool SaveLocked(std::string* error) const;

    mutable std::mutex m_Mutex;
    std::string m_File;
    PlayState m_State;
};

}  // namespace DevServer
