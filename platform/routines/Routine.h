#pragma once
// Resumable routines (C++20 coroutines) run by the frame loop.
//
//   Engine::Routine PopUp::CloseRoutine() {
//       PopOutVisuals();
//       co_await Engine::Wait::Until([this] { return !IsBusyOpeningOrClosing(); });
//       FinishTurn();
//   }
//   StartRoutine(CloseRoutine());          // on a component: stops with it
//   Engine::Routines::Start(Flow());       // unbound: runs until it ends or is stopped
//
// Rules:
// - A `Routine` does nothing until started. Starting runs it synchronously up to its first wait.
// - Waits are in Wait.h. `co_await OtherRoutine()` runs another routine inline (as part of this one)
//   and continues when it ends; `co_await running` (a RunningRoutine) waits for a started routine to
//   end or be stopped.
// - Routines bound to an owner stop when the owner is destroyed or (for components) deactivated;
//   a disabled component keeps its routines. Starting on an owner that cannot run routines (an
//   inactive component) logs an error and starts nothing.
// - Stopping destroys the coroutine frame at once (locals are destroyed), so none of its later steps
//   run. A routine stopped while it is executing stops at its next wait.
// - A routine that throws is logged and ends.
// - Write routines as functions or member functions taking what they need as parameters (copied
//   into the frame). A lambda coroutine must not capture: its captures die with the lambda object.
// - Main thread only.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class RoutineOwner;
struct RoutineState;
class Scheduler;

// Coroutine return type of every routine function.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineState* state = nullptr;             // the started routine this frame belongs to
        std::coroutine_handle<> continuation;      // set when awaited inline by another routine

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool IsValid() const { return static_cast<bool>(m_Handle); }

    // Inline await: runs the routine as part of the awaiting one.
    struct InlineAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    InlineAwaiter operator co_await() && noexcept { return InlineAwaiter{m_Handle}; }

private:
    friend class Scheduler;
    explicit Routine(Handle handle) : m_Handle(handle) {}
    Handle Release() { return std::exchange(m_Handle, {}); }
    Handle m_Handle;
};

// Reference to a started routine. Copyable; the routine lives on whether or not it is kept.
class RunningRoutine {
public:
    RunningRoutine() = default;

    bool IsValid() const { return static_cast<bool>(m_State); }
    // True until the routine ends or is stopped.
    bool IsRunning() const;
    void Stop();

    // Waits until the routine ends or is stopped (continues at once if it already has).
    struct Awaiter {
        std::shared_ptr<RoutineState> target;
        bool await_ready() const noexcept;
        void await_suspend(Routine::Handle waiting) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const noexcept { return Awaiter{m_State}; }

    friend bool operator==(const RunningRoutine& a, const RunningRoutine& b) { return a.m_State == b.m_State; }

private:
    friend class Scheduler;
    friend class RoutineHandle;
    explicit RunningRoutine(std::shared_ptr<RoutineState> state) : m_State(std::move(state)) {}
    std::shared_ptr<RoutineState> m_State;
};

// Something routines can be bound to (components are). Its routines stop when it is destroyed.
class RoutineOwner {
public:
    RoutineOwner() = default;
    RoutineOwner(const RoutineOwner&) {}  // a copy owns no routines
    RoutineOwner& operator=(const RoutineOwner&) { return *this; }
    virtual ~RoutineOwner();

    RunningRoutine StartRoutine(Routine routine);
    void StopRoutine(RunningRoutine& routine) { routine.Stop(); }
    void StopAllRoutines();
    size_t RunningRoutineCount() const { return m_Routines.size(); }

protected:
    // Whether a routine may be started now (a component: alive and active in hierarchy).
    virtual bool CanStartRoutines() const { return true; }
    // Text used in the error log when a start is refused.
    virtual std::string_view RoutineOwnerName() const { return "routine owner"; }

    // Expires when the owner is destroyed (queued routines of handles check it).
    std::weak_ptr<void> LifeToken();

private:
    friend class Scheduler;
    friend class RoutineHandle;
    std::vector<RoutineState*> m_Routines;
    std::shared_ptr<int> m_Life;
    bool m_Destroying = false;
};

// How a stored handle treats a new routine while its current one is still running.
enum class RoutineMode {
    Keep,     // the new routine is dropped without running
    Replace,  // the running one is stopped (none of its later steps run), the new one starts at once
    Queue,    // the new routine starts when the running one (and those queued before it) have ended
};

// A stored routine handle: at most one running routine, plus a FIFO of queued ones.
// Queued routines start in the same phase in which their predecessor ends or is stopped.
// Run in Queue mode returns the queued routine's reference at once: it reads as running while the
// routine waits in the queue and runs, can be awaited, and stopping it takes it out of the queue.
// A queued routine that is dropped (its owner gone, the queue cleared) ends there for its waiters.
// Destroying the handle drops its queue; the running routine goes on (its owner still bounds it).
class RoutineHandle {
public:
    RoutineHandle();
    RoutineHandle(const RoutineHandle&);             // a copy is an empty handle
    RoutineHandle& operator=(const RoutineHandle&);  // assigning leaves this handle as it is
    ~RoutineHandle();

