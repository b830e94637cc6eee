// Play mode's live events: the list with each event's status by the server's clock and the player's
// state made on the first list of an active event; the late rewards of an ended event listed once and
// granted by the server; milestone claims and their refusals; the premium pass of a template; the
// events file with times counted from the server's start.

#include <fstream>

#include "tools/devserver/play/LiveEvents.h"
#include "tests/tools/devserver/PlayFixture.h"

namespace PlayTest {
namespace {

using namespace std::chrono;

// Live events are started on a running server, the clock is moved or a reward claimed, and the
// answers are compared with the player's saved state. StartEvent places an event by minutes
// relative to the clock, Ladder gives it rewards that can be summed by hand, and Claim asks for
// one of them. The clock is the shared counter now, which ServerNow reads and Advance moves, so no
// test has to wait. Tests that claim or collect late rewards list the events first, because that
// list makes the player's state for an active event.
class PlayEventsTest : public PlayServerTest {
protected:
    void SetUp() override {
        PlayServerTest::SetUp();
        Start(Options());
    }
    // Milestone i (1 to 3) needs 100 * i points and gives 10 * i hc, or with the pass 100 * i sc and
    // 5 dice; one bracket for every level.
    static json::array Ladder() {
        json::array milestones;
        for (int i = 1; i <= 3; ++i) {
            json::array free{json::object{{"type", "currency"}, {"subType", "hc"}, {"amount", 10 * i}}};
            json::array premium{json::object{{"type", "currency"}, {"subType", "sc"}, {"amount", 100 * i}},
                                json::object{{"type", "dice"}, {"subType", ""}, {"amount", 5}}};
            // Score and id come from the same i, so a player with 250 points has reached
            // milestones 1 and 2 (100 and 200) and lacks 50 for milestone 3.
            milestones.push_back(json::object{{"id", i}, {"score", 100 * i}, {"rewards", free}, {"premiumRewards", premium}});
        }
        return json::array{json::object{{"id", 1}, {"levelRange", json::array{1, 99}}, {"milestones", milestones}}};
    }
    // An event with that ladder; `themed` takes the brackets of the theme's scoring configuration instead.
    void StartEvent(const std::string& id, int startsIn, int lasts, int score = 0, bool premium = false,
                    const std::string& templateId = "event_noir", bool themed = false) {
        json::object event{{"id", id}, {"template", templateId}, {"theme", "raid_scoring_1"}, {"startsInMinutes", startsIn},
                           {"lastsMinutes", lasts}, {"playerScore", score}, {"premium", premium}};
        if (!themed) event["rewardBrackets"] = Ladder();
        std::string error;
        // A refused event fails with the server's own reason. ASSERT leaves only this helper; the
        // calling test goes on.
        ASSERT_TRUE(server->StartEvent(std::move(event), &error)) << error;
    }
    SystemTime ServerNow() const { return SystemTime(system_clock::duration(now.load())); }
    // The counter holds ticks of system_clock, whose length depends on the platform, so the
    // minutes are converted before they are added.
    void Advance(minutes by) { now += duration_cast<system_clock::duration>(by).count(); }
    Answer Claim(const std::string& id, int level, bool premium) {
        return Post("player/collect-reward", json::serialize(json::object{{"eventId", id}, {"premium", premium}, {"level", level}}));
    }
    static int64_t Hc(const json::object& state) { return Int(state.at("currencies").as_object().at("hc")); }
};

TEST_F(PlayEventsTest, StatusFollowsTheClockAndTheActiveEventGetsThePlayersState) {
    // This event runs from minute -10 to 50 and the next from 30 to 90, so at minute 0 only the
    // first is active.
    StartEvent("ev_now", -10, 60, 250, false, "event_noir", true);
    StartEvent("ev_later", 30, 60);
    Answer answer = Get("player/events");
    ASSERT_EQ(200, answer.status) << answer.body;
    const auto& events = answer.Object().at("events").as_array();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ("active", events[0].as_object().at("status").as_string());
    EXPECT_EQ("scheduled", events[1].as_object().at("status").as_string());
    EXPECT_FALSE(events[0].as_object().at("rewardBrackets").as_array().empty()) << "the theme's brackets";
    const auto& states = answer.Object().at("playerEvents").as_array();
    ASSERT_EQ(1u, states.size()) << "a state for the active event only";
    EXPECT_EQ("ev_now", states[0].as_object().at("id").as_string());
    EXPECT_EQ(250, Int(states[0].as_object().at("score")));
    // The fixture player's board is the fourth: the scoring configuration's second bracket (levels 4 to 6).
    EXPECT_EQ(2, Int(states[0].as_object().at("bracketId")));
    EXPECT_TRUE(answer.Object().at("serverTime").is_string());

    // Minute 40 lies inside both events; a step past 50 would end the first one and change both
    // counts below.
    Advance(minutes(40));
    answer = Get("player/events");
    const auto& later = answer.Object().at("events").as_array();
    ASSERT_EQ(2u, later.size());
    EXPECT_EQ("active", later[1].as_object().at("status").as_string()) << "the second one has started";
    EXPECT_EQ(2u, answer.Object().at("playerEvents").as_array().size());
}

TEST_F(PlayEventsTest, AnEndedEventComesOnceWithItsUnclaimedRewardsWhichTheServerGrants) {
    // The event ends at minute 10 (-10 + 20). It has the pass from the start, so premium rewards
    // are due as well as free ones.
    StartEvent("ev_end", -10, 20, 250, true);
    ASSERT_EQ(200, Get("player/events").status);
    // One reward is taken while the event is active, to show that the late rewards leave out what
    // was already claimed.
    ASSERT_EQ(200, Claim("ev_end", 1, false).status);
    // The balances are read after the claim, so its 10 hc do not enter the differences below.
    const int64_t hc = Hc(State());
    const int64_t sc = Int(State().at("currencies").as_object().at("sc"));
    Advance(minutes(15));
    Answer answer = Get("player/events");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_TRUE(answer.Object().at("events").as_array().empty()) << "a done event is no longer listed";
    const auto& late = answer.Object().at("eventsWithLateRewards").as_array();
    ASSERT_EQ(1u, late.size());
    EXPECT_EQ("ev_end", late[0].as_object().at("id").as_string());
    EXPECT_EQ("done", late[0].as_object().at("status").as_string());
    // Milestones 100 and 200 reached: milestone 1's premium (2), milestone 2's free (1) and premium (2).
    EXPECT_EQ(5u, late[0].as_object().at("lateRewards").as_array().size());
    // Only milestone 2's free reward still owes hc: 10 * 2 = 20. The premium rewards bring sc and
    // dice.
    const int64_t hcDue = 20;
    EXPECT_EQ(hc + hcDue, Hc(State())) << "granted by the server";
    EXPECT_EQ(300 + 0, Int(State().at("currencies").as_object().at("sc")) - sc) << "100 + 200 sc";

    answer = Get("player/events");
    EXPECT_TRUE(answer.Object().at("eventsWithLateRewards").as_array().empty()) << "listed once";
    EXPECT_EQ(hc + hcDue, Hc(State())) << "granted once";
}

TEST_F(PlayEventsTest, ClaimsNeedTheScoreAnUncollectedRewardAndForPremiumThePass) {
    // The refusals below rest on these values: 250 points and no pass.
    StartEvent("ev_claims", -10, 60, 250);
    ASSERT_EQ(200, Get("player/events").status);
    const int64_t hc = Hc(State());
    Answer answer = Claim("ev_claims", 1, false);
    ASSERT_EQ(200, answer.status) << answer.body;
    const auto& playerEvent = answer.Object().at("playerEvent").as_object();
    ASSERT_EQ(1u, playerEvent.at("rewardsCollected").as_array().size());
    EXPECT_EQ(1, Int(playerEvent.at("rewardsCollected").as_array()[0]));
    EXPECT_EQ(10, Hc(State()) - hc) << "milestone 1's free hc";
    EXPECT_FALSE(answer.Object().at("rewards").as_array().empty());

    struct Case {
        const char* what;
        std::string event;
        int level;
        bool premium;
        int64_t code;
    };
    // The first case depends on the claim made above. Milestone 2 is reached with 250 points, so
    // its premium claim fails on the pass alone, while milestone 3 needs 300. Level 99 must be
    // answered as unknown, not as unreached.
    const Case cases[] = {{"collected before", "ev_claims", 1, false, 42293},
                          {"not reached", "ev_claims", 3, false, 42292},
                          {"premium without the pass", "ev_claims", 2, true, 42294},
                          {"no such milestone", "ev_claims", 99, false, 42291},
                          {"no such event", "ev_none", 1, false, 42290}};
    for (const Case& c : cases) {
        const Answer refused = Claim(c.event, c.level, c.premium);
        EXPECT_EQ(422, refused.status) << c.what;
        EXPECT_EQ(c.code, refused.Code()) << c.what;
    }
    // A body that lacks a member gets 400; 422 is kept for complete claims that the rules refuse.
    EXPECT_EQ(400, Post("player/collect-reward", R"({"eventId":"ev_claims","level":1})").status) << "premium missing";
}

TEST_F(PlayEventsTest, ThePremiumPassOfATemplateOpensThePremiumClaims) {
    // 150 points reach milestone 1 and the event starts without the pass, so the premium claim at
    // the end can succeed only through the activation.
    StartEvent("ev_pass", -10, 60, 150);
    StartEvent("ev_other", 100, 60, 0, false, "event_casino");
    // This list makes the player's state for ev_pass, which the activation then marks as premium.
    ASSERT_EQ(200, Get("player/events").status);
    const auto events = server->Events().Snapshot();
    bool granted = false;
    Edit([&](json::object& s) {
        // ev_other starts at minute 100, so its template has no active event yet and nothing may
        // be activated.
        EXPECT_FALSE(DevServer::ActivateEventPremium(s, events, "event_casino", ServerNow())) << "only scheduled";
        granted = DevServer::ActivateEventPremium(s, events, "event_noir", ServerNow());
    });
    EXPECT_TRUE(granted);
    const Answer answer = Claim("ev_pass", 1, true);
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_TRUE(answer.Object().at("playerEvent").as_object().at("premium").as_bool());
}

TEST_F(PlayEventsTest, TheEventsFileCountsItsMinutesFromTheServersStart) {
    DevServer::LiveEvents events;
    std::string error;
    // The same moment serves for loading and for the status checks, so the result does not depend
    // on how long loading takes.
    const SystemTime origin = SystemTime(system_clock::duration(now.load()));
    ASSERT_TRUE(events.LoadFile(std::string(DV_SOURCE_DIR) + "/tests/fixtures/events.json", origin, &error)) << error;
    const auto entries = events.Snapshot();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(DevServer::LiveEventStatus::Active, DevServer::StatusAt(entries[0].event, origin));
    EXPECT_EQ(DevServer::LiveEventStatus::Scheduled, DevServer::StatusAt(entries[1].event, origin));
    EXPECT_EQ(250, entries[0].playerScore);
    const std::string bad = (std::filesystem::temp_directory_path() / "dv_events_bad.json").string();
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // before LoadFile opens the file.
    std::ofstream(bad) << R"({"events":[{"id":"x","startsInMinutes":5}]})";
    EXPECT_FALSE(events.LoadFile(bad, origin, &error));
    EXPECT_NE(std::string::npos, error.find("lastsMinutes")) << error;
    // EXPECT lets the test go on after a failure, so the file is removed in that case too.
    std::filesystem::remove(bad);
}

}  // namespace
}  // namespace PlayTest
