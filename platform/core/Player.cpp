/*
 * Drives the engine one frame at a time and decides how long to wait between frames. Step, RunFor
 * and RunUntil feed Frame a chosen dt, while Run feeds it measured time and then calls
 * WaitForNextFrame, which asks IdleTimeUntilDue how far it may sleep past the frame period when
 * idle sleep is allowed. Frame advances time first and hands it to the scheduler before hooks and
 * world phases run. Hooks and external work sit in lists that are copied before calling out, so
 * callees may change them. Wake reaches a sleeping loop through globals guarded by a mutex and an
 * atomic flag.
 */
#include "platform/core/Player.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "platform/core/FrameCap.h"
#include "platform/core/Layers.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/routines/Routine.h"

namespace Engine {

namespace {
Player* g_Current = nullptr;
std::atomic<Player::DispatchPump> g_Pump{nullptr};
std::atomic<Player::DispatchPump> g_Clear{nullptr};
std::atomic<std::thread::id> g_MainThread{};

// Wake-ups of the running loop's idle sleep, from any thread.
std::atomic<bool> g_WakeRequested{false};
std::mutex g_WakeMutex;                // guards the two below
FrameSleeper* g_Sleeper = nullptr;     // the running loop's
ExternalWork* g_WaitingOn = nullptr;   // the work the loop waits on now

// Counts nested lifts, so the cap returns only after as many Restore calls as Lift calls; a new
// player sets it back to 0.
int g_FrameCapLifts = 0;

void ReportRoutineError(std::string_view message) { Debug::LogError(message); }

// 2025-01-01T00:00:00Z
constexpr std::chrono::seconds ManualEpoch{1735689600};
}  // namespace

void FrameCap::Lift() { ++g_FrameCapLifts; }
// Stops at 0, so a surplus Restore cannot cancel a later Lift.
void FrameCap::Restore() { g_FrameCapLifts = std::max(0, g_FrameCapLifts - 1); }
bool FrameCap::Lifted() { return g_FrameCapLifts > 0; }

Player::Player(ClockMode mode) : m_Mode(mode) {
    g_FrameCapLifts = 0;
    if (g_Current) Debug::LogError("A second player was created while one exists; the new one takes over the world");
    g_Current = this;
    g_MainThread.store(std::this_thread::get_id());
    Scheduler::SetErrorReporter(&ReportRoutineError);
    Time::Reset();
    Time::SetRealClock(mode == ClockMode::Real);
    Scheduler::Main().SetFrame(0.0, 0.0, 0);
    // A manual clock that was set beforehand keeps its instant, and the destructor then leaves it
    // in place; only a clock set here is handed back to the system.
    if (mode == ClockMode::Manual && !Clock::IsManual()) {
        Clock::SetUtcNow(UtcTime(ManualEpoch));
        m_SetManualClock = true;
    }
}

Player::~Player() {
    Shutdown();
    // Comes after Shutdown, so work posted by teardown hooks is dropped as well.
    if (DispatchPump clear = g_Clear.load()) clear();
    Time::Reset();
    Scheduler::Main().SetFrame(0.0, 0.0, 0);
    Application::ResetState();
    Screen::Reset();
    Layers::Reset();
    if (m_SetManualClock) Clock::UseSystemClock();
    // When a newer player has taken over, the pointer is already its own and must stay.
    if (g_Current == this) g_Current = nullptr;
}

Player* Player::Current() { return g_Current; }

std::thread::id Player::MainThreadId() {
    std::thread::id id = g_MainThread.load();
    if (id == std::thread::id()) {
        std::thread::id none;
        // If several threads ask at once, one exchange succeeds, and the reload gives all of them
        // the winner's id.
        g_MainThread.compare_exchange_strong(none, std::this_thread::get_id());
        id = g_MainThread.load();
    }
    return id;
}

void Player::SetDispatchPump(DispatchPump pump, DispatchPump clear) {
    g_Pump.store(pump);
    g_Clear.store(clear);
}

void Player::Shutdown() {
    if (m_ShutDown) return;
    // Set before the broadcasts, so a quit handler that calls Shutdown again returns at once, and
    // Frame refuses to run from here on.
    m_ShutDown = true;
    World& world = World::Get();
    world.BroadcastQuit();
    Application::Quitting().Invoke();
    world.Reset();
    Scheduler::Main().StopAll();
}

void Player::SetApplicationPaused(bool paused) { World::Get().BroadcastPause(paused); }
void Player::SetApplicationFocused(bool focused) { World::Get().BroadcastFocus(focused); }

// ---------------------------------------------------------------- frames

void Player::RunHooks(HookList& hooks) {
    if (hooks.empty()) return;
    // The copy shares ownership of the hooks, so the list may change during a call. A hook added
    // by another hook first runs in the next pass; one removed before its turn fails the token
    // test and is skipped.
    m_HookScratch.assign(hooks.begin(), hooks.end());
    for (auto& entry : m_HookScratch) {
        const int token = entry.first;
        const bool present = std::any_of(hooks.begin(), hooks.end(), [&](const auto& other) { return other.first == token; });
        if (present) (*entry.second)();
    }
    m_HookScratch.clear();
}

void Player::Frame(double dt) {
    if (m_InFrame) {
        Debug::LogError("A frame was stepped from inside a frame; ignored");
        return;
    }
    if (m_ShutDown) return;
    m_InFrame = true;
    World& world = World::Get();
    Scheduler& scheduler = Scheduler::Main();

    Time::BeginFrame(dt);
    if (m_Mode == ClockMode::Manual && Clock::IsManual() && dt > 0.0) {
        // Follows the sum of the frame times, so rounding never accumulates.
        const int64_t target = std::llround(Time::UnscaledTime() * 1e9);
        // With dt = 1/60 s from time zero, the targets are 16666667, 33333333 and 50000000 ns, so
        // the steps are 16666667, 16666666 and 16666667, and three frames make exactly 50 ms.
        const int64_t step = target - m_ClockAdvancedNs;
        m_ClockAdvancedNs = target;
        if (step > 0) Clock::Advance(std::chrono::nanoseconds(step));
    }
    scheduler.SetFrame(Time::ScaledTime(), Time::UnscaledTime(), Time::FrameCount());

    RunHooks(m_InputHooks);

    if (DispatchPump pump = g_Pump.load()) pump();
    if (!m_ExternalWork.empty()) {
        m_WorkScratch.assign(m_ExternalWork.begin(), m_ExternalWork.end());
        for (ExternalWork* item : m_WorkScratch) {
            // An earlier Poll may have unregistered this item, whose owner may then have destroyed
            // it, so the pointer is looked up in the live list before it is used.
            if (std::find(m_ExternalWork.begin(), m_ExternalWork.end(), item) != m_ExternalWork.end()) item->Poll();
        }
    }

    world.RunStartPhase();
    world.RunUpdatePhase();
    scheduler.RunRoutinePhase();
    world.RunDelayedCalls();
    world.RunLateUpdatePhase();
    RunHooks(m_RenderHooks);
    scheduler.RunEndOfFramePhase();
    world.RunDestroyPhase();
    world.Compact();
    m_InFrame = false;
}

void Player::Step(double dt) { Frame(std::max(0.0, dt)); }

void Player::StepFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Frame(std::max(0.0, dt));
}

