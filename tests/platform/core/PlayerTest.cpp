// The frame loop: phase order, time, manual driving and external work.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"
#include "tests/platform/core/Probe.h"

using namespace Engine;
using EngineTest::Journal;
using ::testing::ElementsAre;

namespace {

// Journals its own callbacks and, from its first Update, sets off a delayed call and a routine, so
// that one component shows where each of these falls in the frame.
class Recorder : public Component {
public:
    // Must be set before the first Step, as Start uses it unchecked. Setting it after AddComponent
    // is early enough, because Start waits for the frame.
    Journal* journal = nullptr;
    void Start() override { journal->push_back("start"); }
    void Update() override {
        journal->push_back("update");
        if (!invoked) {
            invoked = true;
            // With a delay of zero the call still does not run inside Invoke: it comes after the
            // update phase of the same frame and before LateUpdate.
            Invoke([this] { journal->push_back("delayed"); }, 0.0f);
            StartRoutine(Steps());
        }
    }
    void LateUpdate() override { journal->push_back("late"); }
    void OnDestroy() override { journal->push_back("destroy"); }
    // Started in frame one, it waits at once. In frame two it resumes after Update, then again
    // after the render hooks, and there asks for the object's destruction, which makes "destroy"
    // the last entry.
    Routine Steps() {
        co_await Wait::Frame();
        journal->push_back("routine");
        co_await Wait::EndOfFrame();
        journal->push_back("end of frame");
        Object::Destroy(GetGameObject());
    }
    bool invoked = false;
};

// External work whose result arrives on another thread after a real-time delay.
class FakeTransfer : public ExternalWork {
public:
    // To be called once per object, since assigning to a std::thread that is still joinable
    // terminates the program. The pending flag is raised before the thread starts, so the work
    // counts as in flight as soon as Begin returns.
    void Begin(std::chrono::milliseconds delay) {
        m_Pending = true;
        m_Thread = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);  // stands for the network, not for the test's time
            // The flag changes under the mutex so that a waiter cannot miss the signal between
            // testing the flag and going to sleep.
            std::lock_guard lock(m_Mutex);
            m_Arrived = true;
            m_Signal.notify_all();
        });
    }
    // The thread uses this object's members, so it has to finish before they go away.
    ~FakeTransfer() override {
        if (m_Thread.joinable()) m_Thread.join();
    }
    // The result is applied here, on the thread that runs the frames, not on the one that
    // delivered it. Clearing the pending flag makes that happen once per transfer.
    void Poll() override {
        ++polls;
        std::lock_guard lock(m_Mutex);
        if (m_Pending && m_Arrived) {
            m_Pending = false;
            appliedAt = Time::UnscaledTime();
            done = true;
        }
    }
    // Stays true after the answer has arrived until Poll has applied it, so a loop that relies on
    // it does not move on too early.
    bool HasPendingWork() const override { return m_Pending; }
    void WaitForActivity(std::chrono::milliseconds max) override {
        std::unique_lock lock(m_Mutex);
        // Returns at once if the answer is already there, and otherwise after at most max. The
        // lock is released during the wait, which lets the other thread set the flag.
        m_Signal.wait_for(lock, max, [this] { return m_Arrived; });
    }
    std::atomic<bool> m_Pending{false};
    bool done = false;
    double appliedAt = -1;
    int polls = 0;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Signal;
    bool m_Arrived = false;
    std::thread m_Thread;
};

TEST(Player, PhasesRunInTheDocumentedOrder) {
    Journal journal;
    Player player;
    player.AddInputHook([&] { journal.push_back("input"); });
    player.AddRenderHook([&] { journal.push_back("render"); });
    struct Polled : ExternalWork {
        Journal* journal;
        void Poll() override { journal->push_back("dispatch"); }
        bool HasPendingWork() const override { return false; }
        // Nothing is ever pending here, so there is nothing to wait for.
        void WaitForActivity(std::chrono::milliseconds) override {}
    } polled;
    polled.journal = &journal;
    player.AddExternalWork(&polled);
    GameObject::Create("r")->AddComponent<Recorder>()->journal = &journal;

    player.Step();
    player.Step();
    // The work is declared after the player and so is destroyed before it; removing it keeps the
    // player from holding a pointer to a dead object.
    player.RemoveExternalWork(&polled);
    // The first row is frame one and the second, with the line below it, frame two. Start and the
    // delayed call occur once, while the routine's entries appear only in frame two.
    EXPECT_THAT(journal, ElementsAre("input", "dispatch", "start", "update", "delayed", "late", "render",
                                     "input", "dispatch", "update", "routine", "late", "render", "end of frame",
                                     "destroy"));
}

// Render hooks run by stage whatever order they were added in; a removed hook no longer runs.
TEST(Player, RenderHooksRunByStage) {
    Journal journal;
    Player player;
    using Stage = Player::RenderStage;
    // Added first although it must run last, so insertion order alone could not give the expected
    // result.
    player.AddRenderHook([&] { journal.push_back("present"); }, Stage::Present);
    player.AddRenderHook([&] { journal.push_back("draw 1"); }, Stage::Draw);
    // Shares its stage with "cameras", which shows that removal by id takes out one hook and not
    // the whole stage.
    const int removed = player.AddRenderHook([&] { journal.push_back("removed"); }, Stage::CameraBrains);
    player.AddRenderHook([&] { journal.push_back("cameras"); }, Stage::CameraBrains);
    player.AddRenderHook([&] { journal.push_back("canvas"); }, Stage::CanvasUpdate);
    // Given no stage, it runs with the Draw hooks, after "draw 1", which was added earlier.
    player.AddRenderHook([&] { journal.push_back("draw 2"); });
    player.RemoveHook(removed);
    player.Step();
    EXPECT_THAT(journal, ElementsAre("canvas", "cameras", "draw 1", "draw 2", "present"));
}

