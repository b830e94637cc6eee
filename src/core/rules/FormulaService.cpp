// Index (the header's groups, in the same order): level tables, capo stats, team totals, moves/tiles/
// guardians, tasks and repairs, dates, capo upgrade prices. Helpers of each group open the file.

#include "src/core/rules/FormulaService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include <date/date.h>
#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/core/model/DateText.h"
#include "src/core/services/GameStateService.h"

namespace DV::ServerMediation {

namespace {

using Model::Ref;

// Fall-back for incomes and caps. Prices fall back to MaxPrice instead, because a 0 there would
// make a missing price look free.
constexpr int32_t kNoIncome = 0;

// Entry `index` of a level table, or the fall-back when the table or the entry is missing.
int32_t Entry(const Model::List<int32_t>& table, int64_t index, int32_t fallback) {
    // The index is 64-bit so that callers can subtract 1 from any 32-bit level without overflow,
    // and so that negative indexes are caught before the cast to size_t.
    if (!table || index < 0 || index >= static_cast<int64_t>(table->size())) return fallback;
    return (*table)[static_cast<size_t>(index)];
}

// The value of level `level` (index level - 1).
int32_t AtLevel(const Model::List<int32_t>& table, int32_t level, int32_t fallback) {
    // With a table {100, 250}, level 1 gives 100 and level 2 gives 250; levels 0 and 3 are off the
    // table and give the fall-back.
    return Entry(table, static_cast<int64_t>(level) - 1, fallback);
}

// A 64-bit sum kept inside the 32-bit range.
int32_t Saturate(int64_t value) { return Model::ClampToInt32(value); }

// A single-precision value rounded up and brought to an integer (kept inside the 32-bit range).
int32_t CeilToInt(float value) {
    const float up = std::ceil(value);
    // NaN passes neither range check below, and casting it to an integer is undefined, so it is
    // turned into 0 first.
    if (std::isnan(up)) return 0;
    // The limits are tested before the cast because converting an out-of-range float is undefined.
    // The bound is written as 2^31, which a float holds exactly, whereas the largest int32_t has
    // no exact float.
    if (up >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (up <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(up);
}

ConfigMediationService* Store() { return ConfigMediationService::Instance(); }

// The current player state; null before the game-state service has one.
const Model::GameState* State() { return GameStateService::Instance()->GameState(); }

// The global settings (the tutorial's while it runs).
Ref<Model::GameConfig> Settings() { return Store()->GetGameConfig(); }

// The board the player is on.
Ref<Model::BoardConfig> CurrentBoard() {
    const Model::GameState* state = State();
    if (!state) return nullptr;
    return Store()->GetBoardConfig(state->CurrentBoardID);
}

// The housing table of the current board.
Ref<Model::HouseConfig> CurrentHouseConfig() {
    // The housing table is reached through the board's HouseConfigID, so no player state, no board
    // or no table all end in null, which the callers turn into their fall-back value.
    Ref<Model::BoardConfig> board = CurrentBoard();
    if (!board) return nullptr;
    return Store()->GetHouseConfig(board->HouseConfigID);
}

// A board without a tile list counts as having 0 tiles, which GetTileIndexFromMove answers with
// -1.
int32_t TileCountOf(const Model::BoardConfig& board) {
    return board.TileIDs ? static_cast<int32_t>(board.TileIDs->size()) : 0;
}

// A capo's stat: ceil(base + factor x (level - 1)), all in single precision.
int32_t CapoStat(float base, float factor, int32_t level) {
    // Base 10 and factor 2.5 at level 4 give 10 + 7.5 = 17.5, rounded up to 18; level 1 gives the
    // base rounded up. Keep the arithmetic in float: in double, a result close to a whole number
    // can fall on its other side and change the rounded stat by one.
    const float steps = static_cast<float>(static_cast<int64_t>(level) - 1);
    return CeilToInt(base + factor * steps);
}

Ref<Model::CombatantState> NewCombatant(int32_t level, const Model::CapoConfig* capoConfig) {
    auto combatant = std::make_shared<Model::CombatantState>();
    // The configuration is read without a check, so callers must rule out null first, as both
    // BuildCombatantState overloads do.
    combatant->CapoId = capoConfig->CapoId;
    combatant->MaxHP = FormulaService::GetCapoMaxHP(capoConfig, level);
    // A new combatant starts at full health, so MaxHP has to be set before this line.
    combatant->CurrentHP = combatant->MaxHP;
    combatant->MaxATK = FormulaService::GetCapoMaxAttack(capoConfig, level);
    return combatant;
}

// A pending boost of the player state that adds to the given stat, or null.
const Model::CombatBoostData* PendingBoost(const Model::GameState& state, std::string_view stat) {
    // The state holds a single pending boost, so at most one of "atk" and "hp" can match at a
    // time. The returned pointer belongs to the state and must not outlive its boost.
    const Model::CombatBoostData* boost = state.PendingCombatBoost.get();
    if (!boost || Model::IsNullOrEmpty(boost->stat) || *boost->stat != stat) return nullptr;
    return boost;
}

enum class TeamStat { Attack, HitPoints };

// Adds up one stat over the player's own capos. Levels are read from the player state even when
// isEnemy is set; that flag only switches the pending boost off. The sum is kept in 64 bits and
// brought into range once, at the end.
int32_t OwnTeamTotal(const std::vector<std::string>& capoIds, bool isEnemy, TeamStat stat, std::string_view operation) {
    const Model::GameState* state = State();
    if (!state) {
        Engine::Debug::LogError(fmt::format("FormulaService.{}: no player state", operation));
        return 0;
    }
    const Model::CombatBoostData* boost = isEnemy ? nullptr : PendingBoost(*state, stat == TeamStat::Attack ? "atk" : "hp");
    int64_t total = 0;
    for (const std::string& capoId : capoIds) {
        Ref<Model::CapoState> capo = state->GetCapoState(capoId);
        if (!capo) {
            Engine::Debug::LogError(fmt::format("FormulaService.{}: the player owns no capo {}", operation, capoId));
            // A capo the player does not own adds nothing, not even the boost, and the rest of the
            // team still counts.
            continue;
        }
        Ref<Model::CapoConfig> config = Store()->GetCapoConfig(capoId);
        // Only logged: the stat functions return 0 for a null configuration, so this capo adds
        // just the boost, if there is one.
        if (!config) Engine::Debug::LogError(fmt::format("FormulaService.{}: no configuration for capo {}", operation, capoId));
        total += stat == TeamStat::Attack ? FormulaService::GetCapoMaxAttack(config.get(), capo->Level)
                                          : FormulaService::GetCapoMaxHP(config.get(), capo->Level);
        // The boost counts once per owned capo, not once per team. Attacks of 18 and 25 with a
        // boost of 5 give 23 + 30 = 53.
        if (boost) total += boost->amount;
    }
    return Saturate(total);
}

// Unlike OwnTeamTotal, this takes each level from the bot entry itself and applies no boost, so it
// needs no player state. Empty entries are skipped, and a bot without configuration adds 0.
int32_t BotsTotal(const Model::RefList<Model::CombatBotInfo>& bots, TeamStat stat, std::string_view operation) {
    if (!bots) {
        Engine::Debug::LogError(fmt::format("FormulaService.{}: no team", operation));
        return 0;
    }
    int64_t total = 0;
    for (const Ref<Model::CombatBotInfo>& bot : *bots) {
        if (!bot) {
            Engine::Debug::LogError(fmt::format("FormulaService.{}: an empty team entry", operation));
            continue;
        }
        Ref<Model::CapoConfig> config = Store()->GetCapoConfig(bot->CapoId);
        if (!config) {
            Engine::Debug::LogError(fmt::format("FormulaService.{}: no configuration for capo {}", operation, Model::TextOrEmpty(bot->CapoId)));
        }
        total += stat == TeamStat::Attack ? FormulaService::GetCapoMaxAttack(config.get(), bot->Level)
                                          : FormulaService::GetCapoMaxHP(config.get(), bot->Level);
    }
    return Saturate(total);
}

// ---- Date helpers ----

// The kind a general date reader gives a text: "Utc" for "Z", "Local" for an offset (converted to
// device time), "Unspecified" without a zone.
std::string_view KindOf(Model::DateZone zone) {
    // The result is used only in the log lines of AddExtraTimeInSeconds; the branches there test
    // the zone itself.
    switch (zone) {
        case Model::DateZone::Utc: return "Utc";
        case Model::DateZone::Offset: return "Local";
        case Model::DateZone::None: break;
    }
    return "Unspecified";
}

// A wall-clock reading as text (for the log lines).
std::string WallText(Model::DateTime wall) { return Model::FormatLogDate(wall); }

}  // namespace

// ---- Level tables ----

int32_t FormulaService::GetBankAmountCapAtLevel(const Model::BankConfig* bank, int32_t level) {
    return bank ? AtLevel(bank->AmountCap, level, kNoIncome) : kNoIncome;
}

// Multiplies the number of full segments by the income entry of the bank's level. With
// IncomeGeneration {10, 15}, level 2 and 3 full segments the cap is 45. A level off the table
// gives 0.
int32_t FormulaService::GetBankIncomeCap(const Model::BankState* bankState, const Model::BankConfig* bank) {
    if (!bankState || !bank) return kNoIncome;
    const Model::List<int32_t>& table = bank->IncomeGeneration;
    const int64_t index = static_cast<int64_t>(bankState->Level) - 1;
    if (!table || index < 0 || index >= static_cast<int64_t>(table->size())) return kNoIncome;
    const int64_t cap = static_cast<int64_t>(bankState->SegmentsFull) * (*table)[static_cast<size_t>(index)];
    // A negative product is raised to 0, and one beyond 32 bits is held at the maximum.
    return Saturate(std::max<int64_t>(cap, 0));
}

int32_t FormulaService::GetBankSegmentsAtLevel(const Model::BankConfig* bank, int32_t level) {
    return bank ? AtLevel(bank->SegmentsAmount, level, kNoIncome) : kNoIncome;
}

int32_t FormulaService::GetBankIncomeGenerationAtLevel(const Model::BankConfig* bank, int32_t level) {
    return bank ? AtLevel(bank->IncomeGeneration, level, kNoIncome) : kNoIncome;
}

int32_t FormulaService::GetIncomeTimerAtLevel(const Model::BankConfig* bank, int32_t level) {
    return bank ? AtLevel(bank->IncomeTimerInMins, level, kNoIncome) : kNoIncome;
}

int32_t FormulaService::GetBankUpgradeCostAtLevel(const Model::BankConfig* bank, int32_t level) {
    // Upgrade prices are indexed by the level itself, not by level - 1 as the other bank tables
    // are. With UpgradeCosts {0, 200, 500}, level 1 reads 200 and level 3 is past the end, giving
    // MaxPrice.
    return bank ? Entry(bank->UpgradeCosts, level, MaxPrice) : MaxPrice;
}

int32_t FormulaService::GetBankRepairCostAtLevel(const Model::BankConfig* bank, int32_t level) {
    // Uses level - 1, so for the same level this reads one entry earlier than
    // GetBankUpgradeCostAtLevel does in its own table.
    return bank ? AtLevel(bank->RepairCosts, level, MaxPrice) : MaxPrice;
}

int32_t FormulaService::GetBankRepairCost(const Model::BankState* bankState, const Model::BankConfig* bank) {
    return bankState ? GetBankRepairCostAtLevel(bank, bankState->Level) : MaxPrice;
}

int32_t FormulaService::GetBusinessUpgradeCostAtLevel(const Model::BusinessConfig* business, int32_t level) {
    // Indexed by the level itself, as for banks; the repair and income tables of a business use
    // level - 1.
    return business ? Entry(business->UpgradeCosts, level, MaxPrice) : MaxPrice;
}

int32_t FormulaService::GetBusinessUpgradeCostAtLevel(ConfigId businessId, int32_t level) {
    // The Ref returned by the store lives until the end of this statement, which keeps the raw
    // pointer valid during the call. An unknown business arrives as null and gives MaxPrice.
    return GetBusinessUpgradeCostAtLevel(Store()->GetBusinessConfig(businessId).get(), level);
}

int32_t FormulaService::GetBusinessRepairCostAtLevel(const Model::BusinessConfig* business, int32_t level) {
    return business ? AtLevel(business->RepairCosts, level, MaxPrice) : MaxPrice;
}

int32_t FormulaService::GetBusinessIncomeOnLandAtLevel(const Model::BusinessConfig* business, int32_t level) {
    return business ? AtLevel(business->IncomeOnLand, level, kNoIncome) : kNoIncome;
}

int32_t FormulaService::GetHousingUpgradeCost(int32_t toLevel) {
    Ref<Model::HouseConfig> house = CurrentHouseConfig();
    // The level to reach is the index, without subtracting 1, so toLevel 1 reads the second entry
    // of the current board's table.
    return house ? Entry(house->UpgradeCosts, toLevel, MaxPrice) : MaxPrice;
}

int32_t FormulaService::GetHousingRepairCostAtLevel(int32_t level) {
    return GetHousingRepairCostAtLevel(CurrentHouseConfig().get(), level);
}

int32_t FormulaService::GetHousingRepairCostAtLevel(const Model::HouseConfig* house, int32_t level) {
    return house ? AtLevel(house->RepairCosts, level, MaxPrice) : MaxPrice;
}

int32_t FormulaService::GetHousingIncome(int32_t housingLvl, ConfigId boardId) {
    // An absent or empty id means the player's current board. A non-empty id that finds no board
    // gives 0 and does not fall back to the current one.
    Ref<Model::BoardConfig> board = boardId.HasValue() && !boardId.Value().empty() ? Store()->GetBoardConfig(boardId) : CurrentBoard();
    if (!board) return kNoIncome;
    Ref<Model::HouseConfig> house = Store()->GetHouseConfig(board->HouseConfigID);
    return house ? AtLevel(house->IncomeOnLand, housingLvl, kNoIncome) : kNoIncome;
}

int32_t FormulaService::GetCapoUpgradeShardCostAtLevel(int32_t level) {
    Ref<Model::GameConfig> settings = Settings();
    // Here level is the level to be reached: GetUpgradeCost asks for capo level + 1 onwards. A
    // step from level 1 to 2 therefore reads the second entry.
    return settings ? AtLevel(settings->CapoUpgradeShardCost, level, MaxPrice) : MaxPrice;
}

int32_t FormulaService::GetCapoUpgradeSCCostAtLevel(int32_t level) {
    Ref<Model::GameConfig> settings = Settings();
    return settings ? AtLevel(settings->CapoUpgradeSCCost, level, MaxPrice) : MaxPrice;
}

int32_t FormulaService::GetCapoMaxEnergyAtLevel(int32_t level) {
    Ref<Model::GameConfig> settings = Settings();
    // A level off the table gives an energy cap of 0 here, while GetNewCapo refuses to build a
    // capo for it.
    return settings ? AtLevel(settings->CapoEnergyCaps, level, kNoIncome) : kNoIncome;
}

int32_t FormulaService::GetDefenseSlotsAvaibleAtLevel(const Model::CombatTileConfig* combatTile, int32_t level) {
    // Counts the slots whose minimum level has been reached. Minimum levels of 1, 3 and 5 give 2
    // open slots at level 3; the order of the template does not matter.
    if (!combatTile || !combatTile->DefenseTemplate) return 0;
    int32_t open = 0;
    for (const Ref<Model::DefenseSlotData>& slot : *combatTile->DefenseTemplate) {
        if (!slot) return 0;  // an unreadable template counts as none
        if (slot->activationMinLevel <= level) ++open;
    }
    return open;
}

int32_t FormulaService::GetMaxHousingLevel(ConfigId houseId) {
    Ref<Model::HouseConfig> house = Store()->GetHouseConfig(houseId);
    if (!house) {
        Engine::Debug::LogError(fmt::format("FormulaService.GetMaxHousingLevel: no housing table {}", houseId.Value()));
        return 0;
    }
    return house->MaxLevel();
}

// ---- Capo stats ----

int32_t FormulaService::GetCapoMaxAttack(const Model::CapoConfig* capoConfig, int32_t level) {
    return capoConfig ? CapoStat(capoConfig->STRBase, capoConfig->STRFactor, level) : 0;
}

int32_t FormulaService::GetCapoMaxHP(const Model::CapoConfig* capoConfig, int32_t level) {
    return capoConfig ? CapoStat(capoConfig->VITBase, capoConfig->VITFactor, level) : 0;
}

int32_t FormulaService::GetCapoMaxAttack(ConfigId capoId, int32_t level) {
    return GetCapoMaxAttack(Store()->GetCapoConfig(capoId).get(), level);
}

int32_t FormulaService::GetCapoMaxHP(ConfigId capoId, int32_t level) {
    return GetCapoMaxHP(Store()->GetCapoConfig(capoId).get(), level);
}

Ref<Model::CombatantState> FormulaService::BuildCombatantState(const Model::CapoState* capoState, const Model::CapoConfig* capoConfig) {
    if (!capoState || !capoConfig) {
        Engine::Debug::LogError("FormulaService.BuildCombatantState: no capo state or configuration");
        return nullptr;
    }
    return NewCombatant(capoState->Level, capoConfig);
}

Ref<Model::CombatantState> FormulaService::BuildCombatantState(int32_t level, const Model::CapoConfig* capoConfig) {
    if (!capoConfig) {
        Engine::Debug::LogError("FormulaService.BuildCombatantState: no capo configuration");
        return nullptr;
    }
    return NewCombatant(level, capoConfig);
}

Ref<Model::CapoState> FormulaService::GetNewCapo(ConfigId capoId, int32_t level) {
    Ref<Model::GameConfig> settings = Settings();
    if (!settings) return nullptr;
    const Model::List<int32_t>& caps = settings->CapoEnergyCaps;
    const int64_t index = static_cast<int64_t>(level) - 1;
    // A level without an energy cap yields no capo at all, so callers have to be ready for null.
    // The check is done here rather than through GetCapoMaxEnergyAtLevel, whose 0 could not be
    // told from a real entry of 0.
    if (!caps || index < 0 || index >= static_cast<int64_t>(caps->size())) return nullptr;
    const int32_t energy = (*caps)[static_cast<size_t>(index)];
    auto capo = std::make_shared<Model::CapoState>();
    if (capoId.HasValue()) capo->CapoID = std::string(capoId.Value());
    capo->Level = level;
    capo->Shards = 0;
    // A new capo starts with its energy filled up to the cap of its level.
    capo->Energy = energy;
    return capo;
}

Ref<Model::CapoState> FormulaService::GetNewCapo(ConfigId capoId, int32_t level, bool /*markAsNew*/) {
    return GetNewCapo(capoId, level);
}

Ref<Model::CapoState> FormulaService::GetNewCapo(const Model::ShardData* shard, int32_t level) {
    if (!shard) return nullptr;
    Ref<Model::CapoState> capo = GetNewCapo(ConfigId(shard->capoId), level);
    // One shard is taken off the amount and the rest is stored on the capo: an amount of 5 leaves
    // 4.
    if (capo) capo->Shards = shard->amount - 1;
    return capo;
}

// ---- Team totals ----

int32_t FormulaService::GetCombatPower(const std::vector<std::string>& capoIds, bool isEnemy) {
    return OwnTeamTotal(capoIds, isEnemy, TeamStat::Attack, "GetCombatPower");
}

int32_t FormulaService::GetCombatHP(const std::vector<std::string>& capoIds, bool isEnemy) {
    return OwnTeamTotal(capoIds, isEnemy, TeamStat::HitPoints, "GetCombatHP");
}

int32_t FormulaService::GetCombatPower(const Model::RefList<Model::CombatBotInfo>& bots) {
    return BotsTotal(bots, TeamStat::Attack, "GetCombatPower");
}

int32_t FormulaService::GetCombatHP(const Model::RefList<Model::CombatBotInfo>& bots) {
    return BotsTotal(bots, TeamStat::HitPoints, "GetCombatHP");
}

// Recomputes one side's totals from its combatants and writes them back into the turn, replacing
// the old values. The other side is left alone, so refreshing both takes two calls.
void FormulaService::CalculateTeamStats(Model::CombatTurn* turn, bool localTeam) {
    if (!turn) {
        Engine::Debug::LogError("FormulaService.CalculateTeamStats: no turn");
        return;
    }
    const Model::RefList<Model::CombatantState>& team = localTeam ? turn->LocalTeam : turn->EnemyTeam;
    int64_t hp = 0;
    int64_t attack = 0;
    if (team) {
        for (const Ref<Model::CombatantState>& combatant : *team) {
            if (!combatant) continue;
            hp += combatant->CurrentHP;
            // A combatant at 0 health or below adds neither its attack nor its mods.
            if (combatant->CurrentHP <= 0) continue;
            attack += combatant->MaxATK;
            if (!combatant->Mods) continue;
            for (const Ref<Model::CombatantMod>& mod : *combatant->Mods) {
                // Only "atk" mods count, and their amounts are signed: MaxATK 20 with mods of 5
                // and -2 gives 23. Mods for other stats are ignored here, since health is taken
                // from CurrentHP as it stands.
                if (mod && Model::TextEquals(mod->stat, "atk")) attack += mod->amount;
            }
        }
    } else {
        Engine::Debug::LogError("FormulaService.CalculateTeamStats: the turn has no such team");
    }
    if (localTeam) {
        // Also reached when the team is missing, in which case both totals become 0 instead of
        // keeping their earlier values.
        turn->LocalHP = Saturate(hp);
        turn->LocalATK = Saturate(attack);
    } else {
        turn->EnemyHP = Saturate(hp);
        turn->EnemyATK = Saturate(attack);
    }
}

// ---- Moves, tiles and guardians ----

int32_t FormulaService::GetTileIndexFromMove(const Model::BoardConfig* board, int32_t pivotIndex, int32_t moveUnits) {
    // -1 stands for no board or a board without tiles, so callers must check the result before
    // using it as an index.
    if (!board) return -1;
    const int64_t n = TileCountOf(*board);
    if (n <= 0) return -1;
    // A wrap-around that always lands on the board, also for moves longer than a lap backwards.
    const int64_t target = static_cast<int64_t>(pivotIndex) + moveUnits;
    // In C++ the remainder takes the sign of the dividend, hence the added n and the second
    // remainder. On 40 tiles, from tile 2 by -85: -83 % 40 is -3, plus 40 is 37. From tile 38 by
    // 7: 45 becomes 5.
    return static_cast<int32_t>(((target % n) + n) % n);
}

Ref<Model::BoardTileConfig> FormulaService::GetTileConfigFromMove(const Model::BoardConfig* board, int32_t pivotIndex,
                                                                 int32_t moveUnits, int32_t& destinationIndex) {
    destinationIndex = GetTileIndexFromMove(board, pivotIndex, moveUnits);
    if (destinationIndex < 0 || !board || !board->TileIDs || destinationIndex >= static_cast<int32_t>(board->TileIDs->size())) {
        // On failure the index goes back to the start tile, so the caller never receives -1 from a
        // valid start; the null result is what tells of the failure.
        destinationIndex = pivotIndex;
        return nullptr;
    }
    // If the store has no configuration for this tile, the result is null but destinationIndex
    // keeps the tile reached.
    return Store()->GetBoardTileConfig((*board->TileIDs)[static_cast<size_t>(destinationIndex)]);
}

Model::List<Model::TileType> FormulaService::CreateTileTypeArray(const Model::List<std::string>& tileIds) {
    if (!tileIds) {
        Engine::Debug::LogError("FormulaService.CreateTileTypeArray: no tile list");
        return std::nullopt;
    }
    std::vector<Model::TileType> types;
    types.reserve(tileIds->size());
    for (const std::string& tileId : *tileIds) {
        Ref<Model::BoardTileConfig> tile = Store()->GetBoardTileConfig(tileId);
        if (!tile) {
            Engine::Debug::LogError(fmt::format("FormulaService.CreateTileTypeArray: no tile {}", tileId));
            // One unknown tile drops the whole list. Skipping it would shift the later entries,
            // and the result has to match tileIds index by index.
            return std::nullopt;
        }
        types.push_back(tile->Type);
    }
    return types;
}

int32_t FormulaService::CountTilesWithType(const Model::List<std::string>& tileIds, Model::TileType type) {
    if (!tileIds) {
        Engine::Debug::LogError("FormulaService.CountTilesWithType: no tile list");
        return 0;
    }
    int32_t count = 0;
    for (const std::string& tileId : *tileIds) {
        Ref<Model::BoardTileConfig> tile = Store()->GetBoardTileConfig(tileId);
        if (!tile) {
            Engine::Debug::LogError(fmt::format("FormulaService.CountTilesWithType: no tile {}", tileId));
            // An unknown tile can simply be skipped here, because a count has no positions to keep
            // in step.
            continue;
        }
        if (tile->Type == type) ++count;
    }
    return count;
}

Model::RefList<Model::CombatBotInfo> FormulaService::CreateGuardians(const Model::CombatTileConfig* combatTile) {
    if (!combatTile || !combatTile->NpcTemplates) return std::nullopt;
    std::vector<Ref<Model::CombatBotInfo>> guardians;
    guardians.reserve(combatTile->NpcTemplates->size());
    for (const Ref<Model::CombatBotInfo>& npc : *combatTile->NpcTemplates) {
        // One empty template voids the whole list, in contrast to CreateBankGuardians, which logs
        // such an entry and carries on.
        if (!npc) return std::nullopt;
        auto copy = std::make_shared<Model::CombatBotInfo>();
        // Each guardian is a new record filled from its template, so callers do not get the
        // configuration's own top-level records.
        copy->Clone(npc.get());
        guardians.push_back(std::move(copy));
    }
    return guardians;
}

Model::RefList<Model::CombatBotInfo> FormulaService::CreateBankGuardians(const Model::RefList<Model::DefenseData>& defense) {
    if (!defense) {
        Engine::Debug::LogError("FormulaService.CreateBankGuardians: no guardian list");
        return std::nullopt;
    }
    std::vector<Ref<Model::CombatBotInfo>> guardians;
    guardians.reserve(defense->size());
    for (const Ref<Model::DefenseData>& guardian : *defense) {
        if (!guardian) {
            Engine::Debug::LogError("FormulaService.CreateBankGuardians: an empty guardian entry");
            // Skipped entries make the result shorter than the defense list, so the two must not
            // be matched by index.
            continue;
        }
        auto bot = std::make_shared<Model::CombatBotInfo>();
        bot->CapoId = guardian->CapoId;
        bot->Level = guardian->Level;
        // The position is copied into a record of its own, so moving the bot does not move the
        // stored guardian. A guardian without a position gives a bot without one.
        if (guardian->Position) bot->Position = std::make_shared<Model::CombatPosition>(*guardian->Position);
        bot->IsBoss = false;
        guardians.push_back(std::move(bot));
    }
    return guardians;
}

Model::List<std::string> FormulaService::FetchGuardianIdsFromBusinesses(int32_t ignoreBusinessAtIndex) {
    const Model::GameState* state = State();
    if (!state || !state->BusinessesState) return std::nullopt;
    std::vector<std::string> ids;
    for (const Ref<Model::BusinessState>& business : *state->BusinessesState) {
        // An empty business entry gives no list rather than a partial one, so a caller never takes
        // an incomplete set of ids for the full set.
        if (!business) return std::nullopt;
        // Ownership is tested before the guardian list is looked at, so a business that is not
        // owned may lack the list without voiding the result.
        if (business->OwnedStatus != Model::OwnedStatus::Owned || business->Index == ignoreBusinessAtIndex) continue;
        if (!business->Guardians) return std::nullopt;
        for (const Ref<Model::CombatBotInfo>& guardian : *business->Guardians) {
            if (!guardian) return std::nullopt;
            // A guardian without a capo id still takes an entry, and repeated ids are kept: the
            // list holds one entry per guardian.
            ids.emplace_back(Model::TextOrEmpty(guardian->CapoId));
        }
    }
    return ids;
}

Model::List<std::string> FormulaService::FetchGuardianIdsFromBusinesses() {
    const Model::GameState* state = State();
    if (!state) return std::nullopt;
    Ref<Model::BusinessState> here = state->GetBusinessStateAtTileIndex(state->PlayerAtTile);
    // Without a business on the player's tile the answer is no list at all, not the ids of every
    // owned business.
    if (!here) return std::nullopt;
    // What is passed on is the business's Index, the field the other overload compares with, not
    // the tile index.
    return FetchGuardianIdsFromBusinesses(here->Index);
}

// ---- Tasks and repairs ----

Ref<Model::Task> FormulaService::GetTask(ConfigId taskId, int32_t taskIndex, int32_t layerIndex) {
    const Model::GameState* state = State();
    // While the tutorial runs, the tutorial's one authored task set is read, whatever the id: the store
    // hands it out for any tutorial id.
    const bool inTutorial = state && state->InFTUE;
    Ref<Model::BoardTaskConfig> tasks = inTutorial ? Store()->GetTaskConfig(ConfigId("ftue")) : Store()->GetTaskConfig(taskId);
    if (!tasks || !tasks->TaskLayers) return nullptr;
    for (const Ref<Model::TaskLayer>& layer : *tasks->TaskLayers) {
        if (!layer) return nullptr;
        // Layers and tasks are matched by their own index fields, not by their place in the lists.
        if (layer->LayerIndex != layerIndex) continue;
        if (!layer->Tasks) return nullptr;
        for (const Ref<Model::Task>& task : *layer->Tasks) {
            // An empty task placed before the wanted one ends the search with null; one placed
            // after it is never reached.
            if (!task) return nullptr;
            if (task->TaskIndex == taskIndex) return task;
        }
        // The first layer with the wanted index decides. Later layers are not searched, even if
        // they carry the same index.
        return nullptr;
    }
    return nullptr;
}

int32_t FormulaService::GetRepairAllCost() {
    const Model::GameState* state = State();
    Ref<Model::GameConfig> settings = Settings();
    Ref<Model::BoardConfig> board = CurrentBoard();
    if (!state || !settings || !board) return MaxPrice;
    int64_t sum = 0;
    // Adds the repair price at `level` of the table; false when the table cannot give it.
    auto add = [&sum](const Model::List<int32_t>& table, int32_t level) {
        // The lookup reports failure instead of using AtLevel, because a single missing price must
        // turn the whole result into MaxPrice, not just add one more amount to the sum.
        const int64_t index = static_cast<int64_t>(level) - 1;
        if (!table || index < 0 || index >= static_cast<int64_t>(table->size())) return false;
        sum += (*table)[static_cast<size_t>(index)];
        return true;
    };
    if (state->HousingsState) {
        Ref<Model::HouseConfig> houseTable;
        for (const Ref<Model::HousingState>& housing : *state->HousingsState) {
            if (!housing) return MaxPrice;
            if (housing->Status != Model::OperationalStatus::Broken) continue;
            // Fetched at the first broken housing and then reused. A board whose housings are all
            // intact therefore needs no housing table to get a price.
            if (!houseTable) houseTable = Store()->GetHouseConfig(board->HouseConfigID);
            if (!houseTable || !add(houseTable->RepairCosts, housing->Level)) return MaxPrice;
        }
    }
    if (state->BusinessesState) {
        Ref<Model::BusinessConfig> businessTable;
        for (const Ref<Model::BusinessState>& business : *state->BusinessesState) {
            if (!business) return MaxPrice;
            // Only businesses that are both owned and broken are charged; housings have no
            // ownership test above.
            if (business->OwnedStatus != Model::OwnedStatus::Owned || business->OperationalStatus != Model::OperationalStatus::Broken) continue;
            if (!businessTable) businessTable = Store()->GetBusinessConfig(board->BusinessConfigID);
            if (!businessTable || !add(businessTable->RepairCosts, business->Level)) return MaxPrice;
        }
    }
    // The bank follows the same rule as the businesses: it must be owned and broken. A state
    // without a bank adds nothing.
    if (const Model::BankState* bank = state->BankState.get();
        bank && bank->OwnedStatus == Model::OwnedStatus::Owned && bank->OperationalStatus == Model::OperationalStatus::Broken) {
        Ref<Model::BankConfig> bankTable = Store()->GetBankConfig(board->BankConfigID);
        if (!bankTable || !add(bankTable->RepairCosts, bank->Level)) return MaxPrice;
    }
    const float price = settings->ExtraRepairAllCostFactor * static_cast<float>(sum);
    // The factor applies to the whole sum and rounding up happens once: prices of 101 and 200 with
    // a factor of 1.5 give 451.5, so 452. Rounding each price first would give 152 + 300, which
    // matches here but not in general.
    return CeilToInt(price);
}

// ---- Dates ----

std::string FormulaService::ToServerDateFormat(Engine::UtcTime date) { return Model::FormatServerDate(date); }

std::string FormulaService::ToServerDateFormat(Model::DateTime date) { return Model::FormatServerDate(date); }

// The output form depends on the zone of the text and on isUTC. Take a device at +02:00, a reading
// of 12:00 and 60 extra seconds. "Z" gives 12:01 UTC whatever the flag. An offset of +05:00 is
// 07:00 UTC, giving 09:01 local with isUTC and 07:01 UTC without. No zone gives 12:01 without zone
// with isUTC, and 10:01 UTC without.
Model::Text FormulaService::AddExtraTimeInSeconds(std::string_view dateOrigin, int32_t extraSeconds, bool isUTC) {
    std::optional<Model::ParsedDate> parsed = Model::ParseDateText(dateOrigin);
    if (!parsed) {
        Engine::Debug::LogError(fmt::format("FormulaService.AddExtraTimeInSeconds: unreadable date \"{}\"", dateOrigin));
        return std::nullopt;
    }
    const Engine::TimeZone& local = Engine::Clock::LocalZone();
    const Model::DateTicks extra = std::chrono::seconds{extraSeconds};
    // The reading as the general date reader gives it: a UTC text as it is, a text with an offset as the
    // device's local time, a text without zone as written.
    const Model::DateTime instant = Model::ToUtc(*parsed, Model::ZonelessDate::Local, local);
    const Model::DateTime reading = parsed->zone == Model::DateZone::Offset ? Model::UtcToLocal(instant, local) : parsed->wall;
    const Model::DateTime sum = Model::AddSaturated(reading, extra);
    const std::string_view kind = KindOf(parsed->zone);
    Engine::Debug::LogVerbose(fmt::format("UTC -> AddExtraTimeInSeconds {} -> {} ({}) + {}(s) = {} ({})", dateOrigin, WallText(reading), kind,
                                   extraSeconds, WallText(sum), kind));
    // A UTC text needs no conversion, so this return comes before isUTC is looked at.
    if (parsed->zone == Model::DateZone::Utc) return Model::FormatServerDate(sum);
    if (isUTC) {
        // Written as read: local time with the device's offset, or without zone.
        if (parsed->zone == Model::DateZone::Offset) return Model::FormatServerDate(Model::AddSaturated(instant, extra), local);
        return Model::FormatServerDateWithoutZone(sum);
    }
    // With an offset the seconds are added to the UTC instant, since a local reading near a clock
    // change can stand for two instants or none. Without a zone they are added to the reading as
    // written and the sum is converted, so 86400 seconds keep the same local hour even across a
    // clock change.
    const Model::DateTime converted =
        parsed->zone == Model::DateZone::Offset ? Model::AddSaturated(instant, extra) : Model::LocalToUtc(sum, local);
    Engine::Debug::LogVerbose(fmt::format("UTC -> AddExtraTimeInSeconds {} ({}) to utc {} ({})", WallText(sum), kind, WallText(converted), "Utc"));
    return Model::FormatServerDate(converted);
}

std::optional<double> FormulaService::TimeDifferenceInSeconds(Engine::UtcTime dateOrigin, std::string_view dateTarget) {
    return TimeDifferenceInSeconds(Model::DateFromUtc(dateOrigin), dateTarget);
}

std::optional<double> FormulaService::TimeDifferenceInSeconds(Model::DateTime dateOrigin, std::string_view dateTarget) {
    Engine::Debug::Log(fmt::format("EVENT: TimeDifferenceInSeconds {} ({}) -> {}", WallText(dateOrigin), "Utc", dateTarget));
    // A target without zone is read as device local time, whereas TimeToCompletionInSeconds reads
    // such texts as UTC. The same text can therefore give different results in the two functions.
    std::optional<Model::DateTime> target = Model::ReadDateText(dateTarget, Model::ZonelessDate::Local, Engine::Clock::LocalZone());
    if (!target) {
        Engine::Debug::LogError(fmt::format("FormulaService.TimeDifferenceInSeconds: unreadable date \"{}\"", dateTarget));
        return std::nullopt;
    }
    Engine::Debug::Log(fmt::format("EVENT: TimeDifferenceInSeconds {} ({})", WallText(*target), "Utc"));
    return TimeDifferenceInSeconds(dateOrigin, *target);
}

double FormulaService::TimeDifferenceInSeconds(Engine::UtcTime dateOrigin, Engine::UtcTime dateTarget) {
    return TimeDifferenceInSeconds(Model::DateFromUtc(dateOrigin), Model::DateFromUtc(dateTarget));
}

double FormulaService::TimeDifferenceInSeconds(Model::DateTime dateOrigin, Model::DateTime dateTarget) {
    return Model::SecondsBetween(dateOrigin, dateTarget);
}

bool FormulaService::InTimeRange(Engine::UtcTime curTime, Engine::UtcTime startDate, Engine::UtcTime endDate) {
    // Both ends belong to the range. A range whose start lies after its end contains no time.
    return startDate <= curTime && curTime <= endDate;
}

bool FormulaService::InTimeRange(Model::DateTime curTime, Model::DateTime startDate, Model::DateTime endDate) {
    return startDate <= curTime && curTime <= endDate;
}

double FormulaService::TimeToCompletionInSeconds(Engine::UtcTime curTime, std::string_view startDate, std::string_view endDate) {
    return TimeToCompletionInSeconds(Model::DateFromUtc(curTime), startDate, endDate);
}

double FormulaService::TimeToCompletionInSeconds(Model::DateTime curTime, std::string_view startDate, std::string_view endDate) {
    // Range texts without a zone are taken as UTC, so the result does not depend on the device's
    // time zone.
    std::optional<Model::DateTime> start = Model::ReadDateText(startDate, Model::ZonelessDate::Utc);
    std::optional<Model::DateTime> end = Model::ReadDateText(endDate, Model::ZonelessDate::Utc);
    if (!start || !end) {
        Engine::Debug::LogError(fmt::format("FormulaService.TimeToCompletionInSeconds: unreadable range \"{}\" - \"{}\"", startDate, endDate));
        return -1.0;
    }
    // -1.0 covers an unreadable range, one that has not begun and one that is over; only the first
    // is logged. For 10:00 to 12:00, 11:30 gives 1800 seconds, 12:00 gives 0 and 12:01 gives -1.0.
    if (!InTimeRange(curTime, *start, *end)) return -1.0;
    return TimeDifferenceInSeconds(curTime, *end);
}

// ---- Capo upgrade prices ----

Ref<Model::UpgradeCost> FormulaService::GetUpgradeCost(const Model::CapoState* capo, int32_t levels) {
    if (!capo) {
        Engine::Debug::LogError("FormulaService.GetUpgradeCost: no capo");
        return nullptr;
    }
    Ref<Model::GameConfig> settings = Settings();
    if (!settings) {
        Engine::Debug::LogError("FormulaService.GetUpgradeCost: no global settings");
        return nullptr;
    }
    const int32_t maxLevel = settings->CapoMaxLevel();
    // Being at the maximum level is a normal case, so it returns null without a log line; callers
    // must not take null for an error alone.
    if (capo->Level >= maxLevel) return nullptr;
    // The next `levels` steps, never past the maximum level; one step at least.
    const int32_t lastLevel = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(capo->Level) + std::max(levels, 1), maxLevel));
    int64_t shards = 0;
    int64_t softCurrency = 0;
    for (int32_t level = capo->Level + 1; level <= lastLevel; ++level) {
        // A level missing from a price table adds MaxPrice, so with non-negative prices the total
        // ends at the cap below instead of showing a sum that is too low.
        shards += GetCapoUpgradeShardCostAtLevel(level);
        softCurrency += GetCapoUpgradeSCCostAtLevel(level);
    }
    auto cost = std::make_shared<Model::UpgradeCost>();
    cost->m_Shards = static_cast<int32_t>(std::min<int64_t>(shards, MaxPrice));
    cost->m_SoftCurrency = static_cast<int32_t>(std::min<int64_t>(softCurrency, MaxPrice));
    cost->m_HardCurrency = 0;
    return cost;
}

Ref<Model::UpgradeCost> FormulaService::GetUpgradeCostBase() {
    auto cost = std::make_shared<Model::UpgradeCost>();
    // Reads the first entry of both tables, which GetUpgradeCost does not charge for a capo
    // already at level 1 because it starts one level higher. A missing entry gives MaxPrice.
    cost->m_Shards = GetCapoUpgradeShardCostAtLevel(1);
    cost->m_SoftCurrency = GetCapoUpgradeSCCostAtLevel(1);
    cost->m_HardCurrency = 0;
    return cost;
}

int32_t FormulaService::GetShardsLimitAtLevel(int32_t level) {
    Ref<Model::GameConfig> settings = Settings();
    if (!settings || !settings->CapoUpgradeShardCost) {
        Engine::Debug::LogError("FormulaService.GetShardsLimitAtLevel: no shard price table");
        return 0;
    }
    if (level < 0) {
        Engine::Debug::LogError(fmt::format("FormulaService.GetShardsLimitAtLevel: level {} is below 0", level));
        return 0;
    }
    // The reference points into the settings record, so the settings Ref above has to stay in
    // scope while the table is read.
    const std::vector<int32_t>& table = *settings->CapoUpgradeShardCost;
    int64_t limit = 0;
    // Entry i is the price of reaching level i + 1, so starting at the current level sums the
    // steps still ahead. With {1, 10, 20, 50}, level 2 gives 20 + 50 = 70, level 0 gives all 81,
    // and level 4 or above gives 0.
    for (size_t i = static_cast<size_t>(level); i < table.size(); ++i) limit += table[i];
    return Saturate(limit);
}

}  // namespace DV::ServerMediation
