#pragma once
// Raid and defense records that travel in the raid and set-defense requests and answers.

#include <cstdint>

#include "platform/json/JsonRules.h"
#include "src/core/model/Answers.h"
#include "src/core/model/CombatRecords.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Model {

// A capo of the raiding player as the raid sees it.
struct RaidCapoState {
    Text CapoID;
    int32_t Level = 0;
    int32_t Energy = 0;
    int32_t EnergySpent = 0;
    bool Dead = false;

    void Clone(const RaidCapoState* source);  // all five
};
DV_RECORD(RaidCapoState, CapoID, Level, Energy, EnergySpent, Dead)
DV_JSON_RULES(RaidCapoState, DV_MEMBER(CapoID).Name("id"), DV_MEMBER(Level).Name("level"), DV_MEMBER(Energy).Name("energy"),
              DV_MEMBER(EnergySpent).Name("energySpent"), DV_MEMBER(Dead).Name("dead"))

// The result of a raid applied to the player state; also "endRaid" inside raid move and battle answers.
struct EndRaidData {
    Ref<RaidResult> raidResult;
    Ref<BoardTasksState> boardTasks;
    Ref<CurrencyState> gameStateCurrencies;
    RefList<CapoState> gameStatecapos;  // the key is spelled with a lower-case c
    RefList<RewardData> rewards;
    Ref<EventState> playerEvent;
};
DV_RECORD(EndRaidData, raidResult, boardTasks, gameStateCurrencies, gameStatecapos, rewards, playerEvent)

// Answer of the raid-state and start-raid requests.
struct RaidStateResponse {
    int32_t turn = 0;
    Text raidedPlayer;
    Text boardId;
    int32_t playerAtTile = 0;
    Ref<CurrencyState> currencies;
    RefList<HousingState> housing;
    RefList<BusinessState> businesses;
    Ref<PlayerProfile> targetProfile;
    Text currentSkinId;
    RefList<RaidCapoState> capos;
    List<int32_t> unlockedTiles;
    Ref<BankState> bank;
    RefList<DefenderCapo> gateDefense;
    bool gateDefeated = false;
    bool bankDefeated = false;
    bool lapEnded = false;
    int32_t extraLaps = 0;
    RefList<RewardData> rewards;
    int32_t trickstersActivated = 0;
    bool tricksterThisLap = false;
    Ref<CombatBoostData> nextCombatBoost;
    Text eventId;
    Text raidEventScoringId;
    int32_t raidEventPoints = 0;
};
DV_RECORD(RaidStateResponse, turn, raidedPlayer, boardId, playerAtTile, currencies, housing, businesses, targetProfile, currentSkinId, capos,
          unlockedTiles, bank, gateDefense, gateDefeated, bankDefeated, lapEnded, extraLaps, rewards, trickstersActivated, tricksterThisLap,
          nextCombatBoost, eventId, raidEventScoringId, raidEventPoints)

// Answer of a raid move.
struct RaidMoveResponse {
    int32_t turn = 0;
    List<int32_t> rolls;
    int32_t playerAtTile = 0;
    Ref<CurrencyState> currencies;
    Ref<LandIncome> extraLandIncome;
    bool lapEnded = false;
    int32_t extraLaps = 0;
    Ref<EndRaidData> endRaid;  // present when the move ended the raid
    List<int32_t> housesDestroyed;
    List<int32_t> businessesTaken;
    bool tricksterThisLap = false;
    RefList<RewardData> rewards;
    int32_t raidEventPoints = 0;
};
DV_RECORD(RaidMoveResponse, turn, rolls, playerAtTile, currencies, extraLandIncome, lapEnded, extraLaps, endRaid, housesDestroyed,
          businessesTaken, tricksterThisLap, rewards, raidEventPoints)

// Answer of a raid battle.
struct RaidCombatResponse {
    int32_t combatResult = 0;  // 1 Win, 0 Lose
    RefList<CombatTurn> combatTurns;
    RefList<RaidCapoState> raidCapos;
    Ref<EndRaidData> endRaid;
    RefList<RewardData> rewards;
    int32_t raidEventPoints = 0;
};
DV_RECORD(RaidCombatResponse, combatResult, combatTurns, raidCapos, endRaid, rewards, raidEventPoints)

// Answer of the end-raid request.
struct RaidEndResponse {
    Ref<RaidResult> raidResult;
    Ref<BoardTasksState> boardTasks;
    Ref<CurrencyState> gameStateCurrencies;
    RefList<CapoState> gameStateCapos;
    RefList<RewardData> rewards;
    Ref<EventState> playerEvent;
};
DV_RECORD(RaidEndResponse, raidResult, boardTasks, gameStateCurrencies, gameStateCapos, rewards, playerEvent)

// A guardian of a raid candidate's gate, as the lobby shows it.
struct LobbyCapo {
    Text capoId;
    int32_t level = 0;
    int32_t atk = 0;
};
DV_RECORD(LobbyCapo, capoId, level, atk)

// A player the lobby offers as a raid target.
struct RaidCandidate {
    Text userId;
    int32_t level = 0;  // board level
    Ref<PlayerProfile> profile;
    RefList<LobbyCapo> gateDefense;
    Text timeRegistered;
    int32_t bankScReward = 0;
    Text bankScGachaPack;
};
DV_RECORD(RaidCandidate, userId, level, profile, gateDefense, timeRegistered, bankScReward, bankScGachaPack)

// Answer of the raid lobby.
struct RaidLobbyState {
    RefList<RaidCandidate> random;
    RefList<RaidCandidate> vendetta;
};
DV_RECORD(RaidLobbyState, random, vendetta)

// Body of the start-raid request.
struct StartRaidBody {
    Text targetId;
    int32_t bankScReward = 0;

    StartRaidBody() = default;
    StartRaidBody(Text targetId, int32_t bankScReward) : targetId(std::move(targetId)), bankScReward(bankScReward) {}
};
DV_RECORD(StartRaidBody, targetId, bankScReward)

// The guardian layout of the set-defense request; its list is sent alone, as a bare JSON array.
struct SetDefenseBody {
    RefList<LayoutCapo> Defenses = std::vector<Ref<LayoutCapo>>{};
};
DV_RECORD(SetDefenseBody, Defenses)

// Answer of the set-defense request.
struct SetDefenseResponse {
    RefList<DefenseData> bankDefenses;
    RefList<DefenseData> gateDefenses;
};
DV_RECORD(SetDefenseResponse, bankDefenses, gateDefenses)
DV_JSON_RULES(SetDefenseResponse, DV_MEMBER(bankDefenses).Name("bankDefense"), DV_MEMBER(gateDefenses).Name("gateDefense"))

}  // namespace DV::Model
