#pragma once
// The frame loop. One Player exists at a time; it owns the world (scenes, objects, routines,
// delayed calls) and tears it down when destroyed.
//
// Phases of one frame, in this fixed order:
//   1. time: Time advances (dt scaled by the time scale); under the manual clock the wall clock
//      (Clock) advances by dt too, which wakes due worker waits before the frame goes on;
//   2. input: input hooks (window events, pointer state, test input);
//   3. dispatch: work posted to the main thread (Dispatcher), then Poll() of every ExternalWork;
//   4. start: Start of components created or first enabled since the last start phase;
//   5. update: Update of every updating component;
//   6. routines: routines whose waits are over;
//   7. delayed calls: Invoke calls that are due;
//   8. late update: LateUpdate of every updating component;
//   9. render: render hooks by stage (canvas update, camera brains, draw, present), each stage's
//      hooks in the order they were added;
//  10. end of frame: routines waiting for the end of the frame;
//  11. destruction: objects given to Destroy during the frame are destroyed.
//
// Teardown: the destructor (or Shutdown) sends OnApplicationQuit, then destroys every object with
// its OnDisable/OnDestroy hooks (no scene events are raised); whatever those hooks touch must outlive
// the player.
//
// Clocks. Manual (tests): frames run only when Step/RunFor/RunUntil are called, with the dt given;
// the wall clock is set to a fixed instant (2025-01-01T00:00:00Z) unless a test set it already.
// Real (runs): Run() loops at the target frame rate with measured dt until a quit request.
//
// Idle (real clock, on by default in headless runs): after a frame with nothing to do in the next
// one — no updating component with work (Component::UpdateDueIn) or other due source (AddDueSource),
// no routine waiting on frames or conditions, no start or destruction pending — Run sleeps until the next due time instead of running empty frames: the earliest timed
// routine wait or delayed call, at most the idle cap (so checks made by input hooks, such as a stop
// request, still run now and then). A transfer in flight is waited on until then (its answer ends the
// wait), and Wake (any thread; the dispatcher calls it when work is posted) ends it at once. The
// frame after an idle sleep carries the whole time slept as its dt, so due times are met.
//
// External work (HTTP transfers, ...) is polled in the dispatch phase. Under the manual clock,
// RunUntil does not let simulated time pass while any registered work has something in flight: it
// waits for the work (real time, capped) and steps frames with dt = 0, so the simulated time at
// which an answer is applied never depends on machine load.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/ExternalWork.h"
#include "platform/core/FrameSleeper.h"

namespace Engine {

enum class ClockMode { Manual, Real };

class Player {
public:
    explicit Player(ClockMode mode = ClockMode::Manual);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    static Player* Current();
    ClockMode Mode() const { return m_Mode; }

    // --- Manual clock ---
    // One frame of `dt` seconds (unscaled).
    void Step(double dt = DefaultStep);
    void StepFrames(int frames, double dt = DefaultStep);
    // Frames of `dt` until `seconds` of unscaled time have passed (the last frame may be shorter).
    void RunFor(double seconds, double dt = DefaultStep);
    // Frames until `condition` holds (tested before each frame). Fails loudly — an error log naming
    // `what` and a false result — when `limitSeconds` of unscaled time pass first, or when external
    // work stays in flight longer than the real-time limit.
    [[nodiscard]] bool RunUntil(const std::function<bool()>& condition, double limitSeconds,
                                std::string_view what = "condition", double dt = DefaultStep);
    // Real time RunUntil may spend waiting for external work (default 30 s).
    void SetExternalWorkRealTimeLimit(std::chrono::milliseconds limit) { m_ExternalLimit = limit; }

