// The bank pop-up's rules: module choice, button enabling, the extra-feature button's decision with
// its log lines, the segment markers (also without segments) and the payout count.

#include <gtest/gtest.h>

#include "src/board/bankpopup/BankPopupRules.h"

using namespace DV::ViewController;
using DV::Model::OperationalStatus;

namespace {

// Calls the pop-up's decision functions with plain values, with no scene, clock or services behind
// them. The module, the buttons, the offer, the marker positions and the payout count are each a
// function of their arguments, so every expectation can be worked out by hand. The offer's log
// lines are part of its result and are compared as whole lists.
TEST(BankPopupRules, TheModuleFollowsOwnershipDamageAndLevel) {
    struct Case {
        bool owned, repairing, atMax;
        BankModule module;
    };
    // Ownership is decided first, then damage, then level: a bank that is not owned gives NotOwned
    // even when it is also damaged and at its maximum. A failing row prints its three flags as
    // digits, for instance 011.
    for (const Case& c : {Case{false, false, false, BankModule::NotOwned}, Case{false, true, true, BankModule::NotOwned},
                          Case{true, false, false, BankModule::Operational}, Case{true, false, true, BankModule::OperationalMax},
                          Case{true, true, false, BankModule::Destroyed}, Case{true, true, true, BankModule::DestroyedMax}}) {
        EXPECT_EQ(c.module, ChooseBankModule(c.owned, c.repairing, c.atMax)) << c.owned << c.repairing << c.atMax;
    }
    // One broken segment shows the damaged module even while the bank reports itself operational.
    EXPECT_TRUE(BankRepairing(OperationalStatus::Operational, 1));
    EXPECT_TRUE(BankRepairing(OperationalStatus::Broken, 0));
    EXPECT_FALSE(BankRepairing(OperationalStatus::Operational, 0));
}

TEST(BankPopupRules, ButtonsNeedTheTokenOnTheBankAndTheirOwnCondition) {
    // The battle needs the last fight to lie before the current turn: 11 against 12 passes, 12
    // against 12 does not.
    EXPECT_TRUE(BankBattleEnabled(true, 12, 11));
    EXPECT_FALSE(BankBattleEnabled(true, 12, 12));  // one battle a turn
    EXPECT_FALSE(BankBattleEnabled(false, 12, 11));
    // A wallet exactly equal to the price is enough, while 5000 against 500 does not help away
    // from the bank.
    EXPECT_TRUE(BankPaidEnabled(true, 500, 500));
    EXPECT_FALSE(BankPaidEnabled(true, 499, 500));
    EXPECT_FALSE(BankPaidEnabled(false, 5000, 500));
}

TEST(BankPopupRules, TheExtraFeatureButtonShowsOnlyWhenItsOfferCanBeTaken) {
    struct Case {
        const char* what;
        ExtraFeatureButtonInputs in;
        bool shown;
        std::vector<std::string> logs;
    };
    // Builds an owned bank's inputs. An absent stock stands for a feature without a state, which
    // is refused just like a stock of 0.
    auto owned = [](bool onTile, int segments, int full, int broken, std::optional<int32_t> stock, int used = 0) {
        ExtraFeatureButtonInputs in;
        in.owned = true;
        in.onBankTile = onTile;
        in.segmentsAtLevel = segments;
        in.segmentsFull = full;
        in.segmentsBroken = broken;
        in.stock = stock;
        in.dailyAmountUsed = used;
        return in;
    };
    const std::string fill = "Calling AT ANY TILE VALIDATION (FILL)", earn = "Calling AT BANK VALIDATION (EARN)";
    ExtraFeatureButtonInputs notOwned;
    // Four empty segments and a stock of 3 would qualify, so only the repair can hide this offer.
    // It does so before either validation writes its line.
    ExtraFeatureButtonInputs repairing = owned(false, 5, 1, 0, 3);
    repairing.repairing = true;
    // The log texts must match letter for letter, spelling included. The fill refusal ends with
    // the daily amount used, 6 in the row without stock, while the earn refusal carries no number.
    // With a broken segment, 6 - 1 - 1 = 4 are still empty, so the break alone refuses the fill.
    const std::vector<Case> cases = {
        {"not owned", notOwned, false, {}},
        {"repairing", repairing, false, {}},
        {"fill with 1 empty segment", owned(false, 5, 4, 0, 3), false, {fill, "NOT ENOUGHT EMPTY SEGMENTS"}},
        {"fill with 2 empty segments", owned(false, 5, 3, 0, 3), true, {fill}},
        {"fill without stock", owned(false, 5, 1, 0, 0, 6), false, {fill, "NOT ENOUGH STOCK 6"}},
        {"fill without a state", owned(false, 5, 1, 0, std::nullopt, 0), false, {fill, "NOT ENOUGH STOCK 0"}},
        {"fill with a broken segment", owned(false, 6, 1, 1, 3), false, {fill, "YOU HAVE A BROKEN SEGMENT, CANT PLAY"}},
        {"earn with no full segment", owned(true, 5, 0, 0, 3), false, {earn, "NOT ENOUGHT FULL SEGMENTS"}},
        {"earn without stock", owned(true, 5, 2, 0, 0), false, {earn, "NOT ENOUGHT STOCK"}},
        {"earn with a broken segment", owned(true, 5, 2, 1, 3), false, {earn, "YOU HAVE A BROKEN SEGMENT, CANT PLAY"}},
        {"earn", owned(true, 5, 5, 0, 1), true, {earn}},
    };
    for (const Case& c : cases) {
        const auto decision = CheckExtraFeatureButton(c.in);
        EXPECT_EQ(c.shown, decision.shown) << c.what;
        EXPECT_EQ(c.logs, decision.logs) << c.what;
    }
}

TEST(BankPopupRules, MarkersSitAlongTheBarAndHideWithoutSegments) {
    // The share is full segments over all: 2/5 = 0.4, or (2 + 1)/5 = 0.6 with a payout waiting. An
    // empty bank would give 0 and gets 0.07 instead.
    EXPECT_FLOAT_EQ(0.07f, *FillingMarkerShare(0, 5, false));  // not at the bar's start
    EXPECT_FLOAT_EQ(0.4f, *FillingMarkerShare(2, 5, false));
    EXPECT_FLOAT_EQ(0.6f, *FillingMarkerShare(2, 5, true));  // one segment fuller while a payout waits
    EXPECT_FALSE(FillingMarkerShare(5, 5, false));            // a full bank places no marker
    EXPECT_FALSE(FillingMarkerShown(5, 0, 5, OperationalStatus::Operational));
    // Full and broken segments count together: 3 + 2 = 5 leaves nothing to fill.
    EXPECT_FALSE(FillingMarkerShown(3, 2, 5, OperationalStatus::Operational));
    EXPECT_FALSE(FillingMarkerShown(1, 0, 5, OperationalStatus::Broken));
    EXPECT_TRUE(FillingMarkerShown(1, 1, 5, OperationalStatus::Operational));
    // The flame sits at one minus the broken share, 1 - 1/4 = 0.75. Six broken of four would be
    // negative and stops at 0.
    EXPECT_FLOAT_EQ(0.75f, *FlameMarkerShare(1, 4));
    EXPECT_FLOAT_EQ(0.0f, *FlameMarkerShare(6, 4));
    EXPECT_FALSE(FlameMarkerShare(0, 4));
    // No segments (a configuration without them): no marker at all, no division.
    for (int segments : {0, -1}) {
        EXPECT_FALSE(FillingMarkerShare(0, segments, true)) << segments;
        EXPECT_FALSE(FillingMarkerShown(0, 0, segments, OperationalStatus::Operational)) << segments;
        EXPECT_FALSE(FlameMarkerShare(1, segments)) << segments;
    }
    // Halfway between the two ends: 10 + (110 - 10) * 0.5 = 60.
    EXPECT_FLOAT_EQ(60.0f, MarkerX(10.0f, 110.0f, 0.5f));
}

TEST(BankPopupRules, ThePayoutCountsWithinASecondOrJumpsWhenClose) {
    EXPECT_EQ(400, CountValue(400, 1600, 0.0));
    EXPECT_EQ(1000, CountValue(400, 1600, 0.5));
    // 400 + 1200 * 0.9999 = 1599.88 and the fraction is cut off, so the target appears only when
    // the second is over.
    EXPECT_EQ(1599, CountValue(400, 1600, 0.9999));
    EXPECT_EQ(1600, CountValue(400, 1600, 1.0));
    EXPECT_EQ(1600, CountValue(1596, 1600, 0.1));  // 4 or less: straight to the target
    // A distance of 5 still counts, one more than the distance that jumps.
    EXPECT_TRUE(CountRunning(1595, 1600, 0.1));
    EXPECT_EQ(700, CountValue(1000, 400, 0.5));  // counts down too
}

TEST(BankPopupRules, EarningTextsKeepTheTimerWhenItStays) {
    EXPECT_EQ("400/60 min", EarnOverTimeText("400", 60));
    // With the timer unchanged at 60 the gain is shown with a plus sign; once it moves to 75 the
    // new total is shown instead, because a gain per 60 minutes could not be compared.
    EXPECT_EQ("+ 140/60 min", NextEarnOverTimeText("140", "540", 60, 60));
    EXPECT_EQ("540/75 min", NextEarnOverTimeText("140", "540", 60, 75));
}

}  // namespace
