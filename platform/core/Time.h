#pragma once
// Frame time, set by the frame loop (Player) at the start of each frame.
// Scaled time advances by dt * TimeScale, unscaled time by dt. Seconds(…) waits, delayed calls and
// animations follow scaled time; Realtime(…) waits follow unscaled time. Main thread.

#include <cstdint>

namespace Engine {

class Time {
public:
    // Scaled seconds since the player started.
    static double ScaledTime();
    static float DeltaTime();
    static double UnscaledTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    // Negative values are refused (error log); 0 pauses scaled time.
    static void SetTimeScale(float scale);
    // Frames begun since the player started (the first frame is 1).
    static int64_t FrameCount();
    // Real seconds since start-up: the monotonic clock in real runs, unscaled time under the manual clock.
    static double RealtimeSinceStartup();

private:
    friend class Player;
    friend struct World;
    static void Reset();
    static void BeginFrame(double dt);
    static void SetRealClock(bool real);
};

}  // namespace Engine
