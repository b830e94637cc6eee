// The real-clock loop sleeping through idle frames: driven by a fake sleeper whose time moves only
// when the loop waits, so every gap between frames is exact.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/FrameCap.h"
#include "platform/core/FrameSleeper.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/StopSignals.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"
#include "tests/platform/core/FakeSleeper.h"

using namespace Engine;

namespace {

using EngineTest::FakeSleeper;
using Seconds = std::chrono::duration<double>;

// A real-clock player on the fake sleeper that records the game time of every frame.
struct IdleLoop {
    IdleLoop() {
        player.SetSleeper(&sleeper);
        player.SetIdleSleep(true);
        player.AddInputHook([this] { frameTimes.push_back(Time::UnscaledTime()); });
    }
    double LongestGap() const {
        double longest = 0.0;
        for (size_t i = 1; i < frameTimes.size(); ++i) longest = std::max(longest, frameTimes[i] - frameTimes[i - 1]);
        return longest;
    }
    Player player{ClockMode::Real};
    FakeSleeper sleeper;
    std::vector<double> frameTimes;
};

Routine TimedWaits(std::vector<double>* resumedAt) {
    co_await Wait::Seconds(2.0);
    resumedAt->push_back(Time::UnscaledTime());
    co_await Wait::Realtime(3.0);
    resumedAt->push_back(Time::UnscaledTime());
    Application::Quit(0);
}

// With only timed waits pending the loop runs a frame at each due time (or at the idle cap), not 60
// empty frames a second; the waits resume on time because the frame after a sleep carries it whole.
TEST(PlayerIdle, TimedWaitsAloneLetTheLoopSleepUntilTheyAreDue) {
    struct Case {
        double cap;
        int64_t maxFrames;
    };
    for (const Case c : {Case{60.0, 3}, Case{0.5, 12}}) {
        SCOPED_TRACE("idle cap " + std::to_string(c.cap));
        IdleLoop loop;
        loop.player.SetMaxIdleSleep(c.cap);
        std::vector<double> resumedAt;
        Routines::Start(TimedWaits(&resumedAt));
        EXPECT_EQ(loop.player.Run(), 0);
        ASSERT_EQ(resumedAt.size(), 2u);
        EXPECT_NEAR(resumedAt[0], 2.0, 1e-6);
        EXPECT_NEAR(resumedAt[1], 5.0, 1e-6);
        EXPECT_LE(Time::FrameCount(), c.maxFrames) << "empty frames ran while nothing was due";
        EXPECT_LE(loop.LongestGap(), c.cap + 1e-6) << "a sleep went past the idle cap";
    }
}

// Anything that must be looked at every frame keeps the frame rate: a component that says it is due
// every frame, a routine waiting on a condition.
TEST(PlayerIdle, FrameWorkKeepsTheTargetFrameRate) {
    struct Counter : Component {
        std::optional<double> UpdateDueIn() const override { return 0.0; }
        void Update() override {
            if (Time::UnscaledTime() >= 1.0) Application::Quit(0);
        }
    };
    struct Watcher {
        static Routine Run() {
            co_await Wait::Until([] { return Time::UnscaledTime() >= 1.0; });
            Application::Quit(0);
        }
    };
    for (const bool component : {true, false}) {
        SCOPED_TRACE(component ? "updating component" : "routine on a condition");
        IdleLoop loop;
        loop.player.SetMaxIdleSleep(60.0);
        if (component)
            GameObject::Create("counter")->AddComponent<Counter>();
        else
            Routines::Start(Watcher::Run());
        loop.player.Run();
        EXPECT_NEAR(loop.LongestGap(), 1.0 / 60.0, 1e-6);
        EXPECT_GE(Time::FrameCount(), 60);
    }
}

// A lifted frame cap runs frames with work due at the lifted rate; restored, they keep the target frame
// rate again. Lifted with nothing due, the loop still sleeps until the next due time.
TEST(PlayerIdle, ALiftedFrameCapRunsDueFramesAtTheLiftedRate) {
    struct Busy : Component {
        std::optional<double> UpdateDueIn() const override { return 0.0; }
        void Update() override {
            if (Time::FrameCount() == 30) FrameCap::Restore();
            if (Time::FrameCount() == 60) Application::Quit(0);
        }
    };
    {
        IdleLoop loop;
        FrameCap::Lift();
        GameObject::Create("busy")->AddComponent<Busy>();
        loop.player.Run();
        ASSERT_GE(loop.frameTimes.size(), 60u);
        for (size_t i = 1; i < 29; ++i)
            EXPECT_NEAR(1.0 / FrameCap::kLiftedFrameRate, loop.frameTimes[i] - loop.frameTimes[i - 1], 1e-6) << "frame " << i;
        for (size_t i = 32; i < loop.frameTimes.size(); ++i)
            EXPECT_NEAR(1.0 / 60.0, loop.frameTimes[i] - loop.frameTimes[i - 1], 1e-6) << "frame " << i;
        EXPECT_FALSE(FrameCap::Lifted());
    }
    {
        IdleLoop loop;
        loop.player.SetMaxIdleSleep(60.0);
        FrameCap::Lift();
        std::vector<double> resumedAt;
        Routines::Start(TimedWaits(&resumedAt));
        loop.player.Run();
        EXPECT_LE(Time::FrameCount(), 4) << "idle frames are slept through";
        ASSERT_EQ(2u, resumedAt.size());
    }
}

// Work arriving from elsewhere (Wake) ends the sleep at once: nothing is scheduled, the cap is a
// minute, and the loop still runs its next frame when the wake-up comes.
TEST(PlayerIdle, AWakeUpEndsTheIdleSleepAtOnce) {
    IdleLoop loop;
    loop.player.SetMaxIdleSleep(60.0);
    std::atomic<bool> arrived{false};
    loop.sleeper.events.push_back({0.3, [&] {
                                       arrived = true;
                                       Player::Wake();
                                   }});
    loop.player.AddInputHook([&] {
        if (arrived) Application::Quit(0);
    });
    loop.player.Run();
    ASSERT_EQ(loop.frameTimes.size(), 2u);
    EXPECT_NEAR(loop.frameTimes[1], 0.3, 1e-6);
}

// A transfer in flight is waited on until the next due time, not a frame period at a time; its
// answer ends the wait and is polled in the frame that follows.
TEST(PlayerIdle, ATransferInFlightIsWaitedOnUntilTheNextDueTime) {
    struct Transfer : ExternalWork {
        FakeSleeper* sleeper = nullptr;
        double answerAt = 0.7;
        bool answered = false;
        double polledAt = -1.0;
        std::vector<int64_t> waits;  // ms asked for
        void Poll() override {
            if (!answered && sleeper->Elapsed() >= answerAt - 1e-9) {
                answered = true;
                polledAt = Time::UnscaledTime();
            }
        }
        bool HasPendingWork() const override { return !answered; }
        void WaitForActivity(std::chrono::milliseconds max) override {
            waits.push_back(max.count());
            sleeper->Advance(std::min(Seconds(max).count(), answerAt - sleeper->Elapsed()));
        }
    } transfer;
    IdleLoop loop;
    loop.player.SetMaxIdleSleep(60.0);
    transfer.sleeper = &loop.sleeper;
    loop.player.AddExternalWork(&transfer);
    std::vector<double> resumedAt;
    Routines::Start(TimedWaits(&resumedAt));
    loop.player.Run();
    loop.player.RemoveExternalWork(&transfer);
    EXPECT_NEAR(transfer.polledAt, 0.7, 1e-6);
    // The frame period (17 ms), then the rest of the time until the routine's wait is due.
    EXPECT_EQ(transfer.waits, (std::vector<int64_t>{17, 1983}));
    ASSERT_EQ(resumedAt.size(), 2u);
    EXPECT_NEAR(resumedAt[0], 2.0, 1e-6);
    EXPECT_LE(Time::FrameCount(), 5);
}

// Off by default when a window is shown: the loop keeps the frame rate for it.
TEST(PlayerIdle, WindowedRunsKeepTheFrameRateUnlessAsked) {
    IdleLoop loop;
    loop.player.SetIdleSleep(std::nullopt);
    Application::SetHeadless(false);
    std::vector<double> resumedAt;
    Routines::Start(TimedWaits(&resumedAt));
    loop.player.Run();
    EXPECT_NEAR(loop.LongestGap(), 1.0 / 60.0, 1e-6);
}

// How long the loop may sleep after a frame, on the manual clock: one case per kind of pending work.
TEST(PlayerIdle, IdleTimeFollowsTheEarliestDueWork) {
    struct Invoker : Component {};
    struct Updater : Component {
        void Update() override {}
    };
    struct Animating : Component {
        std::optional<double> dueIn;
        std::optional<double> UpdateDueIn() const override { return dueIn; }
        void Update() override {}
    };
    struct Waits {
        static Routine Scaled(double s) { co_await Wait::Seconds(s); }
        static Routine Real(double s) { co_await Wait::Realtime(s); }
        static Routine Frame() { co_await Wait::Frame(); }
        static Routine Condition() { co_await Wait::Until([] { return false; }); }
        static Routine EndOfFrame() { co_await Wait::EndOfFrame(); }
    };
    struct Case {
        const char* name;
        float timeScale;
        std::function<void()> setUp;
        std::optional<double> expected;
    };
    const std::vector<Case> cases = {
        {"nothing", 1.0f, [] {}, std::nullopt},
        {"scaled wait", 1.0f, [] { Routines::Start(Waits::Scaled(2.0)); }, 2.0},
        {"scaled wait at half speed", 0.5f, [] { Routines::Start(Waits::Scaled(2.0)); }, 4.0},
        {"scaled wait while paused", 0.0f, [] { Routines::Start(Waits::Scaled(2.0)); }, std::nullopt},
        {"real wait while paused", 0.0f, [] { Routines::Start(Waits::Real(3.0)); }, 3.0},
        {"delayed call", 1.0f,
         [] {
             auto* invoker = GameObject::Create("i")->AddComponent<Invoker>();
             Player::Current()->Step();  // started; it has no update
             invoker->Invoke([] {}, 1.5f);
         },
         1.5},
        {"start pending", 1.0f, [] { GameObject::Create("i")->AddComponent<Invoker>(); }, 0.0},
        {"earliest of several", 1.0f,
         [] {
             Routines::Start(Waits::Scaled(2.0));
             Routines::Start(Waits::Real(0.75));
         },
         0.75},
        {"frame wait", 1.0f, [] { Routines::Start(Waits::Frame()); }, 0.0},
        {"condition", 1.0f, [] { Routines::Start(Waits::Condition()); }, 0.0},
        {"end of frame", 1.0f, [] { Routines::Start(Waits::EndOfFrame()); }, 0.0},
        {"updating component that says nothing", 1.0f,
         [] {
             GameObject::Create("u")->AddComponent<Updater>();
             Player::Current()->Step();
         },
         std::nullopt},
        {"animating component", 1.0f,
         [] {
             GameObject::Create("a")->AddComponent<Animating>()->dueIn = 0.0;
             Player::Current()->Step();
         },
         0.0},
        {"component due later, with a sooner wait", 1.0f,
         [] {
             GameObject::Create("a")->AddComponent<Animating>()->dueIn = 0.4;
             Routines::Start(Waits::Scaled(2.0));
             Player::Current()->Step();
         },
         0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player player;
        player.Step();
        Time::SetTimeScale(c.timeScale);
        c.setUp();
        const std::optional<double> idle = player.IdleTimeUntilDue();
        ASSERT_EQ(idle.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_NEAR(*idle, *c.expected, 1e-6);
        }
    }
}

// A stop signal ends a long idle sleep at once: the watch's thread wakes the loop, whose input hook
// then sees the request. The signal comes as the loop lies down to sleep, with a minute-long cap.
TEST(StopSignals, ASignalWakesAnIdleLoopAtOnce) {
    struct SignallingSleeper : SystemSleeper {
        bool raised = false;
        void SleepUntil(TimePoint until, const std::atomic<bool>* woken) override {
            if (woken && !raised) {
                raised = true;
                std::raise(SIGTERM);
            }
            SystemSleeper::SleepUntil(until, woken);
        }
    };
    const StopSignalWatch watch;
    SignallingSleeper sleeper;
    Player player{ClockMode::Real};
    player.SetSleeper(&sleeper);
    player.SetIdleSleep(true);
    player.SetMaxIdleSleep(60.0);
    player.AddInputHook([] {
        if (StopSignalWatch::Requested()) Application::Quit(0);
    });
    Routines::Start([]() -> Routine {
        co_await Wait::Realtime(3.0);
        Application::Quit(3);
    }());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(0, player.Run()) << "the signal was not seen";
    EXPECT_TRUE(sleeper.raised);
    EXPECT_LT(Seconds(std::chrono::steady_clock::now() - started).count(), 2.0) << "the sleep ran on after the signal";
}

}  // namespace
