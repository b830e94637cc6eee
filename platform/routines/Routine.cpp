/*
 * Runs coroutines as cooperative routines on one scheduler. Start resumes a routine at once; when
 * it awaits something, the awaiter records the wait in its RoutineState and BeginWait files that
 * state in a list, from which a later phase, or the end of the awaited routine, resumes it. A
 * routine and the children it awaits inline share one state, whose current handle is the innermost
 * suspended frame. Finish is the single way out: it unlinks the state, destroys the frames, then
 * runs end callbacks and wakes waiters. SetFrame must precede the phases, as due times are
 * compared with its values.
 */
#include "platform/routines/Routine.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>

#include "platform/routines/Wait.h"

namespace Engine {

namespace {
void DefaultReporter(std::string_view message) {
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "[routines] %.*s\n", static_cast<int>(message.size()), message.data());
}
Scheduler::ErrorReporter g_Reporter = &DefaultReporter;
}  // namespace

// ---------------------------------------------------------------- Routine

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
    promise_type& promise = self.promise();
    // Returning the parent's handle resumes it directly, without nesting another resume call on
    // the stack. After a failure the parent is not continued: control goes back to
    // Scheduler::Resume, which finishes the whole chain.
    if (promise.continuation && promise.state && !promise.state->failed) {
        promise.state->current = promise.continuation;
        return promise.continuation;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
    std::string what = "unknown exception";
    try {
        // Rethrows the exception being handled, just to learn its type and get a message from
        // std::exception.
        throw;
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
    }
    // The flag sits on the shared state, so an exception in an inline child ends its parents too;
    // they cannot catch it.
    if (state) state->failed = true;
    Scheduler::ReportError("Routine failed: " + what);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // Destroying the frame runs the destructors of the coroutine's locals, so assigning over a
        // live routine cancels it.
        if (m_Handle) m_Handle.destroy();
        m_Handle = std::exchange(other.m_Handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (m_Handle) m_Handle.destroy();
}

std::coroutine_handle<> Routine::InlineAwaiter::await_suspend(Handle parent) noexcept {
    RoutineState* state = parent.promise().state;
    // The child joins the parent's state, so a wait deep inside suspends the chain as a whole and
    // Resume continues at the child, not at the root.
    child.promise().state = state;
    child.promise().continuation = parent;
    if (state) state->current = child;
    return child;
}

// ---------------------------------------------------------------- RunningRoutine

bool RunningRoutine::IsRunning() const { return m_State && !m_State->finished; }

void RunningRoutine::Stop() {
    if (m_State) Scheduler::Main().Stop(m_State.get());
}

// An empty or finished target does not suspend the caller. This also matters for waking: a
// finished routine has already gone through its waiters and would not do so again.
bool RunningRoutine::Awaiter::await_ready() const noexcept { return !target || target->finished; }

void RunningRoutine::Awaiter::await_suspend(Routine::Handle waiting) noexcept {
    RoutineState* state = waiting.promise().state;
    state->current = waiting;
    state->awaited = target;
    // This wait goes into the target's own waiters list, not into one the phases scan; Finish of
    // the target wakes it.
    Scheduler::Main().BeginWait(state, Scheduler::WaitKind::Routine);
}

// ---------------------------------------------------------------- Waits

bool Wait::Awaiter::await_ready() const {
    switch (kind) {
        // A condition that already holds lets the routine go on without losing a frame. The other
        // kinds always suspend, so even a wait of 0 seconds lasts until a later frame.
        case Scheduler::WaitKind::Until: return !predicate || predicate();
        case Scheduler::WaitKind::While: return !predicate || !predicate();
        default: return false;
    }
}

void Wait::Awaiter::await_suspend(Routine::Handle waiting) {
    RoutineState* state = waiting.promise().state;
    state->current = waiting;
    Scheduler& scheduler = Scheduler::Main();
    switch (kind) {
        case Scheduler::WaitKind::Frames:
            // A wait of 3 begun in frame 10 is due in frame 13; 0 or less counts as 1, so the
            // routine cannot be due again in the same frame.
            state->frame = scheduler.Frame() + std::max(1, frames);
            break;
        case Scheduler::WaitKind::ScaledSeconds:
            // The starting frame is kept because IsDue demands a later one, whatever the due time
            // says.
            state->frame = scheduler.Frame();
            state->due = scheduler.ScaledTime() + seconds;
            break;
        case Scheduler::WaitKind::RealSeconds:
            state->frame = scheduler.Frame();
            state->due = scheduler.UnscaledTime() + seconds;
            break;
        case Scheduler::WaitKind::Until:
        case Scheduler::WaitKind::While:
            state->frame = scheduler.Frame();
            state->predicate = predicate;
            break;
        default:
            state->frame = scheduler.Frame();
            break;
    }
    scheduler.BeginWait(state, kind);
}

// ---------------------------------------------------------------- RoutineOwner

RoutineOwner::~RoutineOwner() {
    // The order matters: the flag makes Start refuse this owner, and the expired token makes
    // handles drop what they queued for it, before stopping routines runs end callbacks that could
    // try to start the next one.
    m_Destroying = true;
    m_Life.reset();
    StopAllRoutines();
}

RunningRoutine RoutineOwner::StartRoutine(Routine routine) { return Scheduler::Main().Start(this, std::move(routine)); }

void RoutineOwner::StopAllRoutines() { Scheduler::Main().StopAllOf(this); }

std::weak_ptr<void> RoutineOwner::LifeToken() {
    // Made on first request. Once destruction has begun the result is an empty token, which counts
    // as expired, so a routine queued with it is never started.
    if (!m_Life && !m_Destroying) m_Life = std::make_shared<int>(0);
    return m_Life;
}

// ---------------------------------------------------------------- Scheduler

Scheduler& Scheduler::Main() {
    // Never deleted, so destructors of static objects can still stop their routines while the
    // program exits.
    static Scheduler* scheduler = new Scheduler();
    return *scheduler;
}

// Null restores the default, so ReportError can call the reporter without a check.
void Scheduler::SetErrorReporter(ErrorReporter reporter) { g_Reporter = reporter ? reporter : &DefaultReporter; }

void Scheduler::ReportError(std::string_view message) { g_Reporter(message); }

void Scheduler::SetFrame(double scaledTime, double unscaledTime, int64_t frame) {
    m_ScaledTime = scaledTime;
    m_UnscaledTime = unscaledTime;
    m_Frame = frame;
}

// Routines waiting for another routine are not counted, and one stopped during its wait still is
// until the next phase clears its entry.
size_t Scheduler::WaitingCount() const { return m_Waiting.size() + m_EndOfFrame.size(); }

// Tells a caller how long it could idle. Frame counts, predicates and end-of-frame waits need
// every frame; otherwise the earliest due time on each clock is given, so 4.0 and 2.5 yield 2.5.
// When everyFrame is set the scan stops early and the due times may be incomplete.
Scheduler::WakeTimes Scheduler::NextWake() const {
    WakeTimes times;
    if (!m_EndOfFrame.empty()) times.everyFrame = true;
    auto earliest = [](std::optional<double>& slot, double due) { slot = slot ? std::min(*slot, due) : due; };
    for (const auto& state : m_Waiting) {
        if (state->finished) continue;
        switch (state->wait) {
            case WaitKind::ScaledSeconds: earliest(times.scaledDue, state->due); break;
            case WaitKind::RealSeconds: earliest(times.unscaledDue, state->due); break;
            default: times.everyFrame = true; break;
        }
        if (times.everyFrame) break;
    }
    return times;
}

RunningRoutine Scheduler::Start(RoutineOwner* owner, Routine routine) { return Start(owner, std::move(routine), nullptr); }

// Makes a state for a routine that is still queued. It is unfinished, so a handle to it reports
// running and others can await it before it starts.
std::shared_ptr<RoutineState> Scheduler::Reserve() {
    auto state = std::make_shared<RoutineState>();
    state->self = state;
    state->reserved = true;
    return state;
}

RunningRoutine Scheduler::Start(RoutineOwner* owner, Routine routine, const std::shared_ptr<RoutineState>& reserved) {
    if (reserved && reserved->finished) return {};  // stopped while it waited in a queue
    if (!routine.IsValid() ||
        (owner && (owner->m_Destroying || !owner->CanStartRoutines()))) {
        // A valid routine reaches this point only because of its owner, so owner is not null here.
        // An owner being destroyed is refused without a message.
        if (routine.IsValid() && !owner->m_Destroying) {
            ReportError("Routine couldn't be started because " + std::string(owner->RoutineOwnerName()) +
                        " is inactive or destroyed");
        }
        // The reserved state must be ended as well, or routines already awaiting it would never
        // wake.
        if (reserved) Drop(reserved.get());
        return {};
    }
    std::shared_ptr<RoutineState> state = reserved ? reserved : std::make_shared<RoutineState>();
    state->self = state;
    state->reserved = false;
    state->root = routine.Release();
    state->root.promise().state = state.get();
    state->current = state->root;
    if (owner) {
        state->owner = owner;
        // Each state remembers its place in both lists, so Finish can remove it without searching.
        state->ownerIndex = owner->m_Routines.size();
        owner->m_Routines.push_back(state.get());
    }
    state->allIndex = m_All.size();
    m_All.push_back(state.get());
    ++m_Active;
    // The handle is taken first because Resume runs the routine up to its first wait and may
    // finish it; the caller then gets a handle that reports not running.
    RunningRoutine running(state);
    Resume(state.get());
    return running;
}

// Touches only states that were reserved and never started, so calling it for a started or
// finished routine does nothing.
void Scheduler::Drop(RoutineState* state) {
    if (state && state->reserved && !state->finished) Finish(state);
}

void Scheduler::BeginWait(RoutineState* state, WaitKind kind) {
    state->wait = kind;
    if (state->stopRequested || state->finished) return;  // Resume finishes it
    // The wait lists hold shared ownership, which keeps a suspended routine alive when nobody kept
    // its handle.
    std::shared_ptr<RoutineState> shared = state->self.lock();
    switch (kind) {
        case WaitKind::EndOfFrame: m_EndOfFrame.push_back(std::move(shared)); break;
        case WaitKind::Routine: state->awaited->waiters.push_back(std::move(shared)); break;
        default: m_Waiting.push_back(std::move(shared)); break;
    }
}

// Seconds and predicates also need a later frame than the one the wait began in. A 0.5 s wait
// begun at time 2.0 is due in the first later frame whose time reaches 2.5.
bool Scheduler::IsDue(const RoutineState& state) const {
    switch (state.wait) {
        case WaitKind::Frames: return m_Frame >= state.frame;
        // A nanosecond of slack: frame times like 0.1 do not add up exactly in binary.
        case WaitKind::ScaledSeconds: return m_Frame > state.frame && m_ScaledTime + 1e-9 >= state.due;
        case WaitKind::RealSeconds: return m_Frame > state.frame && m_UnscaledTime + 1e-9 >= state.due;
        case WaitKind::Until: return m_Frame > state.frame && (!state.predicate || state.predicate());
        case WaitKind::While: return m_Frame > state.frame && (!state.predicate || !state.predicate());
        default: return true;
    }
}

void Scheduler::Resume(RoutineState* state) {
    if (state->finished) return;
    // The coroutine may drop the last other reference to its own state, which is still read after
    // it returns.
    std::shared_ptr<RoutineState> keep = state->self.lock();
    state->wait = WaitKind::None;
    state->predicate = nullptr;
    // While this is set, Stop only leaves a request, picked up below once the coroutine has
    // suspended.
    state->running = true;
    state->current.resume();
    state->running = false;
    // If none of these holds, the routine is suspended in a new wait that BeginWait has already
    // filed.
    if (!state->root || state->root.done() || state->failed || state->stopRequested) Finish(state);
}

void Scheduler::Stop(RoutineState* state) {
    if (!state || state->finished) return;
    // A coroutine frame must not be destroyed while its code is executing, so a routine that stops
    // itself, directly or through something it calls, runs on to its next suspension.
    if (state->running) {
        state->stopRequested = true;
        return;
    }
    Finish(state);
}

void Scheduler::Finish(RoutineState* state) {
    if (state->finished) return;
    std::shared_ptr<RoutineState> keep = state->self.lock();
    // Set before anything else, because destroying frames and running callbacks can call back into
    // Stop or Finish for this state.
    state->finished = true;
    if (state->reserved) {
        state->reserved = false;  // never started: nothing of the scheduler holds it
    } else {
        --m_Active;
    }
    if (RoutineOwner* owner = state->owner) {
        auto& list = owner->m_Routines;
        if (state->ownerIndex < list.size() && list[state->ownerIndex] == state) {
            // The last element takes the freed place and learns its new index: removing A from [A,
            // B, C] leaves [C, B] with C at 0. The order of the list is therefore not kept.
            list[state->ownerIndex] = list.back();
            list[state->ownerIndex]->ownerIndex = state->ownerIndex;
            list.pop_back();
        }
        state->owner = nullptr;
    }
    if (state->allIndex < m_All.size() && m_All[state->allIndex] == state) {
        m_All[state->allIndex] = m_All.back();
        m_All[state->allIndex]->allIndex = state->allIndex;
        m_All.pop_back();
    }
    if (state->awaited) {
        // Stopped while awaiting another routine: it leaves that routine's list so as not to be
        // woken after its end.
        std::erase(state->awaited->waiters, keep);
        state->awaited.reset();
    }
    state->predicate = nullptr;
    // Destroying the root frame destroys every inline child frame with it.
    if (auto root = std::exchange(state->root, {})) root.destroy();
    state->current = {};

    // Both lists are moved out first, since the callbacks may start, stop or await routines. End
    // callbacks run before the waiters, so a RoutineHandle has already started its next queued
    // routine when they resume.
    auto onEnd = std::move(state->onEnd);
    auto waiters = std::move(state->waiters);
    for (auto& callback : onEnd) callback();
    for (auto& waiter : waiters) {
        // An earlier callback or waiter may have stopped this one, so it is resumed only if it
        // still waits for this very routine.
        if (!waiter->finished && waiter->wait == WaitKind::Routine && waiter->awaited.get() == state) {
            waiter->awaited.reset();
            Resume(waiter.get());
        }
    }
}

void Scheduler::StopAllOf(RoutineOwner* owner) {
    if (owner->m_Routines.empty()) return;
    // Every routine lets go of the owner at once: one that is running now (it may be destroying its
    // own owner) stops at its next wait, when the owner may be gone.
    std::vector<RoutineState*> routines = std::move(owner->m_Routines);
    owner->m_Routines.clear();
    std::vector<std::shared_ptr<RoutineState>> keep;
    keep.reserve(routines.size());
    for (RoutineState* state : routines) {
        state->owner = nullptr;
        // Finishing one routine can release others, so each state is held until the loop below is
        // done with it.
        keep.push_back(state->self.lock());
    }
    for (auto& state : keep) Stop(state.get());
}

// Resumes each waiting routine that is due and files the rest again. Waits begun during the phase
// go into the emptied m_Waiting, so they are not looked at before the next call.
void Scheduler::RunRoutinePhase() {
    m_Phase = 1;
    std::vector<std::shared_ptr<RoutineState>> current;
    current.swap(m_Scratch);
    current.swap(m_Waiting);  // m_Waiting now empty (old scratch storage), current holds the waits
    for (auto& state : current) {
        // This is where routines stopped during their wait leave the list; Finish does not search
        // for them.
        if (state->finished || state->running) continue;
        if (IsDue(*state)) {
            Resume(state.get());
        } else {
            m_Waiting.push_back(std::move(state));
        }
    }
    current.clear();
    // Hands the emptied vector's storage back for the next phase, so steady frames do not
    // allocate.
    m_Scratch.swap(current);
    m_Phase = 0;
}

void Scheduler::RunEndOfFramePhase() {
    m_Phase = 2;
    std::vector<std::shared_ptr<RoutineState>> current;
    // Swapping first means a routine that waits for the end of the frame again lands in the fresh
    // list and runs at the next call, not endlessly in this one.
    current.swap(m_EndOfFrame);
    for (auto& state : current) {
        if (state->finished || state->running) continue;
        Resume(state.get());
    }
    m_Phase = 0;
}

void Scheduler::StopAll() {
    std::vector<std::shared_ptr<RoutineState>> keep;
    keep.reserve(m_All.size());
    // Finish reorders and shrinks m_All, so the loop that stops routines works on a copy that also
    // keeps them alive.
    for (RoutineState* state : m_All) keep.push_back(state->self.lock());
    for (auto& state : keep) Stop(state.get());
    m_Waiting.clear();
    m_EndOfFrame.clear();
}

// ---------------------------------------------------------------- RoutineHandle

struct RoutineHandle::Shared {
    struct Entry {
        // A raw pointer, valid only while `life` has not expired; null means the routine has no
        // owner.
        RoutineOwner* owner;
        std::weak_ptr<void> life;
        Routine routine;
        std::shared_ptr<RoutineState> reserved;  // what the caller holds
    };
    // Ends every queued routine for its waiters and empties the queue.
    void DropQueue() {
        // Moved out before dropping, because each drop can wake a waiter that uses this handle
        // again.
        auto dropped = std::move(queue);
        queue.clear();
        for (auto& entry : dropped) Scheduler::Main().Drop(entry.reserved.get());
    }
    RunningRoutine current;
    std::deque<Entry> queue;
    // Raised whenever the current routine changes or its end should no longer matter; an end
    // callback carrying an older number does nothing.
    uint64_t generation = 0;
};

// Makes `running` the current routine and has its end start the next queued one. If it has already
// ended no callback is added, and the caller must go on with the queue itself.
void RoutineHandle::Track(const std::shared_ptr<Shared>& shared, const RunningRoutine& running) {
    shared->current = running;
    const uint64_t generation = ++shared->generation;
    if (!running.IsRunning()) return;
    // The callback holds the shared part weakly, so a routine that outlives its handle does not
    // keep the queue alive.
    std::weak_ptr<Shared> weak = shared;
    running.m_State->onEnd.push_back([weak, generation] {
        auto locked = weak.lock();
        if (!locked || locked->generation != generation) return;
        StartQueued(locked);
    });
}

// Loops because a started routine may finish before its first wait; the next one then follows at
// once. The owner's life token is tested before the owner is touched, as the pointer may dangle.
void RoutineHandle::StartQueued(const std::shared_ptr<Shared>& shared) {
    while (!shared->queue.empty()) {
        Shared::Entry entry = std::move(shared->queue.front());
        shared->queue.pop_front();
        // An owner destroyed or deactivated since the routine was queued drops it quietly.
        if (entry.owner && (entry.life.expired() || entry.owner->m_Destroying || !entry.owner->CanStartRoutines())) {
            Scheduler::Main().Drop(entry.reserved.get());
            continue;
        }
        RunningRoutine running = Scheduler::Main().Start(entry.owner, std::move(entry.routine), entry.reserved);
        Track(shared, running);
        if (running.IsRunning()) return;
    }
}

RoutineHandle::RoutineHandle() : m_Shared(std::make_shared<Shared>()) {}
// Copies share nothing: a copied handle starts idle with an empty queue, and assignment leaves the
// target's own routine and queue as they were.
RoutineHandle::RoutineHandle(const RoutineHandle&) : m_Shared(std::make_shared<Shared>()) {}
RoutineHandle& RoutineHandle::operator=(const RoutineHandle&) { return *this; }
RoutineHandle::~RoutineHandle() {
    // The current routine is left running; only its link to the queue is cut, and the queued
    // routines end for those awaiting them.
    ++m_Shared->generation;
    m_Shared->DropQueue();
}

RunningRoutine RoutineHandle::Run(RoutineOwner* owner, Routine routine, RoutineMode mode) {
    // Checked before the mode, so Replace with an empty routine stops nothing.
    if (!routine.IsValid()) return {};
    const bool busy = m_Shared->current.IsRunning();
    switch (mode) {
        case RoutineMode::Keep:
            if (busy) return m_Shared->current;  // `routine` is dropped without running
            break;
        case RoutineMode::Replace:
            ++m_Shared->generation;  // the old routine's end must not start anything
            m_Shared->DropQueue();
            if (busy) {
                // A copy, because stopping runs callbacks and waiters that may use this handle and
                // change `current`.
                RunningRoutine old = m_Shared->current;
                old.Stop();
            }
            break;
        case RoutineMode::Queue:
            // The queue can be non-empty while nothing runs, for instance when an end callback
            // calls Run before the next entry has started; joining the queue keeps the order.
            if (busy || !m_Shared->queue.empty()) {
                std::weak_ptr<void> life = owner ? owner->LifeToken() : std::weak_ptr<void>();
                auto reserved = Scheduler::Main().Reserve();
                m_Shared->queue.push_back(Shared::Entry{owner, std::move(life), std::move(routine), reserved});
                // The caller gets the reserved state, which becomes the routine's real one when
                // its turn comes, so this handle stays good throughout.
                return RunningRoutine(reserved);
            }
            break;
    }
    RunningRoutine running = Scheduler::Main().Start(owner, std::move(routine));
    Track(m_Shared, running);
    // A routine that ended inside Start got no end callback from Track, so the queue is moved on
    // here.
    if (!running.IsRunning()) StartQueued(m_Shared);
    return running;
}

bool RoutineHandle::IsRunning() const { return m_Shared->current.IsRunning(); }
size_t RoutineHandle::QueuedCount() const { return m_Shared->queue.size(); }
RunningRoutine RoutineHandle::Current() const { return m_Shared->current; }

void RoutineHandle::Stop() {
    // Raising the number and emptying the queue come before the stop; otherwise the end of the
    // current routine would start the next queued one.
    ++m_Shared->generation;
    m_Shared->DropQueue();
    RunningRoutine current = m_Shared->current;
    current.Stop();
}

// ---------------------------------------------------------------- Routines

RunningRoutine Routines::Start(Routine routine) { return Scheduler::Main().Start(nullptr, std::move(routine)); }
RunningRoutine Routines::Start(RoutineOwner* owner, Routine routine) {
    return Scheduler::Main().Start(owner, std::move(routine));
}
size_t Routines::ActiveCount() { return Scheduler::Main().ActiveCount(); }

}  // namespace Engine
