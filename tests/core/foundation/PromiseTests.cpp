// Timed promises: firing on the main thread at the first frame at or after the due time, never
// before; cancellation; duplicate keys; due-time texts; sleeping workers; shutdown.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/threads/Dispatcher.h"
#include "platform/threads/Worker.h"
#include "src/core/foundation/Promise.h"
#include "src/core/model/DateText.h"

namespace {

using namespace std::chrono_literals;
using DV::Model::PromiseType;

// Runs every test against a manually driven clock, so time moves only when a test steps frames
// through player or advances the clock itself. The callback made by Run writes what happened into
// the fired fields, and the tests compare those with the static queries of Promise. The registry
// behind those queries is shared by all tests, so each one has to leave it empty.
class PromiseTest : public ::testing::Test {
protected:
    // Runs before the fixture's fields are destroyed. The callbacks hold this and write to fired,
    // so no wait may outlive the fixture.
    void TearDown() override { Promise::Shutdown(); }

    static std::string Text(Engine::UtcTime at) { return DV::Model::FormatRoundTrip(at); }
    // Builds a promise and registers it under the same key. The due time travels as text, so the
    // tests rely on the round-trip format keeping it exact. Several tests drop the returned
    // pointer and still expect the callback, so a registered promise must keep working without the
    // caller's copy.
    std::shared_ptr<Promise> Run(const std::string& key, Engine::UtcTime due, PromiseType type = PromiseType::energy) {
        auto promise = std::make_shared<Promise>(type, key, Text(due), [this](const std::string& firedKey) {
            fired.push_back(firedKey);
            // Accumulates with a logical and: a single call from another thread leaves the flag
            // false for the rest of the test, even if later calls are on the main thread.
            firedOnMainThread = firedOnMainThread && Engine::Dispatcher::IsMainThread();
            firedAt = Engine::Clock::UtcNow();
        });
        Promise::RunPromise(key, promise);
        return promise;
    }

