// The client-side rules: level tables, capo stats, team totals, moves, guardians, tasks, repairs,
// dates and capo upgrade prices, read through the real configuration store and game-state service.

#include <chrono>
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "src/core/rules/FormulaService.h"
#include "tests/core/rules/RulesTestSupport.h"

using namespace RulesTest;
using DV::ServerMediation::FormulaService;

namespace {

// Price look-ups return this when they have no entry, while incomes, caps and counts return 0.
// Code that adds prices up has to treat it as "no price" and not as an amount.
constexpr int32_t kMax = 2147483647;

using Fixture = RulesFixture;

// Builds the time from calendar parts without any zone, so the result does not change with the
// local zone that some tests set.
Engine::UtcTime Utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

}  // namespace

// Every level-table look-up at the first and last level, one past the end, level 0 and below, and
// with the table, the array or the record missing.
TEST_F(Fixture, LevelTablesReadTheirEntryOrFallBack) {
    // These raw pointers are used until the end of the test, also after the records have been
    // edited and reloaded.
    const BankConfig* bank = Bank().get();
    const BusinessConfig* business = Business().get();
    // The look-ups run while the array is being filled, before the loop compares a single result.
    // The text names the failing row.
    struct Case {
        const char* what;
        int32_t got;
        int32_t expected;
    };
    // Except for upgrade prices, the tables hold level L at index L - 1: bank cap 1 is the first
    // entry, 3 is the last, and 0 and 4 lie outside. Bank and business upgrades use index L, so
    // the last of three entries belongs to level 2, and level 3 has no further price.
    const Case cases[] = {
        {"bank cap 1", FormulaService::GetBankAmountCapAtLevel(bank, 1), 500},
        {"bank cap 3", FormulaService::GetBankAmountCapAtLevel(bank, 3), 1500},
        {"bank cap 4", FormulaService::GetBankAmountCapAtLevel(bank, 4), 0},
        {"bank cap 0", FormulaService::GetBankAmountCapAtLevel(bank, 0), 0},
        {"bank cap none", FormulaService::GetBankAmountCapAtLevel(nullptr, 1), 0},
        {"segments 2", FormulaService::GetBankSegmentsAtLevel(bank, 2), 4},
        {"segments 9", FormulaService::GetBankSegmentsAtLevel(bank, 9), 0},
        {"generation 3", FormulaService::GetBankIncomeGenerationAtLevel(bank, 3), 100},
        {"generation -1", FormulaService::GetBankIncomeGenerationAtLevel(bank, -1), 0},
        {"timer 1", FormulaService::GetIncomeTimerAtLevel(bank, 1), 60},
        {"timer 4", FormulaService::GetIncomeTimerAtLevel(bank, 4), 0},
        // Upgrade prices are read from the current level: entry L is the step L to L + 1.
        {"bank upgrade 0", FormulaService::GetBankUpgradeCostAtLevel(bank, 0), 100},
        {"bank upgrade 1", FormulaService::GetBankUpgradeCostAtLevel(bank, 1), 200},
        {"bank upgrade 2", FormulaService::GetBankUpgradeCostAtLevel(bank, 2), 300},
        {"bank upgrade 3", FormulaService::GetBankUpgradeCostAtLevel(bank, 3), kMax},
        {"bank upgrade -1", FormulaService::GetBankUpgradeCostAtLevel(bank, -1), kMax},
        {"bank upgrade none", FormulaService::GetBankUpgradeCostAtLevel(nullptr, 1), kMax},
        {"bank repair 1", FormulaService::GetBankRepairCostAtLevel(bank, 1), 30},
        {"bank repair 3", FormulaService::GetBankRepairCostAtLevel(bank, 3), 90},
        {"bank repair 4", FormulaService::GetBankRepairCostAtLevel(bank, 4), kMax},
        {"bank repair 0", FormulaService::GetBankRepairCostAtLevel(bank, 0), kMax},
        {"business upgrade 2", FormulaService::GetBusinessUpgradeCostAtLevel(business, 2), 3000},
        {"business upgrade 3", FormulaService::GetBusinessUpgradeCostAtLevel(business, 3), kMax},
        {"business upgrade by id", FormulaService::GetBusinessUpgradeCostAtLevel("biz_t", 1), 2000},
        {"business upgrade unknown id", FormulaService::GetBusinessUpgradeCostAtLevel("biz_none", 1), kMax},
        {"business repair 3", FormulaService::GetBusinessRepairCostAtLevel(business, 3), 600},
        {"business repair 4", FormulaService::GetBusinessRepairCostAtLevel(business, 4), kMax},
        {"business income 1", FormulaService::GetBusinessIncomeOnLandAtLevel(business, 1), 15},
        {"business income 4", FormulaService::GetBusinessIncomeOnLandAtLevel(business, 4), 0},
        {"business income none", FormulaService::GetBusinessIncomeOnLandAtLevel(nullptr, 1), 0},
        {"housing upgrade 3", FormulaService::GetHousingUpgradeCost(3), 1100},
        {"housing upgrade 4", FormulaService::GetHousingUpgradeCost(4), kMax},
        {"housing repair 4", FormulaService::GetHousingRepairCostAtLevel(4), 200},
        {"housing repair 5", FormulaService::GetHousingRepairCostAtLevel(5), kMax},
        {"housing repair table 2", FormulaService::GetHousingRepairCostAtLevel(House().get(), 2), 100},
        {"housing repair no table", FormulaService::GetHousingRepairCostAtLevel(nullptr, 2), kMax},
        {"housing income current", FormulaService::GetHousingIncome(4), 21},
        {"housing income board", FormulaService::GetHousingIncome(2, "board_t"), 8},
        {"housing income 5", FormulaService::GetHousingIncome(5), 0},
        {"housing income unknown board", FormulaService::GetHousingIncome(1, "board_none"), 0},
        // Capo prices are read by the level to be reached.
        {"capo shards 1", FormulaService::GetCapoUpgradeShardCostAtLevel(1), 5},
        {"capo shards 4", FormulaService::GetCapoUpgradeShardCostAtLevel(4), 40},
        {"capo shards 5", FormulaService::GetCapoUpgradeShardCostAtLevel(5), kMax},
        {"capo sc 2", FormulaService::GetCapoUpgradeSCCostAtLevel(2), 200},
        {"capo sc 0", FormulaService::GetCapoUpgradeSCCostAtLevel(0), kMax},
        {"energy 1", FormulaService::GetCapoMaxEnergyAtLevel(1), 4},
        {"energy 5", FormulaService::GetCapoMaxEnergyAtLevel(5), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.got) << c.what;

    // Missing arrays and a board without a housing table.
    Bank()->RepairCosts.reset();
    // The records are changed in place, so the pointers taken at the top of the test now see the
    // missing arrays.
    Business()->IncomeOnLand.reset();
    // Housing look-ups by level go from the current board to its housing table. An id without a
    // table breaks that path and gives the same fallbacks as a level out of range.
    Board()->HouseConfigID = "house_none";
    Game()->CapoEnergyCaps.reset();
    Reload();
    EXPECT_EQ(kMax, FormulaService::GetBankRepairCostAtLevel(bank, 1));
    EXPECT_EQ(0, FormulaService::GetBusinessIncomeOnLandAtLevel(business, 1));
    EXPECT_EQ(kMax, FormulaService::GetHousingUpgradeCost(1));
    EXPECT_EQ(0, FormulaService::GetHousingIncome(1));
    EXPECT_EQ(0, FormulaService::GetCapoMaxEnergyAtLevel(1));
}

// Without a package every look-up falls back; the rules themselves log nothing.
TEST_F(Fixture, LookUpsFallBackWithoutAPackage) {
    // The loader is emptied before loading again, so the store has no package to fall back on.
    loader.package = nullptr;
    store->LoadConfigs(nullptr);
    EXPECT_EQ(kMax, FormulaService::GetHousingUpgradeCost(1));
    EXPECT_EQ(kMax, FormulaService::GetCapoUpgradeShardCostAtLevel(1));
    EXPECT_EQ(0, FormulaService::GetCapoMaxEnergyAtLevel(1));
    EXPECT_EQ(0, FormulaService::GetHousingIncome(1));
    EXPECT_EQ(kMax, FormulaService::GetRepairAllCost());
    // Look-ups that return a record give null instead of a default one, so callers have to check
    // before they read it.
    EXPECT_EQ(nullptr, FormulaService::GetNewCapo("capo_a", 1));
    EXPECT_EQ(nullptr, FormulaService::GetTask("tasks_t", 0, 0));
}

TEST_F(Fixture, BankIncomeCapIsFullSegmentsTimesTheSegmentIncome) {
    BankState state;
    state.Level = 1;
    state.SegmentsFull = 3;
    // A segment at level 1 yields 50, and three full ones give 150.
    EXPECT_EQ(150, FormulaService::GetBankIncomeCap(&state, Bank().get()));
    state.SegmentsFull = 0;
    EXPECT_EQ(0, FormulaService::GetBankIncomeCap(&state, Bank().get()));
    state.SegmentsFull = -2;
    // A negative segment count is treated as 0, so the cap does not become negative.
    EXPECT_EQ(0, FormulaService::GetBankIncomeCap(&state, Bank().get()));
    state.SegmentsFull = 2;
    state.Level = 4;
    // Level 4 is past the table, so the income per segment is 0 and so is the product, whatever
    // the number of segments.
    EXPECT_EQ(0, FormulaService::GetBankIncomeCap(&state, Bank().get()));
    EXPECT_EQ(0, FormulaService::GetBankIncomeCap(nullptr, Bank().get()));
    // A product past the 32-bit range stays at the largest value.
    Bank()->IncomeGeneration = std::vector<int32_t>{2000000000};
    // The replaced table has a single entry, so the level has to be 1 again. With two segments
    // still set, the product is 4000000000, which does not fit in 32 bits.
    state.Level = 1;
    EXPECT_EQ(kMax, FormulaService::GetBankIncomeCap(&state, Bank().get()));

    state.Level = 2;
    // The repair price follows the level in the state: 60 is the second entry. Without a state
    // there is no level, and the answer is the price fallback instead of 0.
    EXPECT_EQ(60, FormulaService::GetBankRepairCost(&state, Bank().get()));
    EXPECT_EQ(kMax, FormulaService::GetBankRepairCost(nullptr, Bank().get()));
}

TEST_F(Fixture, DefenseSlotsOpenFromTheirActivationLevel) {
    CombatTileConfig tile;
    // The list is optional and has to exist before slots can be added to it.
    tile.DefenseTemplate.emplace();
    // A slot counts once the level reaches its minimum: level 2 opens the two slots with minimum
    // 1, level 3 also opens the third, and 99 opens the four of them. The number returned is a
    // count and not the position of a slot.
    for (int minLevel : {1, 1, 3, 5}) {
        auto slot = std::make_shared<DefenseSlotData>();
        slot->activationMinLevel = minLevel;
        tile.DefenseTemplate->push_back(slot);
    }
    EXPECT_EQ(0, FormulaService::GetDefenseSlotsAvaibleAtLevel(&tile, 0));
    EXPECT_EQ(2, FormulaService::GetDefenseSlotsAvaibleAtLevel(&tile, 2));
    EXPECT_EQ(3, FormulaService::GetDefenseSlotsAvaibleAtLevel(&tile, 3));
    EXPECT_EQ(4, FormulaService::GetDefenseSlotsAvaibleAtLevel(&tile, 99));
    EXPECT_EQ(0, FormulaService::GetDefenseSlotsAvaibleAtLevel(nullptr, 3));
    tile.DefenseTemplate.reset();
    // A tile without a template list has no slots, the same result as having no tile.
    EXPECT_EQ(0, FormulaService::GetDefenseSlotsAvaibleAtLevel(&tile, 3));
}

TEST_F(Fixture, MaxHousingLevelIsTheTableLength) {
    EXPECT_EQ(4, FormulaService::GetMaxHousingLevel("house_t"));
    Engine::ScopedLogCapture logs;
    // An unknown table gives 0 and leaves a log entry, which the capture above has to be in place
    // to catch.
    EXPECT_EQ(0, FormulaService::GetMaxHousingLevel("house_none"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("GetMaxHousingLevel"));
}

// ceil(base + factor x (level - 1)) in single precision.
TEST_F(Fixture, CapoAttackAndHitPoints) {
    const CapoConfig* c = package->capo->at(2).get();  // STR 10 + 1.5, VIT 30 + 2.5
    struct Case {
        int32_t level, attack, hp;
    };
    // Level 2 gives 11.5 and 32.5, rounded up to 12 and 33; level 5 gives exactly 16 and 40, which
    // stay as they are. Level 0 is not raised to 1: one step below the base gives 8.5 and 27.5, so
    // 9 and 28.
    const Case cases[] = {{1, 10, 30}, {2, 12, 33}, {4, 15, 38}, {5, 16, 40}, {0, 9, 28}};
    for (const Case& k : cases) {
        EXPECT_EQ(k.attack, FormulaService::GetCapoMaxAttack(c, k.level)) << k.level;
        EXPECT_EQ(k.hp, FormulaService::GetCapoMaxHP(c, k.level)) << k.level;
    }
    // Looking the capo up by id leads to the same numbers as passing its record, and an unknown id
    // gives 0 like a missing record.
    EXPECT_EQ(15, FormulaService::GetCapoMaxAttack("capo_c", 4));
    EXPECT_EQ(38, FormulaService::GetCapoMaxHP("capo_c", 4));
    EXPECT_EQ(0, FormulaService::GetCapoMaxAttack(nullptr, 4));
    EXPECT_EQ(0, FormulaService::GetCapoMaxHP("capo_none", 4));

    // 0.1f x 10 rounds to exactly 1 in single precision, so 1 + 0.1 x 10 is 2, not a hair above.
    auto precise = MakeCapo("capo_p", 1.0f, 0.1f, 1.0f, 0.1f);
    // Level 11 makes the factor count ten times. In double precision the product of 0.1f and 10 is
    // slightly above 1, and rounding the sum up would give 3. Widening any part of the formula
    // would therefore change visible stats.
    EXPECT_EQ(2, FormulaService::GetCapoMaxAttack(precise.get(), 11));
    EXPECT_EQ(2, FormulaService::GetCapoMaxHP(precise.get(), 11));
}

TEST_F(Fixture, CombatantsAndNewCapos) {
    const CapoConfig* c = package->capo->at(2).get();
    // At level 4 the stats are 14.5 and 37.5 before rounding. A new combatant starts with full hit
    // points, so CurrentHP equals MaxHP.
    auto combatant = FormulaService::BuildCombatantState(4, c);
    ASSERT_NE(nullptr, combatant);
    EXPECT_EQ("capo_c", combatant->CapoId);
    EXPECT_EQ(38, combatant->CurrentHP);
    EXPECT_EQ(38, combatant->MaxHP);
    EXPECT_EQ(15, combatant->MaxATK);
    // The modifier list is absent and not just empty, so code that adds a modifier has to create
    // the list first.
    EXPECT_FALSE(combatant->Mods.has_value());
    auto owned = OwnedCapo("capo_c", 2);
    // This overload takes the level from the owned capo: level 2 gives 12 and 33.
    auto fromState = FormulaService::BuildCombatantState(owned.get(), c);
    ASSERT_NE(nullptr, fromState);
    EXPECT_EQ(33, fromState->MaxHP);
    EXPECT_EQ(12, fromState->MaxATK);
    {
        Engine::ScopedLogCapture logs;
        // A missing config and a missing capo state both give null, and each of the two calls logs
        // one error. The inner block ends the capture before the rest of the test runs.
        EXPECT_EQ(nullptr, FormulaService::BuildCombatantState(3, nullptr));
        EXPECT_EQ(nullptr, FormulaService::BuildCombatantState(nullptr, c));
        EXPECT_EQ(2u, logs.Sink().Count(Engine::LogLevel::Error));
    }

    auto capo = FormulaService::GetNewCapo("capo_b", 3);
    ASSERT_NE(nullptr, capo);
    EXPECT_EQ("capo_b", capo->CapoID);
    EXPECT_EQ(3, capo->Level);
    // A new capo starts with the energy cap of its level: 4 at level 1, 5 at level 2 and 6 at
    // level 3.
    EXPECT_EQ(6, capo->Energy);
    EXPECT_EQ(0, capo->Shards);
    EXPECT_FALSE(capo->NextEnergyAtStr.has_value());
    auto marked = FormulaService::GetNewCapo("capo_b", 1, true);
    ASSERT_NE(nullptr, marked);
    EXPECT_EQ(4, marked->Energy);

    ShardData shard;
    shard.capoId = "capo_a";
    shard.amount = 7;
    auto fromShards = FormulaService::GetNewCapo(&shard, 2);
    ASSERT_NE(nullptr, fromShards);
    EXPECT_EQ("capo_a", fromShards->CapoID);
    // Building the capo from shards uses up one of them, so 7 leave 6. The overload that takes an
    // id starts with none.
    EXPECT_EQ(6, fromShards->Shards);
    EXPECT_EQ(5, fromShards->Energy);

    // No energy cap at that level: no capo.
    EXPECT_EQ(nullptr, FormulaService::GetNewCapo("capo_b", 5));
    // The level has to be within the energy table on both sides; 0 is refused just as 5 is.
    EXPECT_EQ(nullptr, FormulaService::GetNewCapo("capo_b", 0));
    EXPECT_EQ(nullptr, FormulaService::GetNewCapo(&shard, 9));
}

// Attacks 12 (capo_a, level 1) and 20 (capo_b, level 1) with a pending "atk" boost of 5.
TEST_F(Fixture, TeamPowerCountsThePendingBoostOncePerOwnCapo) {
    // The boost is added per capo and not per team: 12 + 5 + 20 + 5 = 42. Passing true as the
    // second argument leaves the boost out, which gives 32.
    State().CapoStates = std::vector<Ref<CapoState>>{OwnedCapo("capo_a", 1), OwnedCapo("capo_b", 1)};
    auto boost = std::make_shared<CombatBoostData>();
    boost->stat = "atk";
    boost->amount = 5;
    State().PendingCombatBoost = boost;
    const std::vector<std::string> team{"capo_a", "capo_b"};
    EXPECT_EQ(42, FormulaService::GetCombatPower(team, false));
    EXPECT_EQ(32, FormulaService::GetCombatPower(team, true));
    EXPECT_EQ(95, FormulaService::GetCombatHP(team, false));  // an "atk" boost adds no hit points

    // The state shares this boost object, so changing it here changes the pending boost without
    // setting it again.
    boost->stat = "hp";
    EXPECT_EQ(32, FormulaService::GetCombatPower(team, false));
    // The boost now goes to hit points: 95 + 2 x 5 = 105, while the attack is back to 32.
    EXPECT_EQ(105, FormulaService::GetCombatHP(team, false));
    EXPECT_EQ(95, FormulaService::GetCombatHP(team, true));
    boost->stat = "";
    EXPECT_EQ(95, FormulaService::GetCombatHP(team, false));

    // Levels come from the player state.
    State().CapoStates->at(1)->Level = 3;  // 20 + 3 x 2 = 26
    // 12 + 26 = 38, with no boost in the sum.
    EXPECT_EQ(38, FormulaService::GetCombatPower(team, false));

    // An id the player does not own adds nothing and is logged.
    Engine::ScopedLogCapture logs;
    EXPECT_EQ(38, FormulaService::GetCombatPower({"capo_a", "capo_b", "capo_c"}, false));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("capo_c"));
    // An empty team sums to 0.
    EXPECT_EQ(0, FormulaService::GetCombatPower({}, false));
}

TEST_F(Fixture, BotTeamsSumAtEachBotsLevelWithoutBoost) {
    auto boost = std::make_shared<CombatBoostData>();
    // The pending boost matches the attack stat on purpose: if it were applied to bots, the first
    // sum below would be 15 higher.
    boost->stat = "atk";
    boost->amount = 5;
    State().PendingCombatBoost = boost;
    RefList<CombatBotInfo> bots = std::vector<Ref<CombatBotInfo>>{};
    // The bots have different levels, so a sum that used one level for the whole team would not
    // match.
    for (auto [id, level] : {std::pair{"capo_a", 1}, std::pair{"capo_b", 2}, std::pair{"capo_c", 4}}) {
        auto bot = std::make_shared<CombatBotInfo>();
        bot->CapoId = id;
        bot->Level = level;
        bots->push_back(bot);
    }
    // 12 for capo_a at level 1, 20 + 3 = 23 for capo_b at level 2, and 14.5 rounded up to 15 for
    // capo_c at level 4. Rounding is done per bot, before adding.
    EXPECT_EQ(12 + 23 + 15, FormulaService::GetCombatPower(bots));
    EXPECT_EQ(40 + 61 + 38, FormulaService::GetCombatHP(bots));
    // This list is absent and not just empty, and it still sums to 0.
    EXPECT_EQ(0, FormulaService::GetCombatPower(RefList<CombatBotInfo>{}));
}

TEST(TeamStats, LivingMembersCountTheirAttackAndAttackModifiers) {
    // Without modifiers the list stays unset, so the totals are tested with absent lists as well
    // as filled ones.
    auto combatant = [](int32_t hp, int32_t attack, std::vector<std::pair<const char*, int32_t>> mods) {
        auto c = std::make_shared<CombatantState>();
        c->CurrentHP = hp;
        c->MaxATK = attack;
        if (!mods.empty()) {
            c->Mods.emplace();
            for (auto [stat, amount] : mods) {
                auto mod = std::make_shared<CombatantMod>();
                mod->stat = stat;
                mod->amount = amount;
                c->Mods->push_back(mod);
            }
        }
        return c;
    };
    CombatTurn turn;
    // The first member counts 10 + 4 = 14, and its "shield" modifier is not attack. The second has
    // no hit points left, so neither its attack of 7 nor its modifier of 3 counts.
    turn.LocalTeam = std::vector<Ref<CombatantState>>{combatant(30, 10, {{"atk", 4}, {"shield", 9}}), combatant(0, 7, {{"atk", 3}})};
    turn.EnemyTeam = std::vector<Ref<CombatantState>>{combatant(12, 5, {}), combatant(8, 6, {{"atk", -2}})};
    // The flag picks the side: true fills the local totals and leaves the enemy's as they were, so
    // EnemyHP is still 0 below.
    FormulaService::CalculateTeamStats(&turn, true);
    EXPECT_EQ(30, turn.LocalHP);
    EXPECT_EQ(14, turn.LocalATK);
    EXPECT_EQ(0, turn.EnemyHP);
    FormulaService::CalculateTeamStats(&turn, false);
    EXPECT_EQ(20, turn.EnemyHP);
    // 5 + 6 - 2 = 9: a negative modifier lowers the total.
    EXPECT_EQ(9, turn.EnemyATK);
    // Computing the enemy side must not disturb the local totals from the first call.
    EXPECT_EQ(14, turn.LocalATK);
}

// On a board of 40 tiles, forwards, backwards, by whole laps and without a board.
TEST_F(Fixture, TileIndexAfterAMoveWrapsAroundTheBoard) {
    const BoardConfig* board = Board().get();
    struct Case {
        int32_t pivot, move, expected;
    };
    // The remainder operator in C++ keeps the sign, so backward moves need a correction. From 2, a
    // move of -45 gives -43, whose remainder is -3, and adding 40 gives 37. From 0, a move of 85
    // goes round twice and ends at 5.
    const Case cases[] = {
        {38, 5, 3}, {5, 0, 5},   {2, -3, 39}, {10, 7, 17}, {39, 1, 0},  {0, -1, 39},
        {0, 40, 0}, {0, 85, 5},  {2, -40, 2}, {2, -45, 37}, {0, -81, 39},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, FormulaService::GetTileIndexFromMove(board, c.pivot, c.move)) << c.pivot << " " << c.move;
    EXPECT_EQ(-1, FormulaService::GetTileIndexFromMove(nullptr, 5, 3));
    BoardConfig empty;
    EXPECT_EQ(-1, FormulaService::GetTileIndexFromMove(&empty, 5, 3));
    // An absent list and an empty one are different cases. With a length of 0 there is nothing to
    // wrap around, so the empty list has to be caught before the index is computed.
    empty.TileIDs.emplace();
    EXPECT_EQ(-1, FormulaService::GetTileIndexFromMove(&empty, 5, 3));
}

TEST_F(Fixture, TileConfigAfterAMove) {
    // The destination is an output argument, and it is written on failure too.
    int32_t destination = 0;
    auto tile = FormulaService::GetTileConfigFromMove(Board().get(), 38, 5, destination);
    EXPECT_EQ(3, destination);
    EXPECT_EQ(Tile(3), tile);
    tile = FormulaService::GetTileConfigFromMove(Board().get(), 2, -3, destination);
    EXPECT_EQ(39, destination);
    EXPECT_EQ(Tile(39), tile);

    // Set to a value that no case expects, so the check shows that the call has written it.
    // Without a board the destination becomes the start tile 7, whereas GetTileIndexFromMove gives
    // -1.
    destination = 99;
    EXPECT_EQ(nullptr, FormulaService::GetTileConfigFromMove(nullptr, 7, 3, destination));
    EXPECT_EQ(7, destination);
    BoardConfig empty;
    EXPECT_EQ(nullptr, FormulaService::GetTileConfigFromMove(&empty, 4, 3, destination));
    EXPECT_EQ(4, destination);
}

TEST_F(Fixture, TileTypeLists) {
    // The ids are not in board order, so the result has to follow the list and not the board.
    const List<std::string> ids = std::vector<std::string>{TileId(0), TileId(3), TileId(1), TileId(13), TileId(2)};
    auto types = FormulaService::CreateTileTypeArray(ids);
    ASSERT_TRUE(types.has_value());
    EXPECT_EQ((std::vector<TileType>{TileType::HQ, TileType::Business, TileType::Housing, TileType::Business, TileType::Empty}), *types);
    EXPECT_EQ(2, FormulaService::CountTilesWithType(ids, TileType::Business));
    EXPECT_EQ(0, FormulaService::CountTilesWithType(ids, TileType::Bank));
    EXPECT_EQ(3, FormulaService::CountTilesWithType(Board()->TileIDs, TileType::Business));
    EXPECT_EQ(7, FormulaService::CountTilesWithType(Board()->TileIDs, TileType::Housing));

    // A tile without a record: no list, and it is not counted.
    Engine::ScopedLogCapture logs;
    const List<std::string> broken = std::vector<std::string>{TileId(3), "t_none", TileId(13)};
    // One unknown tile makes the whole type list absent, because a shorter list would no longer
    // line up with the ids.
    EXPECT_FALSE(FormulaService::CreateTileTypeArray(broken).has_value());
    // Counting goes on after the unknown tile: both the entry before it and the one after it are
    // counted.
    EXPECT_EQ(2, FormulaService::CountTilesWithType(broken, TileType::Business));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("t_none"));
}

