#pragma once
// The price of a capo's next level step, with what the player already holds towards it.

#include <cstdint>

#include "platform/json/JsonRules.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Model {

struct UpgradeCost {
    int32_t m_Shards = 0;
    int32_t m_SoftCurrency = 0;
    int32_t m_HardCurrency = 0;  // 0 for capo upgrades
    float Progress = 0.0f;       // what the player holds towards the prices
    float Difference = 0.0f;     // what the player still lacks
    bool Affordable = false;
    float TotalCost = 0.0f;      // sum of the three prices
    int32_t progressSC = 0;      // soft currency held, counted only when a soft-currency price exists
    int32_t progressHC = 0;      // hard currency held, likewise
    int32_t progressShard = 0;   // shards held, likewise

    // CalcProgress, CanAfford and CalcDifference, in that order. An absent wallet counts as empty
    // (with an error log).
    void Initialize(const CurrencyState* currencies, int32_t shards);
    void CalcProgress(const CurrencyState* currencies, int32_t shards);
    void CanAfford(const CurrencyState* currencies, int32_t shards);
    // From the progress values of CalcProgress.
    void CalcDifference();
};
DV_RECORD(UpgradeCost, m_Shards, m_SoftCurrency, m_HardCurrency, Progress, Difference, Affordable, TotalCost, progressSC,
          progressHC, progressShard)

}  // namespace DV::Model
