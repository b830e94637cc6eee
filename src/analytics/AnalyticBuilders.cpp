/*
 * Turns game records into analytics events. Each constructor picks an event name, says whether the
 * event carries "eventtime", and copies its arguments into the base class's ordered list of typed
 * entries. FillParams later replays that list into whatever collection it is given, so one builder
 * can serve several back-ends with the same keys in the same order. Values are settled at
 * construction, except the time, which is read at each fill. Optional parts, such as null rewards
 * or zero costs, add no entry at all.
 */
#include "src/analytics/AnalyticBuilders.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/core/Clock.h"
#include "src/analytics/AnalyticsConstants.h"

namespace DV::Analytics {

using C = AnalyticsConstants;

namespace {

// Builds the key of one item in a series: "reward_name" with 2 gives "reward_name_2".
std::string Numbered(const char* key, int n) { return std::string(key) + "_" + std::to_string(n); }

// A null text becomes an empty string, so the parameter is still sent and the event keeps its
// usual set of keys.
std::string TextOf(const Model::Text& text) { return text ? *text : std::string(); }

}  // namespace

// Works in whole seconds and in UTC, whatever the device's time zone. The closing Z is a literal
// in the format, as in "2024-03-05 07:08:09Z".
std::string UtcTimeText() {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(Engine::Clock::UtcNow());
    std::tm tm{};
    // Fills the local tm instead of the shared static buffer that gmtime uses, so calls on
    // different threads do not overwrite each other.
    gmtime_r(&seconds, &tm);
    // A four-digit year gives 20 characters and the terminating zero, which fits in 32.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%SZ", &tm);
    return text;
}

// Only the pointer to the name is kept, so the name must outlive the builder. The constants passed
// here have static storage.
AnalyticBuilder::AnalyticBuilder(const char* name, bool eventTime) : m_Name(name), m_EventTime(eventTime) {}

void AnalyticBuilder::FillParams(IAnalyticsCollection& _container) const {
    // The time goes in before the entries. In a collection that ignores repeated keys it would
    // therefore win over an entry that used the same key.
    if (m_EventTime) _container.Add(C::PROPERTY_KEY_EVENTTIME, UtcTimeText());
    // The visitor is generic, so the type held by the variant selects the matching Add overload: a
    // bool stays a flag, an int64_t an integer and a double a real.
    for (const Entry& entry : m_Entries) std::visit([&](const auto& value) { _container.Add(entry.key, value); }, entry.value);
}

void AnalyticBuilder::Text(std::string key, std::string value) { m_Entries.push_back({std::move(key), std::move(value)}); }
void AnalyticBuilder::Real(std::string key, double value) { m_Entries.push_back({std::move(key), value}); }
// Takes 64 bits because the collections delete the 32-bit Add. An int32_t argument widens here
// without loss.
void AnalyticBuilder::Integer(std::string key, int64_t value) { m_Entries.push_back({std::move(key), value}); }
void AnalyticBuilder::Flag(std::string key, bool value) { m_Entries.push_back({std::move(key), value}); }

// Adds a name and an amount for each reward. With first = 1 and the list {A, null, B}, A gets the
// suffix "_1" and B gets "_2": a null item uses up no number. A null list adds nothing.
void AnalyticBuilder::Rewards(const Model::RefList<Model::RewardData>& rewards, int first) {
    if (!rewards) return;
    int n = first;
    for (const auto& reward : *rewards) {
        if (!reward) continue;
        // Name and amount share n, which is what pairs them for the reader of the report. Advance
        // n only after both are added.
        m_Entries.push_back({Numbered(C::PUB_REWARDS_IDS, n), TextOf(reward->SubType)});
        m_Entries.push_back({Numbered(C::PUB_REWARDS_AMOUNT, n), static_cast<double>(reward->Amount)});
        ++n;
    }
}

// Sent without "eventtime"; the four values are copied from the ad record as they are.
AnalyticsBuilder_AdsImpression::AnalyticsBuilder_AdsImpression(const AdInfo& info) : AnalyticBuilder(C::CUSTOMEVENT_BASIC_ADS, false) {
    Text(C::ADS_IMPRESSION_ID, info.instanceId);
    Text(C::ADS_TYPE, info.type);
    Text(C::ADS_NETWORK, info.adNetwork);
    Text(C::ADS_LOCATION, info.location);
}

// Segment counts come from the bank's state, while the earnings and the stack limit are the
// caller's. The damage flag is true from the first broken segment on.
AnalyticsBuilder_BankCollected::AnalyticsBuilder_BankCollected(const Model::BankState& state, double earnedSC, double maxScStack,
                                                               const std::string& boardId)
    : AnalyticBuilder(C::CUSTOMEVENT_BANK_COLLECTED, true) {
    Text(C::BOARD_ID, boardId);
    Real(C::BANK_LEVEL, state.Level);
    Real(C::BANK_AVAIBLE_SEGMENTS, state.SegmentsFull);
    Flag(C::BANK_DAMAGED, state.SegmentsBroken > 0);
    Real(C::BANK_SC_EARNED, earnedSC);
    Real(C::BANK_MAX_SC_STACK, maxScStack);
}

// The counts are taken as given: nothing here checks that the blocked segments stay within the
// total.
AnalyticsBuilder_BankFixed::AnalyticsBuilder_BankFixed(const std::string& id, double level, double blockedSegments, double totalSegments,
                                                       double amountGuardians)
    : AnalyticBuilder(C::CUSTOMEVENT_BANK_FIXED, true) {
    Text(C::BOARD_ID, id);
    Real(C::BANK_LEVEL, level);
    Real(C::BANK_BLOCKED_SEGMENTS, blockedSegments);
    Real(C::BANK_TOTAL_SEGMENTS, totalSegments);
    Real(C::BANK_AMOUNT_GUARDIANS, amountGuardians);
}

AnalyticsBuilder_BankManaged::AnalyticsBuilder_BankManaged(const std::string& id, double level, double designatedCapos)
    : AnalyticBuilder(C::CUSTOMEVENT_BANK_MANAGED, true) {
    Text(C::BOARD_ID, id);
    Real(C::BANK_LEVEL, level);
    Real(C::BANK_DESIGNATED_CAPOS, designatedCapos);
}

// The income goes out under "max_sc_stack", the key that the collected and upgraded events use for
// their stack limit.
AnalyticsBuilder_BankUnlocked::AnalyticsBuilder_BankUnlocked(const std::string& uid, int32_t income)
    : AnalyticBuilder(C::CUSTOMEVENT_BANK_UNLOCKED, true) {
    Text(C::BOARD_ID, uid);
    Real(C::BANK_MAX_SC_STACK, income);
}

AnalyticsBuilder_BankUpgraded::AnalyticsBuilder_BankUpgraded(const std::string& id, double newLevel, double maxScStack, double totalSegments,
                                                             double slotsCount)
    : AnalyticBuilder(C::CUSTOMEVENT_BANK_UPGRADED, true) {
    Text(C::BOARD_ID, id);
    Real(C::BANK_LEVEL, newLevel);
    Real(C::BANK_MAX_SC_STACK, maxScStack);
    Real(C::BANK_TOTAL_SEGMENTS, totalSegments);
    Real(C::BANK_GUARDIANS_SLOTS, slotsCount);
}

// Delegates to the protected constructor, which does the work for both battle events.
AnalyticsBuilder_BattleStarted::AnalyticsBuilder_BattleStarted(const Model::CacheCombatData& cache, const ArenaCapos& arena)
    : AnalyticsBuilder_BattleStarted(C::CUSTOMEVENT_BATTLE_STARTED, cache, arena) {}

// Lists the arena's capos by row, with ids and levels as two comma-joined texts in step with each
// other. Rows {a:2, b:0, c:2} give "b,a,c". An empty arena gives two empty texts and a power of 0.
AnalyticsBuilder_BattleStarted::AnalyticsBuilder_BattleStarted(const char* name, const Model::CacheCombatData& cache, const ArenaCapos& arena)
    : AnalyticBuilder(name, true) {
    // Sorts a copy because the caller's arena is const. The sort is stable, so capos in the same
    // row keep the arena's order.
    ArenaCapos ordered = arena;
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::string ids, levels;
    double squad = 0.0;
    for (size_t i = 0; i < ordered.size(); ++i) {
        const std::string& id = ordered[i].first;
        // The cached id may be null, so it is tested before it is compared.
        const auto found = std::find_if(cache.m_Capos.begin(), cache.m_Capos.end(), [&](const auto& c) { return c.CapoID && *c.CapoID == id; });
        // A capo missing from the cache is still listed, with the level and attack of a
        // default-made state. Skipping it would put the ids and levels out of step.
        const Model::CapoState state = found != cache.m_Capos.end() ? *found : Model::CapoState{};
        if (i > 0) {
            ids += ",";
            levels += ",";
        }
        ids += id;
        levels += std::to_string(state.Level);
        // Overall power is the plain sum of the maximum attacks; health does not count.
        squad += state.MaxATK;
    }
    Text(C::BATTLE_SESSION_ID, cache.m_UID);
    Text(C::BATTLE_TYPE, cache.m_Type);
    Text(C::BATTLE_CAPO_IDS, ids);
    Text(C::BATTLE_CAPO_LEVELS, levels);
    Real(C::BATTLE_OVERALL_POWER, squad);
}

// The base constructor runs first, so a finished battle opens with the same five parameters as a
// started one and its result follows them.
AnalyticsBuilder_BattleFinished::AnalyticsBuilder_BattleFinished(const Model::CacheCombatData& cache, const ArenaCapos& arena)
    : AnalyticsBuilder_BattleStarted(C::CUSTOMEVENT_BATTLE_FINISHED, cache, arena) {
    Flag(C::BATTLE_VICTORY, cache.m_Victory);
    Real(C::BATTLE_REMAINING_ALLIES, cache.m_AlliesCount);
    Real(C::BATTLE_REMAINING_ENEMIES, cache.m_EnemiesCount);
    Real(C::BATTLE_DURATION_IN_SEC, cache.m_DurationInSec);
    Flag(C::BATTLE_USED_BOOST, cache.m_boosted);
}

// Null currencies mean that nothing was earned on the way: the passing income is then 0 and the
// special currency is left out.
AnalyticsBuilder_BoardMove::AnalyticsBuilder_BoardMove(const Model::BoardMoveInfo& boardMove)
    : AnalyticBuilder(C::CUSTOMEVENT_BOARD_MOVE, false) {
    // The landing tile is held apart from MoveEarnings, hence the extra one: three entries give 4
    // tiles.
    Real(C::MOVE_TILES_COUNT, static_cast<double>(boardMove.MoveEarnings.size() + 1));
    Real(C::MOVE_SC_ON_PASSING, boardMove.DeltaCurrencies ? boardMove.DeltaCurrencies->SoftCurrency : 0);
    // Only a gain in hard currency is reported; zero or a negative change adds neither key. Both
    // keys are added together, the amount as text.
    if (boardMove.DeltaCurrencies && boardMove.DeltaCurrencies->HardCurrency > 0) {
        Text(C::MOVE_SPC_CURRENCIES, Model::EnumName(Model::CurrenciesIds::hc));
        Text(C::MOVE_SPC_CURRENCIES_AMOUNT, std::to_string(boardMove.DeltaCurrencies->HardCurrency));
    }
    Text(C::MOVE_TILE_LANDED, Model::EnumName(boardMove.LandEarnings.m_TileType));
}

// Income, cost and level go out as integers here, whereas the bank events send their level as a
// real.
AnalyticsBuilder_BuildUpgraded::AnalyticsBuilder_BuildUpgraded(const std::string& id, int32_t level, int32_t income, int32_t cost)
    : AnalyticBuilder(C::CUSTOMEVENT_BUILDING_UPGRADED, true) {
    Text(C::BUILDING_ID, id);
    Integer(C::BUILDING_INCOME, income);
    Integer(C::BUILDING_UPGRADE_COST, cost);
    Integer(C::BUILDING_LEVEL, level);
}

// Matches the upgrade event except for its name and its cost key, "fix_cost" in place of
// "upgrade_cost".
AnalyticsBuilder_BuildFixed::AnalyticsBuilder_BuildFixed(const std::string& id, int32_t level, int32_t income, int32_t cost)
    : AnalyticBuilder(C::CUSTOMEVENT_BUILDING_FIXED, true) {
    Text(C::BUILDING_ID, id);
    Integer(C::BUILDING_INCOME, income);
    Integer(C::BUILDING_FIX_COST, cost);
    Integer(C::BUILDING_LEVEL, level);
}

AnalyticsBuilder_CapoUnlocked::AnalyticsBuilder_CapoUnlocked(const std::string& capoId, const std::string& rarity, const std::string& source)
    : AnalyticBuilder(C::CUSTOMEVENT_CAPO_UNLOCKED, true) {
    Text(C::CAPO_ID, capoId);
    Text(C::CAPO_RARITY, rarity);
    Text(C::CAPO_UNLOCK_SOURCE, source);
}

// Joins the capo's state (id, health, attack, level) with its configuration (rarity, role) and the
// price of the upgrade.
AnalyticsBuilder_CapoUpgraded::AnalyticsBuilder_CapoUpgraded(const Model::CapoState& state, const Model::CapoConfig& config,
                                                             const Model::UpgradeCost& cost)
    : AnalyticBuilder(C::CUSTOMEVENT_CAPO_UPGRADED, true) {
    Text(C::CAPO_ID, TextOf(state.CapoID));
    // The configuration holds the rarity as a plain value, so it is cast to the enum to get its
    // name.
    Text(C::CAPO_RARITY, Model::EnumName(static_cast<Model::CapoRaritiesIds>(config.Rarity)));
    Real(C::CAPO_HP, state.MaxHP);
    Real(C::CAPO_ATTACK, state.MaxATK);
    Real(C::CAPO_LEVEL, state.Level);
    Text(C::CAPO_AFFINITY, TextOf(config.Role));
    // A currency that was not spent has no key at all, so a missing key means 0. A cost of 500
    // soft currency and 10 shards adds "sc_spend" and "shard_spend" only.
    if (cost.m_SoftCurrency > 0) Real(C::CAPO_SC_SPEND, cost.m_SoftCurrency);
    if (cost.m_HardCurrency > 0) Real(C::CAPO_HC_SPEND, cost.m_HardCurrency);
    if (cost.m_Shards > 0) Real(C::CAPO_SHARD_SPEND, cost.m_Shards);
}

AnalyticsBuilder_CardUsed::AnalyticsBuilder_CardUsed(const std::string& cardType, const std::string& cardId, double cardInHand)
    : AnalyticBuilder(C::CUSTOMEVENT_CARDS_USED, true) {
    Text(C::CLUB_CARD_TYPE, cardType);
    Text(C::CLUB_CARD_ID, cardId);
    Real(C::CLUB_CARD_IN_HAND, cardInHand);
}

AnalyticsBuilder_EventStarted::AnalyticsBuilder_EventStarted(const std::string& eventId) : AnalyticBuilder(C::EVENT_STARTED, true) {
    Text(C::EVENT_ID, eventId);
}

// The two sources are independent: without a state the event still lists the scoring rules, and
// without scoring it still carries the state's values.
AnalyticsBuilder_EventFinished::AnalyticsBuilder_EventFinished(const Model::EventState* eventState,
                                                               const Model::RaidEventScoringConfig* raidScoring)
    : AnalyticBuilder(C::EVENT_FINISHED, true) {
    if (eventState) {
        Text(C::EVENT_ID, TextOf(eventState->id));
        Integer(C::EVENT_TOTAL_POINTS, eventState->score);
        // No source for the level among the builder's values.
        Integer(C::EVENT_LEVEL_REACHED, 0);
        Flag(C::EVENT_PASS_ACTIVE, eventState->premium);
    }
    if (!raidScoring) return;
    // The order of this array sets the numbering of the rules in the report.
    const int32_t rules[] = {raidScoring->winGate,     raidScoring->winBank,  raidScoring->rollDice,           raidScoring->startVendeta,
                             raidScoring->takeBuilding, raidScoring->killCapos, raidScoring->singleRaidPointsCap};
    int counter = 0;
    for (int32_t value : rules) {
        // Rules worth 0 are left out and the numbers close up. Values {5, 0, 1} give points_rule_1
        // = 5 and points_rule_2 = 1, so a number tells a rule's place among the non-zero ones, not
        // which rule it is.
        if (value == 0) continue;
        ++counter;
        Integer(Numbered(C::EVENT_FINISHED_RULE, counter), value);
    }
}

AnalyticsBuilder_GateDefended::AnalyticsBuilder_GateDefended(const std::string& boardId, bool succesfull)
    : AnalyticBuilder(C::GATE_DEFENDED, true) {
    Text(C::BOARD_ID, boardId);
    Flag(C::SUCCESSFULL_DEFENSE, succesfull);
}

// Keeps the restore value twice: as a parameter and in m_Restore, where Restore() can return it
// without searching the entries.
AnalyticsBuilder_InAppPurchase::AnalyticsBuilder_InAppPurchase(const Engine::Analytics::PurchasedProduct& product, double valid,
                                                               double restore, bool error)
    : AnalyticBuilder(C::CUSTOMEVENT_BASIC_IAP, false), m_Restore(restore) {
    Text(C::IAP_ID, product.transactionId);
    Text(C::IAP_PRICE, product.localizedPriceString);
    Text(C::IAP_CURRENCY_CODE, product.isoCurrencyCode);
    Text(C::IAP_PRODUCT_ID, product.definitionId);
    Real(C::IAP_VALID, valid);
    Real(C::IAP_RESTORE, restore);
    // Sent as text and not as a flag, so every collection receives the same "True" or "False".
    Text(C::IAP_ERROR, error ? "True" : "False");
}

// Numbering starts at 1 here, but at 0 in the finished raid.
AnalyticsBuilder_PUBRewardCollected::AnalyticsBuilder_PUBRewardCollected(const Model::RefList<Model::RewardData>& rewards,
                                                                         const std::string& gachaId)
    : AnalyticBuilder(C::CUSTOMEVENT_PUB_REWARD_COLLECTED, true) {
    Text(C::PUB_GACHA_ID, gachaId);
    Rewards(rewards, 1);
}

// Two capos give "Capo:a, Level: 3|Capo:b, Level: 5". A null id leaves its place empty, and a raid
// without capos gives an empty text.
std::string RaidCaposText(const Model::CacheRaidData& cache) {
    std::string text;
    for (size_t i = 0; i < cache.m_Capos.size(); ++i) {
        if (i > 0) text += "|";
        text += "Capo:" + TextOf(cache.m_Capos[i].CapoID) + ", Level: " + std::to_string(cache.m_Capos[i].Level);
    }
    return text;
}

AnalyticsBuilder_RaidStarted::AnalyticsBuilder_RaidStarted(const Model::CacheRaidData& cache)
    : AnalyticBuilder(C::CUSTOMEVENT_RAID_STARTED, true) {
    Text(C::RAID_ID, cache.m_UID);
    Text(C::RAID_CAPOS_IDS, RaidCaposText(cache));
    Text(C::RAID_TYPE, cache.m_Type);
}

// Opens with the same three parameters as the started raid, then adds the outcome. The rewards
// come last, numbered from 0: "reward_name_0", "reward_amount_0".
AnalyticsBuilder_RaidFinished::AnalyticsBuilder_RaidFinished(bool success, const Model::CacheRaidData& cache,
                                                             const Model::RefList<Model::RewardData>& rewards, int32_t extralaps,
                                                             int32_t tricksters)
    : AnalyticBuilder(C::CUSTOMEVENT_RAID_FINISHED, true) {
    Text(C::RAID_ID, cache.m_UID);
    Text(C::RAID_CAPOS_IDS, RaidCaposText(cache));
    Text(C::RAID_TYPE, cache.m_Type);
    Flag(C::RAID_SUCCESS, success);
    Integer(C::RAID_BATTLES_COUNT, cache.battles);
    // A lost raid counts its last battle as lost; never below 0.
    Integer(C::RAID_BATTLES_WON, success ? cache.battles : std::max(cache.battles - 1, 0));
    Integer(C::RAID_LAPS_DONE, extralaps);
    Integer(C::RAID_GOT_TRICKED, tricksters);
    Rewards(rewards, 0);
}

// The count of completed tasks is the caller's; the task's own state supplies only the id and the
// requirement.
AnalyticsBuilder_TaskActivated::AnalyticsBuilder_TaskActivated(const Model::TaskLayerState& taskState, int32_t tasksCompleted)
    : AnalyticBuilder(C::CUSTOMEVENT_TASK_ACTIVATED, true) {
    Text(C::TASK_ID, TextOf(taskState.UID));
    Real(C::TASK_PROGRESS, tasksCompleted);
    Text(C::TASK_REQUIREMENT, TextOf(taskState.Requirement));
}

// Reports at most one reward, always under the suffix "_1", however many the task has. Rewards of
// other types are passed over, and if none fits, no reward key is added.
AnalyticsBuilder_TaskCompleted::AnalyticsBuilder_TaskCompleted(const Model::TaskLayerState& taskState, int32_t tasksCompleted,
                                                               const Model::CurrencyState& currencies)
    : AnalyticBuilder(C::CUSTOMEVENT_TASK_COMPLETED, true) {
    Text(C::TASK_ID, TextOf(taskState.UID));
    Real(C::TASK_PROGRESS, tasksCompleted);
    Text(C::TASK_REQUIREMENT, TextOf(taskState.Requirement));
    if (!taskState.Rewards) return;
    // The first currency, shard or dice reward; a currency reward counts the answer's whole currency delta.
    for (const auto& reward : *taskState.Rewards) {
        if (!reward) continue;
        const Model::RewardTypeIds type = reward->TypeId();
        if (type == Model::RewardTypeIds::currency) {
            Text(Numbered(C::TASK_REWARD_TYPE, 1), TextOf(reward->SubType));
            // Soft and hard currency are added into one amount: 500 and 20 give 520. Converting
            // the first to double makes the sum a double, so it cannot overflow an integer.
            Real(Numbered(C::TASK_REWARD_AMOUNT, 1), static_cast<double>(currencies.SoftCurrency) + currencies.HardCurrency);
            break;
        }
        // These rewards are named by their type and carry their own amount, unlike a currency,
        // which is named by its subtype.
        if (type == Model::RewardTypeIds::shard || type == Model::RewardTypeIds::dice) {
            Text(Numbered(C::TASK_REWARD_TYPE, 1), Model::EnumName(type));
            Real(Numbered(C::TASK_REWARD_AMOUNT, 1), static_cast<double>(reward->Amount));
            break;
        }
    }
}

// Unlike the card-used event, this one names the club, says whether the hand is full and has no
// "eventtime".
AnalyticsBuilder_TookACardEvent::AnalyticsBuilder_TookACardEvent(const std::string& clubId, const std::string& cardType,
                                                                 const std::string& cardId, double cardInHand, bool isHandsFull)
    : AnalyticBuilder(C::CUSTOMEVENT_CARDS_TOOK_CARD, false) {
    Text(C::CLUB_ID, clubId);
    Text(C::CLUB_CARD_TYPE, cardType);
    Text(C::CLUB_CARD_ID, cardId);
    Real(C::CLUB_CARD_IN_HAND, cardInHand);
    Flag(C::CLUB_HAND_FULL, isHandsFull);
}

// The timestamp is the caller's text, sent unchanged under its own key; "eventtime" is not added.
AnalyticsBuilder_AttributionTest::AnalyticsBuilder_AttributionTest(const std::string& userId, const std::string& timeStamp)
    : AnalyticBuilder(C::CUSTOMEVENT_ATTRIBUTION_TEST, false) {
    Text(C::TEST_USERID, userId);
    Text(C::TEST_TIMESTAMP, timeStamp);
}

}  // namespace DV::Analytics