TEST_F(Fixture, GuardiansAreNewCopiesInOrder) {
    CombatTileConfig tile;
    tile.NpcTemplates.emplace();
    // Level, position and boss mark vary from one template to the next, so a copy that mixes up
    // entries or drops a field would be noticed.
    for (int i = 0; i < 3; ++i) {
        auto npc = std::make_shared<CombatBotInfo>();
        npc->CapoId = fmt::format("npc_{}", i);
        npc->Level = i + 2;
        npc->Position = std::make_shared<CombatPosition>(i, 1);
        npc->IsBoss = i == 2;
        tile.NpcTemplates->push_back(npc);
    }
    auto guardians = FormulaService::CreateGuardians(&tile);
    ASSERT_TRUE(guardians.has_value());
    ASSERT_EQ(3u, guardians->size());
    for (size_t i = 0; i < 3; ++i) {
        const auto& source = (*tile.NpcTemplates)[i];
        const auto& copy = (*guardians)[i];
        // Both the guardian and its position have to be new objects. If a position were shared,
        // moving a guardian would also move it in the tile's template.
        EXPECT_NE(source, copy);
        EXPECT_EQ(source->CapoId, copy->CapoId);
        EXPECT_EQ(source->Level, copy->Level);
        EXPECT_EQ(source->IsBoss, copy->IsBoss);
        ASSERT_NE(nullptr, copy->Position);
        EXPECT_NE(source->Position, copy->Position);
        EXPECT_EQ(source->Position->x, copy->Position->x);
        EXPECT_EQ(source->Position->y, copy->Position->y);
    }
    EXPECT_FALSE(FormulaService::CreateGuardians(nullptr).has_value());
    tile.NpcTemplates->push_back(nullptr);
    // A null entry makes the whole result absent instead of leaving a gap in the list.
    EXPECT_FALSE(FormulaService::CreateGuardians(&tile).has_value());

    RefList<DefenseData> defense = std::vector<Ref<DefenseData>>{};
    for (int i = 0; i < 2; ++i) {
        auto d = std::make_shared<DefenseData>();
        d->CapoId = fmt::format("capo_{}", i);
        // The second entry has level 5 + 1 = 6, the value checked below.
        d->Level = 5 + i;
        d->Position = std::make_shared<CombatPosition>(1, i);
        defense->push_back(d);
    }
    auto bots = FormulaService::CreateBankGuardians(defense);
    ASSERT_TRUE(bots.has_value());
    ASSERT_EQ(2u, bots->size());
    EXPECT_EQ("capo_1", (*bots)[1]->CapoId);
    EXPECT_EQ(6, (*bots)[1]->Level);
    // Guardians made from defense data are not bosses.
    EXPECT_FALSE((*bots)[1]->IsBoss);
    EXPECT_EQ(1, (*bots)[1]->Position->y);
    // The position is copied here too, so moving a bank guardian leaves the stored defense alone.
    EXPECT_NE((*defense)[1]->Position, (*bots)[1]->Position);
    // The capture starts after the earlier calls, so the single error counted below belongs to the
    // missing defense list.
    Engine::ScopedLogCapture logs;
    EXPECT_FALSE(FormulaService::CreateBankGuardians(std::nullopt).has_value());
    EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Error));
}