void Player::RunFor(double seconds, double dt) {
    if (dt <= 0.0) dt = DefaultStep;
    const double end = Time::UnscaledTime() + seconds;
    // The tolerance keeps a rounding remainder from causing one more tiny frame. RunFor(0.05,
    // 0.02) runs frames of 0.02, 0.02 and 0.01 s.
    while (end - Time::UnscaledTime() > 1e-9 && !m_ShutDown) {
        Frame(std::min<double>(dt, end - Time::UnscaledTime()));
    }
}

bool Player::HasPendingExternalWork() const {
    return std::any_of(m_ExternalWork.begin(), m_ExternalWork.end(), [](ExternalWork* work) { return work->HasPendingWork(); });
}

bool Player::RunUntil(const std::function<bool()>& condition, double limitSeconds, std::string_view what, double dt) {
    if (dt <= 0.0) dt = DefaultStep;
    const double start = Time::UnscaledTime();
    std::chrono::steady_clock::duration waited{0};
    while (true) {
        if (condition()) return true;
        if (m_ShutDown) {
            Debug::LogError("RunUntil: " + std::string(what) + " not met: the player has shut down");
            return false;
        }
        if (Time::UnscaledTime() - start >= limitSeconds - 1e-9) {
            Debug::LogError("RunUntil: " + std::string(what) + " not met within " + std::to_string(limitSeconds) +
                            " s of simulated time");
            return false;
        }
        if (HasPendingExternalWork()) {
            // The limit applies to the sum of such waits within one RunUntil call, not to a single
            // wait, and includes the real time spent in the zero-length frames.
            if (waited > m_ExternalLimit) {
                Debug::LogError("RunUntil: " + std::string(what) + " not met: external work still in flight after " +
                                std::to_string(m_ExternalLimit.count()) + " ms of real time");
                return false;
            }
            const auto before = std::chrono::steady_clock::now();
            // Blocks on the first pending item only, for 20 ms at a time, so activity on another
            // item is picked up by the poll in the following frame soon after.
            for (ExternalWork* work : m_ExternalWork) {
                if (work->HasPendingWork()) {
                    work->WaitForActivity(std::chrono::milliseconds(20));
                    break;
                }
            }
            Frame(0.0);
            waited += std::chrono::steady_clock::now() - before;
        } else {
            Frame(dt);
        }
    }
}

