#pragma once
// The enumerations of the data model. Their numbers are what travels in JSON members; their names
// are what travels in text members, request paths and configuration texts.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include "platform/json/JsonRules.h"

namespace DV::Model {

// Type of a board tile (tile configuration) and of a move's landing tile.
enum class TileType : int32_t { Empty = 0, Business = 1, Housing = 2, HQ = 3, MobHit = 4, Patrol = 5, Pub = 6, Raid = 7, Club = 8, Casino = 9, Bank = 10 };
DV_ENUM(TileType, Empty, Business, Housing, HQ, MobHit, Patrol, Pub, Raid, Club, Casino, Bank)

// "status" of businesses, housings and the bank.
enum class OperationalStatus : int32_t { Operational = 0, Broken = 1, NotOwned = 2 };
DV_ENUM(OperationalStatus, Operational, Broken, NotOwned)

// Client-side: Owned when the operational status is not NotOwned, else NPC.
enum class OwnedStatus : int32_t { NPC = 0, Owned = 1, None = 2 };
DV_ENUM(OwnedStatus, NPC, Owned, None)

// Result of a battle; "lastCombatResult" of the full state.
enum class CombatResult : int32_t { Lose = 0, Win = 1 };
DV_ENUM(CombatResult, Lose, Win)

// "status" of a task layer.
enum class TaskLayerStatus : int32_t { Locked = 0, Active = 1 };
DV_ENUM(TaskLayerStatus, Locked, Active)

// State of the current board's boss; held as text in the player state.
enum class BossStatus : int32_t { notready = 0, ready = 1, survived = 2, killed = 3 };
DV_ENUM(BossStatus, notready, ready, survived, killed)

// Kind of a reward (`RewardData.Type`).
enum class RewardTypeIds : int32_t { currency = 0, shard = 1, dice = 2, card = 3, chest = 4, deckSlot = 5, eventPremium = 6, MAX = 7 };
DV_ENUM(RewardTypeIds, currency, shard, dice, card, chest, deckSlot, eventPremium, MAX)

// Currency of a currency reward (`RewardData.SubType`).
enum class CurrenciesIds : int32_t { sc = 0, hc = 1, MAX = 2 };
DV_ENUM(CurrenciesIds, sc, hc, MAX)

// Client-side: why rewards are applied.
enum class RewardDataSource : int32_t { StorePurchase = 0, LandOnPUB = 1, AdReward = 2, BankRaided = 3, EventReward = 4, MAX = 5 };
DV_ENUM(RewardDataSource, StorePurchase, LandOnPUB, AdReward, BankRaided, EventReward, MAX)

// Client-side: the kind of battle whose answer is applied.
enum class CombatContext : int32_t {
    localCombat = 0, localBankCombat = 1, localBusinessCombat = 2, raidCombat = 3, bossCombat = 4, raidGateCombat = 5, raidBankCombat = 6
};
DV_ENUM(CombatContext, localCombat, localBankCombat, localBusinessCombat, raidCombat, bossCombat, raidGateCombat, raidBankCombat)

enum class CombatType : int32_t { RaidCombat = 0, BusinessCombat = 1, BossCombat = 2, MAX = 3 };
DV_ENUM(CombatType, RaidCombat, BusinessCombat, BossCombat, MAX)

// Where a guardian layout stands; the name is the last path segment of the set-defense and raid-battle requests.
enum class PlaceType : int32_t { bank = 0, gate = 1 };
DV_ENUM(PlaceType, bank, gate)

// How a raid target was chosen.
enum class RaidType : int32_t { Matchmaking = 0, Vendetta = 1, Social = 2, MAX = 3 };
DV_ENUM(RaidType, Matchmaking, Vendetta, Social, MAX)

// Price kind of offers and extra features (note: hc and sc have other numbers than in StoreItemPriceType).
enum class PriceType : int32_t { ad = 0, hc = 1, sc = 2 };
DV_ENUM(PriceType, ad, hc, sc)

// Price kind of store items.
enum class StoreItemPriceType : int32_t { iap = 0, sc = 1, hc = 2, MAX = 3 };
DV_ENUM(StoreItemPriceType, iap, sc, hc, MAX)

// Rewarded-ad placements; the names are the ids of the ad-control states and of the ad-reward request.
enum class AdControlIds : int32_t { storesc_UNUSED = 0, diceout = 1, store_hc = 2, board_hc = 3, board_free_card = 4, board_dice = 5 };
DV_ENUM(AdControlIds, storesc_UNUSED, diceout, store_hc, board_hc, board_free_card, board_dice)

// Extra features; the names are the ids of extra-feature states and configurations.
enum class ExtraFeatureTypes : int32_t {
    moreRaidReward = 0, rerollCard = 1, reviveCapo = 2, fillBankSegment = 3, combatBoost = 4, earnBankSegmentSc = 5, dailyOffer = 6
};
DV_ENUM(ExtraFeatureTypes, moreRaidReward, rerollCard, reviveCapo, fillBankSegment, combatBoost, earnBankSegmentSc, dailyOffer)

// Whether an extra feature is used on the own board or in a raid; its name is the "place" of the bodies.
enum class GameMode : int32_t { local = 0, raid = 1, MAX = 2 };
DV_ENUM(GameMode, local, raid, MAX)

// Live-event "status" as text.
enum class EventsStatus : int32_t { active = 0, done = 1, scheduled = 2 };
DV_ENUM(EventsStatus, active, done, scheduled)

// Kind of a timed promise.
enum class PromiseType : int32_t { none = 0, energy = 1, businessCollect = 2, adBoardDice = 3, bundle = 4, events = 5, dailyOffer = 6 };
DV_ENUM(PromiseType, none, energy, businessCollect, adBoardDice, bundle, events, dailyOffer)

// Task identifiers (`Task.Idenfifier` as text).
enum class TasksIds : int32_t {
    upgradeHousing = 0, collectSc = 1, makeDiceRoll = 2, completeRaid = 3, openCapoChest = 4, triggerClubEvent = 5, ownedBusiness = 6,
    collectShard = 7, collectHc = 8, upgradeCapoLevel = 9, upgradeBank = 10, unlockBank = 11, upgradeBusiness = 12, MAX = 13
};
DV_ENUM(TasksIds, upgradeHousing, collectSc, makeDiceRoll, completeRaid, openCapoChest, triggerClubEvent, ownedBusiness, collectShard,
        collectHc, upgradeCapoLevel, upgradeBank, unlockBank, upgradeBusiness, MAX)

enum class TasksGoalTypes : int32_t { fixed = 0, formula = 1, MAX = 2 };
DV_ENUM(TasksGoalTypes, fixed, formula, MAX)

// Task-layer activation trigger names.
enum class TaskLayerTriggersIds : int32_t { boardCreation = 0, MAX = 1 };
DV_ENUM(TaskLayerTriggersIds, boardCreation, MAX)

// Card kinds.
enum class CardType : int32_t { freemove = 0, tilemove = 1, trickster = 2 };
DV_ENUM(CardType, freemove, tilemove, trickster)

// `SlotRequirement.type` as text.
enum class SlotRequirements : int32_t { level = 0, capoId = 1, weaponTag = 2, roleTag = 3 };
DV_ENUM(SlotRequirements, level, capoId, weaponTag, roleTag)

// Capo rarity names; higher is rarer.
enum class CapoRaritiesIds : int32_t { none = 0, uncommon = 1, rare = 2, epic = 3, MAX = 4 };
DV_ENUM(CapoRaritiesIds, none, uncommon, rare, epic, MAX)

enum class RewardRarity : int32_t { common = 0, great = 1, epic = 2 };
DV_ENUM(RewardRarity, common, great, epic)

// Role required by an arena slot or shown for a capo (one more than CapoRoleType: "any" comes first).
enum class RoleSlotType : int32_t { any = 0, strategist = 1, fighter = 2, assassin = 3, spy = 4, troublemaker = 5, healer = 6 };
DV_ENUM(RoleSlotType, any, strategist, fighter, assassin, spy, troublemaker, healer)

enum class CapoRoleType : int32_t { strategist = 0, fighter = 1, assassin = 2, spy = 3, troublemaker = 4, healer = 5 };
DV_ENUM(CapoRoleType, strategist, fighter, assassin, spy, troublemaker, healer)

// Weapon of a capo or slot.
enum class CapoWeaponType : int32_t { none = 0, fist = 1, pistol = 2, knife = 3, machineGun = 4 };
DV_ENUM(CapoWeaponType, none, fist, pistol, knife, machineGun)

// Which of a capo's two skills.
enum class SkillIndex : int32_t { role = 0, weapon = 1 };
DV_ENUM(SkillIndex, role, weapon)

// Skill kinds of the skill configuration (a list of its own; the battle replay's effect names are another).
enum class SkillType : int32_t { atkBuff = 0, hpBuff = 1, atkAndHpBuff = 2, debuff = 3, shield = 4, damage = 5, heal = 6, revive = 7, stun = 8 };
DV_ENUM(SkillType, atkBuff, hpBuff, atkAndHpBuff, debuff, shield, damage, heal, revive, stun)

// Kinds of battle modifiers on a combatant.
enum class SkillModType : int32_t { atk = 0, shield = 1, stun = 2, hp = 3 };
DV_ENUM(SkillModType, atk, shield, stun, hp)

enum class ImprovementIds : int32_t { bank = 0, hqQuality = 1, MAX = 2 };
DV_ENUM(ImprovementIds, bank, hqQuality, MAX)

// Trigger kinds of timed bundles.
enum class BundleTrigger : int32_t { boardReached = 0, dateRange = 1 };
DV_ENUM(BundleTrigger, boardReached, dateRange)

// The name of a value, letter for letter; a value outside the list gives its number as text.
template <class E>
    requires std::is_enum_v<E>
std::string EnumName(E value) {
    std::string name;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
        if (name.empty() && d.value == value) name = d.name;
    });
    if (name.empty()) name = std::to_string(static_cast<std::underlying_type_t<E>>(value));
    return name;
}

// Whether a value is one of the enumeration's listed members.
template <class E>
    requires std::is_enum_v<E>
bool IsEnumMember(E value) {
    bool found = false;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) { found = found || d.value == value; });
    return found;
}

// The value of a name (compared case-sensitively) or of a number written as text (any number of the
// underlying type, surrounding blanks allowed); absent for any other text.
template <class E>
    requires std::is_enum_v<E>
std::optional<E> ParseEnum(std::string_view text) {
    std::optional<E> result;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
        if (!result && text == d.name) result = d.value;
    });
    if (result) return result;

    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::underlying_type_t<E> number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return static_cast<E>(number);
}

}  // namespace DV::Model
