#pragma once
// Waits a routine can `co_await`.
//
// When each one resumes (phases are listed in platform/core/Player.h):
// - Frame() / Frames(n): in the routine phase n frames later (n <= 0 counts as 1).
// - EndOfFrame(): in the end-of-frame phase of the current frame (or of the next one when awaited
//   during or after that phase).
// - Seconds(s): in the first routine phase of a later frame at which scaled time has advanced by s;
//   frozen while the time scale is 0. s <= 0 resumes next frame.
// - Realtime(s): the same on unscaled time; runs while the time scale is 0.
// - Until(f) / While(f): the predicate is tested at once; if it already holds the routine goes on
//   without yielding. Otherwise it is tested once per frame in the routine phase.
// - ForRoutine(r) or `co_await r` on a RunningRoutine: as soon as r ends or is stopped.
// - `co_await SomeRoutine()`: runs it inline, continues when it ends.

#include <functional>

#include "platform/routines/Routine.h"

namespace Engine::Wait {

struct Awaiter {
    Scheduler::WaitKind kind;
    int frames = 1;
    double seconds = 0.0;
    std::function<bool()> predicate;

    bool await_ready() const;
    void await_suspend(Routine::Handle waiting);
    void await_resume() const noexcept {}
};

inline Awaiter Frame() { return Awaiter{Scheduler::WaitKind::Frames, 1}; }
inline Awaiter Frames(int count) { return Awaiter{Scheduler::WaitKind::Frames, count}; }
inline Awaiter EndOfFrame() { return Awaiter{Scheduler::WaitKind::EndOfFrame}; }
inline Awaiter Seconds(double seconds) { return Awaiter{Scheduler::WaitKind::ScaledSeconds, 1, seconds}; }
inline Awaiter Realtime(double seconds) { return Awaiter{Scheduler::WaitKind::RealSeconds, 1, seconds}; }
inline Awaiter Until(std::function<bool()> condition) {
    return Awaiter{Scheduler::WaitKind::Until, 1, 0.0, std::move(condition)};
}
inline Awaiter While(std::function<bool()> condition) {
    return Awaiter{Scheduler::WaitKind::While, 1, 0.0, std::move(condition)};
}
inline RunningRoutine::Awaiter ForRoutine(const RunningRoutine& running) { return running.operator co_await(); }

}  // namespace Engine::Wait
