// The bundles' rules and their device text: which trigger starts a bundle, when a bundle has ended,
// which bundle the wake-up waits for, and the stored text of earlier builds.

#include <gtest/gtest.h>

#include "src/store/bundles/BundleRules.h"
#include "src/store/bundles/BundleState.h"

namespace {

using namespace DV::ServerMediation;
using DV::Model::DateTime;

// Reads the optional without a check, so the text has to be a readable date; one without a zone
// counts as UTC.
DateTime At(const char* text) { return *DV::Model::ReadDateText(text, DV::Model::ZonelessDate::Utc); }

// Builds an active item marked as a bundle, so that only the trigger, its parameters and the
// moment decide in the tests.
DV::Model::StoreItemConfig Item(const char* trigger, std::vector<std::string> params) {
    DV::Model::StoreItemConfig item;
    item.id = "bundle_a";
    item.active = true;
    item.viewProperties = std::make_shared<DV::Model::StoreItemViewData>();
    item.viewProperties->bundle = true;
    item.viewProperties->trigger = trigger;
    item.viewProperties->Params = std::move(params);
    return item;
}

// The parameters mean different things for each trigger: a stage and a run time in minutes for
// boardReached, a start and an end date for dateRange.
TEST(BundleTriggers, StartOnTheirStageBeforeTheFirstMoveOrInsideTheirRange) {
    struct Case {
        const char* name;
        const char* trigger;
        std::vector<std::string> params;
        int32_t stage, turn;
        const char* now;
        bool starts;
        const char* start;  // expected dates when it starts
        const char* end;
    };
    // With {"3", "120"} a start at 09:00 ends 120 minutes later, at 11:00. boardReached writes its
    // dates from the current time with seven decimals, while dateRange keeps the text of its
    // parameters. The range takes no notice of stage 9 or turn 50, and its end is already outside,
    // so a bundle never starts at the moment it would end.
    const Case cases[] = {
        {"arrival on the stage", "boardReached", {"3", "120"}, 3, 0, "2024-05-14T09:00:00Z", true, "2024-05-14T09:00:00.0000000Z",
         "2024-05-14T11:00:00.0000000Z"},
        {"a turn below 0 counts as no move", "boardReached", {"3", "120"}, 3, -1, "2024-05-14T09:00:00Z", true,
         "2024-05-14T09:00:00.0000000Z", "2024-05-14T11:00:00.0000000Z"},
        {"after a move", "boardReached", {"3", "120"}, 3, 1, "2024-05-14T09:00:00Z", false, "", ""},
        {"another stage", "boardReached", {"3", "120"}, 4, 0, "2024-05-14T09:00:00Z", false, "", ""},
        {"unreadable minutes run 0 minutes", "boardReached", {"3", "soon"}, 3, 0, "2024-05-14T09:00:00Z", true,
         "2024-05-14T09:00:00.0000000Z", "2024-05-14T09:00:00.0000000Z"},
        {"an unknown trigger is boardReached", "whenever", {"0", "5"}, 0, 0, "2024-05-14T09:00:00Z", true,
         "2024-05-14T09:00:00.0000000Z", "2024-05-14T09:05:00.0000000Z"},
        {"no parameters: stage 0", "boardReached", {}, 0, 0, "2024-05-14T09:00:00Z", true, "2024-05-14T09:00:00.0000000Z",
         "2024-05-14T09:00:00.0000000Z"},
        {"inside the range", "dateRange", {"2024-06-01T00:00:00Z", "2024-06-08T00:00:00Z"}, 9, 50, "2024-06-02T00:00:00Z", true,
         "2024-06-01T00:00:00Z", "2024-06-08T00:00:00Z"},
        {"before the range", "dateRange", {"2024-06-01T00:00:00Z", "2024-06-08T00:00:00Z"}, 0, 0, "2024-05-31T23:59:59Z", false, "",
         ""},
        {"after the range", "dateRange", {"2024-06-01T00:00:00Z", "2024-06-08T00:00:00Z"}, 0, 0, "2024-06-08T00:00:01Z", false, "",
         ""},
        {"at the range's end", "dateRange", {"2024-06-01T00:00:00Z", "2024-06-08T00:00:00Z"}, 0, 0, "2024-06-08T00:00:00Z", false, "",
         ""},
        {"an unreadable range", "dateRange", {"June", "2024-06-08T00:00:00Z"}, 0, 0, "2024-06-02T00:00:00Z", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bundle = TryStartBundle(Item(c.trigger, c.params), {c.stage, c.turn, At(c.now)});
        // Has to be an ASSERT: after a mismatch the checks below would read a bundle that is not
        // there.
        ASSERT_EQ(c.starts, bundle.has_value());
        if (!bundle) continue;
        EXPECT_EQ("bundle_a", bundle->id);
        EXPECT_EQ(c.start, bundle->startDate);
        EXPECT_EQ(c.end, bundle->endDate);
        EXPECT_EQ(0, bundle->purchaseCount);
    }
}

TEST(BundleExpiry, EndsAtItsEndOrWhenItsEndCannotBeRead) {
    struct Case {
        const char* end;
        const char* now;
        bool expired;
    };
    // The end itself counts as over. An offset is applied before comparing: 10:00 at +02:00 is
    // 08:00 UTC, so the bundle has ended by 08:30. An end that cannot be read counts as over too,
    // so a damaged date cannot keep a bundle running for good.
    const Case cases[] = {
        {"2024-05-14T10:00:00.0000000Z", "2024-05-14T09:59:59Z", false},
        {"2024-05-14T10:00:00.0000000Z", "2024-05-14T10:00:00Z", true},
        {"2024-05-14T10:00:00+02:00", "2024-05-14T08:30:00Z", true},
        {"2024-05-14T10:00:00", "2024-05-14T09:59:00Z", false},  // no zone: UTC
        {"5/14/2024 10:00:00 AM", "2024-05-14T09:00:00Z", true},  // a culture's text this build cannot read
        {"", "2024-05-14T09:00:00Z", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        // The start date is left empty because expiry depends on the end date alone.
        EXPECT_EQ(c.expired, BundleHasExpired(BundleData{"b", "", c.end, 0}, At(c.now)));
    }
}

// The wake-up waits for the running bundle with the least positive time left; the first of equals.
TEST(BundleWakeUp, ChoosesTheNearestEnd) {
    struct Case {
        const char* name;
        std::vector<const char*> ends;
        std::optional<size_t> chosen;
    };
    // The current time is 09:00 in each row. In the third row the times left are -3600, 0 and 600
    // seconds; zero is not positive, so the third bundle, index 2, is chosen. A later bundle with
    // the same time left does not replace an earlier one.
    const Case cases[] = {
        {"300 s and 120 s", {"2024-05-14T09:05:00Z", "2024-05-14T09:02:00Z"}, 1},
        {"ties keep the first", {"2024-05-14T09:02:00Z", "2024-05-14T09:02:00Z"}, 0},
        {"ended ones are skipped", {"2024-05-14T08:00:00Z", "2024-05-14T09:00:00Z", "2024-05-14T09:10:00Z"}, 2},
        {"unreadable ones are skipped", {"soon", "2024-05-14T09:10:00Z"}, 1},
        {"none left", {"2024-05-14T08:00:00Z"}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BundleData> bundles;
        // The id comes from the size before the push, so the bundles are named b0, b1 and so on,
        // in step with the index that is returned.
        for (const char* end : c.ends) bundles.push_back({"b" + std::to_string(bundles.size()), "", end, 0});
        // The answer is an index into this list, so it holds only until bundles are added or
        // removed.
        EXPECT_EQ(c.chosen, NearestBundleEnd(bundles, At("2024-05-14T09:00:00Z")));
    }
}

TEST(BundleState, WritesThePlainRecordTextAndReadsEarlierOnes) {
    BundleState state;
    // A new state has no list at all, which is not the same as an empty list; the first AddBundle
    // creates it.
    EXPECT_FALSE(state.activeBundles.has_value());
    state.AddBundle("b1", "2024-05-14T09:00:00.0000000Z", "2024-05-14T09:05:00.0000000Z");
    state.PurchaseBundle("b1");
    // A purchase for an unknown id changes nothing: the text below still holds one bundle with a
    // count of 1.
    state.PurchaseBundle("nobody");
    // The text is compared whole, so the names, the order of the fields and the lack of spaces are
    // all part of the stored format. The changes above have also set IsDirty.
    EXPECT_EQ(R"({"activeBundles":[{"id":"b1","startDate":"2024-05-14T09:00:00.0000000Z","endDate":"2024-05-14T09:05:00.0000000Z",)"
              R"("purchaseCount":1}],"IsDirty":true})",
              WriteBundleState(state));

    // A text an earlier build kept, with its culture's dates; they read as dates or count as ended.
    const char* kept = R"({"activeBundles":[{"id":"com.dunvarro.store.item_26","startDate":"2024-06-01T00:00:00Z",)"
                       R"("endDate":"2024-06-08T00:00:00Z","purchaseCount":2},{"id":"b2","startDate":"05/14/2024 09:00:00",)"
                       R"("endDate":"05/14/2024 11:00:00","purchaseCount":0}],"IsDirty":true})";
    std::string error;
    BundleState read = ReadBundleState(kept, &error);
    // The error text stays empty after a good read, even though the dates of the second bundle are
    // in a form that cannot be read. Dates are kept as text and judged only when expiry is asked.
    EXPECT_EQ("", error);
    ASSERT_TRUE(read.activeBundles.has_value());
    ASSERT_EQ(2u, read.activeBundles->size());
    EXPECT_EQ(2, read.Find("com.dunvarro.store.item_26")->purchaseCount);
    EXPECT_TRUE(read.IsDirty);
    EXPECT_FALSE(BundleHasExpired(read.activeBundles->at(0), At("2024-06-02T00:00:00Z")));
    // Read as a date, this end would still be an hour away at 10:00, so the bundle counts as ended
    // only because its text cannot be read.
    EXPECT_TRUE(BundleHasExpired(read.activeBundles->at(1), At("2024-05-14T10:00:00Z")));
    read.RemoveBundle("b2");
    // Removing an id that is no longer there does nothing, so the other bundle stays.
    read.RemoveBundle("b2");
    EXPECT_EQ(1u, read.activeBundles->size());

    // Fresh states: nothing kept, or a text that cannot be read (with why).
    for (const char* text : {"", "{not json", R"({"activeBundles":"many"})", "[1,2]"}) {
        SCOPED_TRACE(text);
        std::string why;
        const BundleState fresh = ReadBundleState(text, &why);
        EXPECT_FALSE(fresh.activeBundles.has_value());
        EXPECT_FALSE(fresh.IsDirty);
        // Only the empty text leaves the reason empty, because having nothing stored is a normal
        // first start and not an error.
        EXPECT_EQ(std::string_view(text).empty(), why.empty());
    }
    // A text without the list reads as a state without bundles.
    EXPECT_FALSE(ReadBundleState(R"({"IsDirty":false})").activeBundles.has_value());
}

}  // namespace
