// Worker threads, clock waits and the main-thread dispatcher, driven by the manual clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/threads/Dispatcher.h"
#include "platform/threads/Worker.h"

using namespace Engine;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

// Work posted from other threads is run by the main thread inside a frame, and workers sleep until
// deadlines on the game's clock. With a manual clock, a step moves time, wakes the workers whose
// deadlines have passed, waits for them to sleep again or end, and then runs what they posted.
// That order lets the tests name the exact frame in which each post runs. Two tests use the system
// clock instead, where waits take real time and a post must wake the sleeping loop. Workers touch
// shared results through atomics or through posted work, so the plain vectors are used on the main
// thread alone.
TEST(Dispatcher, WorkPostedFromAWorkerRunsOnTheMainThreadAtTheNextDispatchInOrder) {
    Player player;
    std::vector<int> order;
    std::vector<bool> onMain;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            // The index is captured by value because the loop variable has changed or gone by the
            // time the main thread runs this work.
            Dispatcher::Post([&, i] {
                order.push_back(i);
                onMain.push_back(Dispatcher::IsMainThread());
                if (i == 2) Dispatcher::Post([&] { order.push_back(99); });
            });
        }
    });
    // Joining before the step guarantees that all three posts are in the queue, so the first
    // dispatch must run them together.
    worker.join();
    EXPECT_TRUE(Dispatcher::IsMainThread());
    EXPECT_TRUE(order.empty()) << "nothing runs before the frame";
    player.Step();
    EXPECT_THAT(order, ElementsAre(0, 1, 2)) << "work posted while the queue runs waits a frame";
    EXPECT_THAT(onMain, ElementsAre(true, true, true));
    player.Step();
    EXPECT_THAT(order, ElementsAre(0, 1, 2, 99));
}

// On the system clock: an idle loop with nothing due and a minute-long idle cap runs work posted
// from a worker as soon as it is posted, repeatedly (no wake-up is lost between frames).
TEST(Dispatcher, PostedWorkWakesAnIdleRunLoop) {
    Player player(ClockMode::Real);
    player.SetIdleSleep(true);
    player.SetMaxIdleSleep(60.0);
    std::atomic<int> ran{0};
    const auto started = std::chrono::steady_clock::now();
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(20ms);  // the loop is asleep by then
            Dispatcher::Post([&] {
                if (++ran == 5) Application::Quit(0);
            });
        }
    });
    EXPECT_EQ(player.Run(), 0);
    worker.join();
    EXPECT_EQ(ran.load(), 5);
    // A loop that slept through to its cap would need 60 s, while the five posts take about 0.1 s;
    // the wide margin tolerates a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s) << "a post did not end the idle sleep";
    EXPECT_LE(Time::FrameCount(), 20) << "the loop ran frames while idle";
}

TEST(Dispatcher, ThePlayersTeardownDropsWorkNotYetRun) {
    int runs = 0;
    {
        Player player;
        Dispatcher::Post([&] { ++runs; });
    }
    Player next;
    // A leftover from the first player would run in this step, as the dispatcher is shared rather
    // than owned by one player.
    next.Step();
    EXPECT_EQ(runs, 0);
}

TEST(ClockWait, AdvancingTheManualClockWakesDueWaitersBeforeTheFrameGoesOn) {
    Player player;
    std::vector<std::string> log;
    const UtcTime start = Clock::UtcNow();
    std::vector<WorkerThread> workers;
    for (const auto& [name, after] : {std::pair{"two", 2s}, std::pair{"one", 1s}, std::pair{"five", 5s}}) {
        // The name and delay are copied into the closure because the loop's bindings end with each
        // pass while the worker lives on. The deadlines are given out of order, so waking cannot
        // depend on the order of starting.
        workers.emplace_back([&log, start, name = std::string(name), after = after](std::stop_token stop) {
            // True means that the deadline was reached and false that a stop was requested, so a
            // cancelled worker posts nothing.
            if (Threads::SleepUntil(start + after, stop)) {
                Dispatcher::Post([&log, name] { log.push_back(name + "@" + std::to_string(Time::FrameCount())); });
            }
        });
    }
    EXPECT_EQ(Threads::SleepingCount(), 3u) << "Start returns once the worker sleeps";
    // These are 99 frames of 10 ms, ending just short of one second; the two-second deadline later
    // falls in frame 200 in the same way.
    player.RunFor(0.99, 0.01);
    EXPECT_TRUE(log.empty());
    player.Step(0.01);  // frame 100 crosses one second
    EXPECT_THAT(log, ElementsAre("one@100"));
    player.RunFor(1.0, 0.01);
    EXPECT_THAT(log, ElementsAre("one@100", "two@200"));
    EXPECT_EQ(Threads::SleepingCount(), 1u);
    workers.clear();  // the five-second waiter is cancelled and joined
    EXPECT_EQ(Threads::SleepingCount(), 0u);
    EXPECT_THAT(log, ElementsAre("one@100", "two@200"));
}

