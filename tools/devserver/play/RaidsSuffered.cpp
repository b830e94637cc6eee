/*
 * Counts the player's moves and, when the count is full, lets the next authored target break
 * buildings on the player's own board. CountMoveForRaids drives it: it keeps the move count, the
 * turn of the targets and the attackers in "raidsSuffered", calls Raid to change the buildings,
 * and queues the result in "raidResult". VendettaCandidates later reads the same attackers and
 * turns them into lobby records.
 */
#include "tools/devserver/play/RaidsSuffered.h"

#include <algorithm>
#include <string>

#include "tools/devserver/play/PlayRules.h"
#include "tools/devserver/play/RaidRules.h"

namespace DevServer {

namespace {

constexpr size_t kHousesBroken = 2;
constexpr size_t kBusinessesTaken = 1;

// A state without the list has no unlocked tile, so a raid on it breaks nothing.
bool Unlocked(const json::object& state, int64_t tile) {
    if (const json::array* tiles = FindArray(state, "unlockedTiles"))
        for (const json::value& entry : *tiles)
            if (entry.is_int64() && entry.as_int64() == tile) return true;
    return false;
}

// The raid of `target` on the player's board: standing buildings on unlocked tiles are broken, in
// tile order; the result record as the server tells it.
json::object Raid(json::object& state, const PlayConfig& config, const json::object& board, const RaidTarget& target) {
    json::array houses;
    json::array businesses;
    const auto tiles = static_cast<int64_t>(config.TileKinds(board).size());
    for (int64_t tile = 0; tile < tiles; ++tile) {
        if (!Unlocked(state, tile)) continue;
        // The caps count buildings broken by this raid. With unlocked housings on tiles 1, 3 and 5
        // and the first already broken, 1 is passed over and 3 and 5 are broken.
        if (const int slot = HousingSlotAt(state, config, board, tile); slot >= 0 && houses.size() < kHousesBroken) {
            json::object& house = state.at("housing").as_array()[static_cast<size_t>(slot)].as_object();
            if (Status(house) != static_cast<int>(BuildingStatus::Operational)) continue;
            Set(house, "status", static_cast<int>(BuildingStatus::Broken));
            houses.push_back(IntAt(house, "houseIndex", slot));
        } else if (const int shop = BusinessSlotAt(state, config, board, tile); shop >= 0 && businesses.size() < kBusinessesTaken) {
            json::object& business = state.at("businesses").as_array()[static_cast<size_t>(shop)].as_object();
            if (Status(business) != static_cast<int>(BuildingStatus::Operational)) continue;
            Set(business, "status", static_cast<int>(BuildingStatus::Broken));
            Set(business, "attackerProfile", target.profile);
            businesses.push_back(IntAt(business, "businessIndex", shop));
        }
    }
    json::object result;
    result["attackerProfile"] = target.profile;
    result["attackerId"] = target.userId;
    result["housesDestroyed"] = std::move(houses);
    result["businessesTaken"] = std::move(businesses);
    result["raidedBoardId"] = TextAt(state, "boardId");
    result["targetId"] = TextAt(state, "id");
    result["bankDefeated"] = false;
    result["trickstersActivated"] = 0;
    return result;
}

}  // namespace

bool CountMoveForRaids(json::object& state, const PlayConfig& config, const json::object& board, int64_t everyMoves) {
    if (everyMoves <= 0 || RaidTargets().empty()) return false;
    json::object& record = ObjectAt(state, "raidsSuffered");
    // With everyMoves 5, four moves are stored and the fifth raids and resets the count. A count
    // already above a lowered everyMoves raids on the next move.
    const int64_t moves = IntAt(record, "moves") + 1;
    if (moves < everyMoves) {
        Set(record, "moves", moves);
        return false;
    }
    Set(record, "moves", 0);
    const int64_t next = IntAt(record, "next");
    // "next" keeps growing and the remainder picks the target: with two targets, 0, 1, 2 give the
    // first, the second and the first again.
    const RaidTarget& target = RaidTargets()[static_cast<size_t>(next) % RaidTargets().size()];
    Set(record, "next", next + 1);
    json::array& attackers = ArrayAt(record, "attackers");
    // Removing the id before putting it in front keeps it single: [A, B] raided by B becomes [B,
    // A].
    attackers.erase(std::remove(attackers.begin(), attackers.end(), json::value(target.userId)), attackers.end());
    attackers.insert(attackers.begin(), json::value(target.userId));
    json::object result = Raid(state, config, board, target);
    ArrayAt(state, "raidResult").push_back(std::move(result));
    return true;
}

json::array VendettaCandidates(const json::object& state) {
    json::array candidates;
    const json::value* record = state.if_contains("raidsSuffered");
    const json::array* attackers = record && record->is_object() ? FindArray(record->as_object(), "attackers") : nullptr;
    if (!attackers) return candidates;
    // An id that no longer belongs to an authored target is left out of the lobby but stays in the
    // record.
    for (const json::value& id : *attackers)
        if (id.is_string())
            if (const RaidTarget* target = FindRaidTarget(std::string(id.as_string()))) candidates.push_back(RaidCandidate(*target));
    return candidates;
}

}  // namespace DevServer