TEST_F(Fixture, GuardianIdsOfTheOwnedBusinesses) {
    // Index and tile are separate values: one is matched against the argument of the look-up, the
    // other against the player's tile.
    auto business = [](int32_t index, int32_t tile, OwnedStatus owned, std::vector<const char*> guardians) {
        auto b = std::make_shared<BusinessState>();
        b->Index = index;
        b->TileIndex = tile;
        b->OwnedStatus = owned;
        b->Guardians.emplace();
        for (const char* id : guardians) {
            auto g = std::make_shared<CombatBotInfo>();
            g->CapoId = id;
            b->Guardians->push_back(g);
        }
        return b;
    };
    State().BusinessesState = std::vector<Ref<BusinessState>>{
        business(0, 3, OwnedStatus::Owned, {"a", "b"}),
        business(1, 13, OwnedStatus::NPC, {"npc"}),
        business(2, 23, OwnedStatus::Owned, {"c"}),
    };
    // The argument is the index of a business to leave out, and -1 matches none of them. The
    // business held by an NPC is skipped in either case.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), FormulaService::FetchGuardianIdsFromBusinesses(-1).value());
    EXPECT_EQ((std::vector<std::string>{"c"}), FormulaService::FetchGuardianIdsFromBusinesses(0).value());
    State().PlayerAtTile = 23;
    // Without an argument, the business on the player's tile is left out. Tile 23 belongs to index
    // 2, so "c" is missing.
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), FormulaService::FetchGuardianIdsFromBusinesses().value());
    State().PlayerAtTile = 5;  // not on a business
    // Off a business there is none to leave out, and the result is absent instead of the full
    // list.
    EXPECT_FALSE(FormulaService::FetchGuardianIdsFromBusinesses().has_value());
    // An owned business without a guardian list cannot be read.
    State().BusinessesState->at(2)->Guardians.reset();
    // Leaving out index 0 still requires the guardians of index 2. As that list is missing, the
    // whole result is absent and not just shorter.
    EXPECT_FALSE(FormulaService::FetchGuardianIdsFromBusinesses(0).has_value());
}

