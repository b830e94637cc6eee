#pragma once
// The rules the client computes itself before or beside a server answer: prices and incomes read from
// the level tables, capo attack and hit points, team totals, the tile a move ends on, guardian lists,
// the repair-all price, the task behind a task layer, capo upgrade prices and the date helpers.
//
// They read the configuration package through the configuration store (the global settings through
// GetGameConfig, which gives the tutorial's settings while the tutorial runs) and the player state through
// the game-state service; they change nothing in either. Main thread only; nothing is kept between calls.
//
// Level tables hold the value of level L at index L - 1; building and bank upgrade prices are read from
// the current level L (the price of the step L to L + 1 sits at index L); capo upgrade prices are read by
// the level to be reached. A look-up that cannot read its entry (no table, record or array, or an index
// outside the array) gives its fall-back without logging: 2147483647 for prices, 0 for incomes, caps,
// counts and times. The formulas whose inputs must be present log an error and give the documented
// neutral value (0, absent) when they are not.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Clock.h"
#include "src/core/model/CombatRecords.h"
#include "src/core/model/Enums.h"
#include "src/core/model/GameState.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/SharedRecords.h"
#include "src/core/model/configs/ConfigsResponse.h"
#include "src/core/rules/UpgradeCost.h"
#include "src/core/services/ConfigMediationService.h"

namespace DV::ServerMediation {

class FormulaService {
public:
    FormulaService() = delete;

    // The fall-back of every price look-up.
    static constexpr int32_t MaxPrice = 2147483647;

    // ---- Level-table look-ups (never fail; see the fall-backs above) ----
    static int32_t GetBankAmountCapAtLevel(const Model::BankConfig* bank, int32_t level);
    // Full segments x the income of one segment at the bank's level, at least 0.
    static int32_t GetBankIncomeCap(const Model::BankState* bankState, const Model::BankConfig* bank);
    static int32_t GetBankSegmentsAtLevel(const Model::BankConfig* bank, int32_t level);
    static int32_t GetBankIncomeGenerationAtLevel(const Model::BankConfig* bank, int32_t level);
    // Minutes to fill one segment.
    static int32_t GetIncomeTimerAtLevel(const Model::BankConfig* bank, int32_t level);
    static int32_t GetBankUpgradeCostAtLevel(const Model::BankConfig* bank, int32_t level);
    static int32_t GetBankRepairCostAtLevel(const Model::BankConfig* bank, int32_t level);
    static int32_t GetBankRepairCost(const Model::BankState* bankState, const Model::BankConfig* bank);
    static int32_t GetBusinessUpgradeCostAtLevel(const Model::BusinessConfig* business, int32_t level);
    static int32_t GetBusinessUpgradeCostAtLevel(ConfigId businessId, int32_t level);
    static int32_t GetBusinessRepairCostAtLevel(const Model::BusinessConfig* business, int32_t level);
    static int32_t GetBusinessIncomeOnLandAtLevel(const Model::BusinessConfig* business, int32_t level);
    // Of the current board's housing table.
    static int32_t GetHousingUpgradeCost(int32_t toLevel);
    static int32_t GetHousingRepairCostAtLevel(int32_t level);
    static int32_t GetHousingRepairCostAtLevel(const Model::HouseConfig* house, int32_t level);
    // Of the housing table of `boardId`; of the current board's when the id is empty or absent.
    static int32_t GetHousingIncome(int32_t housingLvl, ConfigId boardId = ConfigId(std::string_view()));
    static int32_t GetCapoUpgradeShardCostAtLevel(int32_t level);
    static int32_t GetCapoUpgradeSCCostAtLevel(int32_t level);
    static int32_t GetCapoMaxEnergyAtLevel(int32_t level);
    // How many of the combat tile's guardian slots are open at that level.
    static int32_t GetDefenseSlotsAvaibleAtLevel(const Model::CombatTileConfig* combatTile, int32_t level);
    // The housing table's maximum level; 0 (logged) when there is no such table.
    static int32_t GetMaxHousingLevel(ConfigId houseId);

    // ---- Capo stats ----
    // ceil(STRBase + STRFactor x (level - 1)) in single precision; 0 without a configuration.
    static int32_t GetCapoMaxAttack(const Model::CapoConfig* capoConfig, int32_t level);
    // ceil(VITBase + VITFactor x (level - 1)) in single precision; 0 without a configuration.
    static int32_t GetCapoMaxHP(const Model::CapoConfig* capoConfig, int32_t level);
    static int32_t GetCapoMaxAttack(ConfigId capoId, int32_t level);
    static int32_t GetCapoMaxHP(ConfigId capoId, int32_t level);
    // A new combatant at full hit points; null (logged) without a configuration or state.
    static Model::Ref<Model::CombatantState> BuildCombatantState(const Model::CapoState* capoState, const Model::CapoConfig* capoConfig);
    static Model::Ref<Model::CombatantState> BuildCombatantState(int32_t level, const Model::CapoConfig* capoConfig);
    // A new capo state at that level with 0 shards and that level's energy cap; null when the cap cannot be read.
    static Model::Ref<Model::CapoState> GetNewCapo(ConfigId capoId, int32_t level);
    // The same, marked as new for the caller's presentation; the state itself carries no such mark.
    static Model::Ref<Model::CapoState> GetNewCapo(ConfigId capoId, int32_t level, bool markAsNew);
    // The same from a shard grant: the one shard that unlocks the capo is used up.
    static Model::Ref<Model::CapoState> GetNewCapo(const Model::ShardData* shard, int32_t level);

