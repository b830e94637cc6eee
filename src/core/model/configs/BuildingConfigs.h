#pragma once
// Per-level tables of businesses, housings and the bank. The entry for level L sits at index L - 1;
// an upgrade-cost table is read from the current level (entry L is the price of the step from L to L + 1).

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"

namespace DV::Model {

// Levels of a business table (member "business").
struct BusinessConfig {
    Text ID;
    List<int32_t> UpgradeCosts;
    List<int32_t> RepairCosts;
    List<int32_t> IncomeOnLand;
    List<int32_t> RaidLandIncomeSC;

    // Length of the upgrade-cost table; 0 (with an error log) without one.
    int32_t MaxLevel() const;
};
DV_RECORD(BusinessConfig, ID, UpgradeCosts, RepairCosts, IncomeOnLand, RaidLandIncomeSC)
DV_JSON_RULES(BusinessConfig,
    DV_MEMBER(ID).Name("id"),
    DV_MEMBER(UpgradeCosts).Name("upgradeCostSc"),
    DV_MEMBER(RepairCosts).Name("repairCostSc"),
    DV_MEMBER(IncomeOnLand).Name("landIncomeSc"),
    DV_MEMBER(RaidLandIncomeSC).Name("raidLandIncomeSc"))

// Levels of a housing table (member "house"); the same fields as a business table.
struct HouseConfig {
    Text ID;
    List<int32_t> UpgradeCosts;
    List<int32_t> RepairCosts;
    List<int32_t> IncomeOnLand;
    List<int32_t> RaidLandIncomeSC;

    int32_t MaxLevel() const;
};
DV_RECORD(HouseConfig, ID, UpgradeCosts, RepairCosts, IncomeOnLand, RaidLandIncomeSC)
DV_JSON_RULES(HouseConfig,
    DV_MEMBER(ID).Name("id"),
    DV_MEMBER(UpgradeCosts).Name("upgradeCostSc"),
    DV_MEMBER(RepairCosts).Name("repairCostSc"),
    DV_MEMBER(IncomeOnLand).Name("landIncomeSc"),
    DV_MEMBER(RaidLandIncomeSC).Name("raidLandIncomeSc"))

// Levels of a bank (member "bank").
struct BankConfig {
    Text ID;
    List<int32_t> UpgradeCosts;
    List<int32_t> IncomeTimerInMins;
    List<int32_t> IncomeGeneration;
    List<int32_t> AmountCap;
    List<int32_t> RepairCosts;
    List<int32_t> SegmentsAmount;
    // Per bank level, the pack whose presentation shows the rewards of raiding this bank.
    List<std::string> RaidGachaPackIds;

    int32_t MaxLevel() const;
};
DV_RECORD(BankConfig, ID, UpgradeCosts, IncomeTimerInMins, IncomeGeneration, AmountCap, RepairCosts, SegmentsAmount,
          RaidGachaPackIds)
DV_JSON_RULES(BankConfig,
    DV_MEMBER(ID).Name("id"),
    DV_MEMBER(UpgradeCosts).Name("upgradeCostSc"),
    DV_MEMBER(IncomeTimerInMins).Name("incomeTimerMins"),
    DV_MEMBER(IncomeGeneration).Name("amountGenerated"),
    DV_MEMBER(AmountCap).Name("amountCap"),
    DV_MEMBER(RepairCosts).Name("repairCostSc"),
    DV_MEMBER(SegmentsAmount).Name("segments"),
    DV_MEMBER(RaidGachaPackIds).Name("raidGachaPackReward"))

}  // namespace DV::Model
