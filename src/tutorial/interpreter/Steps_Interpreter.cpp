/*
 * Plays the scripted tutorial as a chain of coroutines, one for each step. Run starts the chain;
 * StepRoutine takes a step's sub-steps through their executors, then hands completion to the
 * progress service, whose callback enters TryNextStep and may start the next routine while the old
 * one is still on the call stack. m_CompletingDepth and m_Generation handle that nesting: the
 * first keeps a routine from being stopped from inside itself, the second keeps an older handle
 * from replacing a newer one. A run ends in TryNextStep when no step follows, or in Halt on a
 * fault.
 */
#include "src/tutorial/interpreter/Steps_Interpreter.h"

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"

namespace DV::Steps {

// Members are built in declaration order, not in the order of this list, so the executors receive
// m_N before it is constructed; their constructors must not read from it. `steps` is kept by
// reference and must outlive the interpreter too.
Steps_Interpreter::Steps_Interpreter(const FTUE_StepContainer& steps, InterpreterNeighbours neighbours, Engine::RoutineOwner& host)
    : executorDialog(m_N, host),
      executorCameras(m_N, host),
      executorHighlightUI(m_N, host),
      executorShowHideUI(m_N, host),
      executorSpecificRoutines(m_N, host),
      executorWaitTime(m_N, host),
      executorWaitFor(m_N, host),
      executorInteractionUI(m_N, host),
      stepsContainer(steps),
      m_N(std::move(neighbours)),
      m_Host(host) {}

Steps_Interpreter::~Steps_Interpreter() {
    // The routine goes first: it holds a raw pointer to this object and its wait condition polls
    // an executor.
    stepsHandle.Stop();
    ClearExecutors();
}

void Steps_Interpreter::Run() {
    if (isRunning) return;
    isRunning = true;
    // Without a progress service the run still starts; StepRoutine then halts it, which undoes the
    // two switches below.
    if (m_N.progress) currentStepId = m_N.progress->CurrentStepID();
    // Off before the first step starts: a step that ends the run at once turns them back on. The HUD's
    // buttons too: until a step offers one, a press would ask for an answer the step has not scripted.
    if (m_N.shell) m_N.shell->DisableGestures();
    if (m_N.hud) executorInteractionUI.SetAll(false);
    RunCurrentStep();
}

void Steps_Interpreter::RunCurrentStep() {
    // Inside the step routine (the service calls back at once) the old routine ends by itself.
    if (m_CompletingDepth == 0) stepsHandle.Stop();
    // If routine 1 ends inside StartRoutine and its completion starts routine 2, the inner call
    // stores handle 2; back here 1 no longer equals m_Generation, so handle 2 stays.
    const uint64_t generation = ++m_Generation;
    Engine::RunningRoutine handle = m_Host.StartRoutine(StepRoutine(this));
    if (generation == m_Generation) stepsHandle = std::move(handle);  // else a step that ended at once started a later one
}

void Steps_Interpreter::TryNextStep(const std::string& stepID) {
    // The id is tested only for being empty. The step that runs is the one the service reports as
    // current, so the service must have moved on before it calls back.
    if (!stepID.empty()) {
        RunCurrentStep();
        return;
    }
    Engine::Debug::Log("##### FTUE END.");
    isRunning = false;
    if (m_N.shell) m_N.shell->EnableGestures();
}

void Steps_Interpreter::Restart() {
    stepsHandle.Stop();
    ClearExecutors();
    executorBeingWaited = nullptr;
    step = nullptr;
    // Run returns at once while this is set. lastStepId is kept, so a restart after a completed
    // step does not take a variation again.
    isRunning = false;
    Run();
}

void Steps_Interpreter::Stop(const std::string& why) { Halt(why, false); }

void Steps_Interpreter::Halt(const std::string& why, bool fromStepRoutine) {
    Engine::Debug::LogError("[TUTO] the tutorial stops: " + why);
    // A fault found by the routine itself is followed by its own co_return; stopping its handle
    // here would cancel the code that is running. The depth test covers a Stop that arrives during
    // StepComplete.
    if (!fromStepRoutine && m_CompletingDepth == 0) stepsHandle.Stop();
    ClearExecutors();
    executorBeingWaited = nullptr;
    isRunning = false;
    if (m_N.shell) {
        m_N.shell->Unprotect();
        m_N.shell->EnableGestures();
    }
    if (m_N.hud) executorInteractionUI.SetAll(true);
}

void Steps_Interpreter::ClearExecutors() {
    // A new executor member must be added here and in ExecutorFor, or its state survives a
    // restart.
    for (Step_Executor* executor : std::initializer_list<Step_Executor*>{&executorDialog, &executorCameras, &executorHighlightUI,
                                                                          &executorShowHideUI, &executorSpecificRoutines,
                                                                          &executorWaitTime, &executorWaitFor, &executorInteractionUI})
        executor->Clear();
}

// The kinds in the order the runner tests them.
Step_Executor* Steps_Interpreter::ExecutorFor(const SubStep& subStep) {
    // The eight kinds each derive straight from SubStep, so at most one test matches. If one kind
    // ever derives from another, the derived one must be tested first.
    if (dynamic_cast<const SubStepWaitTime*>(&subStep)) return &executorWaitTime;
    if (dynamic_cast<const SubStepDialog*>(&subStep)) return &executorDialog;
    if (dynamic_cast<const SubStepCameras*>(&subStep)) return &executorCameras;
    if (dynamic_cast<const SubStepHighlightUI*>(&subStep)) return &executorHighlightUI;
    if (dynamic_cast<const SubStepShowHideUI*>(&subStep)) return &executorShowHideUI;
    if (dynamic_cast<const SubStepSpecificRoutines*>(&subStep)) return &executorSpecificRoutines;
    if (dynamic_cast<const SubStepWaitFor*>(&subStep)) return &executorWaitFor;
    if (dynamic_cast<const SubStepInteractionUI*>(&subStep)) return &executorInteractionUI;
    return nullptr;
}

Engine::Routine Steps_Interpreter::StepRoutine(Steps_Interpreter* self) {
    if (self->m_N.shell) {
        ITutorialShell* shell = self->m_N.shell;
        co_await Engine::Wait::While([shell] { return shell->CurtainInProgress(); });
    }
    if (!self->m_N.progress) {
        self->Halt("no tutorial service", true);
        co_return;
    }
    // Read again because the service may have moved to another step while the curtain was up.
    self->currentStepId = self->m_N.progress->CurrentStepID();
    self->step = self->stepsContainer.GetStep(self->currentStepId);
    // An empty lastStepId means that no step has completed in this interpreter yet. With
    // stepId_Variation "B" on step "A", the sub-steps of "B" run and "B" is later recorded as the
    // last step.
    if (self->step && self->lastStepId.empty() && self->step->hasVariation) {
        self->currentStepId = self->step->stepId_Variation;
        self->step = self->stepsContainer.GetStep(self->currentStepId);
    }
    if (!self->step) {
        self->Halt("the step \"" + self->currentStepId + "\" is not in the tutorial", true);
        co_return;
    }
    const BaseStep* running = self->step;
    Engine::Debug::Log("##### STEP: " + self->currentStepId + "  SubSteps: " + std::to_string(running->subSteps.size()) + ".");
    for (const auto& subStep : running->subSteps) {
        Engine::Debug::Log("##### SubSteps: " + subStep->name + ".");
        Engine::Debug::Log("##### " + self->currentStepId + " : " + subStep->Description());
        Step_Executor* executor = self->ExecutorFor(*subStep);
        if (!executor) {
            self->Halt("a sub-step of no known kind in \"" + self->currentStepId + "\"", true);
            co_return;
        }
        // A fault left from an earlier use would otherwise halt this sub-step before it began.
        executor->Fault.clear();
        executor->Execute(*subStep);
        self->executorBeingWaited = executor;
        if (executor->Fault.empty()) co_await Engine::Wait::Until([executor] { return !executor->Fault.empty() || executor->Done(); });
        if (!executor->Fault.empty()) {
            self->Halt("step \"" + self->currentStepId + "\", sub-step \"" + subStep->name + "\": " + executor->Fault, true);
            co_return;
        }
    }
    // Set before StepComplete, whose callback may run the next step at once and test lastStepId
    // for the variation.
    self->lastStepId = self->currentStepId;
    // A counter rather than a flag: steps that finish at once nest their completions, and the
    // inner one must not clear the outer one's mark.
    ++self->m_CompletingDepth;
    self->m_N.progress->StepComplete([self](const std::string& next) { self->TryNextStep(next); });
    --self->m_CompletingDepth;
}

}  // namespace DV::Steps