TEST(ClockWait, ManyWaitersEachPostInTheFrameThatCrossesTheirDeadline) {
    Player player;
    const UtcTime start = Clock::UtcNow();
    constexpr int count = 50;
    // Indexed from 1 to match the frame numbers, with slot 0 unused; -1 marks a deadline that
    // never fired.
    std::vector<int64_t> firedAt(count + 1, -1);
    std::vector<WorkerThread> workers;
    for (int k = 1; k <= count; ++k) {
        workers.emplace_back([&firedAt, start, k](std::stop_token stop) {
            if (Threads::SleepUntil(start + k * 10ms, stop)) {
                Dispatcher::Post([&firedAt, k] { firedAt[k] = Time::FrameCount(); });
            }
        });
    }
    player.StepFrames(count, 0.01);
    for (int k = 1; k <= count; ++k) EXPECT_EQ(firedAt[k], k) << "deadline " << k * 10 << " ms";
}

TEST(ClockWait, AWaiterThatSleepsAgainIsWokenOncePerDeadline) {
    Player player;
    std::atomic<int> ticks{0};
    std::vector<int64_t> frames;
    WorkerThread ticker([&](std::stop_token stop) {
        UtcTime next = Clock::UtcNow();
        while (true) {
            // The next deadline is counted from the previous one, not from the current time, so a
            // large step skips none. Going from 5.0 to 8.5 s passes the deadlines at 6, 7 and 8,
            // which brings five ticks to eight.
            next += 1s;
            if (!Threads::SleepUntil(next, stop)) return;
            ++ticks;
            Dispatcher::Post([&] { frames.push_back(Time::FrameCount()); });
        }
    });
    player.StepFrames(5, 1.0);
    EXPECT_EQ(ticks.load(), 5);
    EXPECT_THAT(frames, ElementsAre(1, 2, 3, 4, 5));
    player.Step(3.5);  // several deadlines in one move: the waiter catches up one by one, each settled
    player.Step(0.0);
    EXPECT_EQ(ticks.load(), 8);
}

TEST(ClockWait, CancellingWakesTheWaiterAtOnceWithoutReachingTheDeadline) {
    Player player;
    std::atomic<int> result{-1};
    // The initial -1 tells "not finished" from 0 for cancelled and 1 for reached. The manual clock
    // is never moved here, so the stop request is what ends the wait.
    WorkerThread worker([&](std::stop_token stop) { result = Threads::SleepFor(10h, stop) ? 1 : 0; });
    EXPECT_FALSE(worker.Finished());
    worker.RequestStop();
    worker.Join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_TRUE(worker.Finished());
}

TEST(ClockWait, LocalDeadlinesFollowTheLocalZone) {
    Clock::SetLocalZone(TimeZone::Fixed("Plus3", 3h));
    {
        Player player;
        std::atomic<bool> fired{false};
        // The deadline is a local time, three hours ahead of UTC here. Compared with UTC
        // unconverted, it would lie three hours too late and the last step would not reach it.
        const auto localDeadline = Clock::LocalNow() + 2s;
        WorkerThread worker([&](std::stop_token stop) {
            if (Threads::SleepUntilLocal(localDeadline, stop)) fired = true;
        });
        player.RunFor(1.5, 0.5);
        EXPECT_FALSE(fired.load());
        player.Step(0.5);
        // This can be read straight after the step because the clock waits for the woken worker to
        // end before the frame goes on.
        EXPECT_TRUE(fired.load());
    }
    // The zone is global, so it is set back for later tests, after the inner block has ended the
    // worker and the player.
    Clock::SetLocalZone(TimeZone::Fixed("UTC", 0min));
}

TEST(ClockWait, UnderTheSystemClockWaitsUseRealTimeAndStopStillWakesAtOnce) {
    ASSERT_FALSE(Clock::IsManual());
    const auto before = std::chrono::steady_clock::now();
    // A default stop token has no stop source, so this wait can end just by reaching its time.
    EXPECT_TRUE(Threads::SleepFor(20ms, std::stop_token()));
    EXPECT_GE(std::chrono::steady_clock::now() - before, 20ms);

    std::latch asleep(1);
    std::atomic<int> result{-1};
    std::jthread sleeper([&](std::stop_token stop) {
        // The latch opens just before the sleep begins, so the stop may arrive before or during
        // the wait; both must give 0 without waiting the hour.
        asleep.count_down();
        result = Threads::SleepFor(1h, stop) ? 1 : 0;
    });
    asleep.wait();
    sleeper.request_stop();
    sleeper.join();
    EXPECT_EQ(result.load(), 0);
}

TEST(ClockWait, AWorkerThatNeverSettlesIsReportedAndTheClockGoesOn) {
    Player player;
    ScopedLogCapture logs;
    // A short limit keeps the test quick, since the step below blocks for that long before it
    // gives up on the worker.
    Threads::SetSettleLimit(100ms);
    std::latch release(1);
    WorkerThread stubborn([&](std::stop_token stop) {
        if (Threads::SleepFor(1s, stop)) release.wait();  // blocks outside any clock wait
    });
    player.Step(1.0);
    EXPECT_TRUE(logs.Sink().Contains(
        "A worker thread woken by the clock neither slept again nor ended within 100 ms; the clock goes on without it"));
    // The worker must be released before the scope ends, because destroying it joins the thread
    // and would otherwise wait forever on the latch.
    release.count_down();
    Threads::SetSettleLimit(5000ms);
}

}  // namespace
