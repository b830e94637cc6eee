// The local-clock delayed action: runs on the main thread once due, never after a cancellation or
// the promise's destruction; the remaining time.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/Player.h"
#include "platform/threads/Dispatcher.h"
#include "platform/threads/Worker.h"
#include "src/core/foundation/TimePromise.h"

namespace {

class TimePromiseTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    int runs = 0;
    bool onMainThread = true;
    TimePromise::Action Count() {
        return [this] {
            ++runs;
            onMainThread = onMainThread && Engine::Dispatcher::IsMainThread();
        };
    }
};

TEST_F(TimePromiseTest, RunsOnceDueOnTheMainThread) {
    TimePromise promise(2000, Count());
    EXPECT_EQ(promise.RemainingMilliseconds(), 2000);
    player.RunFor(1.75, 0.25f);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(promise.accomplished());
    EXPECT_EQ(promise.RemainingMilliseconds(), 250);

    player.Step(0.25f);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(promise.accomplished());
    EXPECT_TRUE(onMainThread);
    EXPECT_LE(promise.RemainingMilliseconds(), 0);
    player.RunFor(2.0, 0.25f);
    EXPECT_EQ(runs, 1);
}

TEST_F(TimePromiseTest, FollowsTheLocalClock) {
    // A zone change moves the local clock, and with it the due time reading.
    Engine::Clock::SetLocalZone(Engine::TimeZone::Fixed("Here", std::chrono::hours(1)));
    TimePromise promise(1000, Count());
    player.RunFor(1.0, 0.25f);
    Engine::Clock::SetLocalZone(Engine::TimeZone{});
    EXPECT_EQ(runs, 1);
}

TEST_F(TimePromiseTest, ACancelledPromiseNeverRuns) {
    TimePromise promise(2000, Count());
    player.RunFor(0.5, 0.25f);
    promise.CancelPromise();
    EXPECT_TRUE(promise.promiseCanceled());
    EXPECT_LE(promise.RemainingMilliseconds(), 0);
    player.RunFor(3.0, 0.25f);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(promise.accomplished());
}

TEST_F(TimePromiseTest, DestroyingThePromiseCancelsItEvenWhenItsRunIsAlreadyPosted) {
    auto promise = std::make_unique<TimePromise>(1000, Count());
    player.RunFor(0.5, 0.25f);
    promise.reset();
    EXPECT_EQ(Engine::Threads::SleepingCount(), 0u);
    player.RunFor(2.0, 0.25f);
    EXPECT_EQ(runs, 0);

    // Due and posted, but destroyed before the frame ran the posted work.
    promise = std::make_unique<TimePromise>(500, Count());
    Engine::Clock::Advance(std::chrono::milliseconds(600));
    promise.reset();
    player.Step(0.0f);
    EXPECT_EQ(runs, 0);
}

}  // namespace
