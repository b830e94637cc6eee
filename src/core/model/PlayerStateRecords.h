#pragma once
// The records the player state holds: capos, buildings, the bank, board tasks, the deck and the raids
// suffered; also the task configuration records that the board task configuration carries.
// Each record has its own copy rules; `Clone(source)` copies into an existing record.

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/Enums.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Model {

// A board tile's configuration (a configuration record); the buildings keep a client-side reference to it.
struct BoardTileConfig;

// An owned capo.
struct CapoState {
    Text CapoID;
    int32_t Level = 0;
    int32_t Energy = 0;
    Text NextEnergyAtStr;  // date of the next energy point; empty when full
    int32_t Shards = 0;
    int32_t MaxHP = 0;     // client-side
    int32_t MaxATK = 0;    // client-side

    void Clone(const CapoState* source);  // all seven members
};
DV_RECORD(CapoState, CapoID, Level, Energy, NextEnergyAtStr, Shards, MaxHP, MaxATK)
DV_JSON_RULES(CapoState, DV_MEMBER(CapoID).Name("id"), DV_MEMBER(Level).Name("level"), DV_MEMBER(Energy).Name("energy"),
              DV_MEMBER(NextEnergyAtStr).Name("nextEnergyChargeAt"), DV_MEMBER(Shards).Name("shards"), DV_MEMBER(MaxHP).ClientOnly(),
              DV_MEMBER(MaxATK).ClientOnly())

// A business of the board.
struct BusinessState {
    int32_t Index = 0;
    int32_t Level = 0;
    RefList<CombatBotInfo> Guardians;  // "defenseTeam": left out when null; a JSON null keeps the value
    int32_t LastCombatTurn = 0;
    Model::OperationalStatus OperationalStatus = Model::OperationalStatus::Operational;
    Ref<PlayerProfile> RaiderProfile;  // "attackerProfile": as the guardians
    bool TakenThisRaid = false;
    // Client-side members.
    int32_t TileIndex = 0;
    Ref<BoardTileConfig> TileConfig;
    Model::OwnedStatus OwnedStatus = Model::OwnedStatus::NPC;
    Text UID;

    // Copies all but the tile index: guardians into new records (absent copies as empty), raider profile shared.
    void Clone(const BusinessState* source);
    void SetOwnedStatus();
    void SetOperationalStatus(Model::OperationalStatus status);
    void BuildUID(const Text& boardId);  // "Business{Index + 1}_{boardId}"
    void CacheRelativeData(Ref<BoardTileConfig> tileConfig, int32_t tileIndex);
};
DV_RECORD(BusinessState, Index, Level, Guardians, LastCombatTurn, OperationalStatus, RaiderProfile, TakenThisRaid, TileIndex, TileConfig,
          OwnedStatus, UID)
DV_JSON_RULES(BusinessState, DV_MEMBER(Index).Name("businessIndex"), DV_MEMBER(Level).Name("level"),
              DV_MEMBER(Guardians).Name("defenseTeam").OmitWhenNull().NullKeepsValue(), DV_MEMBER(LastCombatTurn).Name("lastAttackTurn"),
              DV_MEMBER(OperationalStatus).Name("status"), DV_MEMBER(RaiderProfile).Name("attackerProfile").OmitWhenNull().NullKeepsValue(),
              DV_MEMBER(TakenThisRaid).Name("taken"), DV_MEMBER(TileIndex).ClientOnly(), DV_MEMBER(TileConfig).ClientOnly(),
              DV_MEMBER(OwnedStatus).ClientOnly(), DV_MEMBER(UID).ClientOnly())

// A housing of the board.
struct HousingState {
    int32_t Index = 0;
    int32_t Level = 0;
    OperationalStatus Status = OperationalStatus::Operational;
    bool TakenThisRaid = false;
    // Client-side members.
    int32_t TileIndex = 0;
    Ref<BoardTileConfig> TileConfig;
    Text UID;
    int32_t IncomeSC = 0;

    // Copies index, level, status, taken flag, UID and income; the tile configuration only when the
    // source has one; never the tile index.
    void Clone(const HousingState* source);
    void CacheRelativeData(Ref<BoardTileConfig> tileConfig, int32_t tileIndex, int32_t currentIncome);
    void BuildUID(int32_t boardLevel);  // "House{Index + 1}_Board{boardLevel}"
};
DV_RECORD(HousingState, Index, Level, Status, TakenThisRaid, TileIndex, TileConfig, UID, IncomeSC)
DV_JSON_RULES(HousingState, DV_MEMBER(Index).Name("houseIndex"), DV_MEMBER(Level).Name("level"), DV_MEMBER(Status).Name("status"),
              DV_MEMBER(TakenThisRaid).Name("taken"), DV_MEMBER(TileIndex).ClientOnly(), DV_MEMBER(TileConfig).ClientOnly(),
              DV_MEMBER(UID).ClientOnly(), DV_MEMBER(IncomeSC).ClientOnly())

// The bank of the board.
struct BankState {
    int32_t Level = 0;
    int32_t SegmentsFull = 0;
    int32_t SegmentsBroken = 0;
    RefList<DefenseData> Guardians;  // "defenseTeam": left out when null; a JSON null keeps the value
    int32_t LastCombatTurn = 0;
    Text FillSegmentAtStr;
    Model::OperationalStatus OperationalStatus = Model::OperationalStatus::Operational;
    Ref<PlayerProfile> RaiderProfile;  // "attackerProfile": as the guardians
    int32_t TricksterCharges = 0;
    // Client-side members.
    int32_t TileIndex = 0;
    Ref<BoardTileConfig> TileConfig;
    Model::OwnedStatus OwnedStatus = Model::OwnedStatus::NPC;
    Text UID;

    // Copies all but the tile index: guardians into new records (absent copies as empty), raider profile shared.
    void Clone(const BankState* source);
    void SetOperationalStatus();  // derives the owned status
    void SetOperationalStatus(Model::OperationalStatus status);
    void BuildUID(const Text& boardId);  // "bank_" + board id
    void CacheRelativeData(Ref<BoardTileConfig> tileConfig, int32_t tileIndex);
};
DV_RECORD(BankState, Level, SegmentsFull, SegmentsBroken, Guardians, LastCombatTurn, FillSegmentAtStr, OperationalStatus, RaiderProfile,
          TricksterCharges, TileIndex, TileConfig, OwnedStatus, UID)
DV_JSON_RULES(BankState, DV_MEMBER(Level).Name("level"), DV_MEMBER(SegmentsFull).Name("filledSegments"),
              DV_MEMBER(SegmentsBroken).Name("brokenSegments"), DV_MEMBER(Guardians).Name("defenseTeam").OmitWhenNull().NullKeepsValue(),
              DV_MEMBER(LastCombatTurn).Name("lastAttackTurn"), DV_MEMBER(FillSegmentAtStr).Name("fillSegmentAt"),
              DV_MEMBER(OperationalStatus).Name("status"), DV_MEMBER(RaiderProfile).Name("attackerProfile").OmitWhenNull().NullKeepsValue(),
              DV_MEMBER(TricksterCharges).Name("trickster"), DV_MEMBER(TileIndex).ClientOnly(), DV_MEMBER(TileConfig).ClientOnly(),
              DV_MEMBER(OwnedStatus).ClientOnly(), DV_MEMBER(UID).ClientOnly())

// One layer of tasks; a layer shows one task at a time.
struct TaskLayerState {
    TaskLayerStatus Status = TaskLayerStatus::Locked;
    int32_t LayerIndex = 0;
    int32_t TaskIndex = 0;
    int32_t Goal = 0;
    int32_t Progress = 0;
    // Client-side members.
    bool StartCompleted = false;
    Text UID;
    Text Requirement;
    bool NewlyActivated = false;
    RefList<RewardData> Rewards;

    bool IsClaimable() const { return Progress >= Goal; }
    void Clone(const TaskLayerState* source);  // all ten members; the reward records shared
};
DV_RECORD(TaskLayerState, Status, LayerIndex, TaskIndex, Goal, Progress, StartCompleted, UID, Requirement, NewlyActivated, Rewards)
DV_JSON_RULES(TaskLayerState, DV_MEMBER(Status).Name("status"), DV_MEMBER(LayerIndex).Name("layerIndex"),
              DV_MEMBER(TaskIndex).Name("taskIndex"), DV_MEMBER(Goal).Name("goal"), DV_MEMBER(Progress).Name("progress"),
              DV_MEMBER(StartCompleted).ClientOnly(), DV_MEMBER(UID).ClientOnly(), DV_MEMBER(Requirement).ClientOnly(),
              DV_MEMBER(NewlyActivated).ClientOnly(), DV_MEMBER(Rewards).ClientOnly())

// Task progress of the board.
struct BoardTasksState {
    float OverallProgress = 0.0f;
    RefList<TaskLayerState> TaskLayersState;
    int32_t TasksCompleted = 0;  // client-side
    int32_t TasksTotal = 0;      // client-side

    // Copies the progress and new layer records (an absent array stays absent); not the two counts.
    void Clone(const BoardTasksState* source);
};
DV_RECORD(BoardTasksState, OverallProgress, TaskLayersState, TasksCompleted, TasksTotal)
DV_JSON_RULES(BoardTasksState, DV_MEMBER(OverallProgress).Name("overallProgression"),
              DV_MEMBER(TaskLayersState).Name("taskLayersProgression"), DV_MEMBER(TasksCompleted).ClientOnly(),
              DV_MEMBER(TasksTotal).ClientOnly())

// A task of a layer's configuration.
struct Task {
    Text Idenfifier;  // a TasksIds name
    int32_t TaskIndex = 0;
    float TaskGoal = 0.0f;
    Text TaskGoalTarget;
    RefList<RewardData> Rewards;
};
DV_RECORD(Task, Idenfifier, TaskIndex, TaskGoal, TaskGoalTarget, Rewards)
DV_JSON_RULES(Task, DV_MEMBER(Idenfifier).Name("id"), DV_MEMBER(TaskIndex).Name("taskIndex"), DV_MEMBER(TaskGoal).Name("goal"),
              DV_MEMBER(TaskGoalTarget).Name("target"), DV_MEMBER(Rewards).Name("rewards"))

// A layer of a board's task configuration.
struct TaskLayer {
    int32_t LayerIndex = 0;
    Text ActivationTrigger;
    RefList<Task> Tasks;
};
DV_RECORD(TaskLayer, LayerIndex, ActivationTrigger, Tasks)
DV_JSON_RULES(TaskLayer, DV_MEMBER(LayerIndex).Name("layerIndex"), DV_MEMBER(ActivationTrigger).Name("trigger"),
              DV_MEMBER(Tasks).Name("tasks"))

// A card in effect.
struct CardState {
    Text cardId;
    int32_t turns = 0;
    Text cardType;  // a CardType name
    List<std::string> Params;

    // Copies id, turns and parameters (absent parameters leave the old ones); not the card type.
    void Clone(const CardState* source);
};
DV_RECORD(CardState, cardId, turns, cardType, Params)
DV_JSON_RULES(CardState, DV_MEMBER(Params).Name("params"))

// The card deck.
struct DeckState {
    List<std::string> Cards;
    int32_t FreeSlots = 0;
    int32_t TemporarySlots = 0;
    int32_t PaidSlots = 0;
    RefList<CardState> CardsState;
    Text BackupCard;

    // An absent source counts as an empty deck. The card list is copied into a new list (empty when the
    // source has none); active cards are copied when the source has a list, else left as they were.
    void Clone(const DeckState* source);
    int32_t GetMaxCardsInDeck() const;
    bool HasMaxCardsInDeck() const;
    void ReplaceCardId(std::string_view prevCardId, std::string_view newCardId);  // the first occurrence only
};
DV_RECORD(DeckState, Cards, FreeSlots, TemporarySlots, PaidSlots, CardsState, BackupCard)
DV_JSON_RULES(DeckState, DV_MEMBER(Cards).Name("cards"), DV_MEMBER(FreeSlots).Name("freeSlots"), DV_MEMBER(TemporarySlots).Name("tempSlots"),
              DV_MEMBER(PaidSlots).Name("paidSlots"), DV_MEMBER(CardsState).Name("activeCards"), DV_MEMBER(BackupCard).Name("backupCard"))

// A raid that another player made on this player's board.
struct RaidResult {
    Ref<PlayerProfile> attackerProfile;
    Text attackerId;
    List<int32_t> housesDestroyed;
    List<int32_t> businessesTaken;
    Text raidedBoardId;
    Text targetId;
    bool bankDefeated = false;
    int32_t trickstersActivated = 0;

    // Copies every member but the attacker profile; the lists into new lists (empty when absent).
    void Clone(const RaidResult* source);
    // Merges another result: indices appended without repeats, bank defeated when either is, the larger trickster count.
    void Collapse(const RaidResult* source);
};
DV_RECORD(RaidResult, attackerProfile, attackerId, housesDestroyed, businessesTaken, raidedBoardId, targetId, bankDefeated, trickstersActivated)

}  // namespace DV::Model