    // ---- Team totals ----
    // Sum of the owned capos' maximum attack at their level; the own team (isEnemy false) also counts a
    // pending "atk" boost once per capo. Ids the player does not own are left out with an error log.
    static int32_t GetCombatPower(const std::vector<std::string>& capoIds, bool isEnemy);
    // The same with maximum hit points and an "hp" boost.
    static int32_t GetCombatHP(const std::vector<std::string>& capoIds, bool isEnemy);
    // Sums over bots, each at its own level; no boost.
    static int32_t GetCombatPower(const Model::RefList<Model::CombatBotInfo>& bots);
    static int32_t GetCombatHP(const Model::RefList<Model::CombatBotInfo>& bots);
    // Writes the addressed team's HP total and the attack total of its living members into the turn.
    static void CalculateTeamStats(Model::CombatTurn* turn, bool localTeam);

    // ---- Moves, tiles and guardians ----
    // The tile `moveUnits` steps from `pivotIndex`, wrapping around the board; -1 without a board or tiles.
    static int32_t GetTileIndexFromMove(const Model::BoardConfig* board, int32_t pivotIndex, int32_t moveUnits);
    // The configuration of that tile; sets `destinationIndex` to its index, or back to `pivotIndex` (and
    // gives null) when the tile cannot be found.
    static Model::Ref<Model::BoardTileConfig> GetTileConfigFromMove(const Model::BoardConfig* board, int32_t pivotIndex,
                                                                   int32_t moveUnits, int32_t& destinationIndex);
    // The type of each id's tile, in order; absent (logged) when a tile has no record.
    static Model::List<Model::TileType> CreateTileTypeArray(const Model::List<std::string>& tileIds);
    // How many of the tiles have that type; tiles without a record are logged and not counted.
    static int32_t CountTilesWithType(const Model::List<std::string>& tileIds, Model::TileType type);
    // Copies of the combat tile's defending team, in order; null when it cannot be read.
    static Model::RefList<Model::CombatBotInfo> CreateGuardians(const Model::CombatTileConfig* combatTile);
    // Combatants built from the player's guardians (not bosses), in order; absent (logged) for an absent list.
    static Model::RefList<Model::CombatBotInfo> CreateBankGuardians(const Model::RefList<Model::DefenseData>& defense);
    // The guardian capo ids of every owned business but the one with that index, in business and guardian
    // order; null when it cannot be read.
    static Model::List<std::string> FetchGuardianIdsFromBusinesses(int32_t ignoreBusinessAtIndex);
    // The same, leaving out the business on the player's tile; null when the player is not on a business.
    static Model::List<std::string> FetchGuardianIdsFromBusinesses();

    // ---- Tasks and repairs ----
    // The task with that index in the layer with that index of the task set `taskId` (the tutorial's task
    // set while the player state is in the tutorial); null when missing.
    static Model::Ref<Model::Task> GetTask(ConfigId taskId, int32_t taskIndex, int32_t layerIndex);
    // ceil(ExtraRepairAllCostFactor x the repair prices of the broken housings and the owned broken
    // businesses and bank), in single precision; 2147483647 when it cannot be computed.
    static int32_t GetRepairAllCost();

    // ---- Dates ----
    // "yyyy'-'MM'-'dd'T'HH':'mm':'ss.ffffK" of a UTC instant ("Z").
    // Each date operation takes an engine instant or an instant read from a date text (the whole range
    // 0001 to 9999); both give the same result where both can hold the instant.
    static std::string ToServerDateFormat(Engine::UtcTime date);
    static std::string ToServerDateFormat(Model::DateTime date);
    // The text's date plus the seconds, in the server form: as read when `isUTC` is set or the text is UTC,
    // else converted to UTC (a text without zone counts as device-local time). Absent (logged) when the text
    // cannot be read.
    static Model::Text AddExtraTimeInSeconds(std::string_view dateOrigin, int32_t extraSeconds, bool isUTC);
    // Seconds from the origin to the text's date (converted to UTC; a text without zone counts as
    // device-local time); negative when the target lies before. Absent (logged) when the text cannot be read.
    static std::optional<double> TimeDifferenceInSeconds(Engine::UtcTime dateOrigin, std::string_view dateTarget);
    static std::optional<double> TimeDifferenceInSeconds(Model::DateTime dateOrigin, std::string_view dateTarget);
    static double TimeDifferenceInSeconds(Engine::UtcTime dateOrigin, Engine::UtcTime dateTarget);
    static double TimeDifferenceInSeconds(Model::DateTime dateOrigin, Model::DateTime dateTarget);
    // start <= curTime <= end.
    static bool InTimeRange(Engine::UtcTime curTime, Engine::UtcTime startDate, Engine::UtcTime endDate);
    static bool InTimeRange(Model::DateTime curTime, Model::DateTime startDate, Model::DateTime endDate);
    // Seconds from curTime to the end, or -1 when curTime is outside the range. The texts are read as they
    // are (a text without zone is taken as UTC); -1 (logged) when one cannot be read.
    static double TimeToCompletionInSeconds(Engine::UtcTime curTime, std::string_view startDate, std::string_view endDate);
    static double TimeToCompletionInSeconds(Model::DateTime curTime, std::string_view startDate, std::string_view endDate);

    // ---- Capo upgrade prices (the configuration store's operations) ----
    // The price of the capo's next `levels` level steps (up to the maximum level); null at or past the
    // maximum level. The hard-currency price is 0.
    static Model::Ref<Model::UpgradeCost> GetUpgradeCost(const Model::CapoState* capo, int32_t levels);
    // The prices at level 1.
    static Model::Ref<Model::UpgradeCost> GetUpgradeCostBase();
    // Shards still needed to reach the maximum level from that level; 0 at or past the end of the table.
    static int32_t GetShardsLimitAtLevel(int32_t level);
};

}  // namespace DV::ServerMediation