    Engine::Player player{Engine::ClockMode::Manual};
    Engine::ScopedLogCapture logs;
    std::vector<std::string> fired;
    bool firedOnMainThread = true;
    std::optional<Engine::UtcTime> firedAt;
};

TEST_F(PromiseTest, FiresAtTheFirstFrameAtOrAfterTheDueTimeAndNotBefore) {
    struct Case { float step; int frame; };
    const Case cases[] = {{0.3f, 4}, {0.25f, 4}, {0.5f, 2}, {1.5f, 1}};
    for (const auto& c : cases) {
        fired.clear();
        firedAt.reset();
        const Engine::UtcTime start = Engine::Clock::UtcNow();
        const Engine::UtcTime due = start + 1s;
        Run("capo-7", due);
        int frame = 0;
        // The cap of 20 lets a promise that never fires end as a failed check instead of an
        // endless loop; the longest case needs 4 frames.
        while (fired.empty() && frame < 20) {
            player.Step(c.step);
            ++frame;
            // Comparing the two conditions catches both errors: a callback before the due time and
            // one that is late by a frame. It also requires the callback to have run by the time
            // Step returns.
            EXPECT_EQ(!fired.empty(), Engine::Clock::UtcNow() >= due) << "step " << c.step << " frame " << frame;
        }
        EXPECT_EQ(frame, c.frame) << "step " << c.step;
        EXPECT_EQ(fired, (std::vector<std::string>{"capo-7"}));
        EXPECT_TRUE(firedOnMainThread);
        // -1.0 is the answer for a key that is not registered. Firing must release the key, or the
        // next case could not use "capo-7" again.
        EXPECT_EQ(Promise::GetStatus("capo-7"), -1.0);
        EXPECT_EQ(Promise::PromisesAlive(), 0u);
    }
}

TEST_F(PromiseTest, LogsItsStepsAndTellsTheTimeLeft) {
    const Engine::UtcTime due = Engine::Clock::UtcNow() + 90s;
    const std::string text = Text(due);
    auto promise = std::make_shared<Promise>(PromiseType::bundle, "bundle-1", text, nullptr);
    Promise::RunPromise("bundle-1", promise);

    // The due time stands twice in the first line, once as given and once as read and written
    // back, which match because the text is already in the round-trip form. The whole log is
    // compared, so an additional line would fail the test.
    const std::vector<std::string> expected = {
        "[PROMISE] -> new Promise " + text + " -> " + text + " (Utc)",
        "[PROMISE]: RunPromise -> bundle-1",
        "[PROMISE]: Found -> True",
        "[PROMISE] -> WaitPromise bundle-1!",
    };
    std::vector<std::string> lines;
    for (const auto& entry : logs.Sink().Entries()) lines.push_back(entry.message);
    EXPECT_EQ(lines, expected);

    EXPECT_NEAR(Promise::GetStatus("bundle-1"), 90.0, 1e-6);
    player.Step(0.5f);
    // One frame of 0.5 s takes the remaining 90 s to 89.5 s; the status is worked out from the
    // clock and is not a value fixed at registration.
    EXPECT_NEAR(Promise::GetStatus("bundle-1"), 89.5, 1e-6);
    EXPECT_EQ(Promise::GetStatus("unknown"), -1.0);
    EXPECT_EQ(Promise::PromisesAlive(), 1u);
}

// All four texts mean 00:01:00 UTC on the clock's current day; 02:01 at +02:00 is two hours
// earlier in UTC. Reading a zone-less text as local time would shift it by the five hours of the
// zone set here, so the status would be off by 18000 seconds.
TEST_F(PromiseTest, DueTimesWithAZoneAreConvertedAndZonelessOnesAreUtc) {
    // The local zone must not matter for a zone-less text.
    Engine::Clock::SetLocalZone(Engine::TimeZone::Fixed("Far", std::chrono::hours(5)));
    const Engine::UtcTime now = Engine::Clock::UtcNow();
    const std::string day = DV::Model::FormatRoundTrip(now).substr(0, 10);
    struct Case { std::string text; };
    const Case cases[] = {
        {day + "T00:01:00Z"},
        {day + "T02:01:00+02:00"},
        {day + "T00:01:00"},
        {day + "T00:01:00.0000000"},
    };
    for (const auto& c : cases) {
        auto promise = std::make_shared<Promise>(PromiseType::events, "event", c.text, nullptr);
        Promise::RunPromise("event", promise);
        ASSERT_TRUE(promise->dateTimePromise.has_value()) << c.text;
        // No frame runs inside the loop, so now is still the current time and the status can be
        // compared without a tolerance.
        const double expected = DV::Model::SecondsBetween(DV::Model::DateFromUtc(now),
                                                          *DV::Model::ReadDateText(day + "T00:01:00Z", DV::Model::ZonelessDate::Utc));
        EXPECT_DOUBLE_EQ(Promise::GetStatus("event"), expected) << c.text;
        // Frees the key for the next case. Otherwise the next promise would count as a duplicate,
        // be emptied, and fail the check for a read time.
        promise->CancelPromise();
    }
    // The zone belongs to the clock and not to the fixture, so it is put back by hand.
    Engine::Clock::SetLocalZone(Engine::TimeZone{});
}

// The creation line names the kind of the time read: converted to UTC, or zone-less and taken as UTC.
TEST_F(PromiseTest, TheCreationLineNamesTheKindOfTheTimeRead) {
    struct Case { std::string text; std::string line; };
    const Case cases[] = {
        {"2030-01-01T10:00:00Z", "[PROMISE] -> new Promise 2030-01-01T10:00:00Z -> 2030-01-01T10:00:00.0000000Z (Utc)"},
        {"2030-01-01T12:00:00+02:00", "[PROMISE] -> new Promise 2030-01-01T12:00:00+02:00 -> 2030-01-01T10:00:00.0000000Z (Utc)"},
        {"2030-01-01T10:00:00", "[PROMISE] -> new Promise 2030-01-01T10:00:00 -> 2030-01-01T10:00:00.0000000Z (Unspecified)"},
    };
    for (const auto& c : cases) {
        // Drops the lines of the case before, so that a match can only come from this promise.
        logs.Sink().Clear();
        // Only constructed and never run: the line comes from the constructor. The key stays
        // unregistered, which is why all three cases can share it.
        Promise promise(PromiseType::events, "kind", c.text, nullptr);
        EXPECT_TRUE(logs.Sink().Contains(c.line)) << c.text;
    }
}

// The server's "never" sentinel waits (beyond the engine clock's last instant) and never fires; the
// all-default date is long past and fires at once.
TEST_F(PromiseTest, ANeverTimeNeverFiresAndAnAllDefaultTimeIsPast) {
    auto never = std::make_shared<Promise>(PromiseType::bundle, "never", "9999-12-31T23:59:59.9999999",
                                           [this](const std::string& key) { fired.push_back(key); });
    Promise::RunPromise("never", never);
    auto past = std::make_shared<Promise>(PromiseType::bundle, "past", "0001-01-01T00:00:00",
                                          [this](const std::string& key) { fired.push_back(key); });
    Promise::RunPromise("past", past);
    // Stops the test here if either text was not read, because the next lines dereference both
    // optionals.
    ASSERT_TRUE(never->dateTimePromise && past->dateTimePromise);
    EXPECT_EQ("9999-12-31T23:59:59.9999999Z", DV::Model::FormatRoundTrip(*never->dateTimePromise));
    EXPECT_EQ("0001-01-01T00:00:00.0000000Z", DV::Model::FormatRoundTrip(*past->dateTimePromise));
    // The distance is in seconds. A year has about 31.6 million, so 2.5e11 is roughly 7900 years,
    // less than what separates the present from the year 9999. The bound below works the same way:
    // 6.3e10 seconds are close to 2000 years back to year 1.
    EXPECT_GT(Promise::GetStatus("never"), 2.5e11);
    EXPECT_LT(Promise::GetStatus("past"), -6.3e10);

    player.RunFor(3.0, 0.5f);
    // Moves the clock in one jump; the frames run afterwards are what would give a wrongly due
    // promise its chance to fire.
    Engine::Clock::Advance(std::chrono::hours(24 * 365 * 200));  // two centuries on
    player.RunFor(1.0, 0.5f);
    EXPECT_EQ(fired, (std::vector<std::string>{"past"}));
    EXPECT_EQ(Promise::PromisesAlive(), 1u);
    EXPECT_GT(Promise::GetStatus("never"), 0.0);
}

TEST_F(PromiseTest, CancellingBeforeTheDueTimeFiresNothingAndFreesTheKey) {
    auto promise = Run("capo-1", Engine::Clock::UtcNow() + 5s);
    player.Step(1.0f);
    // Drops the creation and registration lines, so the list below starts with the cancellation.
    logs.Sink().Clear();

    // The checks follow without a frame in between. When this returns, the key must be free and
    // the waiting side must have logged its way through to the end.
    promise->CancelPromise();
    EXPECT_TRUE(promise->cancelPromise());
    EXPECT_EQ(Promise::GetStatus("capo-1"), -1.0);
    EXPECT_EQ(Promise::PromisesAlive(), 0u);
    const std::vector<std::string> expected = {
        "[PROMISE] -> cancelPromise True!",
        "[PROMISE] -> Try!",
        "[PROMISE] -> Catch: The operation was canceled.",
        "[PROMISE] -> Finally!",
    };
    std::vector<std::string> lines;
    for (const auto& entry : logs.Sink().Entries()) lines.push_back(entry.message);
    EXPECT_EQ(lines, expected);

    // Runs well past the original due time of 5 s.
    player.RunFor(10.0, 0.5f);
    EXPECT_TRUE(fired.empty());
}

TEST_F(PromiseTest, ANewTimeForAKeyCanFollowItsCancellationAtOnce) {
    auto first = Run("capo-2", Engine::Clock::UtcNow() + 5s);
    first->CancelPromise();
    Run("capo-2", Engine::Clock::UtcNow() + 2s);
    EXPECT_GT(Promise::GetStatus("capo-2"), 0.0);
    // Three seconds pass the second due time of 2 s but not the first of 5 s, so the one entry in
    // fired belongs to the new promise.
    player.RunFor(3.0, 0.5f);
    EXPECT_EQ(fired, (std::vector<std::string>{"capo-2"}));
}

TEST_F(PromiseTest, AKeyRegisteredTwiceMakesAnEmptyPromiseThatOnlyLogs) {
    const Engine::UtcTime due = Engine::Clock::UtcNow() + 2s;
    Run("dice-ad", due, PromiseType::adBoardDice);

    bool secondFired = false;
    // Due one second before the first promise, so it would show up in secondFired if it were
    // waited for. The three checks below come before RunPromise: the constructor already finds the
    // key taken and leaves the fields empty.
    auto second = std::make_shared<Promise>(PromiseType::adBoardDice, "dice-ad", Text(due - 1s),
                                            [&](const std::string&) { secondFired = true; });
    EXPECT_TRUE(second->key.empty());
    EXPECT_TRUE(second->timePromise.empty());
    EXPECT_FALSE(second->callback);
    Promise::RunPromise("dice-ad", second);
    EXPECT_TRUE(logs.Sink().Contains("dice-ad is already registered Promise"));
    EXPECT_EQ(Promise::PromisesAlive(), 1u);

    player.RunFor(3.0, 0.25f);
    EXPECT_EQ(fired, (std::vector<std::string>{"dice-ad"}));
    EXPECT_FALSE(secondFired);
}

TEST_F(PromiseTest, ACallbackMayRegisterItsKeyAgain) {
    // An energy timer that schedules the next point when one is due.
    int charges = 0;
    // The function refers to itself and to charges by reference, so both locals must live until
    // the last firing. It fires at 1, 2 and 3 s, and the third call returns without a successor,
    // which ends the chain inside the 5 s run.
    std::function<void(const std::string&)> recharge = [&](const std::string& key) {
        if (++charges == 3) return;
        auto next = std::make_shared<Promise>(PromiseType::energy, key, Text(Engine::Clock::UtcNow() + 1s), recharge);
        // Registers the key from inside its own callback. This works only if the key is released
        // before the callback is called; otherwise next would be an emptied duplicate.
        Promise::RunPromise(key, next);
    };
    Promise::RunPromise("capo-3", std::make_shared<Promise>(PromiseType::energy, "capo-3",
                                                            Text(Engine::Clock::UtcNow() + 1s), recharge));
    player.RunFor(5.0, 0.5f);
    EXPECT_EQ(charges, 3);
    EXPECT_EQ(Promise::PromisesAlive(), 0u);
}

TEST_F(PromiseTest, AnUnreadableTimeRegistersNothing) {
    auto promise = std::make_shared<Promise>(PromiseType::events, "event-9", "not a date", nullptr);
    Promise::RunPromise("event-9", promise);
    EXPECT_FALSE(promise->dateTimePromise.has_value());
    EXPECT_EQ(Promise::GetStatus("event-9"), -1.0);
    // Counts the errors of construction and RunPromise together.
    EXPECT_EQ(logs.Sink().Count(Engine::LogLevel::Error), 2u);
}

TEST_F(PromiseTest, WaitingWorkersWakeOnlyWhenDueOrCancelled) {
    const Engine::UtcTime due = Engine::Clock::UtcNow() + 10s;
    auto a = Run("a", due);
    Run("b", due);
    Run("c", due);
    EXPECT_EQ(Engine::Threads::SleepingCount(), 3u);
    // The counter is static and may already hold wake-ups from earlier tests, so the checks use
    // differences from this value.
    const size_t before = Promise::WaitWakeUps();

    // Ends one second short of the due time. If the three workers woke on each frame, the counter
    // would grow by 54.
    player.RunFor(9.0, 0.5f);  // 18 frames, each moving the clock
    EXPECT_EQ(Promise::WaitWakeUps(), before);
    EXPECT_EQ(Engine::Threads::SleepingCount(), 3u);

    a->CancelPromise();
    EXPECT_EQ(Promise::WaitWakeUps(), before + 1);
    EXPECT_EQ(Engine::Threads::SleepingCount(), 2u);

    // Brings the clock to exactly 10 s. The two remaining workers wake once each, which with the
    // cancelled one makes three.
    player.RunFor(1.0, 0.5f);
    EXPECT_EQ(Promise::WaitWakeUps(), before + 3);
    std::sort(fired.begin(), fired.end());  // the two workers wake together
    EXPECT_EQ(fired, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Engine::Threads::SleepingCount(), 0u);
}

TEST_F(PromiseTest, ShutdownEndsEveryWaitAndNothingFiresAfterwards) {
    // The due times are spread from 1 to 20 s, so all waits are still open at the shutdown.
    for (int i = 0; i < 20; ++i) Run("key-" + std::to_string(i), Engine::Clock::UtcNow() + std::chrono::seconds(1 + i));
    EXPECT_EQ(Promise::PromisesAlive(), 20u);
    // TearDown calls this again, so a repeated call with nothing left waiting has to work too.
    Promise::Shutdown();
    EXPECT_EQ(Promise::PromisesAlive(), 0u);
    EXPECT_EQ(Engine::Threads::SleepingCount(), 0u);
    // Passes the latest due time by 10 s.
    player.RunFor(30.0, 1.0f);
    EXPECT_TRUE(fired.empty());
}

}  // namespace
