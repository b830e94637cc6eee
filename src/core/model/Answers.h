/*
 * Holds the plain data that comes back from the game server for player actions: each record is
 * followed by its member list and, where the JSON form differs from the C++ members, by its JSON
 * rules. Nested records sit behind shared pointers, so copying an answer shares them with the
 * original, and a reader has to allow for null. A record list can be absent, which is distinct
 * from being empty, while plain numbers have no such state and start at 0.
 */
#pragma once
// The answer records of the game-server actions that the player state takes.

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/Enums.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Model {

// Only the pointer parameter of Clone needs this name, so a declaration is enough and this header
// does not depend on the full state.
struct GameState;

// Extra landing income of a move.
struct LandIncome {
    int32_t sc = 0;
    int32_t hc = 0;
};
// Repeats the struct's members in declaration order, as the other lists in this header do. A
// member added to a struct has to be added to its list too.
DV_RECORD(LandIncome, sc, hc)

// Buildings the board boss destroyed: housing and business indices (their Index, not tile indices).
struct BossAttack {
    List<int32_t> housesDestroyed;
    List<int32_t> businessesDestroyed;
};
DV_RECORD(BossAttack, housesDestroyed, businessesDestroyed)

// Income of one tile; declared by the model, held by no answer.
struct TileIncome {
    int32_t tileIndex = 0;
    Ref<CurrencyState> currencies;
    RefList<ShardData> capoShards;
};
DV_RECORD(TileIncome, tileIndex, currencies, capoShards)

// The full game state: answer of the game-state load, the state creation and the next-board request,
// and the form of the tutorial's progress snapshot.
struct GameStateResponse {
    // The widest of these answers: it carries the whole player state, while the action answers
    // below carry only the parts an action may touch.
    Text id;
    Ref<CurrencyState> currencies;
    int32_t maxSc = 0;
    Ref<PlayerProfile> profile;
    int32_t turn = 0;
    int32_t diceAmount = 0;
    // A new record holds 0 here, so the value alone cannot show whether a position was ever filled
    // in.
    int32_t playerAtTile = 0;
    Text nextDiceAt;
    Text serverTime;
    int32_t level = 0;  // board stage index
    Text boardId;
    // An absent list and an empty one are different values here; test for presence before walking
    // the entries.
    RefList<HousingState> housing;
    RefList<BusinessState> businesses;
    Text currentSkinId;
    Ref<BoardTasksState> boardTasks;
    List<int32_t> unlockedTiles;
    Ref<DeckState> deck;
    // Clone leaves this at 0, so a snapshot built from a state cannot be used to learn the last
    // raid turn.
    int32_t lastRaidTurn = 0;
    Ref<BankState> bank;
    RefList<DefenseData> gateDefense;
    RefList<CapoState> capos;
    // A new record starts as a loss, so this value alone does not show that a combat took place.
    CombatResult lastCombatResult = CombatResult::Lose;
    // Kept as text rather than as the enum, so a reader has to compare or convert the name.
    Text bossStatus;  // a BossStatus name
    Ref<CombatBoostData> nextCombatBoost;
    bool inRaid = false;
    RefList<RaidResult> raidResult;
    Text lastDrawnCard;

    // Builds the full-state record back from a state, in new copies (the tutorial's snapshot).
    // The wallet, deck, bank and boost are empty records when the state has none; lastRaidTurn stays 0.
    // An absent state changes nothing (logged).
    void Clone(const GameState* source);
};
DV_RECORD(GameStateResponse, id, currencies, maxSc, profile, turn, diceAmount, playerAtTile, nextDiceAt, serverTime, level, boardId, housing,
          businesses, currentSkinId, boardTasks, unlockedTiles, deck, lastRaidTurn, bank, gateDefense, capos, lastCombatResult, bossStatus,
          nextCombatBoost, inRaid, raidResult, lastDrawnCard)

// Answer of the dice move. The four switches (on when made, never in JSON) decide whether their members
// are written; "activeCards" is never written.
struct PlayerNextMoveResponse {
    int32_t turn = 0;
    int32_t diceAmount = 0;
    // Kept as separate values beside playerAtTile, so the individual rolls stay available as well
    // as the resulting position.
    List<int32_t> rolls;
    int32_t playerAtTile = 0;
    Ref<CurrencyState> currencies;
    Text nextDiceAt;
    Text serverTime;
    RefList<BusinessState> businesses;
    Ref<BoardTasksState> boardTasks;
    RefList<RaidResult> raidResult;
    Text clubCard;
    // Still a normal member in memory and in the member list; the NeverWrite rule affects only the
    // written JSON. UseCardResponse has a member of the same name without that rule.
    RefList<CardState> activeCards;
    List<int32_t> unlockedTiles;
    Ref<DeckState> deck;
    Text gachaPackId;
    Ref<LandIncome> extraLandIncome;
    Ref<BankState> bank;
    Ref<BossAttack> bossAttack;
    RefList<RewardData> pubRewards;
    Text ID;
    bool CP = false;
    // Each switch governs one member. With Serialize_deck false and the others true, "deck" is
    // left out while "businesses", "boardTasks" and "raidResult" are still written.
    bool Serialize_Business = true;
    bool Serialize_boardTasks = true;
    bool Serialize_raidResult = true;
    bool Serialize_deck = true;
};
// The rules that follow name each switch by a string, so renaming a switch means changing that
// string as well as the member lists.
DV_RECORD(PlayerNextMoveResponse, turn, diceAmount, rolls, playerAtTile, currencies, nextDiceAt, serverTime, businesses, boardTasks, raidResult,
          clubCard, activeCards, unlockedTiles, deck, gachaPackId, extraLandIncome, bank, bossAttack, pubRewards, ID, CP, Serialize_Business,
          Serialize_boardTasks, Serialize_raidResult, Serialize_deck)
DV_JSON_RULES(PlayerNextMoveResponse, DV_MEMBER(businesses).WriteWhile("Serialize_Business"),
              DV_MEMBER(boardTasks).WriteWhile("Serialize_boardTasks"), DV_MEMBER(raidResult).WriteWhile("Serialize_raidResult"),
              DV_MEMBER(activeCards).NeverWrite(), DV_MEMBER(deck).WriteWhile("Serialize_deck"), DV_MEMBER(Serialize_Business).ClientOnly(),
              DV_MEMBER(Serialize_boardTasks).ClientOnly(), DV_MEMBER(Serialize_raidResult).ClientOnly(), DV_MEMBER(Serialize_deck).ClientOnly())

// Answer of a card played from the deck.
struct UseCardResponse {
    // The card counterpart of the move answer: it shares the wallet, businesses, tasks, deck and
    // bank, but has no rolls, dice count, raid result or boss attack, and no switches.
    int32_t moveAmount = 0;  // tiles moved; 0 when the card moves nothing
    int32_t playerAtTile = 0;
    Ref<CurrencyState> currencies;
    RefList<BusinessState> businesses;
    Ref<BoardTasksState> boardTasks;
    Text clubCard;
    RefList<CardState> activeCards;
    List<int32_t> unlockedTiles;
    Ref<DeckState> deck;
    Text gachaPackId;
    // Null when there is no such income, which differs from a record whose two amounts are 0.
    Ref<LandIncome> extraLandIncome;
    int32_t turn = 0;
    Ref<BankState> bank;
    RefList<RewardData> pubRewards;
};
DV_RECORD(UseCardResponse, moveAmount, playerAtTile, currencies, businesses, boardTasks, clubCard, activeCards, unlockedTiles, deck, gachaPackId,
          extraLandIncome, turn, bank, pubRewards)

struct UpgradeHousingResponse {
    Ref<HousingState> UpgradedHouse;
    // The type needs its namespace because the member has the same name: inside the struct, the
    // bare name means the member once it is declared. The same holds for the other members here
    // that are named after their type.
    Ref<Model::CurrencyState> CurrencyState;
    Ref<Model::BoardTasksState> BoardTasksState;
    Text ID;
    bool CP = false;
};
// The rules below map the capitalised members to the JSON keys, for example CurrencyState to
// "currencies". Renaming a member leaves its key alone as long as the rule keeps its string.
DV_RECORD(UpgradeHousingResponse, UpgradedHouse, CurrencyState, BoardTasksState, ID, CP)
DV_JSON_RULES(UpgradeHousingResponse, DV_MEMBER(UpgradedHouse).Name("upgradedHouse"), DV_MEMBER(CurrencyState).Name("currencies"),
              DV_MEMBER(BoardTasksState).Name("boardTasks"))

struct RepairHouseResponse {
    // The repair answers carry no board tasks, unlike the upgrade answers for housing, business,
    // bank and capo, so code shared between the two groups cannot count on them.
    Ref<HousingState> RepairedHouse;
    Ref<Model::CurrencyState> CurrencyState;
};
DV_RECORD(RepairHouseResponse, RepairedHouse, CurrencyState)
DV_JSON_RULES(RepairHouseResponse, DV_MEMBER(RepairedHouse).Name("repairedHouse"), DV_MEMBER(CurrencyState).Name("currencies"))

struct UpgradeBusinessResponse {
    // The members already have the lower-case form that other records reach through Name rules, so
    // this record has no rules.
    Ref<BusinessState> upgradedBusiness;
    Ref<CurrencyState> currencies;
    Ref<BoardTasksState> boardTasks;
};
DV_RECORD(UpgradeBusinessResponse, upgradedBusiness, currencies, boardTasks)

struct RepairBusinessResponse {
    Ref<BusinessState> RepairedBusiness;
    Ref<Model::CurrencyState> CurrencyState;
};
DV_RECORD(RepairBusinessResponse, RepairedBusiness, CurrencyState)
DV_JSON_RULES(RepairBusinessResponse, DV_MEMBER(RepairedBusiness).Name("repairedBusiness"), DV_MEMBER(CurrencyState).Name("currencies"))

struct UpgradeBankResponse {
    Ref<BankState> bank;
    Ref<CurrencyState> currencies;
    Ref<BoardTasksState> boardTasks;
};
DV_RECORD(UpgradeBankResponse, bank, currencies, boardTasks)

struct RepairSegmentResponse {
    // Written as plain "bank", the same key the bank upgrade uses, and not as "repairedBank",
    // which is the member name in the repair-all answer.
    Ref<BankState> RepairedBank;
    Ref<Model::CurrencyState> CurrencyState;
};
DV_RECORD(RepairSegmentResponse, RepairedBank, CurrencyState)
DV_JSON_RULES(RepairSegmentResponse, DV_MEMBER(RepairedBank).Name("bank"), DV_MEMBER(CurrencyState).Name("currencies"))

struct RepairAllResponse {
    // Two lists and a single record, since one answer covers housing, businesses and the bank
    // together, with one wallet for the whole repair.
    RefList<HousingState> repairedHousing;
    RefList<BusinessState> repairedBusinesses;
    Ref<BankState> repairedBank;
    Ref<CurrencyState> currencies;
};
DV_RECORD(RepairAllResponse, repairedHousing, repairedBusinesses, repairedBank, currencies)

// Answer of a capo upgrade; "boardTasks" is written only while its switch (never in JSON) is on.
struct UpgradeCapoResponse {
    Ref<Model::CapoState> CapoState;
    Ref<Model::CurrencyState> CurrencyState;
    Ref<Model::BoardTasksState> BoardTasksState;
    Text ID;
    bool CP = false;
    // Works like the switches of the move answer, but here the guarded member also has another
    // JSON name: the switch is tied to BoardTasksState, whose key is "boardTasks".
    bool Serialize_boardTasks = true;
};
DV_RECORD(UpgradeCapoResponse, CapoState, CurrencyState, BoardTasksState, ID, CP, Serialize_boardTasks)
DV_JSON_RULES(UpgradeCapoResponse, DV_MEMBER(CapoState).Name("upgradedCapo"), DV_MEMBER(CurrencyState).Name("currencies"),
              DV_MEMBER(BoardTasksState).Name("boardTasks").WriteWhile("Serialize_boardTasks"), DV_MEMBER(Serialize_boardTasks).ClientOnly())

struct TaskRewardResponse {
    Ref<Model::CurrencyState> CurrencyState;
    Ref<Model::BoardTasksState> BoardTasksState;
    // This is a total and not an amount to add: 12 means the player now has 12 dice, not 12 more.
    int32_t DiceAmount = 0;  // the dice count after the reward; 0 and below are ignored
    Text ID;
    bool CP = false;
};
DV_RECORD(TaskRewardResponse, CurrencyState, BoardTasksState, DiceAmount, ID, CP)
DV_JSON_RULES(TaskRewardResponse, DV_MEMBER(CurrencyState).Name("currencies"), DV_MEMBER(BoardTasksState).Name("boardTasks"),
              DV_MEMBER(DiceAmount).Name("diceAmount"))

struct PlayerProfileResponse {
    // A flat copy of the profile fields, whereas the full game state nests a PlayerProfile record
    // behind a pointer.
    Text avatar;
    Text title1;
    Text title2;
    Text title3;
    Text pictureUri;
    Text socialName;
    bool displaySocialData = false;
    int32_t level = 0;
};
DV_RECORD(PlayerProfileResponse, avatar, title1, title2, title3, pictureUri, socialName, displaySocialData, level)

// ---- Store, offers, events, ads and extra features

struct PurchaseChestResponse {
    // Shards come in their own typed list here; the store purchase below uses the general reward
    // list instead.
    RefList<ShardData> shards;
    Ref<CurrencyState> currencies;
    Ref<BoardTasksState> boardTasks;
};
DV_RECORD(PurchaseChestResponse, shards, currencies, boardTasks)

struct PurchaseStoreItemResponse {
    RefList<RewardData> rewards;
    Ref<CurrencyState> currencies;
    Ref<BoardTasksState> boardTasks;
};
DV_RECORD(PurchaseStoreItemResponse, rewards, currencies, boardTasks)

struct PurchaseFromRosterResponse {
    int32_t rotation = 0;
    // One roster entry and not the whole roster; this purchase answer also has no board tasks,
    // unlike the other three.
    Ref<RosterCapoState> purchased;
    Ref<CurrencyState> currencies;
};
DV_RECORD(PurchaseFromRosterResponse, rotation, purchased, currencies)

struct PurchaseDailyOfferResponse {
    Ref<CurrencyState> currencies;
    RefList<CapoState> capos;
    Ref<DailyOfferState> dailyOffer;
    Ref<BoardTasksState> boardTasks;
};
DV_RECORD(PurchaseDailyOfferResponse, currencies, capos, dailyOffer, boardTasks)

struct EventsResponse {
    // Three separate lists with different record types: the status of events, the player's own
    // state in them, and events with late rewards. Their entries should not be matched by
    // position.
    RefList<EventStatus> events;
    RefList<EventState> playerEvents;
    RefList<LateRewardsData> eventsWithLateRewards;
    Text serverTime;
    Ref<BoardTasksState> boardTasks;
};
DV_RECORD(EventsResponse, events, playerEvents, eventsWithLateRewards, serverTime, boardTasks)

struct CollectEventRewardResponse {
    // A single entry of the same type as playerEvents above, so a collected reward updates one
    // event and not the list.
    Ref<EventState> playerEvent;
    RefList<RewardData> rewards;
    Ref<BoardTasksState> boardTasks;
};
DV_RECORD(CollectEventRewardResponse, playerEvent, rewards, boardTasks)

struct AdControlResponse {
    Text serverTime;
    RefList<AdControlState> playerAdControlList;
};
DV_RECORD(AdControlResponse, serverTime, playerAdControlList)

struct AdRewardResponse {
    Text serverTime;
    RefList<RewardData> rewards;
    // One entry, where the ad-control answer carries the list of them.
    Ref<AdControlState> playerAdControl;
    Ref<BoardTasksState> boardTasks;
};
DV_RECORD(AdRewardResponse, serverTime, rewards, playerAdControl, boardTasks)

struct ExtraFeatureResponse {
    Text serverTime;
    RefList<ExtraFeatureState> playerExtraFeatureList;
};
DV_RECORD(ExtraFeatureResponse, serverTime, playerExtraFeatureList)

struct ExtraFeatureCombatBoostResponse {
    // This and the five records after it share a pattern: server time, wallet and one feature
    // entry, followed by a single member of their own, here the combat boost.
    Text serverTime;
    Ref<CurrencyState> currencies;
    Ref<ExtraFeatureState> playerExtraFeature;
    Ref<CombatBoostData> nextCombatBoost;
};
DV_RECORD(ExtraFeatureCombatBoostResponse, serverTime, currencies, playerExtraFeature, nextCombatBoost)

struct ExtraFeatureEarnBankSegmentScResponse {
    Text serverTime;
    Ref<CurrencyState> currencies;
    Ref<ExtraFeatureState> playerExtraFeature;
    // The answer has no separate amount for what was earned; the wallet is the only currency
    // figure it carries.
    Ref<BoardTasksState> boardTasks;
};
DV_RECORD(ExtraFeatureEarnBankSegmentScResponse, serverTime, currencies, playerExtraFeature, boardTasks)

struct ExtraFeatureFillBankSegmentResponse {
    Text serverTime;
    Ref<CurrencyState> currencies;
    Ref<ExtraFeatureState> playerExtraFeature;
    // The bank comes back as a record, and no board tasks come with it.
    Ref<BankState> bank;
};
DV_RECORD(ExtraFeatureFillBankSegmentResponse, serverTime, currencies, playerExtraFeature, bank)

struct ExtraFeatureMoreRaidRewardResponse {
    Text serverTime;
    Ref<CurrencyState> currencies;
    Ref<ExtraFeatureState> playerExtraFeature;
    RefList<RewardData> rewards;
};
DV_RECORD(ExtraFeatureMoreRaidRewardResponse, serverTime, currencies, playerExtraFeature, rewards)

struct ExtraFeatureRerollCardResponse {
    Text serverTime;
    Ref<CurrencyState> currencies;
    Ref<ExtraFeatureState> playerExtraFeature;
    Text cardId;  // the new card
};
DV_RECORD(ExtraFeatureRerollCardResponse, serverTime, currencies, playerExtraFeature, cardId)

struct ExtraFeatureReviveCapoResponse {
    Text serverTime;
    Ref<CurrencyState> currencies;
    Ref<ExtraFeatureState> playerExtraFeature;
    // An absolute value, so it replaces the old energy and is not added to it.
    int32_t capoEnergy = 0;  // the capo's energy after the revival
};
DV_RECORD(ExtraFeatureReviveCapoResponse, serverTime, currencies, playerExtraFeature, capoEnergy)

// Answer of the platform user-id request.
struct UserIdResponse {
    Text id;
    // The entries are plain strings and so cannot be null, unlike the entries of the record lists
    // above.
    List<std::string> segments;
};
DV_RECORD(UserIdResponse, id, segments)

}  // namespace DV::Model
