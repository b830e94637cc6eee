// The promise service: whole-second checks on the main thread in real seconds, duplicate keys,
// cancellation, statuses.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "src/core/foundation/PromiseService.h"
#include "src/core/model/DateText.h"

namespace {

using namespace std::chrono_literals;
using DV::Model::PromiseType;

class PromiseServiceTest : public ::testing::Test {
protected:
    // Turns an offset from the engine clock's present into the text form BuildPromise takes. A
    // negative offset gives a time already past.
    static std::string In(std::chrono::milliseconds offset) {
        return DV::Model::FormatRoundTrip(Engine::Clock::UtcNow() + offset);
    }
    // The callback captures the fixture, so it must not run once the test is over. firedAfter
    // counts from builtAt, which a test has to set just before building if it reads the delay.
    NewPromise::Callback Record() {
        return [this](const std::string& key) {
            fired.push_back(key);
            firedAfter = Engine::Time::UnscaledTime() - builtAt;
        };
    }

    // With the manual clock, time moves when a test calls RunFor or Clock::Advance, so no test
    // waits in real time.
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::ScopedLogCapture logs;
    PromiseService* service = PromiseService::Instance();
    std::vector<std::string> fired;
    double builtAt = 0.0;
    // Empty until a recorded callback runs.
    std::optional<double> firedAfter;
};

TEST_F(PromiseServiceTest, FiresAtTheFirstWholeSecondCheckAtOrAfterTheDueTime) {
    struct Case { int dueInMs; double firesAfter; };
    // Checks fall at 1, 2 and 3 seconds after building. Due at 1.5 s, a promise fires at 2; due
    // exactly at 1 s, it fires at 1; one 5 s overdue still waits for the check at 1 instead of
    // firing at once.
    const Case cases[] = {{500, 1.0}, {-5000, 1.0}, {1000, 1.0}, {1500, 2.0}, {2900, 3.0}};
    for (const auto& c : cases) {
        fired.clear();
        firedAfter.reset();
        builtAt = Engine::Time::UnscaledTime();
        service->BuildPromise(PromiseType::dailyOffer, "offer", In(std::chrono::milliseconds(c.dueInMs)), Record());
        EXPECT_EQ(service->coroutineCounter, 1);
        // Runs two seconds past the expected firing, so a second call would show up in fired.
        player.RunFor(c.firesAfter + 2.0, 0.1f);
        ASSERT_EQ(fired, (std::vector<std::string>{"offer"})) << c.dueInMs;
        // The tolerance is half of the 0.1 s frame, so firing one frame early or late fails.
        EXPECT_NEAR(*firedAfter, c.firesAfter, 0.05) << c.dueInMs;
        // -1 is the status of a key with no pending promise, whether it fired, was cancelled or
        // was never built.
        EXPECT_EQ(service->GetStatus("offer"), -1.0);
        EXPECT_EQ(service->coroutineCounter, 0);
    }
}

TEST_F(PromiseServiceTest, ChecksRunWhileGameTimeIsPaused) {
    Engine::Time::SetTimeScale(0.0f);
    service->BuildPromise(PromiseType::dailyOffer, "paused", In(1500ms), Record());
    player.RunFor(2.5, 0.1f);
    // The scale is global, so it is put back before the check.
    Engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(fired, (std::vector<std::string>{"paused"}));
}

TEST_F(PromiseServiceTest, ARegisteredKeyReturnsTheRegisteredPromiseAndKeepsItsCallback) {
    auto first = service->BuildPromise(PromiseType::dailyOffer, "offer-2", In(3s), Record());
    bool otherRan = false;
    auto second = service->BuildPromise(PromiseType::dailyOffer, "offer-2", In(1s),
                                        [&](const std::string&) { otherRan = true; });
    EXPECT_EQ(second, first);
    EXPECT_EQ(service->coroutineCounter, 1);
    // Still the first promise's 3 s, not the 1 s asked for by the second call.
    EXPECT_NEAR(service->GetStatus("offer-2"), 3.0, 1e-6);
    player.RunFor(4.0, 0.25f);
    EXPECT_EQ(fired, (std::vector<std::string>{"offer-2"}));
    EXPECT_FALSE(otherRan);
}

TEST_F(PromiseServiceTest, ACancelledPromiseNeverFiresAndItsRoutineEndsAtTheNextCheck) {
    auto promise = service->BuildPromise(PromiseType::dailyOffer, "offer-3", In(2s), Record());
    player.RunFor(0.5, 0.25f);
    service->CancelPromise(promise);
    EXPECT_TRUE(promise->deleted);
    EXPECT_EQ(service->GetStatus("offer-3"), -1.0);
    service->CancelPromise(promise);  // a second time: nothing

    // Reaches 1.5 s in total: past the check at 1 s, where the routine ends, yet before the due
    // time of 2 s.
    player.RunFor(1.0, 0.25f);
    EXPECT_EQ(service->coroutineCounter, 0);
    // Goes on to 4.5 s, well past the due time, to show that nothing fires late.
    player.RunFor(3.0, 0.25f);
    EXPECT_TRUE(fired.empty());
}

TEST_F(PromiseServiceTest, ACallbackMayBuildItsKeyAgain) {
    int runs = 0;
    // Captures itself by reference to pass itself on, so it needs a named type instead of auto.
    // The key must be free before the callback runs; otherwise the inner call would return the old
    // promise and runs would stay at 1.
    NewPromise::Callback again = [&](const std::string& key) {
        if (++runs < 2) service->BuildPromise(PromiseType::dailyOffer, key, In(1s), again);
    };
    service->BuildPromise(PromiseType::dailyOffer, "offer-4", In(1s), again);
    player.RunFor(4.0, 0.25f);
    EXPECT_EQ(runs, 2);
}

// "Never" (9999-12-31) stays pending however far the clock moves; the all-default date fires at the first check.
TEST_F(PromiseServiceTest, ANeverTimeNeverFiresAndAnAllDefaultTimeIsPast) {
    builtAt = Engine::Time::UnscaledTime();
    service->BuildPromise(PromiseType::dailyOffer, "never", "9999-12-31T23:59:59.9999999", Record());
    service->BuildPromise(PromiseType::dailyOffer, "past", "0001-01-01T00:00:00", Record());
    // 2.5e11 seconds is about 7,900 years.
    EXPECT_GT(service->GetStatus("never"), 2.5e11);
    player.RunFor(1.5, 0.25f);
    EXPECT_EQ(fired, (std::vector<std::string>{"past"}));
    // Jumps the clock by 200 years of 365 days at once; the promise must still be pending
    // afterwards.
    Engine::Clock::Advance(std::chrono::hours(24 * 365 * 200));
    player.RunFor(2.0, 0.25f);
    EXPECT_EQ(fired, (std::vector<std::string>{"past"}));
    EXPECT_GT(service->GetStatus("never"), 0.0);
    EXPECT_EQ(service->coroutineCounter, 1);
    // Building a registered key returns the existing promise, so this call serves as a lookup for
    // the one to cancel. Left pending, it would keep a callback that points at this fixture.
    service->CancelPromise(service->BuildPromise(PromiseType::dailyOffer, "never", "", nullptr));
}

TEST_F(PromiseServiceTest, AnUnreadableTimeBuildsNothing) {
    // The result is null, so a caller has to check it before use.
    EXPECT_EQ(service->BuildPromise(PromiseType::dailyOffer, "offer-5", "tomorrow", Record()), nullptr);
    EXPECT_EQ(service->GetStatus("offer-5"), -1.0);
    EXPECT_EQ(service->coroutineCounter, 0);
    EXPECT_GE(logs.Sink().Count(Engine::LogLevel::Error), 1u);
}

}  // namespace