TEST_F(Fixture, TaskOfALayerByTheirOwnIndices) {
    // Layer 2 holds one task whose own index is 5.
    auto task = FormulaService::GetTask("tasks_t", 5, 2);
    ASSERT_NE(nullptr, task);
    EXPECT_EQ("tasks_t_l2_t5", task->Idenfifier);
    // The arguments are the set, then the task's own index, then the layer.
    EXPECT_EQ("tasks_t_l1_t1", FormulaService::GetTask("tasks_t", 1, 1)->Idenfifier);
    // Layer 2 does have a first task, but its own index is 5. Looking it up by position 0 must
    // therefore fail.
    EXPECT_EQ(nullptr, FormulaService::GetTask("tasks_t", 0, 2));
    EXPECT_EQ(nullptr, FormulaService::GetTask("tasks_t", 0, 7));
    EXPECT_EQ(nullptr, FormulaService::GetTask("tasks_none", 0, 0));

    // While the player state is in the tutorial, the tutorial's task set is read whatever the id.
    FakeTutorial tutorial;
    tutorial.game = package->game;
    // Layer 0 holds a task with index 0 and layer 1 one with index 3. Index 3 of layer 1 is asked
    // for below because its name shows which set answered.
    tutorial.tasks = MakeTasks("ftue_tasks", {{0, {0}}, {1, {3}}});
    // Both sources are set: one supplies the tutorial's records, the other the state that says
    // whether the tutorial is running.
    store->SetFTUEConfigSource(&tutorial);
    store->SetFTUEStateSource(states);
    State().InFTUE = true;
    ASSERT_NE(nullptr, FormulaService::GetTask("tasks_t", 3, 1));
    EXPECT_EQ("ftue_tasks_l1_t3", FormulaService::GetTask("tasks_t", 3, 1)->Idenfifier);
    // This task exists in "tasks_t" but not in the tutorial set, and there is no falling back from
    // one to the other.
    EXPECT_EQ(nullptr, FormulaService::GetTask("tasks_t", 5, 2));
    State().InFTUE = false;
    // The flag is read at the time of the look-up, so the normal set returns without a reload.
    EXPECT_EQ("tasks_t_l2_t5", FormulaService::GetTask("tasks_t", 5, 2)->Idenfifier);
}

