#pragma once
// The smallest consistent rules of the game server that the play-mode endpoints share. The state is
// the full game state in its wire form; the configuration is the package the server also serves, so
// the client's own computations (incomes, prices, tile indices) agree with what the server answers.
//
// Buildings are matched to tiles as the client matches them: the k-th Business tile of the board holds
// the business at array position k, the k-th Housing tile the housing at position k. Upgrades and
// repairs of one building act on the building under the player's token.

#include "tools/devserver/Reply.h"
#include "tools/devserver/play/PlayConfig.h"
#include "tools/devserver/play/PlayJson.h"
#include "tools/devserver/play/PlayRoutes.h"

#include <array>
#include <mutex>
#include <random>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace DevServer {

// Outcome codes of refused actions (status 422 unless noted). 42249 and 42251 are the two the client's
// game-state commands know; the others read as internal errors on the client, as a real refusal would.
namespace PlayCode {
constexpr int64_t BadRequest = 40000;           // 400: a missing or malformed parameter or body
constexpr int64_t NotEnoughCurrency = 42210;    // the wallet does not cover the price
constexpr int64_t LevelMismatch = 42211;        // the level (or broken segment count) sent is not the server's
constexpr int64_t MaxLevel = 42212;             // the building is at its highest level
constexpr int64_t NoBuildingHere = 42213;       // no such building (or not owned) under the player's token
constexpr int64_t NothingToRepair = 42214;      // the building (or every building) is intact
constexpr int64_t BuildingBroken = 42215;       // a broken building must be repaired before an upgrade
constexpr int64_t TurnMismatch = 42220;         // the move's turn is not the server's current turn
constexpr int64_t NoDiceLeft = 42221;           // no dice left for a move
constexpr int64_t NoSuchTask = 42230;           // no active layer of that index, or no task configured for it
constexpr int64_t TaskNotClaimable = 42232;     // the layer's task is not complete
constexpr int64_t BossNotDefeated = 42240;      // next board before the board's boss was killed
constexpr int64_t LastBoard = 42241;            // no board follows the current one
constexpr int64_t StateAlreadyExists = 42249;   // creation while a game state exists
constexpr int64_t OnePlayerOnly = 42250;        // creation for a user other than the kept player
constexpr int64_t NoGameState = 42251;          // the player has no game state
constexpr int64_t ServerFault = 50000;          // 500: the configuration lacks what the rules need, or a save failed
}  // namespace PlayCode

Reply Refuse(int64_t code, std::string detail);
Reply BadRequest(std::string detail);
Reply ServerFault(std::string detail);
Reply JsonReply(int status, const json::object& body);

// The request body as a JSON object; absent when it is none.
std::optional<json::object> BodyObject(const PlayRequest& request);
// A whole-number member of the body; absent when it is missing or not a number.
std::optional<int64_t> BodyInt(const json::object& body, std::string_view key);
// A query parameter of the request ("name=value" pairs separated by '&'), undecoded.
std::optional<std::string> QueryValue(const PlayRequest& request, std::string_view name);

// What an action sees: the kept player's settled state (its own copy, kept only when the action
// answers 2xx), the configuration and the current board.
struct PlayTurn {
    json::object& state;
    const PlayConfig& config;
    const json::object& board;
    SystemTime now;
    uint64_t diceSeed;
    DiceSource* dice = nullptr;  // none: the fixed function of diceSeed

    // The dice of the turn (salt 0), or another draw of the turn's chance.
    std::array<int, 2> Roll(int64_t turn, uint64_t salt = 0) const;
};

// Runs an action on the requesting player's state: 42251 for a player without state (or another user
// than the kept player), then the state is settled (free dice, bank segments) and stamped with the
// server time, and the action runs. Its changes are kept when it answers 2xx; the settling is kept in
// any case.
Reply PlayAction(PlayEnvironment& env, const PlayRequest& request, const std::function<Reply(PlayTurn&)>& action);

