/*
 * Holds the bank pop-up's decisions, marker positions, count-up values and income texts as
 * functions without state: all they need is passed in, so equal inputs give equal results.
 */
#include "src/board/bankpopup/BankPopupRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace DV::ViewController {

// Ownership is decided first, then repair, and the level only picks the variant: an owned bank
// under repair at the maximum level gives DestroyedMax.
BankModule ChooseBankModule(bool owned, bool repairing, bool atMaxLevel) {
    if (!owned) return BankModule::NotOwned;
    if (repairing) return atMaxLevel ? BankModule::DestroyedMax : BankModule::Destroyed;
    return atMaxLevel ? BankModule::OperationalMax : BankModule::Operational;
}

// Either sign is enough: an Operational status with a broken count of 1 is still under repair.
bool BankRepairing(Model::OperationalStatus status, int32_t playerBankBroken) {
    return status == Model::OperationalStatus::Broken || playerBankBroken > 0;
}

// One battle per turn: with the last combat in turn 12 the button is off in turn 12 and on in turn
// 13.
bool BankBattleEnabled(bool onTile, int32_t currentTurn, int32_t lastCombatTurn) { return onTile && currentTurn != lastCombatTurn; }

bool BankPaidEnabled(bool onTile, int64_t softCurrency, int64_t price) { return onTile && softCurrency >= price; }

// A bank under repair or not owned returns at once with no log lines. Otherwise the first failed
// check ends the test, leaving the branch's line and the reason in the logs; shown is set only
// after all checks pass.
ExtraFeatureButtonDecision CheckExtraFeatureButton(const ExtraFeatureButtonInputs& in) {
    ExtraFeatureButtonDecision decision;
    if (in.repairing || !in.owned) return decision;
    auto fail = [&](std::string line) {
        decision.logs.push_back(std::move(line));
        return decision;
    };
    // An absent stock counts as 0 and fails the stock check.
    const int32_t stock = in.stock.value_or(0);
    if (in.onBankTile) {
        decision.logs.emplace_back("Calling AT BANK VALIDATION (EARN)");
        if (in.segmentsFull <= 0) return fail("NOT ENOUGHT FULL SEGMENTS");
        if (stock <= 0) return fail("NOT ENOUGHT STOCK");
        if (in.segmentsBroken != 0) return fail("YOU HAVE A BROKEN SEGMENT, CANT PLAY");
    } else {
        decision.logs.emplace_back("Calling AT ANY TILE VALIDATION (FILL)");
        // Empty segments are those neither full nor broken, and two are needed: 6 at this level
        // with 5 full leaves 1 and fails.
        if (in.segmentsAtLevel - in.segmentsFull - in.segmentsBroken < 2) return fail("NOT ENOUGHT EMPTY SEGMENTS");
        if (stock <= 0) return fail("NOT ENOUGH STOCK " + std::to_string(in.dailyAmountUsed));
        if (in.segmentsBroken != 0) return fail("YOU HAVE A BROKEN SEGMENT, CANT PLAY");
    }
    decision.shown = true;
    return decision;
}

// A pending payout counts as one more full segment: 2 of 6 gives 0.33, or 0.5 when pending. The
// lower bound keeps 0 of 6 at 0.07.
std::optional<float> FillingMarkerShare(int32_t full, int32_t segments, bool payoutPending) {
    if (segments <= 0 || full >= segments) return std::nullopt;
    const float share = static_cast<float>(payoutPending ? full + 1 : full) / static_cast<float>(segments);
    return std::clamp(share, 0.07f, 1.0f);
}

bool FillingMarkerShown(int32_t full, int32_t broken, int32_t segments, Model::OperationalStatus status) {
    return segments > 0 && full + broken < segments && status == Model::OperationalStatus::Operational;
}

// The share falls as more breaks: 1 of 4 broken gives 0.75.
std::optional<float> FlameMarkerShare(int32_t broken, int32_t segments) {
    if (segments <= 0 || broken <= 0) return std::nullopt;
    return std::clamp(1.0f - static_cast<float>(broken) / static_cast<float>(segments), 0.0f, 1.0f);
}

float MarkerX(float xA, float xB, float share) { return xA + share * (xB - xA); }

// Gaps of 4 or less are not animated: 10 to 14 jumps, 10 to 15 counts.
bool CountRunning(int64_t start, int64_t target, double t) { return t < 1.0 && std::llabs(target - start) > 4; }

// Once the count has stopped the target is returned as it is, so the end value is exact. Until
// then fractions are cut: 0 to 10 at 0.55 gives 5.
int64_t CountValue(int64_t start, int64_t target, double t) {
    if (!CountRunning(start, target, t)) return target;
    return static_cast<int64_t>(std::trunc(static_cast<double>(start) + static_cast<double>(target - start) * t));
}

std::string EarnOverTimeText(const std::string& amount, int32_t minutes) { return fmt::format("{0}/{1} min", amount, minutes); }

// The gain is shown only while the timer stays the same: "+ 50/10 min". If it goes from 10 to 8
// minutes, the full new amount appears, "150/8 min", since amounts over different periods do not
// subtract.
std::string NextEarnOverTimeText(const std::string& delta, const std::string& nextAmount, int32_t minutes, int32_t nextMinutes) {
    if (nextMinutes == minutes) return fmt::format("+ {0}/{1} min", delta, minutes);
    return fmt::format("{0}/{1} min", nextAmount, nextMinutes);
}

}  // namespace DV::ViewController