// Factor 1.5; broken housings at levels 2 and 1 (100 + 50), an owned broken business at level 1 (200),
// an owned broken bank at level 1 (30), and a broken business that an NPC holds.
TEST_F(Fixture, RepairAllPrice) {
    // The level picks the repair price and the status decides whether the housing counts, so the
    // operational one at level 4 adds nothing.
    auto housing = [](int32_t level, OperationalStatus status) {
        auto h = std::make_shared<HousingState>();
        h->Level = level;
        h->Status = status;
        return h;
    };
    auto business = [](int32_t level, OwnedStatus owned, OperationalStatus status) {
        auto b = std::make_shared<BusinessState>();
        b->Level = level;
        b->OwnedStatus = owned;
        b->OperationalStatus = status;
        return b;
    };
    State().HousingsState = std::vector<Ref<HousingState>>{housing(2, OperationalStatus::Broken), housing(4, OperationalStatus::Operational),
                                                            housing(1, OperationalStatus::Broken)};
    State().BusinessesState = std::vector<Ref<BusinessState>>{business(1, OwnedStatus::Owned, OperationalStatus::Broken),
                                                               business(3, OwnedStatus::NPC, OperationalStatus::Broken),
                                                               business(2, OwnedStatus::Owned, OperationalStatus::Operational)};
    State().BankState = std::make_shared<BankState>();
    State().BankState->Level = 1;
    State().BankState->OwnedStatus = OwnedStatus::Owned;
    State().BankState->OperationalStatus = OperationalStatus::Broken;
    // 100 + 50 + 200 + 30 = 380, and 380 x 1.5 = 570. The factor applies to the sum and not to
    // single prices.
    EXPECT_EQ(570, FormulaService::GetRepairAllCost());

    // The factor is applied in single precision, then rounded up: 1.1f x 380 is exactly 418 in single
    // precision (a hair above it in double precision, which would give 419).
    Game()->ExtraRepairAllCostFactor = 1.1f;
    EXPECT_EQ(418, FormulaService::GetRepairAllCost());
    Game()->ExtraRepairAllCostFactor = 1.5f;

    State().BankState->OwnedStatus = OwnedStatus::NPC;
    // With the bank held by an NPC its 30 drops out, though it is still broken: 350 x 1.5 = 525.
    EXPECT_EQ(525, FormulaService::GetRepairAllCost());
    // Nothing broken costs nothing.
    State().HousingsState.reset();
    State().BusinessesState.reset();
    // The bank is still marked broken here, but an NPC holds it. Absent housing and business lists
    // count as empty ones.
    EXPECT_EQ(0, FormulaService::GetRepairAllCost());

    // A broken building whose level is outside its table: the price cannot be computed.
    State().HousingsState = std::vector<Ref<HousingState>>{housing(9, OperationalStatus::Broken)};
    // One building without a price makes the whole total unknown, so the fallback is returned as
    // it is. Adding it to the other prices or multiplying it by the factor would overflow.
    EXPECT_EQ(kMax, FormulaService::GetRepairAllCost());
    State().HousingsState = std::vector<Ref<HousingState>>{housing(1, OperationalStatus::Broken)};
    // Level 1 is valid again, so the failure now comes from the missing housing table, and after
    // that from the missing board.
    Board()->HouseConfigID = "house_none";
    EXPECT_EQ(kMax, FormulaService::GetRepairAllCost());
    State().CurrentBoardID = "board_none";
    EXPECT_EQ(kMax, FormulaService::GetRepairAllCost());
}