int Player::Run() {
    {
        // Publishing the sleeper is what lets Wake reach this loop; it is withdrawn after the loop
        // ends.
        std::lock_guard lock(g_WakeMutex);
        g_Sleeper = m_Sleeper;
    }
    auto last = m_Sleeper->Now();
    bool slept = false;
    while (!Application::QuitRequested() && !m_ShutDown) {
        const auto frameStart = m_Sleeper->Now();
        double dt = std::chrono::duration<double>(frameStart - last).count();
        // A long gap that was not slept on purpose (a stall) is not handed to the game in one step.
        if (!slept) dt = std::min(dt, 1.0 / 3.0);
        last = frameStart;
        g_WakeRequested.store(false);  // work arriving from here on ends the next idle sleep
        Frame(dt);
        // Goes straight to the loop test, so a quit request is not held up by a last wait.
        if (Application::QuitRequested()) continue;
        slept = WaitForNextFrame(frameStart);
    }
    {
        std::lock_guard lock(g_WakeMutex);
        g_Sleeper = nullptr;
    }
    Shutdown();
    return Application::ExitCode();
}

// Waits in two parts: first to the frame deadline, which Wake does not shorten, then to the idle
// deadline, which it does. The result tells Run whether the next dt contains a deliberate sleep
// and must not be clamped.
bool Player::WaitForNextFrame(FrameSleeper::TimePoint frameStart) {
    using Duration = FrameSleeper::TimePoint::duration;
    auto after = [](double seconds) { return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds)); };
    FrameSleeper& sleeper = *m_Sleeper;
    // Lifted, the cap is a high one: polling frames under a cover do not spin the processor.
    const int rate = FrameCap::Lifted() ? std::max(m_TargetFrameRate, FrameCap::kLiftedFrameRate) : m_TargetFrameRate;
    // A rate of 0 or less puts the deadline at the frame start, so the first wait ends at once and
    // the loop runs uncapped unless an idle sleep follows.
    const auto frameDeadline = rate > 0 ? frameStart + after(1.0 / rate) : frameStart;
    auto idleDeadline = frameDeadline;
    if (m_IdleSleep.value_or(Application::IsHeadless())) {
        const std::optional<double> due = IdleTimeUntilDue();
        // With nothing scheduled, the cap itself is used. At 60 frames per second, work due in 0.2
        // s moves the idle deadline to 200 ms after the frame start; work due in 5 ms leaves it at
        // the frame deadline, about 16.7 ms.
        const double idle = std::min(due.value_or(m_MaxIdleSleep), m_MaxIdleSleep);
        if (idle > 0.0) idleDeadline = std::max(frameDeadline, frameStart + after(idle));
    }
    auto pendingWork = [this]() -> ExternalWork* {
        for (ExternalWork* work : m_ExternalWork) {
            if (work->HasPendingWork()) return work;
        }
        return nullptr;
    };
    auto remaining = [](FrameSleeper::TimePoint now, FrameSleeper::TimePoint until) {
        // Rounds up, because a remaining 0.4 ms cut to 0 ms would make the wait return early; it
        // becomes 1 ms.
        return std::chrono::ceil<std::chrono::milliseconds>(until - now);
    };
    // The frame period: kept whatever is posted meanwhile; activity of a transfer ends it early.
    while (true) {
        const auto now = sleeper.Now();
        if (now >= frameDeadline) break;
        if (ExternalWork* work = pendingWork()) {
            work->WaitForActivity(remaining(now, frameDeadline));
            // Returning early reports no idle sleep, so the next dt is still clamped. A wait that
            // lasted the whole period goes on to the idle part instead.
            if (sleeper.Now() < frameDeadline) return false;  // activity: polled in the next frame
            break;
        }
        // No wake flag is passed, so posted work cannot push the loop above its frame rate.
        sleeper.SleepUntil(frameDeadline, nullptr);
    }
    // The idle part: until the next due time, or until work arrives.
    bool slept = false;
    while (!g_WakeRequested.load()) {
        const auto now = sleeper.Now();
        if (now >= idleDeadline) break;
        slept = true;
        if (ExternalWork* work = pendingWork()) {
            {
                std::lock_guard lock(g_WakeMutex);
                g_WaitingOn = work;
            }
            // Tested again after publishing the pointer: Wake sets the flag before taking the
            // mutex, so a wake that came too early to find the pointer is noticed here.
            if (!g_WakeRequested.load()) work->WaitForActivity(remaining(now, idleDeadline));
            std::lock_guard lock(g_WakeMutex);
            // Cleared under the mutex, so once the wait is over a later Wake no longer touches
            // this work, which may be unregistered by then.
            g_WaitingOn = nullptr;
            break;  // its activity is polled in the next frame
        }
        // The loop tests the flag and the deadline again after each return, so a sleeper that
        // comes back early does no harm.
        sleeper.SleepUntil(idleDeadline, &g_WakeRequested);
    }
    return slept;
}

