#pragma once
// The small records that the player state, the answers and the configuration all hold: a reward,
// the wallet, a grant of shards, a player profile, the combat boost, a combat grid cell, a
// combatant's identity, the guardian records and the arena slot templates.

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "platform/json/Vector2Int.h"
#include "src/core/model/Enums.h"
#include "src/core/model/ModelTypes.h"

namespace DV::Model {

struct PlayerProfileResponse;

// One reward of any kind.
struct RewardData {
    Text Type;       // a RewardTypeIds name
    Text SubType;    // currency name, capo id, card id, or a live event's template for eventPremium
    float Amount = 0.0f;

    void Clone(const RewardData* source);
    // The reward's type; a type that names no member (absent, unknown, or a number such as "99") counts
    // as currency.
    RewardTypeIds TypeId() const;
    // The amount where an integer is needed: truncated toward zero (and kept inside the 32-bit range).
    int32_t IntAmount() const;
};
DV_RECORD(RewardData, Type, SubType, Amount)
DV_JSON_RULES(RewardData, DV_MEMBER(Type).Name("type"), DV_MEMBER(SubType).Name("subType"), DV_MEMBER(Amount).Name("amount"))

// The wallet, and also currency deltas.
struct CurrencyState {
    int32_t SoftCurrency = 0;
    int32_t HardCurrency = 0;

    void Clone(const CurrencyState* source);  // an absent source leaves the wallet unchanged
    void Add(const CurrencyState* source);    // an absent source changes nothing
    // Each amount becomes after minus before; nothing changes when either side is absent.
    void SetDeltas(const CurrencyState* before, const CurrencyState* after);
};
DV_RECORD(CurrencyState, SoftCurrency, HardCurrency)
DV_JSON_RULES(CurrencyState, DV_MEMBER(SoftCurrency).Name("sc"), DV_MEMBER(HardCurrency).Name("hc"))

// A grant of shards of one capo.
struct ShardData {
    int32_t amount = 0;
    Text capoId;
    bool IsNew = false;  // client-side: the grant created a capo the player did not own
};
DV_RECORD(ShardData, amount, capoId, IsNew)
DV_JSON_RULES(ShardData, DV_MEMBER(IsNew).ClientOnly())

// A player's public profile; also the raider's profile in raid records.
struct PlayerProfile {
    Text avatar;
    Text title1;
    Text title2;
    Text title3;
    Text pictureUri;
    Text socialName;
    bool displaySocialData = false;
    int32_t level = 0;

    PlayerProfile() = default;
    // A profile for the enemy side, built from an avatar and three title keys.
    PlayerProfile(Text avatar, Text title1, Text title2, Text title3);

    void Clone(const PlayerProfile* source);          // an absent source changes nothing
    void Clone(const PlayerProfileResponse* source);  // the same eight members from the profile answer
    bool IsEqual(const PlayerProfile* other) const;    // false for an absent other
    std::string ToString() const;
};
DV_RECORD(PlayerProfile, avatar, title1, title2, title3, pictureUri, socialName, displaySocialData, level)

// The boost bought for the next battle.
struct CombatBoostData {
    Text stat;  // the boosted statistic's name; empty counts as no boost
    int32_t amount = 0;
    int32_t turns = 0;

    void Clone(const CombatBoostData* source);
};
DV_RECORD(CombatBoostData, stat, amount, turns)

// A cell of a team's combat grid.
struct CombatPosition {
    int32_t x = 0;
    int32_t y = 0;

    CombatPosition() = default;
    CombatPosition(int32_t x, int32_t y) : x(x), y(y) {}
    explicit CombatPosition(Engine::Vector2Int cell) : x(cell.x), y(cell.y) {}

    Engine::Vector2Int ToVector2Int() const { return {x, y}; }
    // Neighbours in a row only: the same y and x one apart. An absent other is not adjacent.
    bool IsAdjacent(const CombatPosition* other) const;
    std::string ToString() const;
};
DV_RECORD(CombatPosition, x, y)

// A combatant's identity in a battle.
struct CombatBotInfo {
    Text CapoId;
    int32_t Level = 0;
    Ref<CombatPosition> Position;
    bool IsBoss = false;

