#pragma once
// The pure rules of the bank pop-up: which module shows, when its buttons are enabled, whether the
// extra-feature button shows (with the log lines naming the failed condition), where the segment
// markers sit along the bar and the values of the payout count.
//
// A segment count S of 0 or less (a configuration without segments) hides both markers and leaves
// both bars empty.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/core/model/Enums.h"

namespace DV::ViewController {

enum class BankModule { NotOwned, Operational, OperationalMax, Destroyed, DestroyedMax };

BankModule ChooseBankModule(bool owned, bool repairing, bool atMaxLevel);
// The bank is shown damaged when broken, or when the player's bank has a broken segment.
bool BankRepairing(Model::OperationalStatus status, int32_t playerBankBroken);

// One battle per turn, with the token on the bank's tile.
bool BankBattleEnabled(bool onTile, int32_t currentTurn, int32_t lastCombatTurn);
// Upgrade and repair: the token on the bank's tile and the wallet covering the price.
bool BankPaidEnabled(bool onTile, int64_t softCurrency, int64_t price);

// The extra-feature button's decision; `logs` are the lines to write, in order.
struct ExtraFeatureButtonDecision {
    bool shown = false;
    std::vector<std::string> logs;
};
struct ExtraFeatureButtonInputs {
    bool owned = false;
    bool repairing = false;
    bool onBankTile = false;
    int32_t segmentsAtLevel = 0;
    int32_t segmentsFull = 0;
    int32_t segmentsBroken = 0;
    // The stock of the offer for where the token is (earn on the bank's tile, fill elsewhere); absent
    // without a state of the feature.
    std::optional<int32_t> stock;
    int32_t dailyAmountUsed = 0;
};
ExtraFeatureButtonDecision CheckExtraFeatureButton(const ExtraFeatureButtonInputs& inputs);

// Share of the bar (0..1) where the filling marker sits: (F, or F + 1 with a payout pending) / S,
// clamped to [0.07, 1]; absent (marker not placed) when F is S or more, or S is 0 or less.
std::optional<float> FillingMarkerShare(int32_t full, int32_t segments, bool payoutPending);
// The filling marker is shown while segments are neither full nor broken and the bank is operational.
bool FillingMarkerShown(int32_t full, int32_t broken, int32_t segments, Model::OperationalStatus status);
// Share of the bar where the flame sits: 1 - B / S clamped to [0, 1]; absent without broken
// segments or with S of 0 or less.
std::optional<float> FlameMarkerShare(int32_t broken, int32_t segments);
// x between the bar's two ends.
float MarkerX(float xA, float xB, float share);

// The amount shown by the payout count after t seconds: the whole part of start + (target - start) t
// while t is below 1 and the two differ by more than 4, else the target.
int64_t CountValue(int64_t start, int64_t target, double t);
bool CountRunning(int64_t start, int64_t target, double t);

// "{0}/{1} min" of an amount and minutes; the next level's earning: "+ {0}/{1} min" of the difference
// when the timer stays, else the next level's own figures.
std::string EarnOverTimeText(const std::string& amount, int32_t minutes);
std::string NextEarnOverTimeText(const std::string& delta, const std::string& nextAmount, int32_t minutes, int32_t nextMinutes);

}  // namespace DV::ViewController
