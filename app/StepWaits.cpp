/*
 * Polls a condition once per frame until it holds or the game-time deadline passes; `met` must
 * outlive the routine.
 */
#include "app/StepWaits.h"

#include "platform/core/Time.h"
#include "platform/routines/Wait.h"

Engine::Routine WaitAtMost(std::function<bool()> condition, double seconds, bool& met) {
    const double until = Engine::Time::ScaledTime() + seconds;
    met = condition();
    while (!met && Engine::Time::ScaledTime() < until) {
        co_await Engine::Wait::Frame();
        met = condition();
    }
}