TEST(Dates, ServerFormAndRanges) {
    using namespace std::chrono;
    // The cast is needed because the clock's tick may be coarser than a nanosecond, and such a
    // conversion is not implicit.
    const Engine::UtcTime date = Utc(2024, 3, 5, 7, 8, 9) + duration_cast<system_clock::duration>(nanoseconds(123456700));
    // The fraction .1234567 is cut to four digits and not rounded, which would give .1235.
    EXPECT_EQ("2024-03-05T07:08:09.1234Z", FormulaService::ToServerDateFormat(date));

    const Engine::UtcTime start = Utc(2024, 6, 1, 0, 0, 0);
    const Engine::UtcTime end = Utc(2024, 6, 2, 0, 0, 0);
    // Both ends belong to the range; one second outside either of them does not.
    EXPECT_TRUE(FormulaService::InTimeRange(start, start, end));
    EXPECT_TRUE(FormulaService::InTimeRange(end, start, end));
    EXPECT_FALSE(FormulaService::InTimeRange(end + seconds(1), start, end));
    EXPECT_FALSE(FormulaService::InTimeRange(start - seconds(1), start, end));
    // The result is the second time minus the first, so it is negative when the second one is
    // earlier.
    EXPECT_DOUBLE_EQ(-90.5, FormulaService::TimeDifferenceInSeconds(start, start - milliseconds(90500)));

    struct Case {
        Engine::UtcTime now;
        double expected;
    };
    // Inside the range the result is the time left until the end: a full day of 86400 s at the
    // start, 3600 s at 23:00 and 0 at the very end. Outside it is -1, before the start as well as
    // after the end, so 0 still means inside.
    const Case cases[] = {
        {end, 0.0}, {end + seconds(1), -1.0}, {start, 86400.0}, {start - seconds(1), -1.0}, {Utc(2024, 6, 1, 23, 0, 0), 3600.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.expected, FormulaService::TimeToCompletionInSeconds(c.now, "2024-06-01T00:00:00.0000Z", "2024-06-02T00:00:00.0000Z"));
    }
    // Texts without zone are read as they are written.
    Engine::Clock::SetLocalZone(Engine::TimeZone::Fixed("Plus2", minutes(120)));
    // The device is two hours ahead, yet the texts are not shifted. If they were, the range would
    // end at 22:00 UTC, and 23:00 would be past it and give -1.
    EXPECT_DOUBLE_EQ(3600.0, FormulaService::TimeToCompletionInSeconds(Utc(2024, 6, 1, 23, 0, 0), "2024-06-01 00:00:00", "2024-06-02 00:00:00"));
    Engine::ScopedLogCapture logs;
    // A text that cannot be read gives the same -1 as a time outside the range; the logged error
    // is what tells them apart.
    EXPECT_DOUBLE_EQ(-1.0, FormulaService::TimeToCompletionInSeconds(start, "soon", "2024-06-02"));
    EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Error));
    // The zone is set through a static call and outlasts the test, so it is put back for the tests
    // that follow.
    Engine::Clock::SetLocalZone(Engine::TimeZone{});
}