// Takes the earliest of component work, due sources, routine waits and delayed calls, all
// converted to unscaled seconds from now. Anything due immediately returns 0 without looking at
// the rest.
std::optional<double> Player::IdleTimeUntilDue() const {
    World& world = World::Get();
    const std::optional<double> components = world.ComponentWorkDueIn();
    if (components && *components <= 0.0) return 0.0;
    const Scheduler::WakeTimes routines = Scheduler::Main().NextWake();
    if (routines.everyFrame) return 0.0;
    std::optional<double> until;
    auto consider = [&until](double seconds) { until = until ? std::min(*until, seconds) : seconds; };
    if (components) consider(*components);
    for (const auto& [token, source] : m_DueSources) {
        const std::optional<double> in = source();
        if (!in) continue;
        if (*in <= 0.0) return 0.0;
        consider(*in);
    }
    // Routine due times are absolute, while component and source times are already relative, so
    // the current time is subtracted here.
    if (routines.unscaledDue) consider(*routines.unscaledDue - Time::UnscaledTime());
    // Scaled waits move with the time scale; a scale of 0 holds them.
    std::optional<double> scaledDue = routines.scaledDue;
    if (const auto delayed = world.NextDelayedDue()) scaledDue = scaledDue ? std::min(*scaledDue, *delayed) : *delayed;
    // Dividing by the scale gives unscaled seconds: due at 5 with scaled time 4 and a scale of 0.5
    // means 2 s to wait. At scale 0 nothing is considered, which also avoids dividing by zero.
    if (scaledDue && Time::TimeScale() > 0.0f) consider((*scaledDue - Time::ScaledTime()) / Time::TimeScale());
    // An overdue time is negative and becomes 0, while an empty result stays empty.
    if (until) until = std::max(0.0, *until);
    return until;
}

