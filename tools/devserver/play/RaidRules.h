#pragma once
// The raid of the stand-in server: the authored raid targets, and the running raid kept in the player's
// state under "raid" (the raid-state answer's members plus the target's id and bank reward). A raid is
// played on the target's board: the token starts on the raid tile (the gate), a move lands on the previous
// tile plus the sum of the dice (wrapped), a housing or business landed on breaks and gives loot, the lap
// ends when the raid tile is passed or reached, the bank is fought on landing. End-raid hands the loot
// (source BankRaided) and the capos' energies to the player.

#include <optional>
#include <string>
#include <vector>

#include "tools/devserver/play/LiveEvents.h"
#include "tools/devserver/play/PlayConfig.h"
#include "tools/devserver/play/PlayJson.h"

namespace DevServer {

namespace RaidCode {
constexpr int64_t MissingRaidState = 42261;  // no raid running
constexpr int64_t GateStanding = 42262;      // a move before the gate is beaten
constexpr int64_t LapEnded = 42263;          // a move after the lap ended (buy an extra lap or end the raid)
constexpr int64_t NoSuchTarget = 42264;      // start-raid for a player the lobby does not offer
constexpr int64_t RewardMismatch = 42265;    // start-raid with another bank reward than the one offered
constexpr int64_t NotHere = 42266;           // a battle the token does not stand at, or already won
constexpr int64_t AlreadyRaiding = 42268;    // start-raid while a raid runs
}  // namespace RaidCode

// A player the stand-in offers as a raid target.
struct RaidTarget {
    std::string userId;
    std::string boardId;
    json::object profile;
    json::array gateDefense;  // DefenderCapo records
    json::array bankGuardians;
    int64_t bankScReward = 0;
    int64_t housingLevel = 1;
    int64_t businessLevel = 1;
    int64_t trickster = 0;  // charges protecting the bank
};

// The authored targets, the first one the raid a state with "inRaid" resumes.
const std::vector<RaidTarget>& RaidTargets();
const RaidTarget* FindRaidTarget(const std::string& userId);
// A lobby candidate record of a target.
json::object RaidCandidate(const RaidTarget& target);

// Index of the board's raid tile, -1 when it has none.
int64_t RaidTileIndex(const PlayConfig& config, const json::object& board);
// A fresh raid of the player on the target's board; absent when the board is not configured.
std::optional<json::object> NewRaid(const PlayConfig& config, const RaidTarget& target, const json::object& state);
// The raid-state answer of a kept raid: the raid's members and the player's wallet.
json::object RaidStateAnswer(const json::object& raid, const json::object& state);

// Loot of a building broken by a landing.
int64_t HousingLoot(int64_t level);
int64_t BusinessLoot(int64_t level);
// Adds soft currency to the raid's loot list (its first currency "sc" entry, made the first one).
void AddLoot(json::object& raid, int64_t amount);

// A raid started while an event runs in which the player holds a state scores for it: the first such
// active event's id and its theme (the scoring configuration's id) go into the raid.
void JoinLiveEvent(json::object& raid, json::object& state, const std::vector<LiveEvents::Entry>& events, SystemTime now);
// An event raid earns the scoring configuration's points for `action` ("rollDice", "takeBuilding", "winGate", "winBank"),
// up to its cap of points per raid; a raid of no event earns none.
void AddRaidEventPoints(json::object& raid, const PlayConfig& config, std::string_view action);

// The end of the raid applied to the player: loot into the wallet, the capos' energies, the raid result;
// the raid is removed and "inRaid" cleared. The end data (EndRaidData form when `lowerCaseCapos`, else the
// end-raid answer's).
json::object EndRaid(json::object& state, const PlayConfig& config, bool lowerCaseCapos);

}  // namespace DevServer
