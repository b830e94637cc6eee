/*
 * Works out how far a player's wallet and shards go towards three separate prices. CalcProgress
 * records the holdings that count, and CalcDifference then reads those fields, so it must run
 * after it; CanAfford compares the wallet with the prices directly and depends on neither.
 */
#include "src/core/rules/UpgradeCost.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"

namespace DV::Model {

namespace {

const CurrencyState& WalletOrEmpty(const CurrencyState* currencies, const char* operation) {
    // Static because the caller gets a reference, which must outlive this call.
    static const CurrencyState empty;
    if (!currencies) {
        Engine::Debug::LogError(std::string("UpgradeCost.") + operation + ": no wallet; counted as empty");
        return empty;
    }
    return *currencies;
}

}  // namespace

void UpgradeCost::Initialize(const CurrencyState* currencies, int32_t shards) {
    const CurrencyState& wallet = WalletOrEmpty(currencies, "Initialize");
    // Passing the resolved wallet on means a missing one is logged once here, not again by each
    // step.
    CalcProgress(&wallet, shards);
    CanAfford(&wallet, shards);
    CalcDifference();
}

void UpgradeCost::CalcProgress(const CurrencyState* currencies, int32_t shards) {
    const CurrencyState& wallet = WalletOrEmpty(currencies, "CalcProgress");
    progressSC = m_SoftCurrency != 0 ? wallet.SoftCurrency : 0;
    progressHC = m_HardCurrency != 0 ? wallet.HardCurrency : 0;
    progressShard = m_Shards != 0 ? shards : 0;
    // Widened to 64 bits before adding, since three large int32 prices could overflow.
    TotalCost = static_cast<float>(static_cast<int64_t>(m_Shards) + m_SoftCurrency + m_HardCurrency);
    Progress = static_cast<float>(static_cast<int64_t>(progressSC) + progressHC + progressShard);
}

void UpgradeCost::CanAfford(const CurrencyState* currencies, int32_t shards) {
    const CurrencyState& wallet = WalletOrEmpty(currencies, "CanAfford");
    Affordable = wallet.HardCurrency >= m_HardCurrency && wallet.SoftCurrency >= m_SoftCurrency && shards >= m_Shards;
}

void UpgradeCost::CalcDifference() {
    // What each currency already covers of its price; a currency without a price covers nothing.
    auto missing = [](int32_t progress, int32_t price) -> int64_t {
        // Capped per currency, so a surplus in one never offsets another: with prices of 100 soft
        // and 5 shards against 250 soft and 2 shards, Progress is 252 but Difference is 0 + 3 = 3.
        const int64_t covered = price != 0 ? std::min<int64_t>(progress, price) : 0;
        return std::llabs(covered - price);
    };
    Difference = static_cast<float>(missing(progressSC, m_SoftCurrency) + missing(progressHC, m_HardCurrency) +
                                    missing(progressShard, m_Shards));
}

}  // namespace DV::Model
