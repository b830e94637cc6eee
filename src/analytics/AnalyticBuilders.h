/*
 * Declares the event builders and the interface through which a sender uses them without knowing
 * the event. The sender asks for EventName and then calls FillParams once for each collection it
 * wants filled. The shared base stores the parameters, and the derived classes do their work in
 * their constructors, where they choose keys and value types. Apart from the event name, builders
 * copy what they are given, so the records passed in need not outlive the constructor call.
 */
#pragma once
// One builder per custom event: it takes its values when it is made and writes them, in a fixed order,
// into any collection it is handed. "eventtime" is read anew at every fill.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "src/analytics/AnalyticsCollections.h"
#include "src/analytics/AnalyticsRecords.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/core/model/SharedRecords.h"
#include "src/core/model/configs/CapoConfigs.h"
#include "src/core/model/configs/EventConfigs.h"
#include "src/core/rules/BoardMoveInfo.h"
#include "src/core/rules/UpgradeCost.h"

namespace DV::Analytics {

// The current UTC time as "yyyy-MM-dd HH:mm:ssZ".
std::string UtcTimeText();

// The whole contract between an event and its sender. Both calls are const, so one builder can be
// read any number of times.
class IAnalyticBuilder {
public:
    // Virtual, so that a builder can be deleted through a pointer to the interface.
    virtual ~IAnalyticBuilder() = default;
    virtual std::string_view EventName() const = 0;
    // Adds to the collection without clearing it first. Filling the same collection twice repeats
    // the parameters, unless that collection ignores known keys.
    virtual void FillParams(IAnalyticsCollection& _container) const = 0;
};

// The capos placed in the arena, in the arena's order: capo id and the row (y) of its cell.
using ArenaCapos = std::vector<std::pair<std::string, int32_t>>;

// Keeps the event's parameters as typed entries, in order.
class AnalyticBuilder : public IAnalyticBuilder {
public:
    // A view of the stored pointer; no text is copied.
    std::string_view EventName() const override { return m_Name; }
    void FillParams(IAnalyticsCollection& _container) const override;

protected:
    // Protected, because only a derived event knows its name. The name must be non-null and must
    // outlive the builder; eventTime decides whether each fill starts with the current time.
    AnalyticBuilder(const char* name, bool eventTime);
    // The four adders append in call order and do not look for repeated keys. Derived constructors
    // choose the adder explicitly, because it fixes the type that reaches the back-end.
    void Text(std::string key, std::string value);
    void Real(std::string key, double value);
    void Integer(std::string key, int64_t value);
    void Flag(std::string key, bool value);
    // "reward_name" and "reward_amount" with "_" + n, numbered from `first`.
    void Rewards(const Model::RefList<Model::RewardData>& rewards, int first);

private:
    // One parameter. The key is an owned string since some keys are put together at run time, such
    // as "reward_name_1".
    struct Entry {
        std::string key;
        // Each alternative has an Add overload of its own in IAnalyticsCollection. A new
        // alternative needs an overload there too, or FillParams will not compile or will convert
        // the value.
        std::variant<bool, int64_t, std::string, double> value;
    };
    // Not owned.
    const char* m_Name;
    bool m_EventTime;
    // Filled by the constructors and only read afterwards. Its order is the order of the
    // parameters in the report.
    std::vector<Entry> m_Entries;
};

// Copies the ad's record; carries no "eventtime".
class AnalyticsBuilder_AdsImpression final : public AnalyticBuilder {
public:
    explicit AnalyticsBuilder_AdsImpression(const AdInfo& info);
};

// Takes the bank's state for its level and segments, and the earnings from the caller.
class AnalyticsBuilder_BankCollected final : public AnalyticBuilder {
public:
    AnalyticsBuilder_BankCollected(const Model::BankState& state, double earnedSC, double maxScStack, const std::string& boardId);
};

// The numbers are doubles, so they are reported as reals even when they are whole counts.
class AnalyticsBuilder_BankFixed final : public AnalyticBuilder {
public:
    AnalyticsBuilder_BankFixed(const std::string& id, double level, double blockedSegments, double totalSegments, double amountGuardians);
};

class AnalyticsBuilder_BankManaged final : public AnalyticBuilder {
public:
    AnalyticsBuilder_BankManaged(const std::string& id, double level, double designatedCapos);
};

// The income is reported as the bank's maximum stack.
class AnalyticsBuilder_BankUnlocked final : public AnalyticBuilder {
public:
    AnalyticsBuilder_BankUnlocked(const std::string& uid, int32_t income);
};

class AnalyticsBuilder_BankUpgraded final : public AnalyticBuilder {
public:
    AnalyticsBuilder_BankUpgraded(const std::string& id, double newLevel, double maxScStack, double totalSegments, double slotsCount);
};

// Not final: the finished battle derives from it to reuse its parameters.
class AnalyticsBuilder_BattleStarted : public AnalyticBuilder {
public:
    AnalyticsBuilder_BattleStarted(const Model::CacheCombatData& cache, const ArenaCapos& arena);

protected:
    // Lets a derived event supply its own name while the squad is gathered in the same way.
    AnalyticsBuilder_BattleStarted(const char* name, const Model::CacheCombatData& cache, const ArenaCapos& arena);
};

// Everything the started battle reports, then the outcome, the survivors, the duration and the
// boost.
class AnalyticsBuilder_BattleFinished final : public AnalyticsBuilder_BattleStarted {
public:
    AnalyticsBuilder_BattleFinished(const Model::CacheCombatData& cache, const ArenaCapos& arena);
};

// Reads the move's earnings, currency change and landing tile; carries no "eventtime".
class AnalyticsBuilder_BoardMove final : public AnalyticBuilder {
public:
    explicit AnalyticsBuilder_BoardMove(const Model::BoardMoveInfo& boardMove);
};

class AnalyticsBuilder_BuildUpgraded final : public AnalyticBuilder {
public:
    AnalyticsBuilder_BuildUpgraded(const std::string& id, int32_t level, int32_t income, int32_t cost);
};

// The arguments stand in the same order as for BuildUpgraded, but the cost is that of the repair.
class AnalyticsBuilder_BuildFixed final : public AnalyticBuilder {
public:
    AnalyticsBuilder_BuildFixed(const std::string& id, int32_t level, int32_t income, int32_t cost);
};

class AnalyticsBuilder_CapoUnlocked final : public AnalyticBuilder {
public:
    AnalyticsBuilder_CapoUnlocked(const std::string& capoId, const std::string& rarity, const std::string& source);
};

// Costs of zero or less are left out of the event.
class AnalyticsBuilder_CapoUpgraded final : public AnalyticBuilder {
public:
    AnalyticsBuilder_CapoUpgraded(const Model::CapoState& state, const Model::CapoConfig& config, const Model::UpgradeCost& cost);
};

class AnalyticsBuilder_CardUsed final : public AnalyticBuilder {
public:
    AnalyticsBuilder_CardUsed(const std::string& cardType, const std::string& cardId, double cardInHand);
};

class AnalyticsBuilder_EventStarted final : public AnalyticBuilder {
public:
    explicit AnalyticsBuilder_EventStarted(const std::string& eventId);
};

// Holds the event's score and the non-zero scoring rules, numbered without gaps.
class AnalyticsBuilder_EventFinished final : public AnalyticBuilder {
public:
    // Either may be null.
    AnalyticsBuilder_EventFinished(const Model::EventState* eventState, const Model::RaidEventScoringConfig* raidScoring);
};

class AnalyticsBuilder_GateDefended final : public AnalyticBuilder {
public:
    AnalyticsBuilder_GateDefended(const std::string& boardId, bool succesfull);
};

// The one builder with a field of its own. The validity and restore values are numbers, while the
// error is sent as text.
class AnalyticsBuilder_InAppPurchase final : public AnalyticBuilder {
public:
    AnalyticsBuilder_InAppPurchase(const Engine::Analytics::PurchasedProduct& product, double valid, double restore, bool error);
    double Restore() const { return m_Restore; }

private:
    // The same value as the "tpurchase_restore" parameter, kept apart for Restore().
    double m_Restore;
};

// Null rewards are allowed: the event then holds only the gacha id and the time.
class AnalyticsBuilder_PUBRewardCollected final : public AnalyticBuilder {
public:
    AnalyticsBuilder_PUBRewardCollected(const Model::RefList<Model::RewardData>& rewards, const std::string& gachaId);
};

class AnalyticsBuilder_RaidStarted final : public AnalyticBuilder {
public:
    explicit AnalyticsBuilder_RaidStarted(const Model::CacheRaidData& cache);
};

// Null rewards are allowed here as well. The number of battles won is worked out from success and
// the battle count.
class AnalyticsBuilder_RaidFinished final : public AnalyticBuilder {
public:
    AnalyticsBuilder_RaidFinished(bool success, const Model::CacheRaidData& cache, const Model::RefList<Model::RewardData>& rewards,
                                  int32_t extralaps, int32_t tricksters);
};

class AnalyticsBuilder_TaskActivated final : public AnalyticBuilder {
public:
    AnalyticsBuilder_TaskActivated(const Model::TaskLayerState& taskState, int32_t tasksCompleted);
};

// The currencies argument is the change brought by the completion; it is used only when a currency
// reward is the one reported.
class AnalyticsBuilder_TaskCompleted final : public AnalyticBuilder {
public:
    AnalyticsBuilder_TaskCompleted(const Model::TaskLayerState& taskState, int32_t tasksCompleted, const Model::CurrencyState& currencies);
};

class AnalyticsBuilder_TookACardEvent final : public AnalyticBuilder {
public:
    AnalyticsBuilder_TookACardEvent(const std::string& clubId, const std::string& cardType, const std::string& cardId, double cardInHand,
                                    bool isHandsFull);
};

// Both values are plain text from the caller.
class AnalyticsBuilder_AttributionTest final : public AnalyticBuilder {
public:
    AnalyticsBuilder_AttributionTest(const std::string& userId, const std::string& timeStamp);
};

// "Capo:{0}, Level: {1}" per raid capo, joined with "|".
std::string RaidCaposText(const Model::CacheRaidData& cache);

}  // namespace DV::Analytics