// With the device two hours ahead of UTC.
TEST(Dates, AddExtraTimeByZoneAndMode) {
    Engine::Clock::SetLocalZone(Engine::TimeZone::Fixed("Plus2", std::chrono::minutes(120)));
    struct Case {
        const char* origin;
        bool isUTC;
        const char* expected;
    };
    // The input's own zone decides what the flag does. With Z both values give the same text.
    // Without a zone, false subtracts the two hours of the device: 09:42:41 becomes 07:42:41Z.
    // With +05:00 the moment is 04:42:31 UTC, written with Z or, for true, as 06:42 at +02:00. The
    // output has four decimals, however many the input has.
    const Case cases[] = {
        {"2024-05-14T09:42:31.5120000Z", true, "2024-05-14T09:42:41.5120Z"},
        {"2024-05-14T09:42:31.5120000Z", false, "2024-05-14T09:42:41.5120Z"},
        // Without zone: kept as written, or taken as device time and converted.
        {"2024-05-14T09:42:31", true, "2024-05-14T09:42:41.0000"},
        {"2024-05-14T09:42:31", false, "2024-05-14T07:42:41.0000Z"},
        // With an offset: device time with its offset, or UTC.
        {"2024-05-14T09:42:31+05:00", true, "2024-05-14T06:42:41.0000+02:00"},
        {"2024-05-14T09:42:31+05:00", false, "2024-05-14T04:42:41.0000Z"},
        // Across midnight.
        {"2024-12-31T23:59:55.0000Z", true, "2025-01-01T00:00:05.0000Z"},
    };
    // The placeholder makes a failed parse show up as a readable mismatch instead of an exception.
    for (const Case& c : cases) EXPECT_EQ(c.expected, FormulaService::AddExtraTimeInSeconds(c.origin, 10, c.isUTC).value_or("<none>")) << c.origin << " " << c.isUTC;

    Engine::ScopedLogCapture logs;
    // The result is ignored because the loop has checked it. This call is here for its two log
    // lines, one for the addition and one for the conversion to UTC.
    FormulaService::AddExtraTimeInSeconds("2024-05-14T09:42:31", 10, false);
    EXPECT_TRUE(logs.Sink().Contains("UTC -> AddExtraTimeInSeconds 2024-05-14T09:42:31 -> 2024-05-14 09:42:31.000 (Unspecified) + 10(s) = 2024-05-14 09:42:41.000 (Unspecified)"));
    EXPECT_TRUE(logs.Sink().Contains("UTC -> AddExtraTimeInSeconds 2024-05-14 09:42:41.000 (Unspecified) to utc 2024-05-14 07:42:41.000 (Utc)"));
    // The lines of the previous call are removed, so the error count below covers the unreadable
    // text alone.
    logs.Sink().Clear();
    EXPECT_FALSE(FormulaService::AddExtraTimeInSeconds("tomorrow", 10, true).has_value());
    EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Error));
    Engine::Clock::SetLocalZone(Engine::TimeZone{});
}

