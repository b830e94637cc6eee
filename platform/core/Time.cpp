/*
 * Keeps one clock state that BeginFrame advances and the getters read, so times and deltas hold
 * still within a frame.
 */
#include "platform/core/Time.h"

#include <chrono>
#include <cmath>

#include "platform/core/Debug.h"

namespace Engine {

namespace {
struct TimeState {
    // Totals are doubles because a float near 262144 seconds, about three days, moves in steps of
    // 1/32 s, longer than a frame at 60 Hz.
    double scaled = 0.0;
    double unscaled = 0.0;
    float delta = 0.0f;
    float unscaledDelta = 0.0f;
    float scale = 1.0f;
    int64_t frame = 0;
    bool realClock = false;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
TimeState g_Time;
}  // namespace

double Time::ScaledTime() { return g_Time.scaled; }
float Time::DeltaTime() { return g_Time.delta; }
double Time::UnscaledTime() { return g_Time.unscaled; }
float Time::UnscaledDeltaTime() { return g_Time.unscaledDelta; }
float Time::TimeScale() { return g_Time.scale; }

void Time::SetTimeScale(float scale) {
    // The negated comparison also refuses NaN, which fails every comparison.
    if (!(scale >= 0.0f) || std::isinf(scale)) {
        Debug::LogError("Time scale can't be negative or not a number; it stays " + std::to_string(g_Time.scale));
        return;
    }
    g_Time.scale = scale;
}

int64_t Time::FrameCount() { return g_Time.frame; }

double Time::RealtimeSinceStartup() {
    if (!g_Time.realClock) return g_Time.unscaled;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_Time.start).count();
}

void Time::Reset() { g_Time = TimeState{}; }

void Time::SetRealClock(bool real) {
    g_Time.realClock = real;
    // Real time counts from this call, not from program start.
    g_Time.start = std::chrono::steady_clock::now();
}

void Time::BeginFrame(double dt) {
    g_Time.unscaledDelta = static_cast<float>(dt);
    // At scale 0.5 a dt of 0.02 gives 0.01. A scale set during a frame first counts in the next.
    g_Time.delta = static_cast<float>(dt * g_Time.scale);
    g_Time.unscaled += dt;
    g_Time.scaled += dt * g_Time.scale;
    ++g_Time.frame;
}

}  // namespace Engine
