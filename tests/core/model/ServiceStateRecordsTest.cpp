// Records the ads, extra-feature, event, daily-offer and roster services keep: names and copy rules.

#include "src/core/model/ServiceStateRecords.h"

#include <gtest/gtest.h>

#include "src/core/model/RaidRecords.h"
#include "tests/core/model/ModelTestSupport.h"

using namespace DV::Model;
using ModelTest::Copy;
using ModelTest::ExpectCopyRules;

// Checks two things about the records that hold ad, feature, event, offer, roster, reward and
// boost state. The JSON test reads a text and compares it with what is written back, which fixes
// the key names and their order. The copy test hands over a source, a target with other values and
// a table with one row per checked member, saying how that member must come across. Plain values
// and lists of numbers are marked Copied, while the list of offer records is marked Fresh and is
// checked by object identity too.
TEST(ServiceStateRecords, JsonNames) {
    // The purchase count is called purchasedAmount in this record but currentPurchasedAmount in
    // the roster purchase request, so the two names must be kept apart.
    ModelTest::ExpectEchoes<RosterCapoState>({{R"({"capoId":"capo_a","cost":120,"purchasedAmount":2})", R"({"capoId":"capo_a","cost":120,"purchasedAmount":2})"}});
    // Entries in the nested list use the same three keys as a roster capo written alone.
    ModelTest::ExpectEchoes<ShardRosterState>({
        {R"({"nextUpdate":"n","serverTime":"s","rotation":7,"capos":[{"capoId":"capo_a","cost":1,"purchasedAmount":0}]})",
         R"({"nextUpdate":"n","serverTime":"s","rotation":7,"capos":[{"capoId":"capo_a","cost":1,"purchasedAmount":0}]})"},
    });
    ModelTest::ExpectEchoes<DailyOfferState>({
        {R"({"serverTime":"s","resetDateTime":"r","offers":[{"order":1,"capoId":"capo_a","amount":5,"purchased":true}]})",
         R"({"serverTime":"s","resetDateTime":"r","offers":[{"order":1,"capoId":"capo_a","amount":5,"purchased":true}]})"},
    });
    // A live event's template travels as "template".
    ModelTest::ExpectEchoes<EventStatus>({
        {R"({"template":"tpl_heist"})", R"({"id":null,"season":0,"template":"tpl_heist","theme":null,"startDate":null,"endDate":null,"status":null,"rewardBrackets":null})"},
    });
}