// Time-driven steps up to `now`: free dice (freeDiceAmount every timeForFreeDiceMins up to
// maxDiceAmount, "nextDiceAt" empty when full) and bank segments (one per incomeTimerMins of the
// bank's level while segments are empty and the bank is operational, "fillSegmentAt" empty when none
// is due). True when something changed.
bool Settle(json::object& state, const PlayConfig& config, const json::object& board, SystemTime now);
// Capo energy as the client counts it: a due "nextEnergyChargeAt" adds one point, the next one
// "capoEnergyRecoveryTimeMins" and 5 seconds later, up to the cap of the capo's level
// ("capoEnergyCaps", the last entry past the table); at the cap the time is empty.
bool SettleCapoEnergy(json::object& state, const PlayConfig& config, SystemTime now);
// Starts the free-dice timer when dice are below the maximum and none is running.
void StartDiceTimer(json::object& state, const PlayConfig& config, SystemTime now);
// Starts the bank's segment timer when a segment is empty and none is running.
void StartBankTimer(json::object& bank, const json::object* bankTable, SystemTime now);

// The two dice of a turn: a pure function of the seed and the turn, so a replayed turn rolls the same.
std::array<int, 2> RollDice(uint64_t seed, int64_t turn);

// Where the play rules' chance comes from: the fixed function of the seed and the turn (tests), or a
// random source seeded once, as a server plays. Thread-safe.
class DiceSource {
public:
    enum class Mode { Fixed, Random };
    DiceSource(Mode mode, uint64_t seed) : m_Mode(mode), m_Seed(seed), m_Random(seed) {}
    Mode GetMode() const { return m_Mode; }
    // Two values from 1 to 6 for the turn; `salt` keeps the draws of different uses apart in the
    // fixed mode.
    std::array<int, 2> Roll(uint64_t salt, int64_t turn);

private:
    Mode m_Mode;
    uint64_t m_Seed;
    std::mutex m_Mutex;
    std::mt19937_64 m_Random;
};

// Array position of the housing or business standing on a board tile; -1 when the tile is of another
// kind or the state has no record for it.
int HousingSlotAt(const json::object& state, const PlayConfig& config, const json::object& board, int64_t tile);
int BusinessSlotAt(const json::object& state, const PlayConfig& config, const json::object& board, int64_t tile);

int Status(const json::object& building);

// The housing, business or bank under the player's token; null when the token stands elsewhere or
// the state has no record for that tile.
json::object* HousingUnderToken(PlayTurn& turn);
json::object* BusinessUnderToken(PlayTurn& turn);
json::object* BankUnderToken(PlayTurn& turn);
// Takes a soft-currency price from the wallet; refuses (42210) when it does not cover it.
std::optional<Reply> Pay(json::object& state, int64_t price);

// Board tasks. Progress of the active layers whose current task has that id (capped at the goal).
void AdvanceTasks(json::object& state, const PlayConfig& config, const json::object& board, std::string_view taskId,
                  int64_t amount);
// The configured task of a layer at an index, or null.
const json::object* ConfiguredTask(const PlayConfig& config, const json::object& board, int64_t layerIndex,
                                   int64_t taskIndex);
// Number of tasks of a configured layer, -1 when the layer is not configured.
int64_t ConfiguredTaskCount(const PlayConfig& config, const json::object& board, int64_t layerIndex);
// Recomputes "overallProgression" (percent of configured tasks done) and turns the boss "ready" once
// every configured task is done.
void SyncTaskProgress(json::object& state, const PlayConfig& config, const json::object& board);
// The task progress of a board just reached: layers triggered on board creation active at their first
// task, the others locked.
json::object FreshBoardTasks(const PlayConfig& config, const json::object& board);

// Puts a fresh copy of a board into the state: board id, stage index, turn 0, skin, maximum soft currency, token on
// tile 0 (unlocked), housings at level 1, businesses not owned with their tile's guardians, the bank at
// level 1, fresh tasks, boss not ready.
bool EnterBoard(json::object& state, const PlayConfig& config, int boardPosition, SystemTime now, std::string* error);
// The game state of a new player on the first board, from the configuration's initial settings.
std::optional<json::object> NewGameState(const PlayConfig& config, const std::string& userId, SystemTime now,
                                         std::string* error);

}  // namespace DevServer
