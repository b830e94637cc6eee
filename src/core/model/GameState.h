#pragma once
// The one record of the player's game as the client knows it. It is filled from the full game-state
// answer (its sub-records become the answer's own objects) and patched by the game-state store.

#include <cstdint>

#include "platform/core/Clock.h"
#include "src/core/model/DateText.h"
#include "src/core/model/Enums.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Model {

struct GameStateResponse;

struct GameState {
    Text UserID;                      // id
    int32_t MaxSC = 0;                // maxSc: carried along, not used by the client's rules
    int32_t CurrentTurn = 0;          // turn
    int32_t DiceAmount = 0;           // diceAmount
    int32_t PlayerAtTile = 0;         // playerAtTile
    Text StrNextDiceAt;               // nextDiceAt
    Text StrServerTime;               // serverTime
    int32_t CurrentStageID = 0;       // level: index of the current board in the sequence (0 = first)
    Text CurrentBoardID;              // boardId
    Text CurrentSkinID;               // currentSkinId (replaced on every full load by the board's default skin)
    CombatResult LastCombatResult = CombatResult::Lose;  // lastCombatResult
    bool InRaidMode = false;          // inRaid
    Text LastDrawnCard;               // lastDrawnCard
    List<int32_t> UnlockedTiles;      // unlockedTiles
    Ref<Model::CurrencyState> CurrencyState;         // currencies
    RefList<HousingState> HousingsState;             // housing
    RefList<BusinessState> BusinessesState;          // businesses
    Ref<Model::BoardTasksState> BoardTasksState;     // boardTasks
    RefList<CapoState> CapoStates;                   // capos
    RefList<RaidResult> RaidResults;                 // raidResult: filtered by the store; null once shown
    Ref<Model::PlayerProfile> PlayerProfile;         // profile
    Ref<Model::DeckState> DeckState;                 // deck
    Text BossStatus;                                 // bossStatus: a BossStatus name
    int32_t LastRaidTurn = 0;                        // lastRaidTurn: carried along, not read by the client
    Ref<Model::BankState> BankState;                 // bank
    RefList<DefenseData> GateDefenses;               // gateDefense
    Ref<CombatBoostData> PendingCombatBoost;         // nextCombatBoost: null when none
    double TimeToNextDiceInSec = 0.0;                // computed by DecodeDateTime; -1 for none
    DateTime ServerTime{};                           // computed: StrServerTime decoded
    bool InFTUE = false;                             // set by the start-up and the tutorial

    // 1 when the stage index is negative, else the stage index + 1.
    int32_t VisualBoardLevel() const;
    bool HasRaidResults() const;

    // Takes every member from its source member, records and lists shared as they are.
    // InFTUE, ServerTime and TimeToNextDiceInSec are left untouched.
    void Clone(const GameStateResponse* source);

    // Decodes the server time and the next free die's time (see the definition for the rules).
    void DecodeDateTime();

    // First-match look-ups; null (or -1) when nothing matches.
    Ref<BusinessState> GetBusinessStateAtTileIndex(int32_t tileIndex) const;
    Ref<HousingState> GetHousingStateByTile(int32_t tileIdx) const;
    Ref<HousingState> GetHousingState(int32_t houseIdx) const;
    Ref<BusinessState> GetBusinessStateById(std::string_view id) const;
    int32_t GetBusinessIndexById(std::string_view id) const;
    Ref<CapoState> GetCapoState(std::string_view capoId) const;
    // True when the board's completed task count equals its total; false (logged) without board tasks.
    bool AreAllTasksCompleted() const;
};

}  // namespace DV::Model
