/*
 * Turns the configuration package's JSON text into look-up tables and keeps the last parsed
 * package for reuse. Parse takes the text into a new PlayConfig, and Build then fills lists and id
 * indexes with pointers into that one JSON tree, so a record lives only as long as its config. The
 * cache's Get hands out shared ownership, which lets a caller finish with its package after a
 * newer one has replaced it.
 */
#include "tools/devserver/play/PlayConfig.h"

#include <fstream>
#include <sstream>

namespace DevServer {

namespace {

// The index borrows the records, so `root` must outlive it and its arrays must not change. Entries
// that are not objects or have no id are left out.
void IndexArray(const json::object& root, std::string_view member,
                std::unordered_map<std::string, const json::object*>& index) {
    const json::array* records = FindArray(root, member);
    if (!records) return;
    for (const auto& record : *records) {
        if (!record.is_object()) continue;
        const std::string id = TextAt(record.as_object(), "id");
        // The first record of an id wins, as the client's look-ups do.
        if (!id.empty()) index.emplace(id, &record.as_object());
    }
}

}  // namespace

std::shared_ptr<const PlayConfig> PlayConfig::Parse(const std::string& text, std::string* error) {
    boost::system::error_code ec;
    json::value root = json::parse(text, ec);
    if (ec || !root.is_object()) {
        if (error) *error = "the configuration package is not a JSON object";
        return nullptr;
    }
    std::shared_ptr<PlayConfig> config(new PlayConfig());
    // The tree must reach its final place before Build runs, because Build stores addresses of
    // records inside m_Root.
    config->m_Root = std::move(root);
    config->Build();
    return config;
}

void PlayConfig::Build() {
    const json::object& root = m_Root.as_object();
    const json::object* game = FindObject(root, "game");
    m_Game = game ? game : &m_EmptyGame;
    if (const json::array* boards = FindArray(root, "board")) {
        for (const auto& board : *boards) {
            if (board.is_object()) m_Boards.push_back(&board.as_object());
        }
    }
    if (const json::array* packs = FindArray(root, "gachaPack")) {
        for (const auto& pack : *packs) {
            // rfind with position 0 matches only at the start: "pack_raid_1" gives 0 and is left
            // out, while "x_pack_raid_1" gives npos and is kept.
            if (pack.is_object() && TextAt(pack.as_object(), "id").rfind("pack_raid_", 0) != 0) m_PubPacks.push_back(&pack.as_object());
        }
    }
    IndexArray(root, "board", m_BoardIds);
    IndexArray(root, "boardTile", m_Tiles);
    IndexArray(root, "house", m_Houses);
    IndexArray(root, "business", m_Businesses);
    IndexArray(root, "bank", m_Banks);
    IndexArray(root, "boardTask", m_Tasks);
    IndexArray(root, "combatTile", m_CombatTiles);
    IndexArray(root, "deck", m_Decks);
}

const json::object* PlayConfig::Find(const Index& index, std::string_view id) {
    auto it = index.find(std::string(id));
    return it == index.end() ? nullptr : it->second;
}

const json::object* PlayConfig::Board(std::string_view id) const { return Find(m_BoardIds, id); }

// The position counts within m_Boards, which has already dropped entries that are not objects, so
// it fits Boards() and not necessarily the raw "board" array.
int PlayConfig::BoardPosition(std::string_view id) const {
    for (size_t i = 0; i < m_Boards.size(); ++i) {
        if (TextAt(*m_Boards[i], "id") == id) return static_cast<int>(i);
    }
    return -1;
}

// The index is not wrapped: on a board of 40 tiles both -1 and 40 give null.
const json::object* PlayConfig::TileAt(const json::object& board, int64_t index) const {
    const json::array* ids = FindArray(board, "boardTiles");
    if (!ids || index < 0 || index >= static_cast<int64_t>(ids->size())) return nullptr;
    const json::value& id = (*ids)[static_cast<size_t>(index)];
    return id.is_string() ? Tile(id.as_string()) : nullptr;
}

std::vector<TileKind> PlayConfig::TileKinds(const json::object& board) const {
    std::vector<TileKind> kinds;
    const json::array* ids = FindArray(board, "boardTiles");
    if (!ids) return kinds;
    kinds.reserve(ids->size());
    for (size_t i = 0; i < ids->size(); ++i) {
        const json::object* tile = TileAt(board, static_cast<int64_t>(i));
        // The names must stay in the order of TileKind, since the resulting number is cast
        // straight to it. A tile without a record still adds an entry, which keeps the list's
        // indexes equal to board positions.
        const int kind = tile ? EnumAt(*tile, "tileType",
                                       {"Empty", "Business", "Housing", "HQ", "MobHit", "Patrol", "Pub", "Raid", "Club",
                                        "Casino", "Bank"},
                                       0)
                              : 0;
        kinds.push_back(static_cast<TileKind>(kind));
    }
    return kinds;
}

std::shared_ptr<const PlayConfig> PlayConfigCache::Get(const std::string& file, std::string* error) {
    if (file.empty()) {
        if (error) *error = "no configuration package is available";
        return nullptr;
    }
    std::error_code ec;
    // The stamp is taken before the file is read, so a file replaced in between is stored under
    // its older stamp and parsed again on the next call.
    const auto time = std::filesystem::last_write_time(file, ec);
    const auto size = ec ? 0 : std::filesystem::file_size(file, ec);
    if (ec) {
        if (error) *error = "no configuration package is available";
        return nullptr;
    }
    // Held through reading and parsing, so simultaneous callers wait for one parse and then share
    // its result.
    std::lock_guard lock(m_Mutex);
    if (m_Config && m_File == file && m_Time == time && m_Size == size) return m_Config;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "no configuration package is available";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto config = PlayConfig::Parse(text.str(), error);
    // A failed parse leaves the cached package and its stamp untouched.
    if (!config) return nullptr;
    m_Config = config;
    m_File = file;
    m_Time = time;
    m_Size = size;
    return config;
}

}  // namespace DevServer
