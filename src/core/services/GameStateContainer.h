#pragma once
// The holder of the one player state. It fills the state from the full game-state answer, patches it from
// every other answer in a fixed order, links buildings to the current board's tiles, applies rewards and
// raises the change events that views and services listen to.
//
// The events are public multicast callbacks: handlers are added and removed directly on them, run in the
// order they were added, and an event without handlers is skipped. Each operation raises its events in
// the order its comment lists, and no others. Records the state holds are patched in place or replaced by
// the answer's records as each operation says; the whole state is never copied. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "src/core/model/Answers.h"
#include "src/core/model/CombatRecords.h"
#include "src/core/model/Enums.h"
#include "src/core/model/GameState.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/model/configs/ConfigsResponse.h"
#include "src/core/services/GameStateSeams.h"

namespace DV::ServerMediation {

class GameStateContainer {
public:
    using RaidResultList = std::vector<Model::Ref<Model::RaidResult>>;

    // `neighbours` (may be null) is read at each use, so neighbours plugged in later are seen.
    explicit GameStateContainer(const GameStateNeighbours* neighbours = nullptr);
    GameStateContainer(const GameStateContainer&) = delete;
    GameStateContainer& operator=(const GameStateContainer&) = delete;

    // --- Members ---
    Model::GameState gameState;                              // a new, empty state when the container is made
    std::vector<Model::Ref<Model::BoardTileConfig>> CachedBoardTiles;  // tiles of CachedBoardId's board, in board order
    std::string CachedBoardId;                              // empty at first

    // --- Events ---
    Engine::Event<const RaidResultList&> OnPlayerRaided;             // raids suffered, found while not raiding
    Engine::Event<const RaidResultList&> OnPlayerRaidedWhileRaiding; // raids suffered, found while raiding
    Engine::Event<> OnGameStateChanged;      // a patch of the state is complete
    Engine::Event<> OnGameStateLoaded;       // a full state has been loaded
    Engine::Event<> OnCurrenciesChanged;     // the wallet may have changed
    Engine::Event<> OnEnergyChanged;         // capo energy changed
    Engine::Event<> OnBusinessStateChanged;  // businesses changed
    Engine::Event<> OnHousingStateChanged;   // housings changed
    Engine::Event<> OnBankStateChanged;      // the bank changed
    Engine::Event<> OnBuildingsChanged;      // buildings changed (boss attack, repair of all)
    Engine::Event<> OnBuildingsBossDestroyed;  // the board boss destroyed buildings

    // --- Answers ---
    // The raided events (OnPlayerRaided, or OnPlayerRaidedWhileRaiding in raid mode) carry the filtered raids;
    // they are raised only when one of them still names a housing, a business or the bank.

    // Full load (game-state load, creation, next board). The raided event; OnGameStateLoaded.
    void UpdateGameState(const Model::GameStateResponse& response, bool newlyCreated);
    // Move. OnCurrenciesChanged per currency reward of the pub, OnBankStateChanged when a bank came,
    // OnBuildingsBossDestroyed + OnBuildingsChanged on a boss attack, the raided event, OnCurrenciesChanged,
    // OnGameStateChanged.
    void UpdateGameState(const Model::PlayerNextMoveResponse& response);
    // Card. Wallet and reward events, OnGameStateChanged.
    void UpdateGameState(const Model::UseCardResponse& response);
    // OnCurrenciesChanged, OnGameStateChanged.
    void UpdateGameState(const Model::UpgradeHousingResponse& response);
    void UpdateGameState(const Model::RepairHouseResponse& response);
    void UpdateGameState(const Model::RepairBusinessResponse& response);
    // OnCurrenciesChanged, OnGameStateChanged, OnBusinessStateChanged.
    void UpdateGameState(const Model::UpgradeBusinessResponse& response);
    // OnBankStateChanged, OnCurrenciesChanged, OnGameStateChanged.
    void UpdateGameState(const Model::UpgradeBankResponse& response);
    void UpdateGameState(const Model::RepairSegmentResponse& response);
    // OnCurrenciesChanged, OnGameStateChanged.
    void UpdateGameState(const Model::UpgradeCapoResponse& response);
    void UpdateGameState(const Model::TaskRewardResponse& response);
    void UpdateGameState(const Model::PurchaseChestResponse& response);
    // Reward events only.
    void UpdateGameState(const Model::AdRewardResponse& response);
    // OnGameStateChanged.
    void UpdateGameState(const Model::PlayerProfileResponse& response);
    void UpdateGameState(const Model::SetDefenseResponse& response);
    // Battle. OnEnergyChanged when capos came; OnBankStateChanged or OnBusinessStateChanged for a local
    // battle; OnCurrenciesChanged for a boss battle.
    void UpdateGameState(const Model::CombatResponse& response, Model::CombatContext context);
    // End of raid: the events of its patches.
    void UpdateGameState(const Model::EndRaidData& data, int32_t laps, int32_t trickster);