TEST(Dates, DifferenceToATextIsInUtc) {
    Engine::Clock::SetLocalZone(Engine::TimeZone::Fixed("Plus2", std::chrono::minutes(120)));
    const Engine::UtcTime origin = Utc(2024, 5, 14, 10, 0, 0);
    // The result is the text's time minus the origin: 10:30 - 10:00 is 1800 s, and a text before
    // the origin gives a negative number.
    EXPECT_DOUBLE_EQ(1800.0, FormulaService::TimeDifferenceInSeconds(origin, "2024-05-14T10:30:00Z").value());
    // 11:30 at +02:00 is 09:30 UTC, half an hour before the origin. Dropping the offset would give
    // +5400.
    EXPECT_DOUBLE_EQ(-1800.0, FormulaService::TimeDifferenceInSeconds(origin, "2024-05-14T11:30:00+02:00").value());
    // Without zone the text is device time: 12:30 here is 10:30 UTC.
    EXPECT_DOUBLE_EQ(1800.0, FormulaService::TimeDifferenceInSeconds(origin, "2024-05-14T12:30:00").value());
    // Fractions of a second are kept, so callers should not expect whole numbers.
    EXPECT_DOUBLE_EQ(0.25, FormulaService::TimeDifferenceInSeconds(origin, "2024-05-14T10:00:00.2500Z").value());
    Engine::ScopedLogCapture logs;
    // Negative numbers are valid differences here, so failure is an absent value and not -1 as in
    // TimeToCompletionInSeconds.
    EXPECT_FALSE(FormulaService::TimeDifferenceInSeconds(origin, "").has_value());
    EXPECT_TRUE(logs.Sink().Contains("EVENT: TimeDifferenceInSeconds 2024-05-14 10:00:00.000 (Utc) -> "));
    EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Error));
    Engine::Clock::SetLocalZone(Engine::TimeZone{});
}

// Shard prices [5, 10, 20, 40] and soft-currency prices [100, 200, 300, 400]: maximum level 4.
TEST_F(Fixture, CapoUpgradePricesAndShardLimits) {
    auto capo = OwnedCapo("capo_a", 3);
    // The second argument is the number of levels to climb. From level 3 the step leads to level
    // 4, whose prices are the fourth entries, 40 and 400.
    auto cost = FormulaService::GetUpgradeCost(capo.get(), 1);
    ASSERT_NE(nullptr, cost);
    EXPECT_EQ(40, cost->m_Shards);
    EXPECT_EQ(400, cost->m_SoftCurrency);
    EXPECT_EQ(0, cost->m_HardCurrency);
    capo->Level = 1;
    cost = FormulaService::GetUpgradeCost(capo.get(), 1);
    EXPECT_EQ(10, cost->m_Shards);
    EXPECT_EQ(200, cost->m_SoftCurrency);
    // Several steps add up, never past the maximum level.
    cost = FormulaService::GetUpgradeCost(capo.get(), 2);
    // From level 1, two steps cost the entries for levels 2 and 3: 10 + 20 shards and 200 + 300
    // soft currency.
    EXPECT_EQ(30, cost->m_Shards);
    EXPECT_EQ(500, cost->m_SoftCurrency);
    cost = FormulaService::GetUpgradeCost(capo.get(), 9);
    // Nine steps are cut to the three that exist: 10 + 20 + 40 = 70.
    EXPECT_EQ(70, cost->m_Shards);
    capo->Level = 4;
    // At the maximum level the result is null and not a cost of 0, so a caller cannot take it for
    // a free upgrade.
    EXPECT_EQ(nullptr, FormulaService::GetUpgradeCost(capo.get(), 1));
    capo->Level = 6;
    EXPECT_EQ(nullptr, FormulaService::GetUpgradeCost(capo.get(), 1));

    auto base = FormulaService::GetUpgradeCostBase();
    // The base cost is the first entry of both tables, the price of reaching level 1.
    EXPECT_EQ(5, base->m_Shards);
    EXPECT_EQ(100, base->m_SoftCurrency);

    struct Case {
        int32_t level, limit;
    };
    // The limit is the number of shards still needed to reach the maximum level: 5 + 10 + 20 + 40
    // = 75 from level 0, 70 from level 1 and the last 40 from level 3. At the maximum and beyond
    // it nothing is left.
    const Case cases[] = {{0, 75}, {1, 70}, {3, 40}, {4, 0}, {7, 0}};
    for (const Case& c : cases) EXPECT_EQ(c.limit, FormulaService::GetShardsLimitAtLevel(c.level)) << c.level;
    Engine::ScopedLogCapture logs;
    // A level below 0 gives 0 and an error. It is not treated like level 0, whose limit is 75.
    EXPECT_EQ(0, FormulaService::GetShardsLimitAtLevel(-1));
    EXPECT_EQ(nullptr, FormulaService::GetUpgradeCost(nullptr, 1));
    EXPECT_EQ(2u, logs.Sink().Count(Engine::LogLevel::Error));
}

TEST(UpgradeCostRecord, ProgressAffordabilityAndDifference) {
    UpgradeCost cost;
    cost.m_Shards = 10;
    cost.m_SoftCurrency = 500;
    CurrencyState wallet;
    wallet.SoftCurrency = 800;
    wallet.HardCurrency = 70;
    cost.Initialize(&wallet, 4);
    // The total mixes the units: 10 shards + 500 soft currency. Progress does the same with what
    // the player holds, 800 + 4, and is not cut off at the price.
    EXPECT_FLOAT_EQ(510.0f, cost.TotalCost);
    EXPECT_FLOAT_EQ(804.0f, cost.Progress);
    EXPECT_EQ(800, cost.progressSC);
    EXPECT_EQ(0, cost.progressHC);  // no hard-currency price: not counted
    EXPECT_EQ(4, cost.progressShard);
    // Progress is above the total, 804 against 510, and the upgrade is still not affordable
    // because 4 of 10 shards are there. The currencies have to be compared one by one.
    EXPECT_FALSE(cost.Affordable);
    // Six shards are missing. The 300 soft currency to spare does not make up for them.
    EXPECT_FLOAT_EQ(6.0f, cost.Difference);

    // Initialize() can be called again on the same record and replaces the earlier results.
    cost.Initialize(&wallet, 12);
    EXPECT_TRUE(cost.Affordable);
    EXPECT_FLOAT_EQ(0.0f, cost.Difference);

    wallet.SoftCurrency = 120;
    cost.m_HardCurrency = 100;
    cost.Initialize(&wallet, 3);
    EXPECT_FALSE(cost.Affordable);
    // Now that there is a hard-currency price, the 70 in the wallet count.
    EXPECT_EQ(70, cost.progressHC);
    // The shortfalls add up: 500 - 120, 100 - 70 and 10 - 3 make 417.
    EXPECT_FLOAT_EQ(380.0f + 30.0f + 7.0f, cost.Difference);

    Engine::ScopedLogCapture logs;
    // Without a wallet the progress goes back to 0, so nothing is left over from the previous
    // call. The record is not affordable and one error is logged.
    cost.Initialize(nullptr, 0);
    EXPECT_FLOAT_EQ(0.0f, cost.Progress);
    EXPECT_FALSE(cost.Affordable);
    EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Error));
}