TEST(Player, TimeScaleScalesDeltaButNotUnscaledTime) {
    Player player;
    player.Step(0.5f);
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f);
    Time::SetTimeScale(0.5f);
    player.Step(0.5f);
    // The step of 0.5 s is halved by the scale to 0.25 s. Scaled time is then 0.5 + 0.25 = 0.75 s,
    // while unscaled time is 0.5 + 0.5 = 1.0 s.
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.5f);
    EXPECT_DOUBLE_EQ(Time::ScaledTime(), 0.75);
    EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 1.0);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 1.0);

    ScopedLogCapture logs;
    // A negative scale is refused with one logged error, and the earlier 0.5 stays in force.
    Time::SetTimeScale(-1.0f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_EQ(logs.Sink().Count(LogLevel::Error), 1u);
}

TEST(Player, ManualClockMovesTheWallClockWithTheFrames) {
    // Set before any player exists, so the player takes over this clock and moves it on: 1000 s
    // plus 2.5 s of frames gives 1002500 ms.
    Clock::SetUtcNow(UtcTime(std::chrono::seconds(1000)));
    {
        Player player;
        player.RunFor(2.5);
        EXPECT_EQ(Clock::UtcNow(), UtcTime(std::chrono::milliseconds(1002500)));
        Clock::SetLocalZone(TimeZone::Fixed("Test", std::chrono::hours(2)));
        EXPECT_EQ(Clock::LocalNow() - Clock::UtcNow(), std::chrono::hours(2));
        // The zone is put back to a zero offset so that the change does not carry over to later
        // code.
        Clock::SetLocalZone(TimeZone::Fixed("UTC", std::chrono::minutes(0)));
    }
    EXPECT_TRUE(Clock::IsManual()) << "a clock the test set stays set";
    Clock::UseSystemClock();
    {
        // With the system clock in use, the player installs a manual clock at a fixed start time
        // and gives the system clock back when it is destroyed.
        Player player;
        EXPECT_TRUE(Clock::IsManual());
        EXPECT_EQ(Clock::UtcNow(), UtcTime(std::chrono::seconds(1735689600)));
    }
    EXPECT_FALSE(Clock::IsManual());
}

TEST(Player, RunUntilFailsLoudlyAtTheLimit) {
    Player player;
    ScopedLogCapture logs;
    EXPECT_FALSE(player.RunUntil([] { return false; }, 2.0, "the door opening"));
    EXPECT_NEAR(Time::UnscaledTime(), 2.0, 1e-6);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("RunUntil: the door opening not met within 2.0"));
    int frames = 0;
    // The condition is tested before the first frame: tests one to three fail and are each
    // followed by a frame, and the fourth succeeds. That makes three frames, or 3/60 s, on top of
    // the 2.0 s already spent.
    EXPECT_TRUE(player.RunUntil([&] { return ++frames > 3; }, 10.0));
    EXPECT_NEAR(Time::UnscaledTime(), 2.0 + 3.0 / 60.0, 1e-6);
}

TEST(Player, RunUntilWaitsForExternalWorkWithoutLettingSimulatedTimePass) {
    Player player;
    FakeTransfer transfer;
    player.AddExternalWork(&transfer);
    player.Step();
    const double before = Time::UnscaledTime();
    // The 30 ms are real time, while the limit of 1.0 below is simulated time, which stands still
    // until the answer is applied.
    transfer.Begin(std::chrono::milliseconds(30));
    ASSERT_TRUE(player.RunUntil([&] { return transfer.done; }, 1.0, "the answer"));
    EXPECT_DOUBLE_EQ(transfer.appliedAt, before) << "frames ran with dt = 0 while the transfer was in flight";
    player.RemoveExternalWork(&transfer);
}

TEST(Player, RunUntilGivesUpOnExternalWorkPastTheRealTimeLimit) {
    Player player;
    struct Stuck : ExternalWork {
        void Poll() override {}
        bool HasPendingWork() const override { return true; }
        void WaitForActivity(std::chrono::milliseconds max) override { std::this_thread::sleep_for(max); }
    } stuck;
    player.AddExternalWork(&stuck);
    // Simulated time does not move while work is pending, so the limit of 100 s could never be
    // reached. This real-time limit is what ends the call, with the game time still at zero.
    player.SetExternalWorkRealTimeLimit(std::chrono::milliseconds(60));
    ScopedLogCapture logs;
    EXPECT_FALSE(player.RunUntil([] { return false; }, 100.0, "a reply"));
    EXPECT_TRUE(logs.Sink().Contains("RunUntil: a reply not met: external work still in flight after 60 ms of real time"));
    EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 0.0);
    player.RemoveExternalWork(&stuck);
}

TEST(Player, QuitRequestEndsTheRealRunLoop) {
    Player player(ClockMode::Real);
    player.SetTargetFrameRate(0);
    struct Quitter : Component {
        int frames = 0;
        void Update() override {
            if (++frames == 3) Application::Quit(7);
        }
    };
    auto* quitter = GameObject::Create("q")->AddComponent<Quitter>();
    // Taken before Run, because the raw pointer is no longer valid once the run has torn the world
    // down.
    Ref<Quitter> handle(quitter);
    EXPECT_EQ(player.Run(), 7);
    EXPECT_TRUE(Application::QuitRequested());
    // The request comes in the third Update and no further frame is begun after it.
    EXPECT_EQ(Time::FrameCount(), 3);
    EXPECT_FALSE(handle) << "the run ends with the world torn down";
}

}  // namespace
