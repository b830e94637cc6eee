// The live events' rules as tables: the progress bar's segment, a reward cell's status, the boundary
// the wake-up waits for, the expired id of an answer, the results strip's rewards, the rules pop-up's
// missions and the ladder of a bracket id.

#include <gtest/gtest.h>

#include "src/core/model/DateText.h"
#include "src/events/service/EventRules.h"

namespace {

using namespace DV;
using Events::ItemStatus;

// Builds an event in the shared form the lists hold. The dates are optional text, so a test that
// looks only at id and status can leave both out.
Model::Ref<Model::EventStatus> Event(std::string id, std::string status, std::string start = "", std::string end = "") {
    auto event = std::make_shared<Model::EventStatus>();
    event->id = std::move(id);
    event->status = std::move(status);
    event->startDate = std::move(start);
    event->endDate = std::move(end);
    return event;
}

// Returned by value, so a caller that needs a pointer must keep the milestone in a named local or
// move it into shared ownership. The rewards are left at their defaults because the rules checked
// here read only id and score.
Model::EventMilestone Milestone(int id, int score) {
    Model::EventMilestone milestone;
    milestone.id = id;
    milestone.score = score;
    return milestone;
}

Model::Ref<Model::RewardData> Reward(std::string type, std::string subType, float amount = 1) {
    auto reward = std::make_shared<Model::RewardData>();
    reward->Type = std::move(type);
    reward->SubType = std::move(subType);
    reward->Amount = amount;
    return reward;
}

TEST(EventRules, CalculateProgressShowsTheWayFromTheLastReachedMilestoneToTheNext) {
    // The ladders below hold plain addresses of these locals, so the milestones have to be
    // declared before the table and outlive the calls.
    const Model::EventMilestone m100 = Milestone(1, 100), m250 = Milestone(2, 250), m500 = Milestone(3, 500);
    const Model::EventMilestone same1 = Milestone(1, 100), same2 = Milestone(2, 100), last = Milestone(3, 300);
    // total is the length of the segment being filled and progress the points gained inside it,
    // both relative to the last reached milestone.
    struct Case {
        int score;
        std::vector<const Model::EventMilestone*> ladder;
        int total, progress;
    };
    // At 180 the last reached milestone is 100 and the next is 250, so total is 250 - 100 = 150
    // and progress 180 - 100 = 80. Reaching a milestone exactly already starts the next segment:
    // 250 gives 0 of 250. From the last milestone on there is no next one, so total becomes its
    // score and progress the whole score, which is not capped: 600 of 500.
    const Case cases[] = {
        {0, {&m100, &m250, &m500}, 100, 0},    {180, {&m100, &m250, &m500}, 150, 80}, {600, {&m100, &m250, &m500}, 500, 600},
        {500, {&m100, &m250, &m500}, 500, 500}, {250, {&m100, &m250, &m500}, 250, 0},  {99, {&m100, &m250, &m500}, 100, 99},
        // Two milestones at 100: past them the segment to 300 is 200; at 50 the first segment is 100.
        {150, {&same1, &same2, &last}, 200, 50}, {50, {&same1, &same2, &last}, 100, 50},
        {0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        const Events::Progress progress = Events::CalculateProgress(c.score, c.ladder);
        EXPECT_EQ(c.total, progress.total) << "score " << c.score;
        EXPECT_EQ(c.progress, progress.progress) << "score " << c.score;
    }
    // Equal scores that would make the segment 0 fall back to the last milestone's score.
    const Model::EventMilestone zero = Milestone(1, 0), zeroToo = Milestone(2, 0), top = Milestone(3, 0);
    EXPECT_EQ(0, Events::CalculateProgress(0, {&zero, &zeroToo, &top}).total);
    // At 100 nothing is reached yet, so the segment runs from 0 to the first milestone and is 200
    // long; the equal pair must not yield 200 - 200 = 0.
    const Model::EventMilestone a = Milestone(1, 200), b = Milestone(2, 200), c = Milestone(3, 400);
    EXPECT_EQ(200, Events::CalculateProgress(100, {&a, &b, &c}).total);
}

// A premium cell without the pass is Disable whatever the score, whereas a cell that is merely out
// of reach is Locked. Reaching the score exactly is enough for Enable, and a collected reward is
// Claimed.
TEST(EventRules, CellStatusByScorePassAndCollectedLists) {
    struct Case {
        const char* what;
        int score;
        bool pass;
        bool premiumCell;
        bool collected;
        ItemStatus expected;
    };
    const Case cases[] = {
        {"free, below the score", 50, false, false, false, ItemStatus::Locked},
        {"free, reached exactly", 100, false, false, false, ItemStatus::Enable},
        {"free, collected", 150, false, false, true, ItemStatus::Claimed},
        {"premium without the pass", 150, false, true, false, ItemStatus::Disable},
        {"premium without the pass, below", 50, false, true, false, ItemStatus::Disable},
        {"premium with the pass, reached", 100, true, true, false, ItemStatus::Enable},
        {"premium with the pass, below", 99, true, true, false, ItemStatus::Locked},
        {"premium collected", 200, true, true, true, ItemStatus::Claimed},
    };
    // The id differs from the score on purpose: the collected lists hold milestone ids, so 4 is
    // what marks this one as claimed.
    const Model::EventMilestone milestone = Milestone(4, 100);
    for (const Case& c : cases) {
        Model::EventState state;
        state.score = c.score;
        state.premium = c.pass;
        // Both lists are optional and must hold a vector before the push below, which dereferences
        // one of them.
        state.rewardsCollected = std::vector<int32_t>{};
        state.premiumRewardsCollected = std::vector<int32_t>{};
        // Free and premium claims are kept apart, so the id goes only into the list that belongs
        // to the cell under test.
        if (c.collected) (c.premiumCell ? state.premiumRewardsCollected : state.rewardsCollected)->push_back(4);
        EXPECT_EQ(c.expected, Events::GetRewardStatus(milestone, state, c.premiumCell)) << c.what;
    }
}

TEST(EventRules, TheBoundaryIsTheNearestFutureStartOrEndAndTheFirstOnATie) {
    const std::string origin = "2025-01-01T00:00:00Z";
    // The origin is passed in as a fixed instant instead of reading the clock, which keeps the
    // table repeatable. The same text serves as an end date below, making that boundary exactly
    // equal to the origin.
    const Model::DateTime at = *Model::ReadDateText(origin, Model::ZonelessDate::Utc);
    struct Case {
        const char* what;
        Model::RefList<Model::EventStatus> events;
        // Empty means that no boundary lies ahead, so there is nothing to wait for.
        std::optional<std::string> winner;
    };
    using List = std::vector<Model::Ref<Model::EventStatus>>;
    const Case cases[] = {
        {"an active event's end", List{Event("a", "active", "2024-12-01T00:00:00Z", "2025-01-01T01:00:00Z")}, "a"},
        {"a scheduled start before an active end",
         List{Event("a", "active", "", "2025-01-01T05:00:00Z"), Event("s", "scheduled", "2025-01-01T02:00:00Z", "2025-01-02T00:00:00Z")},
         "s"},
        {"a tie: the first listed",
         List{Event("a", "active", "", "2025-01-01T03:00:00Z"), Event("s", "scheduled", "2025-01-01T03:00:00Z", "")}, "a"},
        {"an active event whose end has passed",
         List{Event("a", "active", "", "2024-12-31T23:00:00Z"), Event("s", "scheduled", "2025-01-01T08:00:00Z", "")}, "s"},
        {"a boundary exactly at the origin never wins", List{Event("a", "active", "", origin)}, std::nullopt},
        {"only done events", List{Event("d", "done", "2025-01-02T00:00:00Z", "2025-01-03T00:00:00Z")}, std::nullopt},
        {"an unknown status counts as active", List{Event("x", "paused", "2025-01-01T09:00:00Z", "2025-01-01T04:00:00Z")}, "x"},
        {"no list", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto boundary = Events::NextBoundary(c.events, at);
        // Asserting that both sides agree on having a value makes it valid to dereference the
        // expected winner inside the branch.
        ASSERT_EQ(c.winner.has_value(), boundary.has_value()) << c.what;
        if (boundary) {
            EXPECT_EQ(*c.winner, boundary->eventId) << c.what;
        }
    }
}

// Late rewards are looked at first and need no held list. Only without them is the held active
// event searched for in the answer, by id alone: being listed as done still counts as listed, and
// a held scheduled event that disappears does not expire.
TEST(EventRules, TheExpiredIdIsTheFirstLateRewardOrTheHeldActiveEventNoLongerListed) {
    using List = std::vector<Model::Ref<Model::EventStatus>>;
    auto late = [](std::string id) {
        auto entry = std::make_shared<Model::LateRewardsData>();
        entry->id = std::move(id);
        return entry;
    };
    struct Case {
        const char* what;
        Model::RefList<Model::EventStatus> held;
        Model::EventsResponse answer;
        std::optional<std::string> expired;
    };
    Model::EventsResponse withLate;
    // Two entries show that the first one in the answer's order is taken.
    withLate.eventsWithLateRewards = std::vector<Model::Ref<Model::LateRewardsData>>{late("old"), late("older")};
    Model::EventsResponse listsA;
    listsA.events = List{Event("a", "done")};
    Model::EventsResponse listsB;
    listsB.events = List{Event("b", "active")};
    const Case cases[] = {
        {"late rewards on a first load", std::nullopt, withLate, "old"},
        {"late rewards win over the held active event", List{Event("a", "active")}, withLate, "old"},
        {"nothing held", std::nullopt, listsB, std::nullopt},
        {"an empty held list", List{}, listsB, std::nullopt},
        {"the held active event is missing", List{Event("a", "active")}, listsB, "a"},
        {"the held active event listed again as done", List{Event("a", "active")}, listsA, std::nullopt},
        {"an absent events list holds none", List{Event("a", "active")}, Model::EventsResponse{}, "a"},
        {"no held active event", List{Event("s", "scheduled")}, listsB, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expired, Events::ExpiredEventId(c.held, c.answer)) << c.what;
}

TEST(EventRules, TheResultsStripShowsCurrenciesShardsAndDiceUpToItsLimit) {
    using Rewards = std::vector<Model::Ref<Model::RewardData>>;
    // Five eligible rewards against a limit of 4, so the strip is cut off at the limit.
    const Rewards fiveCurrencies{Reward("currency", "sc"), Reward("currency", "hc"), Reward("currency", "sc"),
                                 Reward("currency", "hc"), Reward("currency", "sc")};
    EXPECT_EQ(4u, Events::ShowcaseRewards(fiveCurrencies, 4).size());
    const Rewards cardAndDice{Reward("card", "card_01"), Reward("dice", ""), Reward("dice", "")};
    const auto shown = Events::ShowcaseRewards(cardAndDice, 4);
    ASSERT_EQ(2u, shown.size()) << "the card is skipped";
    // The result points at the caller's own reward objects in their original order, so the reward
    // list must outlive it. The skipped card uses up no place.
    EXPECT_EQ(cardAndDice[1].get(), shown[0]);
    // Only the shard and the currency qualify; the chest and the premium pass are left out, which
    // gives 2.
    const Rewards mixed{Reward("chest", "chest_1"), Reward("shard", "capo_02"), Reward("eventPremium", "t"), Reward("currency", "hc")};
    EXPECT_EQ(2u, Events::ShowcaseRewards(mixed, 4).size());
    EXPECT_TRUE(Events::ShowcaseRewards(std::nullopt, 4).empty());
}

TEST(EventRules, TheRulesShowTheThreeBestPaidMissionsHighestFirst) {
    // Sorted by points this is 20, 10, 5, 5, 0, 0, so the third place falls on a tie and the sort
    // has to be stable.
    Model::RaidEventScoringConfig scoring;
    scoring.winBank = 10;
    scoring.winGate = 0;
    scoring.rollDice = 5;
    scoring.startVendeta = 20;
    scoring.takeBuilding = 5;
    scoring.killCapos = 0;
    const auto top = Events::TopMissions(scoring, 3);
    ASSERT_EQ(3u, top.size());
    EXPECT_EQ(Events::MissionType::StartVendetta, top[0].type);
    EXPECT_EQ(Events::MissionType::RobBank, top[1].type);
    EXPECT_EQ(Events::MissionType::RollTheDice, top[2].type) << "equal points keep their order: dice before buildings";
    EXPECT_EQ("StartVendetta", Events::MissionName(top[0].type));
    Model::RaidEventScoringConfig none;
    // A config left at its defaults pays for no mission, so the list is empty instead of being
    // filled up to three.
    EXPECT_TRUE(Events::TopMissions(none, 3).empty());
}

// Bracket ids count from 1: with a single bracket, id 1 selects index 0, while 0, -1 and 2 all
// fall outside and give null.
TEST(EventRules, ABracketIdOutOfRangeHasNoLadder) {
    Model::EventStatus event;
    auto bracket = std::make_shared<Model::RewardBracket>();
    bracket->milestones = std::vector<Model::Ref<Model::EventMilestone>>{std::make_shared<Model::EventMilestone>()};
    event.rewardBrackets = std::vector<Model::Ref<Model::RewardBracket>>{bracket};
    for (const int id : {0, -1, 2}) {
        Model::EventState state;
        state.bracketId = id;
        EXPECT_EQ(nullptr, Events::MilestonesFor(event, state)) << id;
    }
    Model::EventState state;
    state.bracketId = 1;
    // Comparing addresses shows that the ladder is the bracket's own list and not a copy, so it is
    // valid only as long as the event keeps that bracket.
    EXPECT_EQ(&bracket->milestones, Events::MilestonesFor(event, state));
}

// The comparison is stricter here than for a cell's status: at 100 points a milestone of 100 is
// already Enable as a cell, yet it does not open the rewards.
TEST(EventRules, OnlyAMilestoneStrictlyBelowTheScoreWithAnUnclaimedRewardOpensTheRewards) {
    // Each call builds a temporary ladder that is gone after its statement, so the returned
    // pointer may only be compared with null, never followed.
    auto ladder = [](int score) {
        auto milestone = std::make_shared<Model::EventMilestone>(Milestone(1, score));
        return Model::RefList<Model::EventMilestone>(std::vector<Model::Ref<Model::EventMilestone>>{milestone});
    };
    Model::EventState state;
    state.score = 100;
    state.rewardsCollected = std::vector<int32_t>{};
    EXPECT_EQ(nullptr, Events::FirstUnclaimedBelowScore(ladder(100), state)) << "equal to the score";
    EXPECT_NE(nullptr, Events::FirstUnclaimedBelowScore(ladder(90), state));
    state.rewardsCollected->push_back(1);
    EXPECT_EQ(nullptr, Events::FirstUnclaimedBelowScore(ladder(90), state)) << "collected, no pass";
    // The free reward stays collected, but the pass adds a second reward to the same milestone.
    // The premium list was never filled here, which counts as nothing claimed.
    state.premium = true;
    EXPECT_NE(nullptr, Events::FirstUnclaimedBelowScore(ladder(90), state)) << "the premium reward is due";
}

}  // namespace