void Player::Wake() {
    // The flag must be set before the mutex is taken; a loop that is not yet waiting then finds it
    // set and skips the idle sleep.
    g_WakeRequested.store(true);
    std::lock_guard lock(g_WakeMutex);
    if (g_Sleeper) g_Sleeper->Notify();
    if (g_WaitingOn) g_WaitingOn->InterruptWait();
}

void Player::SetSleeper(FrameSleeper* sleeper) {
    std::lock_guard lock(g_WakeMutex);
    // The two pointers match only while Run is looping; otherwise the global is null and just the
    // member changes.
    if (g_Sleeper == m_Sleeper) g_Sleeper = sleeper ? sleeper : &m_SystemSleeper;  // while running
    m_Sleeper = sleeper ? sleeper : &m_SystemSleeper;
}

void Player::SetTargetFrameRate(int framesPerSecond) { m_TargetFrameRate = framesPerSecond; }

// ---------------------------------------------------------------- seams

void Player::AddExternalWork(ExternalWork* work) {
    // Null is ignored, and so is a second registration, which would otherwise be polled twice per
    // frame. The pointer is not owned, so it must be removed before the object dies.
    if (work && std::find(m_ExternalWork.begin(), m_ExternalWork.end(), work) == m_ExternalWork.end()) {
        m_ExternalWork.push_back(work);
    }
}

void Player::RemoveExternalWork(ExternalWork* work) { std::erase(m_ExternalWork, work); }

int Player::AddInputHook(Hook hook) {
    // One counter numbers input hooks, render hooks and due sources alike, which lets RemoveHook
    // find an entry by token without knowing its kind.
    m_InputHooks.emplace_back(++m_NextHook, std::make_shared<Hook>(std::move(hook)));
    return m_NextHook;
}

int Player::AddRenderHook(Hook hook, RenderStage stage) {
    size_t at = 0;
    while (at < m_RenderStages.size() && m_RenderStages[at] <= stage) ++at;
    // The position lies after the entries of the same or an earlier stage. With stages 0, 2, 2, 3,
    // a new Draw hook (2) goes in at index 3, behind the other Draw hooks.
    m_RenderHooks.insert(m_RenderHooks.begin() + static_cast<std::ptrdiff_t>(at), {++m_NextHook, std::make_shared<Hook>(std::move(hook))});
    m_RenderStages.insert(m_RenderStages.begin() + static_cast<std::ptrdiff_t>(at), stage);
    return m_NextHook;
}

int Player::AddDueSource(DueSource source) {
    m_DueSources.emplace_back(++m_NextHook, std::move(source));
    return m_NextHook;
}

void Player::RemoveHook(int token) {
    std::erase_if(m_InputHooks, [token](const auto& entry) { return entry.first == token; });
    std::erase_if(m_DueSources, [token](const auto& entry) { return entry.first == token; });
    for (size_t i = 0; i < m_RenderHooks.size(); ++i) {
        if (m_RenderHooks[i].first != token) continue;
        m_RenderHooks.erase(m_RenderHooks.begin() + static_cast<std::ptrdiff_t>(i));
        // Both lists are matched by index, so they must lose the same position, or later
        // insertions would sort by the wrong stages.
        m_RenderStages.erase(m_RenderStages.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
}

}  // namespace Engine