// Source and target differ in each member that has a row, so a member the copy skips shows up with
// the target's old value; equal values on both sides would hide it. The braces are filled by
// position, so a change in the order of a record's members must be followed here.
TEST(ServiceStateRecords, CopyRules) {
    ExpectCopyRules<AdControlState>({"board_dice", 2, "2024-05-15T00:00:00Z", 3, "2024-05-14T10:00:00Z"}, {"diceout", 0, "", 1, ""},
                                    {{"adControlId", Copy::Copied, DV_VALUE(adControlId)},
                                     {"dailyAmountUsed", Copy::Copied, DV_VALUE(dailyAmountUsed)},
                                     {"resetDateTime", Copy::Copied, DV_VALUE(resetDateTime)},
                                     {"stock", Copy::Copied, DV_VALUE(stock)},
                                     {"nextAvailableOn", Copy::Copied, DV_VALUE(nextAvailableOn)}});
    // Both texts start absent in this target, so the copy has to bring "r" and "n" into members
    // that held nothing, a case the ad record above does not cover.
    ExpectCopyRules<ExtraFeatureState>({"reviveCapo", 1, "r", 0, "n"}, {"combatBoost", 3, std::nullopt, 2, std::nullopt},
                                       {{"id", Copy::Copied, DV_VALUE(id)},
                                        {"dailyAmountUsed", Copy::Copied, DV_VALUE(dailyAmountUsed)},
                                        {"resetDateTime", Copy::Copied, DV_VALUE(resetDateTime)},
                                        {"stock", Copy::Copied, DV_VALUE(stock)},
                                        {"nextAvailableOn", Copy::Copied, DV_VALUE(nextAvailableOn)}});
    // The target begins with one empty list and one absent list. The copy must therefore fill the
    // first with 10 and 11 and create the second with 10.
    ExpectCopyRules<EventState>({"ev_1", "u_1", true, 740, 2, std::vector<int32_t>{10, 11}, std::vector<int32_t>{10}},
                                {"ev_0", "u_0", false, 1, 1, std::vector<int32_t>{}, std::nullopt},
                                {{"id", Copy::Copied, DV_VALUE(id)},
                                 {"userId", Copy::Copied, DV_VALUE(userId)},
                                 {"premium", Copy::Copied, DV_VALUE(premium)},
                                 {"score", Copy::Copied, DV_VALUE(score)},
                                 {"bracketId", Copy::Copied, DV_VALUE(bracketId)},
                                 {"rewardsCollected", Copy::Copied, DV_VALUE(rewardsCollected)},
                                 {"premiumRewardsCollected", Copy::Copied, DV_VALUE(premiumRewardsCollected)}});
    // An absent list stays absent.
    EventState event{"ev_1", "u_1", true, 1, 1, std::vector<int32_t>{1}, std::vector<int32_t>{2}};
    // Both lists of the event above hold a value before the copy. A Clone that passed over absent
    // source lists would leave {1} and {2} behind, and one that made empty lists would fail as
    // well, since an empty list is not nullopt.
    const EventState noLists{"ev_2", "u_1", false, 0, 1, std::nullopt, std::nullopt};
    event.Clone(&noLists);
    EXPECT_EQ(std::nullopt, event.rewardsCollected);
    EXPECT_EQ(std::nullopt, event.premiumRewardsCollected);

    ExpectCopyRules<DailyOfferData>({1, "capo_a", 5, true}, {2, "capo_b", 1, false},
                                    {{"order", Copy::Copied, DV_VALUE(order)},
                                     {"capoId", Copy::Copied, DV_VALUE(capoId)},
                                     {"amount", Copy::Copied, DV_VALUE(amount)},
                                     {"purchased", Copy::Copied, DV_VALUE(purchased)}});
    DailyOfferState offers;
    offers.serverTime = "s";
    offers.resetDateTime = "r";
    offers.offers = std::vector<Ref<DailyOfferData>>{std::make_shared<DailyOfferData>(DailyOfferData{1, "capo_a", 5, false})};
    DailyOfferState offersTarget;
    // The target has an entry of its own that differs from the source's in all four members, so
    // data left over from it would show as order 9 or capo_z.
    offersTarget.offers = std::vector<Ref<DailyOfferData>>{std::make_shared<DailyOfferData>(DailyOfferData{9, "capo_z", 1, true})};
    // A Fresh row also needs an object to compare by identity, here entry 0. Both lists must hold
    // at least one entry for this, because at() throws on an empty vector.
    ExpectCopyRules<DailyOfferState>(offers, offersTarget,
                                     {{"serverTime", Copy::Copied, DV_VALUE(serverTime)},
                                      {"resetDateTime", Copy::Copied, DV_VALUE(resetDateTime)},
                                      {"offers", Copy::Fresh, DV_VALUE(offers), DV_IDENTITY(r.offers->at(0))}});
    ExpectCopyRules<RosterCapoState>({"capo_a", 120, 2}, {"capo_b", 80, 0},
                                     {{"CapoID", Copy::Copied, DV_VALUE(CapoID)},
                                      {"Cost", Copy::Copied, DV_VALUE(Cost)},
                                      {"TimesPurchased", Copy::Copied, DV_VALUE(TimesPurchased)}});
    // Level rises from 1 to 3 while Energy falls from 4 to 2, so a copy that merged the two by
    // keeping the larger value would fail.
    ExpectCopyRules<RaidCapoState>({"capo_a", 3, 2, 1, true}, {"capo_b", 1, 4, 0, false},
                                   {{"CapoID", Copy::Copied, DV_VALUE(CapoID)},
                                    {"Level", Copy::Copied, DV_VALUE(Level)},
                                    {"Energy", Copy::Copied, DV_VALUE(Energy)},
                                    {"EnergySpent", Copy::Copied, DV_VALUE(EnergySpent)},
                                    {"Dead", Copy::Copied, DV_VALUE(Dead)}});
    ExpectCopyRules<RewardData>({"currency", "hc", 50.0f}, {"dice", std::nullopt, 3.0f},
                                {{"Type", Copy::Copied, DV_VALUE(Type)}, {"SubType", Copy::Copied, DV_VALUE(SubType)}, {"Amount", Copy::Copied, DV_VALUE(Amount)}});
    // The copy replaces and does not stack: the result is amount 15 for 3 turns, not the 20 and 4
    // that adding both boosts would give.
    ExpectCopyRules<CombatBoostData>({"atk", 15, 3}, {"hp", 5, 1},
                                     {{"stat", Copy::Copied, DV_VALUE(stat)}, {"amount", Copy::Copied, DV_VALUE(amount)}, {"turns", Copy::Copied, DV_VALUE(turns)}});
}