    void Clone(const CombatBotInfo* source);  // the copy gets a new position equal to the source's
};
DV_RECORD(CombatBotInfo, CapoId, Level, Position, IsBoss)
DV_JSON_RULES(CombatBotInfo, DV_MEMBER(CapoId).Name("capoId"), DV_MEMBER(Level).Name("level"), DV_MEMBER(Position).Name("position"),
              DV_MEMBER(IsBoss).Name("isBoss"))

// A guardian that the player placed on the own bank or raid gate.
struct DefenseData {
    Text CapoId;  // also read from "id"; written as "capoId" only
    int32_t Level = 0;
    Ref<CombatPosition> Position;

    void Clone(const DefenseData* source);  // a new position equal to the source's

    // Same id and level, the same position object (shared), not a boss.
    static Ref<CombatBotInfo> ToCombatBotInfo(const DefenseData* defense);
    static RefList<CombatBotInfo> ToCombatBotInfo(const RefList<DefenseData>& defenses);
    // A boss gives an empty record; otherwise id, level and the same position object.
    static Ref<DefenseData> FromCombatBotInfo(const CombatBotInfo* bot);
    static RefList<DefenseData> FromCombatBotInfo(const RefList<CombatBotInfo>& bots);
};
DV_RECORD(DefenseData, CapoId, Level, Position)
DV_JSON_RULES(DefenseData, DV_MEMBER(CapoId).Name("capoId").Alias("id"), DV_MEMBER(Level).Name("level"),
              DV_MEMBER(Position).Name("position"))

// A guardian of the gate of a player being raided, as the raid state holds it.
struct DefenderCapo {
    Text CapoId;
    int32_t Level = 0;
    Ref<CombatPosition> Position;

    void Clone(const DefenderCapo* source);
    static Ref<CombatBotInfo> ToCombatBotInfo(const DefenderCapo* defender);
    static RefList<CombatBotInfo> ToCombatBotInfo(const RefList<DefenderCapo>& defenders);
};
DV_RECORD(DefenderCapo, CapoId, Level, Position)
DV_JSON_RULES(DefenderCapo, DV_MEMBER(CapoId).Name("capoId"), DV_MEMBER(Level).Name("level"), DV_MEMBER(Position).Name("position"))

// One entry of a guardian layout as the defense request sends it.
struct LayoutCapo {
    Ref<CombatPosition> Position;
    Text CapoId;
};
DV_RECORD(LayoutCapo, Position, CapoId)
DV_JSON_RULES(LayoutCapo, DV_MEMBER(Position).Name("position"), DV_MEMBER(CapoId).Name("capoId"))

// A requirement of an arena slot.
struct SlotRequirement {
    Text type;  // a SlotRequirements name
    Text value;
};
DV_RECORD(SlotRequirement, type, value)

// An arena slot of a combat tile's template.
struct SlotData {
    Engine::Vector2Int position;
    RefList<SlotRequirement> requirements;
    bool leader = false;
};
DV_RECORD(SlotData, position, requirements, leader)

// A slot of the attacker's template.
struct AttackSlotData : SlotData {};
DV_RECORD_DERIVED(AttackSlotData, (SlotData))

// A slot of the defending template, open from a building level on.
struct DefenseSlotData : SlotData {
    int32_t activationMinLevel = 0;
};
DV_RECORD_DERIVED(DefenseSlotData, (SlotData), activationMinLevel)

// Price per shard of the daily capo-shard offers.
struct CostData {
    List<int32_t> sc;
    List<int32_t> hc;
};
DV_RECORD(CostData, sc, hc)

// One daily capo-shard offer of the configuration.
struct OfferData {
    int32_t order = 0;
    Text priceType;  // a PriceType name
    List<float> probs;
    int32_t maxShards = 0;
};
DV_RECORD(OfferData, order, priceType, probs, maxShards)

}  // namespace DV::Model
