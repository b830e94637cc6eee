#pragma once
// The gameplay scene's load pipeline. It owns no game data: it runs the board controllers' hooks in
// three fixed lists (set-up in two passes, then clean-up), reloads the board behind the loading
// curtain and decides when the curtain may lift.
//
// - First run, on every OnGameplayStart of the gameplay coordinator: language components, the owned
//   capos' assets, the two set-up lists, then the curtain-quit routine.
// - LoadBoard(isRaid): time scale 1, a context switch behind a curtain; once covered the clean list,
//   the unload of unreferenced assets, the two set-up lists again, the time scale back, the
//   curtain-quit routine.
// - Curtain quit: waits for the built board, lets the curtain lift, starts the tutorial or shows the
//   HUD, then busyLoading turns false.
//
// Controllers take part by registering their hooks under their name; an entry of a list whose
// controller is not registered is skipped. A LoadBoard asked for while busyLoading is kept (only the
// latest) and runs once the current load has ended; both are logged.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"

namespace DV::Startup {
class GameplayCoodinator;
}

namespace DV::Pipeline {

// One controller's steps in the lists; `controller` gives the live controller they call (null while
// none exists), so a check can tell a controller's own hooks from stand-ins.
struct BoardHooks {
    std::function<void()> awake, start, clean, present;
    std::function<Engine::Component*()> controller;
};

// The `controller` of hooks that call the scene singleton T.
template <class T>
Engine::Component* LiveController() {
    return T::IsAlive() ? T::Instance() : nullptr;
}

// What the pipeline asks of subsystems that are not the board's: owned capo assets, the tutorial,
// the raid gate. Left unset, the capos count as ready, no tutorial runs and the gate as not defeated.
struct BoardPipelineNeighbours {
    std::function<void()> fetchOwnedCapos;
    std::function<bool()> caposReady;
    std::function<bool()> inFTUE;
    std::function<void()> runTutorial;  // the tutorial service's step interpreter
    std::function<bool()> raidGateDefeated;
};

class BoardReset : public SingletonAsComponent<BoardReset> {
public:
    static const std::array<std::string_view, 27>& CustomAwakeList();
    static const std::array<std::string_view, 35>& CustomStartList();
    static const std::array<std::string_view, 36>& CleanList();
    static const std::array<std::string_view, 4>& PresentList();

    bool busyLoading = true;
    float timeScaleCheatCache = 1.0f;
    BoardPipelineNeighbours neighbours;

    // Listens to the coordinator's OnGameplayStart for the scene's lifetime.
    void SetCoordinator(Startup::GameplayCoodinator* coordinator);
    void Register(const std::string& controller, BoardHooks hooks);
    void Unregister(const std::string& controller);
    bool IsRegistered(const std::string& controller) const { return m_Hooks.count(controller) != 0; }
    // The registered hooks of a controller; null when none are.
    const BoardHooks* Hooks(std::string_view controller) const {
        auto found = m_Hooks.find(controller);
        return found == m_Hooks.end() ? nullptr : &found->second;
    }

    // What OnGameplayStart starts; for a run without the gameplay coordinator.
    void RunFirstRun() { StartFirstRun(); }
    void LoadBoard(bool isRaid);
    void ExecuteCleans();
    bool HasKeptLoad() const { return m_KeptLoad.has_value(); }
    // Pipelines started so far (tests and diagnostics).
    int FirstRuns() const { return m_FirstRuns; }
    int Reloads() const { return m_Reloads; }

private:
    void ExecuteCustomAwakes();
    void ExecuteCustomStarts();
    void PresentUIs();
    void StartFirstRun();
    template <size_t N>
    void RunList(const std::array<std::string_view, N>& list, std::function<void()> BoardHooks::*hook);
    static Engine::Routine _FirstRunPipeline(BoardReset* self);
    static Engine::Routine _LoadingBoardPipeline(BoardReset* self);
    static Engine::Routine _CurtainQuitAndPresent(BoardReset* self);

    std::map<std::string, BoardHooks, std::less<>> m_Hooks;
    std::optional<bool> m_KeptLoad;
    int m_FirstRuns = 0;
    int m_Reloads = 0;
    bool m_CoordinatorSet = false;
};

}  // namespace DV::Pipeline
