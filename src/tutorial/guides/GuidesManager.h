#pragma once
// Guides: short authored lessons after the tutorial, the first time the player meets a feature. Game
// code posts a guide step id on the notification bus under one of seven names; the manager looks the
// step up, runs it when it is allowed on the current board and not done yet, with the same sub-step
// executors as the tutorial, and marks a finished checkpoint step done on the device under
// "StepDone_" + id + "_" + version (1), so that it runs once per version. One guide runs at a time:
// an event that arrives while one runs is dropped and the running guide keeps its own step. Nothing
// runs while the first-time tutorial runs. Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "platform/routines/Routine.h"
#include "src/core/foundation/Notifier.h"
#include "src/tutorial/interpreter/Executor_WaitFor.h"
#include "src/tutorial/interpreter/Step_Executor.h"

namespace DV::Steps {

class GuidesManager {
public:
    static constexpr std::string_view KEY_DONE_STATUS = "StepDone_";
    static constexpr const char* ON_NEW_BOARD = "OnNewBoard";
    static constexpr const char* ON_BATTLE_BUSSINESS = "OnBattleBussiness";
    static constexpr const char* ON_MANAGE_BUSSINESSES = "OnManageBussinesses";
    static constexpr const char* ON_DEFEAT_BATTLE = "OnDefeatBattle";
    static constexpr const char* ON_PUB = "OnPub";
    static constexpr const char* ON_RAIDED = "OnRaided";
    static constexpr const char* ON_GO_TO_RAID = "OnGoToRaid";
    static constexpr const char* GKEY_CAPOINTRODUCTION = "G_CapoIntroduction";
    static constexpr const char* GKEY_FIRSTCOMBAT = "G_FirstCombat";
    static constexpr const char* GKEY_FIRSTNEWCAPO = "G_FirstNewCapo";
    static constexpr const char* GKEY_FIRSTTIMERAIDED = "G_FirstTimeRaided";
    static constexpr const char* GKEY_FIRSTRAID = "G_FirstRaid";
    static constexpr const char* GKEY_FIRSCAPOUPGRADE = "G_FirstCapoUpgrade";
    static constexpr const char* GKEY_FIRSBUSINESSMANAGER = "G_FirstBusinessManager";

    struct Context {
        std::function<bool()> InFTUE;
        std::function<std::string()> CurrentBoardID;
    };

    // `guides`, the neighbours' objects and `host` must outlive the manager. Subscribes at once.
    GuidesManager(Guide_StepContainer& guides, InterpreterNeighbours neighbours, Context context, Engine::RoutineOwner& host);
    ~GuidesManager();
    GuidesManager(const GuidesManager&) = delete;
    GuidesManager& operator=(const GuidesManager&) = delete;

    void HandleEventEnter(const NotificationArgs& args);
    void Run(const std::string& stepID, std::function<void(bool)> callback);
    void FinishStep(bool isDone);
    void SaveStateStep();
    std::string GetCurrentKeyStep() const;
    // Removes every bus subscription of the manager and stops a running guide.
    void Clear();

    bool isRunning = false;
    std::string currentStepId;
    Step_Executor* executorBeingWaited = nullptr;

    Executor_Dialog executorDialog;
    Executor_Cameras executorCameras;
    Executor_HighlightUI executorHighlightUI;
    Executor_ShowHideUI executorShowHideUI;
    Executor_SpecificRoutines executorSpecificRoutines;
    Executor_WaitTime executorWaitTime;
    Executor_WaitFor executorWaitFor;
    Executor_InteractionUI executorInteractionUI;

private:
    static Engine::Routine GuideRoutine(GuidesManager* self, std::function<void(bool)> callback);
    Step_Executor* ExecutorFor(const SubStep& subStep);
    void End(bool hadSubSteps, const std::function<void(bool)>& callback);
    bool IsDone(const Guide_Step& step) const;

    Guide_StepContainer& m_Guides;
    InterpreterNeighbours m_N;
    Context m_Context;
    Engine::RoutineOwner& m_Host;
    Notifier m_Notifier;
    Guide_Step* m_currentStep = nullptr;
    Engine::RunningRoutine guidesHandle;
};

}  // namespace DV::Steps
