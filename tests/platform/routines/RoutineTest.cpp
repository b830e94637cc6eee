// Routines: waits, handles and their modes, owners, and failures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"

using namespace Engine;
using ::testing::ElementsAre;

namespace {

using Trace = std::vector<std::string>;

// Routines here are coroutines that write a name and the frame number into a shared trace, so one
// list comparison checks both the order of steps and the frame each ran in. The fixture supplies
// that trace, a player that advances frames and a host that owns routines. Starting a routine runs
// it to its first wait inside the start call; later steps come from the player, or from another
// routine ending or being stopped. Tests cover the waits first, then handles that keep, replace or
// queue routines, and lastly owners that go away and routines that throw. Coroutine lambdas
// receive their state as parameters, which live in the coroutine frame.
class Host : public Component {};

// Writes `name` and the frame number at each step.
Routine Counting(Trace& trace, std::string name, int steps) {
    // With two steps this writes at the start and after one frame, then writes the end line after
    // a second frame. With zero steps it never waits, so it starts and ends inside the call that
    // runs it.
    for (int i = 0; i < steps; ++i) {
        trace.push_back(name + std::to_string(i) + "@" + std::to_string(Time::FrameCount()));
        co_await Wait::Frame();
    }
    trace.push_back(name + " end@" + std::to_string(Time::FrameCount()));
}

class Routines : public ::testing::Test {
protected:
    // Declared before the player so that it is destroyed after it: a routine still suspended at
    // the end of a test holds a reference to this vector.
    Trace trace;
    Player player;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
};

TEST_F(Routines, StartRunsToTheFirstWaitThenOncePerFrame) {
    RunningRoutine running = host->StartRoutine(Counting(trace, "a", 2));
    EXPECT_THAT(trace, ElementsAre("a0@0"));
    EXPECT_TRUE(running.IsRunning());
    player.StepFrames(3);
    // Started in frame 0, the routine resumes in frames 1 and 2 and ends there; the third step
    // shows that nothing more is written.
    EXPECT_THAT(trace, ElementsAre("a0@0", "a1@1", "a end@2"));
    EXPECT_FALSE(running.IsRunning());
    EXPECT_EQ(host->RunningRoutineCount(), 0u);
}

TEST_F(Routines, FrameCountsAndEndOfFrame) {
    // The closure is a temporary that dies at the end of this statement, while the coroutine goes
    // on for several frames. A capture would dangle, so the trace comes in as a parameter, whose
    // reference is kept in the coroutine frame.
    host->StartRoutine([](Trace& t) -> Routine {
        co_await Wait::Frames(3);
        t.push_back("after 3 frames@" + std::to_string(Time::FrameCount()));
        // Awaited during frame 3, before that frame's end, so it resumes in frame 3. The second
        // one is awaited when the end of frame 3 is already being served, so it has to wait for
        // frame 4.
        co_await Wait::EndOfFrame();
        t.push_back("end of frame@" + std::to_string(Time::FrameCount()));
        co_await Wait::EndOfFrame();
        t.push_back("next end of frame@" + std::to_string(Time::FrameCount()));
    }(trace));
    player.StepFrames(5);
    EXPECT_THAT(trace, ElementsAre("after 3 frames@3", "end of frame@3", "next end of frame@4"));
}

TEST_F(Routines, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
    host->StartRoutine([](Trace& t) -> Routine {
        co_await Wait::Seconds(1.0);
        // The text has six decimals; the first four characters keep two of them, as in 3.50, which
        // hides small rounding errors from adding up steps of 0.1.
        t.push_back("scaled@" + std::to_string(Time::UnscaledTime()).substr(0, 4));
    }(trace));
    host->StartRoutine([](Trace& t) -> Routine {
        co_await Wait::Realtime(1.0);
        t.push_back("real@" + std::to_string(Time::UnscaledTime()).substr(0, 4));
    }(trace));
    Time::SetTimeScale(0.0f);
    player.RunFor(3.0, 0.1);
    EXPECT_THAT(trace, ElementsAre("real@1.00"));
    // No scaled time has passed in the first three seconds. At scale 2 the full scaled second
    // takes 0.5 s of real time, which puts the resume at 3.50.
    Time::SetTimeScale(2.0f);
    player.RunFor(0.5, 0.1);
    EXPECT_THAT(trace, ElementsAre("real@1.00", "scaled@3.50"));
}

TEST_F(Routines, SecondsOfZeroOrLessStillWaitForTheNextFrame) {
    host->StartRoutine([](Trace& t) -> Routine {
        co_await Wait::Seconds(0);
        t.push_back("zero@" + std::to_string(Time::FrameCount()));
        co_await Wait::Seconds(-5);
        t.push_back("negative@" + std::to_string(Time::FrameCount()));
    }(trace));
    // The start call must already have suspended at the zero wait. Each of the two waits then
    // costs one frame, giving frames 1 and 2.
    EXPECT_TRUE(trace.empty());
    player.StepFrames(2);
    EXPECT_THAT(trace, ElementsAre("zero@1", "negative@2"));
}

TEST_F(Routines, UntilAndWhileTestOncePerFrameAndGoOnAtOnceWhenAlreadyMet) {
    bool open = false;
    int tests = 0;
    host->StartRoutine([](Trace& t, bool& flag, int& count) -> Routine {
        co_await Wait::Until([] { return true; });
        t.push_back("already true, same frame@" + std::to_string(Time::FrameCount()));
        // The predicate refers to the coroutine's own parameters, which stay in its frame for as
        // long as the wait keeps testing them.
        co_await Wait::Until([&] {
            ++count;
            return flag;
        });
        t.push_back("opened@" + std::to_string(Time::FrameCount()));
        co_await Wait::While([&] { return flag; });
        t.push_back("closed@" + std::to_string(Time::FrameCount()));
    }(trace, open, tests));
    player.StepFrames(3);
    // One test at the await in frame 0 and one in each of frames 1, 2 and 3 make four.
    EXPECT_EQ(tests, 4) << "once at the await, then once per frame";
    open = true;
    // Frame 4 sees the flag set and moves on to the While, which holds through frames 5 and 6. The
    // flag is cleared before frame 7, where the routine ends.
    player.Step();
    player.StepFrames(2);
    open = false;
    player.Step();
    EXPECT_THAT(trace, ElementsAre("already true, same frame@0", "opened@4", "closed@7"));
}

TEST_F(Routines, AwaitingAnotherRoutineOrRunningOneInline) {
    // The full qualification is needed because inside these tests the plain name Routines finds
    // the fixture class, not the namespace.
    RunningRoutine other = Engine::Routines::Start(Counting(trace, "other", 2));
    host->StartRoutine([](Trace& t, RunningRoutine o) -> Routine {
        co_await o;
        t.push_back("after other@" + std::to_string(Time::FrameCount()));
        // Awaiting a fresh routine runs its first step in the same frame, so inline0 appears in
        // frame 2, right after the other routine has ended. Its one wait then carries the caller
        // to frame 3.
        co_await Counting(t, "inline", 1);
        t.push_back("after inline@" + std::to_string(Time::FrameCount()));
        co_await Wait::ForRoutine(o);
        t.push_back("ended routine: no wait@" + std::to_string(Time::FrameCount()));
    }(trace, other));
    player.StepFrames(4);
    EXPECT_THAT(trace, ElementsAre("other0@0", "other1@1", "other end@2", "after other@2", "inline0@2",
                                   "inline end@3", "after inline@3", "ended routine: no wait@3"));
}

TEST_F(Routines, StoppingByHandleDestroysTheFrameAndReleasesWaiters) {
    // Its destructor leaves a mark in the trace, which shows when the stopped coroutine's locals
    // are really destroyed.
    struct Guard {
        Trace* t;
        ~Guard() { t->push_back("locals destroyed"); }
    };
    RunningRoutine victim = host->StartRoutine([](Trace& t) -> Routine {
        Guard guard{&t};
        co_await Wait::Seconds(10);
        t.push_back("never");
    }(trace));
    RunningRoutine waiter = Engine::Routines::Start([](Trace& t, RunningRoutine v) -> Routine {
        co_await v;
        t.push_back("waiter released");
    }(trace, victim));
    player.Step();
    // Stopping works synchronously: the victim's locals go first, then its waiter resumes and
    // finishes, all before this call returns. That is why both handles are checked without another
    // step.
    victim.Stop();
    EXPECT_FALSE(victim.IsRunning());
    EXPECT_FALSE(waiter.IsRunning());
    // Eleven seconds pass the victim's ten-second deadline, so a wait left behind in the scheduler
    // would show up as "never".
    player.RunFor(11);
    EXPECT_THAT(trace, ElementsAre("locals destroyed", "waiter released"));
}

TEST_F(Routines, KeepModeIgnoresNewRoutinesWhileOneRuns) {
    RoutineHandle handle;
    handle.Run(host, Counting(trace, "first", 2), RoutineMode::Keep);
    // The coroutine object is created but none of its body runs, as a routine does nothing until
    // it is started; hence no "ignored0" in the trace.
    handle.Run(host, Counting(trace, "ignored", 2), RoutineMode::Keep);
    EXPECT_TRUE(handle.IsRunning());
    player.StepFrames(3);
    EXPECT_FALSE(handle.IsRunning());
    // The first routine has ended, so the handle accepts this one. Without steps it completes
    // inside the call, in frame 3.
    handle.Run(host, Counting(trace, "later", 0), RoutineMode::Keep);
    EXPECT_THAT(trace, ElementsAre("first0@0", "first1@1", "first end@2", "later end@3"));
}

TEST_F(Routines, ReplaceModeStopsTheOldOneSoItsLaterStepsNeverRun) {
    RoutineHandle handle;
    handle.Run(host, Counting(trace, "old", 5), RoutineMode::Replace);
    player.Step();
    RunningRoutine fresh = handle.Run(host, Counting(trace, "new", 1), RoutineMode::Replace);
    // Six more frames are enough for the old routine's remaining steps to show up if it were still
    // alive.
    player.StepFrames(6);
    EXPECT_THAT(trace, ElementsAre("old0@0", "old1@1", "new0@1", "new end@2"));
    EXPECT_FALSE(fresh.IsRunning());
}

TEST_F(Routines, QueueModeRunsInOrderEachStartingInThePhaseItsPredecessorEnds) {
    RoutineHandle handle;
    handle.Run(host, Counting(trace, "a", 1), RoutineMode::Queue);
    handle.Run(host, Counting(trace, "b", 1), RoutineMode::Queue);
    // This one has no owner and no waits. It starts and ends in frame 2, when b ends, and d starts
    // in that same frame.
    handle.Run(Counting(trace, "c", 0), RoutineMode::Queue);
    handle.Run(host, Counting(trace, "d", 1), RoutineMode::Queue);
    EXPECT_EQ(handle.QueuedCount(), 3u);
    player.StepFrames(4);
    EXPECT_THAT(trace, ElementsAre("a0@0", "a end@1", "b0@1", "b end@2", "c end@2", "d0@2", "d end@3"));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(handle.QueuedCount(), 0u);
}

// Queueing returns the queued routine's reference: it can be awaited through the wait in the queue
// and the run; stopping it takes it out of the queue, and a dropped queue releases its waiters.
TEST_F(Routines, AQueuedRoutineCanBeAwaitedAndStoppedBeforeItStarts) {
    auto awaitIt = [](Trace& t, RunningRoutine r, std::string name) -> Routine {
        co_await r;
        t.push_back("after " + name + "@" + std::to_string(Time::FrameCount()));
    };
    RoutineHandle handle;
    handle.Run(host, Counting(trace, "a", 2), RoutineMode::Queue);
    RunningRoutine b = handle.Run(host, Counting(trace, "b", 1), RoutineMode::Queue);
    RunningRoutine c = handle.Run(host, Counting(trace, "c", 1), RoutineMode::Queue);
    ASSERT_TRUE(b.IsValid());
    EXPECT_TRUE(b.IsRunning()) << "queued counts as running";
    Engine::Routines::Start(awaitIt(trace, b, "b"));
    Engine::Routines::Start(awaitIt(trace, c, "c"));
    // Removing c from the queue releases its waiter at once, in frame 0, while a and b are
    // untouched: b still starts in frame 2, when a ends.
    c.Stop();
    EXPECT_FALSE(c.IsRunning());
    player.StepFrames(5);
    EXPECT_THAT(trace, ElementsAre("a0@0", "after c@0", "a1@1", "a end@2", "b0@2", "b end@3", "after b@3"));
    EXPECT_EQ(handle.QueuedCount(), 0u);

    trace.clear();
    handle.Run(host, Counting(trace, "d", 5), RoutineMode::Queue);
    RunningRoutine e = handle.Run(host, Counting(trace, "e", 1), RoutineMode::Queue);
    RunningRoutine f = handle.Run(host, Counting(trace, "f", 1), RoutineMode::Queue);
    Engine::Routines::Start(awaitIt(trace, e, "e"));
    // Replace stops the running d and drops the queued e and f as well. The waiter on e is
    // released before the new routine starts, so "after e" precedes "g end" in the trace.
    handle.Run(host, Counting(trace, "g", 0), RoutineMode::Replace);
    EXPECT_FALSE(e.IsRunning());
    EXPECT_FALSE(f.IsRunning());
    EXPECT_THAT(trace, ElementsAre("d0@5", "after e@5", "g end@5"));
    EXPECT_EQ(Engine::Routines::ActiveCount(), 0u);
}

TEST_F(Routines, QueuedRoutinesOfADestroyedOwnerNeverStart) {
    RoutineHandle handle;
    Host* other = GameObject::Create("other")->AddComponent<Host>();
    handle.Run(Counting(trace, "unbound", 1), RoutineMode::Queue);
    handle.Run(other, Counting(trace, "gone", 1), RoutineMode::Queue);
    handle.Run(Counting(trace, "last", 0), RoutineMode::Queue);
    // The owner goes while its routine is still queued. When the first routine ends in frame 1 the
    // dead entry is passed over, and the last one runs in that same frame.
    Object::DestroyImmediate(other->GetGameObject());
    player.StepFrames(2);
    EXPECT_THAT(trace, ElementsAre("unbound0@0", "unbound end@1", "last end@1"));
}

TEST_F(Routines, OwnerDestructionOrDeactivationStopsItsRoutinesButDisablingDoesNot) {
    RunningRoutine onHost = host->StartRoutine(Counting(trace, "host", 100));
    RunningRoutine unbound = Engine::Routines::Start(Counting(trace, "free", 100));
    // Disabling the component leaves its routine running, whereas deactivating the game object
    // below stops it immediately, without a step.
    host->SetEnabled(false);
    player.Step();
    EXPECT_TRUE(onHost.IsRunning());

    host->GetGameObject()->SetActive(false);
    EXPECT_FALSE(onHost.IsRunning());
    host->GetGameObject()->SetActive(true);
    host->SetEnabled(true);
    RunningRoutine again = host->StartRoutine(Counting(trace, "again", 100));
    Object::Destroy(host->GetGameObject());
    EXPECT_TRUE(again.IsRunning()) << "Destroy is deferred to the end of the frame";
    player.Step();
    EXPECT_FALSE(again.IsRunning());
    EXPECT_TRUE(unbound.IsRunning());
    unbound.Stop();
}

// A routine that destroys its own owner while it runs (a reset, a loader unloading its own scene)
// runs on to its next wait and stops there; the owner's other routines stop at once.
TEST_F(Routines, ARoutineThatDestroysItsOwnOwnerStopsAtItsNextWait) {
    SceneManager::RegisterBuilder("Elsewhere", [](Scene&) {});
    struct Case {
        const char* how;
        // A plain function pointer, which lambdas without captures convert to; it can be copied
        // into the coroutine as a parameter.
        void (*destroy)(Host* owner);
    };
    const Case cases[] = {
        {"destroyed at once", [](Host* owner) { Object::DestroyImmediate(owner->GetGameObject()); }},
        {"its scene replaced", [](Host*) { SceneManager::LoadScene("Elsewhere"); }},
    };
    for (const auto& c : cases) {
        trace.clear();
        Host* owner = GameObject::Create("owner")->AddComponent<Host>();
        RunningRoutine waiting = owner->StartRoutine([](Trace& t) -> Routine {
            co_await Wait::Seconds(100);
            t.push_back("other never");
        }(trace));
        RunningRoutine self = owner->StartRoutine([](Trace& t, Host* h, void (*destroy)(Host*)) -> Routine {
            co_await Wait::Frame();
            // From here on the owner may be gone, so the routine uses just its trace reference and
            // never touches the host pointer again.
            destroy(h);
            t.push_back("runs on");
            co_await Wait::Frame();
            t.push_back("never");
        }(trace, owner, c.destroy));
        // The first step destroys the owner. A routine that wrongly survived would write "never"
        // in the second, well within the three.
        player.StepFrames(3);
        EXPECT_THAT(trace, ElementsAre("runs on")) << c.how;
        EXPECT_FALSE(self.IsRunning()) << c.how;
        EXPECT_FALSE(waiting.IsRunning()) << c.how;
        // The hundred-second wait must also leave the scheduler, not merely be ignored when it
        // comes due.
        EXPECT_EQ(Scheduler::Main().WaitingCount(), 0u) << c.how;
    }
}

TEST_F(Routines, StartingOnAnInactiveOwnerIsRefusedWithAnError) {
    ScopedLogCapture logs;
    host->GetGameObject()->SetActive(false);
    RunningRoutine refused = host->StartRoutine(Counting(trace, "x", 1));
    EXPECT_FALSE(refused.IsValid());
    // An accepted routine would have written "x0" during the start call, so an empty trace proves
    // that no part of it ran.
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(logs.Sink().Contains("Routine couldn't be started because game object 'host' is inactive or destroyed"));
}

TEST_F(Routines, StopAllOfAnOwnerAndStoppingFromInside) {
    host->StartRoutine(Counting(trace, "a", 10));
    host->StartRoutine(Counting(trace, "b", 10));
    // Declared first and passed by reference, because the routine's first part runs before
    // StartRoutine returns and the handle is assigned. The opening frame wait ensures that the
    // handle is set when the routine stops itself through it.
    RunningRoutine self;
    self = host->StartRoutine([](Trace& t, RunningRoutine& me) -> Routine {
        co_await Wait::Frame();
        me.Stop();
        t.push_back("runs on to its next wait");
        co_await Wait::Frame();
        t.push_back("never");
    }(trace, self));
    player.Step();
    EXPECT_FALSE(self.IsRunning());
    host->StopAllRoutines();
    player.StepFrames(3);
    EXPECT_THAT(trace, ElementsAre("a0@0", "b0@0", "a1@1", "b1@1", "runs on to its next wait"));
    EXPECT_EQ(host->RunningRoutineCount(), 0u);
}

TEST_F(Routines, ARoutineThatThrowsIsLoggedAndEnds) {
    ScopedLogCapture logs;
    RunningRoutine failing = host->StartRoutine([](Trace& t) -> Routine {
        co_await Wait::Frame();
        co_await [](Trace& inner) -> Routine {
            inner.push_back("inner");
            throw std::runtime_error("boom");
            // Never reached, but it makes this lambda a coroutine. Without it the lambda would be
            // an ordinary function that throws at the call, and no failure inside an awaited
            // routine would be tested.
            co_return;
        }(t);
        t.push_back("never");
    }(trace));
    player.StepFrames(2);
    EXPECT_FALSE(failing.IsRunning());
    // The failure in the awaited routine ends the outer one as well, so its line after the await
    // is never written.
    EXPECT_THAT(trace, ElementsAre("inner"));
    EXPECT_TRUE(logs.Sink().Contains("Routine failed: boom"));
}

TEST_F(Routines, ManyRoutinesStartAndFinishWithoutLeaks) {
    const size_t before = Engine::Routines::ActiveCount();
    int finished = 0;
    for (int i = 0; i < 1000; ++i) {
        host->StartRoutine([](int& done, int frames) -> Routine {
            co_await Wait::Frames(frames);
            // The waits cycle through 1, 2 and 3 frames, so 334, 333 and 333 routines end in the
            // three steps below. Comparing with the count taken beforehand shows that each one is
            // released.
            ++done;
        }(finished, 1 + i % 3));
    }
    EXPECT_EQ(Engine::Routines::ActiveCount(), before + 1000);
    player.StepFrames(3);
    EXPECT_EQ(finished, 1000);
    EXPECT_EQ(Engine::Routines::ActiveCount(), before);
    EXPECT_EQ(Scheduler::Main().WaitingCount(), 0u);
}

}  // namespace