    // --- Patches ---
    void UpdateServerTime(const Model::Text& serverTime);            // no event
    void UpdateBankState(const Model::BankState* bank, bool sendStateEvent);  // OnBankStateChanged when asked
    void UpdateCurrencyState(const Model::CurrencyState* wallet);    // OnCurrenciesChanged, absent wallet included
    void UpdateBoardTasksState(const Model::BoardTasksState* tasks); // no event
    void UpdateCombatBoost(const Model::CombatBoostData* boost);      // no event
    void UpdateCapoState(const Model::RefList<Model::CapoState>& capos);  // no event
    void UpdateEnergy(const Model::RefList<Model::CapoState>& capos);     // OnEnergyChanged (unless the list is absent)
    void UpdateCapoEnergy(std::string_view capoId, int32_t energy);       // OnEnergyChanged
    // Repair of all. OnBusinessStateChanged / OnHousingStateChanged, then OnBuildingsChanged (unless absent).
    void UpdateBusinesses(const Model::RefList<Model::BusinessState>& businesses);
    void UpdateHousings(const Model::RefList<Model::HousingState>& housings);

    // Rewards in list order; OnCurrenciesChanged per currency reward. Never OnGameStateChanged.
    void ApplyRewards(const Model::RefList<Model::RewardData>& rewards, Model::RewardDataSource source);
    // Adds shards to an owned capo (up to its level's limit) or makes the capo; sets shard.IsNew then.
    void AddShardsToCapo(Model::ShardData& shard, Model::RewardDataSource source);
    // Keeps only the destroyed housings and taken (owned) businesses on unlocked tiles; the same array back.
    Model::RefList<Model::RaidResult>& FilterRaidResult(Model::RefList<Model::RaidResult>& results,
                                                        const Model::List<int32_t>& unlockedTiles) const;

    // --- Queries ---
    bool HasTileType(Model::TileType type) const;  // a cached tile of the current board has that type
    int32_t GetBossRetryCost() const;              // the current board's boss retry cost in soft currency

    // --- Steps used by the operations, open to the services that patch parts of the state ---
    void TryCacheBoardTiles(const Model::Text& boardId);
    void SyncProgression(const Model::Text& taskConfigId);
    void UpdateData(const Model::DeckState* deck);
    void UpdateData(const Model::BusinessState& business);
    void UpdateData(const Model::HousingState& housing);
    void UpdateUnlockedTiles(const Model::List<int32_t>& tiles);
    void UpdateBossAttack(const Model::BossAttack* attack);

private:
    void FetchConfig(const Model::BoardConfig& board, bool newlyCreated);
    // Requirement and rewards of the layer's current task (left as they are when the task is missing).
    void BindTask(Model::TaskLayerState& layer, const Model::BoardConfig& board) const;
    void ReportNewlyActivatedTasks();
    void TrySendAnalytics_PubReward(const Model::RefList<Model::RewardData>& rewards, const Model::Text& gachaId);
    void RaiseRaided(const Model::RefList<Model::RaidResult>& results);
    void UpdateCapoUpgrade(const Model::UpgradeCapoResponse& response);
    void ApplyLocalCombat(const Model::CombatResponse& response);
    // Gives the housing patched into the state (null when the state has no such housing).
    Model::Ref<Model::HousingState> PatchHousing(const Model::HousingState* housing);
    Model::Ref<Model::BoardConfig> CurrentBoard(std::string_view operation) const;
    Model::Ref<Model::HousingState> FirstHousing(int32_t index) const;
    Model::Ref<Model::BusinessState> FirstBusiness(int32_t index) const;
    void ComputeCapoStats(Model::CapoState& capo) const;

    const GameStateNeighbours* m_Neighbours = nullptr;
};

}  // namespace DV::ServerMediation
