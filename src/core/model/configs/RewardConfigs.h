#pragma once
// Chests, reward packs and the shard roster, as the configuration package describes them.

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Model {

// A chest, the store's briefcase (member "chest").
struct ChestConfig {
    Text ChestID;
    bool ShowInStore = false;
    int32_t CostInHC = 0;
    List<float> RarityProbabilities;
    int32_t Shards = 0;
    int32_t Rarity = 0;
};
DV_RECORD(ChestConfig, ChestID, ShowInStore, CostInHC, RarityProbabilities, Shards, Rarity)
DV_JSON_RULES(ChestConfig,
    DV_MEMBER(ChestID).Name("id"),
    DV_MEMBER(ShowInStore).Name("showInStore"),
    DV_MEMBER(CostInHC).Name("cost"),
    DV_MEMBER(RarityProbabilities).Name("probs"),
    DV_MEMBER(Shards).Name("shards"),
    DV_MEMBER(Rarity).Name("rarity"))

// A reward pack (member "gachaPack").
struct GachaPackConfig {
    Text ID;
    int32_t Rarity = 0;
    RefList<RewardData> Rewards;

    // Copies id and rarity; the rewards become a new list holding the source's reward records (shared).
    // A source without rewards leaves the rewards unchanged; an absent source changes nothing.
    void Clone(const GachaPackConfig* source);
    // Sum of the amounts of the "shard" rewards, each truncated to a whole number; 0 without rewards.
    int32_t GetTotalShards() const;
};
DV_RECORD(GachaPackConfig, ID, Rarity, Rewards)
DV_JSON_RULES(GachaPackConfig,
    DV_MEMBER(ID).Name("id"),
    DV_MEMBER(Rarity).Name("rarity"),
    DV_MEMBER(Rewards).Name("rewards"))

// Settings of the shard roster (member "shardRoster"); the client keeps them only.
struct ShardRosterConfig {
    List<int32_t> RarityCriteria;
    List<int32_t> ShardsBaseCostInHC;
    int32_t RefreshTimeInMinOverride = 0;
    List<std::string> RefreshTimeSchedule;
    List<int32_t> ShardsCostIncrementInHC;
    int32_t MaxShardsInStock = 0;
};
DV_RECORD(ShardRosterConfig, RarityCriteria, ShardsBaseCostInHC, RefreshTimeInMinOverride, RefreshTimeSchedule,
          ShardsCostIncrementInHC, MaxShardsInStock)
DV_JSON_RULES(ShardRosterConfig,
    DV_MEMBER(RarityCriteria).Name("rarityCriteria"),
    DV_MEMBER(ShardsBaseCostInHC).Name("shardCostsHc"),
    DV_MEMBER(RefreshTimeInMinOverride).Name("refreshTimeMins"),
    DV_MEMBER(RefreshTimeSchedule).Name("refreshTimeSchedule"),
    DV_MEMBER(ShardsCostIncrementInHC).Name("shardCostsIncrement"),
    DV_MEMBER(MaxShardsInStock).Name("maxShardsInStock"))

}  // namespace DV::Model