    // Starts (or queues, or drops) `routine` bound to `owner` (null: unbound).
    RunningRoutine Run(RoutineOwner* owner, Routine routine, RoutineMode mode);
    RunningRoutine Run(Routine routine, RoutineMode mode) { return Run(nullptr, std::move(routine), mode); }

    bool IsRunning() const;
    size_t QueuedCount() const;
    RunningRoutine Current() const;
    // Stops the running routine and drops the queue.
    void Stop();

    struct Shared;

private:
    static void Track(const std::shared_ptr<Shared>& shared, const RunningRoutine& running);
    static void StartQueued(const std::shared_ptr<Shared>& shared);
    std::shared_ptr<Shared> m_Shared;
};

namespace Routines {
// Starts an unbound routine (or one bound to `owner`).
RunningRoutine Start(Routine routine);
RunningRoutine Start(RoutineOwner* owner, Routine routine);
// Routines started and not yet ended.
size_t ActiveCount();
}  // namespace Routines

// The routine scheduler driven by the frame loop (Player). Game code does not call it.
class Scheduler {
public:
    static Scheduler& Main();

    // Clock readings for the current frame, set by the frame loop before its phases.
    void SetFrame(double scaledTime, double unscaledTime, int64_t frame);
    double ScaledTime() const { return m_ScaledTime; }
    double UnscaledTime() const { return m_UnscaledTime; }
    int64_t Frame() const { return m_Frame; }

    // The routine phase: resumes every routine whose wait is over (in the order they began to wait).
    void RunRoutinePhase();
    // The end-of-frame phase: resumes routines waiting for the end of the frame.
    void RunEndOfFramePhase();
    // Stops everything (world reset).
    void StopAll();
    size_t ActiveCount() const { return m_Active; }
    size_t WaitingCount() const;

    // When the waiting routines next need the frame loop: `everyFrame` when some must be looked at in
    // every frame (frame counts, conditions, the end of the frame); else the earliest timed wait's due
    // time on each clock (none when no routine waits on it).
    struct WakeTimes {
        bool everyFrame = false;
        std::optional<double> scaledDue;
        std::optional<double> unscaledDue;
    };
    WakeTimes NextWake() const;

    // Where routine failures are reported (the engine log once the core is linked).
    using ErrorReporter = void (*)(std::string_view message);
    static void SetErrorReporter(ErrorReporter reporter);
    static void ReportError(std::string_view message);

    // Used by the wait awaiters.
    enum class WaitKind : uint8_t { None, Frames, EndOfFrame, ScaledSeconds, RealSeconds, Until, While, Routine };
    void BeginWait(RoutineState* state, WaitKind kind);

    RunningRoutine Start(RoutineOwner* owner, Routine routine);
    // A reference for a routine that will start later (queued): Start with it, or Drop it.
    std::shared_ptr<RoutineState> Reserve();
    RunningRoutine Start(RoutineOwner* owner, Routine routine, const std::shared_ptr<RoutineState>& reserved);
    // Ends a reserved routine that will never start (its waiters go on).
    void Drop(RoutineState* state);
    void Stop(RoutineState* state);
    void StopAllOf(RoutineOwner* owner);

private:
    friend struct Routine::promise_type;
    void Resume(RoutineState* state);
    void Finish(RoutineState* state);
    bool IsDue(const RoutineState& state) const;

    double m_ScaledTime = 0.0;
    double m_UnscaledTime = 0.0;
    int64_t m_Frame = 0;
    int m_Phase = 0;  // 0 outside, 1 routine phase, 2 end-of-frame phase
    size_t m_Active = 0;
    std::vector<std::shared_ptr<RoutineState>> m_Waiting;
    std::vector<std::shared_ptr<RoutineState>> m_EndOfFrame;
    std::vector<std::shared_ptr<RoutineState>> m_Scratch;
    std::vector<RoutineState*> m_All;
};

// State of one started routine. Internal to the scheduler and the waits.
struct RoutineState {
    Routine::Handle root;
    std::coroutine_handle<> current;  // innermost suspended frame
    RoutineOwner* owner = nullptr;
    size_t ownerIndex = 0;
    size_t allIndex = 0;
    Scheduler::WaitKind wait = Scheduler::WaitKind::None;
    bool running = false;
    bool finished = false;  // ended or stopped
    bool stopRequested = false;
    bool failed = false;
    bool reserved = false;  // queued: not started yet
    int64_t frame = 0;      // Frames: frame to resume at; EndOfFrame: frame it was requested in
    double due = 0.0;       // ScaledSeconds / RealSeconds
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> awaited;
    std::vector<std::shared_ptr<RoutineState>> waiters;  // routines waiting for this one
    std::vector<std::function<void()>> onEnd;          // run once when it ends or is stopped
    std::weak_ptr<RoutineState> self;
};

}  // namespace Engine
