#pragma once
// The configuration package as the play rules read it: the parsed JSON with look-ups by id, read
// once per version of the file (the package is large; most requests only need a few tables).

#include "tools/devserver/play/PlayJson.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace DevServer {

// Tile kinds by number, as the configuration sends them (or by these names).
enum class TileKind : int { Empty, Business, Housing, HQ, MobHit, Patrol, Pub, Raid, Club, Casino, Bank };

// Building status by number ("status" of housings, businesses and the bank).
enum class BuildingStatus : int { Operational, Broken, NotOwned };

class PlayConfig {
public:
    // The package text parsed; null with *error set when it is no JSON object.
    static std::shared_ptr<const PlayConfig> Parse(const std::string& text, std::string* error);

    PlayConfig(const PlayConfig&) = delete;
    PlayConfig& operator=(const PlayConfig&) = delete;

    const json::object& Game() const { return *m_Game; }
    // The whole package (an empty object when it is none).
    const json::object& Root() const { return m_Root.is_object() ? m_Root.as_object() : m_EmptyGame; }
    // The boards in their sequence order.
    const std::vector<const json::object*>& Boards() const { return m_Boards; }
    const json::object* Board(std::string_view id) const;
    // Position of the board in the sequence, -1 when absent.
    int BoardPosition(std::string_view id) const;

    const json::object* Tile(std::string_view id) const { return Find(m_Tiles, id); }
    const json::object* House(std::string_view id) const { return Find(m_Houses, id); }
    const json::object* Business(std::string_view id) const { return Find(m_Businesses, id); }
    const json::object* Bank(std::string_view id) const { return Find(m_Banks, id); }
    const json::object* Tasks(std::string_view id) const { return Find(m_Tasks, id); }
    const json::object* CombatTile(std::string_view id) const { return Find(m_CombatTiles, id); }
    const json::object* Deck(std::string_view id) const { return Find(m_Decks, id); }

    // The kind of every tile of a board, in board order (Empty for a tile id without a record).
    std::vector<TileKind> TileKinds(const json::object& board) const;
    // The tile record at a board index, or null.
    const json::object* TileAt(const json::object& board, int64_t index) const;

    // The tables a board names.
    const json::object* HouseOf(const json::object& board) const { return House(TextAt(board, "houseId")); }
    const json::object* BusinessOf(const json::object& board) const { return Business(TextAt(board, "businessId")); }
    const json::object* BankOf(const json::object& board) const { return Bank(TextAt(board, "bankId")); }
    const json::object* TasksOf(const json::object& board) const { return Tasks(TextAt(board, "boardTaskId")); }
    // The reward packs a pub gives (every gacha pack but the raid banks' "pack_raid_" ones), in package order.
    const std::vector<const json::object*>& PubPacks() const { return m_PubPacks; }
    // The package's "extraFeature" list; null when it has none.
    const json::array* ExtraFeatures() const {
        return m_Root.is_object() ? FindArray(m_Root.as_object(), "extraFeature") : nullptr;
    }
    // The package's "capo" list and "dailyOffer" object; null when it has none.
    const json::array* Capos() const { return m_Root.is_object() ? FindArray(m_Root.as_object(), "capo") : nullptr; }
    const json::object* DailyOffer() const {
        return m_Root.is_object() ? FindObject(m_Root.as_object(), "dailyOffer") : nullptr;
    }
    // The package's "card" and "storeItem" lists; null when it has none.
    const json::array* Cards() const { return m_Root.is_object() ? FindArray(m_Root.as_object(), "card") : nullptr; }
    // The package's "raidEventScoring" list; null when it has none.
    const json::array* RaidEventScorings() const {
        return m_Root.is_object() ? FindArray(m_Root.as_object(), "raidEventScoring") : nullptr;
    }
    const json::array* StoreItems() const {
        return m_Root.is_object() ? FindArray(m_Root.as_object(), "storeItem") : nullptr;
    }

private:
    PlayConfig() = default;
    using Index = std::unordered_map<std::string, const json::object*>;
    static const json::object* Find(const Index& index, std::string_view id);
    void Build();

    json::value m_Root;
    const json::object* m_Game = nullptr;
    json::object m_EmptyGame;
    std::vector<const json::object*> m_Boards;
    std::vector<const json::object*> m_PubPacks;
    Index m_BoardIds, m_Tiles, m_Houses, m_Businesses, m_Banks, m_Tasks, m_CombatTiles, m_Decks;
};

// The package of a file, parsed again only when the file changes.
class PlayConfigCache {
public:
    // Null with *error set when the file is missing or unreadable.
    std::shared_ptr<const PlayConfig> Get(const std::string& file, std::string* error);

private:
    std::mutex m_Mutex;
    std::string m_File;
    std::filesystem::file_time_type m_Time{};
    uintmax_t m_Size = 0;
    std::shared_ptr<const PlayConfig> m_Config;
};

}  // namespace DevServer
