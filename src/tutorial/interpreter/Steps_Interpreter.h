#pragma once
// Runs the tutorial's steps one after another: after any loading curtain, the current step's sub-steps
// in order, each through the executor of its kind until that executor is done (tested at once, then
// once per frame); then the tutorial service closes the step and the next one runs, until the step
// without a successor ends the tutorial. The first step run after launch runs its variation's
// sub-steps when it has one (the service keeps the replaced step for answers and completion). Board
// gestures are off while the tutorial runs, and the HUD's buttons are off from the start until a step
// offers them.
//
// An authoring fault (a step id that names no step, a sub-step whose neighbour or element is missing,
// an unreadable scripted answer reported by the service) ends the tutorial's run cleanly: logged, the
// input blocker released, gestures and the HUD's buttons back on. Main thread only.

#include <memory>
#include <string>

#include "platform/routines/Routine.h"
#include "src/tutorial/interpreter/Executor_WaitFor.h"
#include "src/tutorial/interpreter/Step_Executor.h"

namespace DV::Steps {

class Steps_Interpreter {
public:
    // `host` runs the routines and must outlive the interpreter; so must the neighbours' objects.
    Steps_Interpreter(const FTUE_StepContainer& steps, InterpreterNeighbours neighbours, Engine::RoutineOwner& host);
    ~Steps_Interpreter();
    Steps_Interpreter(const Steps_Interpreter&) = delete;
    Steps_Interpreter& operator=(const Steps_Interpreter&) = delete;

    void Run();
    void RunCurrentStep();
    void TryNextStep(const std::string& stepID);
    // A fresh start at the service's current step (after a soft reset): the old routine is cancelled
    // and the executors' state dropped.
    void Restart();
    // Ends the run after an authoring fault (see the header's note).
    void Stop(const std::string& why);

    bool isRunning = false;
    std::string currentStepId;
    std::string lastStepId;
    const BaseStep* step = nullptr;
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
    static Engine::Routine StepRoutine(Steps_Interpreter* self);
    Step_Executor* ExecutorFor(const SubStep& subStep);
    void ClearExecutors();
    void Halt(const std::string& why, bool fromStepRoutine);

    const FTUE_StepContainer& stepsContainer;
    InterpreterNeighbours m_N;
    Engine::RoutineOwner& m_Host;
    Engine::RunningRoutine stepsHandle;
    int m_CompletingDepth = 0;     // inside the service's step completion, called from a step routine
    uint64_t m_Generation = 0;     // step routines started so far
};

}  // namespace DV::Steps