    // --- Real clock ---
    // Runs frames until a quit request (Application::Quit); returns the exit code. Sleeps between
    // frames (or waits on external work) to keep the target frame rate.
    int Run();
    void SetTargetFrameRate(int framesPerSecond);
    // Whether Run may sleep through idle frames (unset: in headless runs only).
    void SetIdleSleep(std::optional<bool> allowed) { m_IdleSleep = allowed; }
    // The longest idle sleep (default 0.5 s).
    void SetMaxIdleSleep(double seconds) { m_MaxIdleSleep = seconds; }
    // How Run reads the time and waits (null: the system clock). Set before Run; must outlive it.
    void SetSleeper(FrameSleeper* sleeper);
    // Unscaled seconds from the current frame until the next one with something to do: 0 when the
    // next frame has work; none when nothing is scheduled (only work from outside can bring some).
    std::optional<double> IdleTimeUntilDue() const;
    // Any thread: ends an idle sleep of the running loop at once (or the next one, if it is not
    // sleeping now). Work posted to the main thread calls it.
    static void Wake();

    // Sends OnApplicationQuit to every awoken component and raises Application::Quitting, then
    // destroys every scene. Runs at most once; the destructor calls it when it has not run.
    void Shutdown();
    // Application pause and focus events to every awoken component.
    void SetApplicationPaused(bool paused);
    void SetApplicationFocused(bool focused);

    // --- Seams ---
    void AddExternalWork(ExternalWork* work);
    void RemoveExternalWork(ExternalWork* work);
    bool HasPendingExternalWork() const;
    using Hook = std::function<void()>;
    // The fixed stages of the render phase: UI placement comes before the cameras are placed, the
    // cameras before anything is drawn, the drawing before the frame is shown.
    enum class RenderStage { CanvasUpdate = 0, CameraBrains = 1, Draw = 2, Present = 3 };
    int AddInputHook(Hook hook);
    int AddRenderHook(Hook hook, RenderStage stage = RenderStage::Draw);
    // Work driven by a hook rather than a component (tweens, camera blends) tells the idle loop when
    // it is next due, like Component::UpdateDueIn. Removed with RemoveHook.
    using DueSource = std::function<std::optional<double>()>;
    int AddDueSource(DueSource source);
    void RemoveHook(int token);

    // Work run in the dispatch phase before the external work is polled (the main-thread dispatcher
    // installs itself here): `pump` runs what is pending and returns how many ran; `clear` drops it
    // (when the player is torn down).
    using DispatchPump = size_t (*)();
    static void SetDispatchPump(DispatchPump pump, DispatchPump clear);
    // The thread that created the current player (or the first that asked, when none exists).
    static std::thread::id MainThreadId();

    static constexpr double DefaultStep = 1.0 / 60.0;

private:
    void Frame(double dt);
    // Waits after a frame that began at `frameStart`; true when the wait went past the frame period
    // (an idle sleep).
    bool WaitForNextFrame(FrameSleeper::TimePoint frameStart);
    using HookList = std::vector<std::pair<int, std::shared_ptr<Hook>>>;
    void RunHooks(HookList& hooks);

    ClockMode m_Mode;
    bool m_SetManualClock = false;
    int64_t m_ClockAdvancedNs = 0;  // wall clock moved so far under the manual clock
    bool m_ShutDown = false;
    bool m_InFrame = false;
    int m_TargetFrameRate = 60;
    std::optional<bool> m_IdleSleep;
    double m_MaxIdleSleep = 0.5;
    SystemSleeper m_SystemSleeper;
    FrameSleeper* m_Sleeper = &m_SystemSleeper;
    int m_NextHook = 0;
    std::chrono::milliseconds m_ExternalLimit{30000};
    std::vector<ExternalWork*> m_ExternalWork;
    HookList m_InputHooks;
    HookList m_RenderHooks;  // kept sorted by stage, then by addition
    // Reused each frame so that running hooks and external work allocates nothing; a hook that
    // removes itself stays alive until its call returns.
    HookList m_HookScratch;
    std::vector<ExternalWork*> m_WorkScratch;
    std::vector<RenderStage> m_RenderStages;          // the stage of each render hook
    std::vector<std::pair<int, DueSource>> m_DueSources;
};

}  // namespace Engine
