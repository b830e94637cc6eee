/*
 * Runs an authored guide in answer to a bus event and records that it was seen. HandleEventEnter
 * filters the event and picks the step, Run blocks gestures and starts GuideRoutine, and the
 * routine hands each sub-step to the matching executor and waits for it. Each way out of the
 * routine passes through End, which frees the manager and reports to FinishStep, where a
 * checkpoint step is saved. isRunning guards the whole span, and m_currentStep is the step that
 * saving applies to.
 */
#include "src/tutorial/guides/GuidesManager.h"

#include <algorithm>
#include <any>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/prefs/Prefs.h"
#include "platform/routines/Wait.h"

namespace DV::Steps {

namespace {
// For stepId G_FirstRaid and version 2 the key is StepDone_G_FirstRaid_2. A new version gives a
// key with no stored value, so the guide can run again.
std::string Key(const Guide_Step& step) { return std::string(GuidesManager::KEY_DONE_STATUS) + step.stepId + "_" + step.version; }
}  // namespace

GuidesManager::GuidesManager(Guide_StepContainer& guides, InterpreterNeighbours neighbours, Context context, Engine::RoutineOwner& host)
    : executorDialog(m_N, host),
      executorCameras(m_N, host),
      executorHighlightUI(m_N, host),
      executorShowHideUI(m_N, host),
      executorSpecificRoutines(m_N, host),
      executorWaitTime(m_N, host),
      executorWaitFor(m_N, host),
      executorInteractionUI(m_N, host),
      m_Guides(guides),
      m_N(std::move(neighbours)),
      m_Context(std::move(context)),
      m_Host(host) {
    // Every name leads to the same handler, which is not told the name: the step id in the
    // arguments alone picks the guide.
    for (const char* name : {ON_BATTLE_BUSSINESS, ON_NEW_BOARD, ON_MANAGE_BUSSINESSES, ON_DEFEAT_BATTLE, ON_PUB, ON_RAIDED, ON_GO_TO_RAID})
        m_Notifier.Subscribe(name, NotifyDelegate(this, &GuidesManager::HandleEventEnter));
}

GuidesManager::~GuidesManager() { Clear(); }

void GuidesManager::Clear() {
    // Unsubscribing first keeps an event from starting a guide during the clean-up. The finish
    // callback is not called for a guide stopped here.
    m_Notifier.UnsubcribeAll();
    guidesHandle.Stop();
    for (Step_Executor* executor : std::initializer_list<Step_Executor*>{&executorDialog, &executorCameras, &executorHighlightUI,
                                                                          &executorShowHideUI, &executorSpecificRoutines,
                                                                          &executorWaitTime, &executorWaitFor, &executorInteractionUI})
        executor->Clear();
    if (isRunning && m_N.shell) m_N.shell->EnableGestures();
    isRunning = false;
}

bool GuidesManager::IsDone(const Guide_Step& step) const { return Engine::Prefs::GetInt(Key(step), 0) == 1; }

void GuidesManager::HandleEventEnter(const NotificationArgs& args) {
    // The pointer form of any_cast gives null instead of throwing, so an argument of another type,
    // even a const char*, is dropped below like a missing one.
    const std::string* id = args.empty() ? nullptr : std::any_cast<std::string>(&args[0]);
    const bool inFTUE = m_Context.InFTUE && m_Context.InFTUE();
    const std::string board = m_Context.CurrentBoardID ? m_Context.CurrentBoardID() : std::string();
    Engine::Debug::Log(fmt::format("[GUIDES MANAGER] enter event step{} in FTUE {} BoardID: {}", id ? *id : std::string(),
                                   inFTUE ? "True" : "False", board));
    if (inFTUE || !id) return;
    if (isRunning) {
        Engine::Debug::Log("[GUIDES MANAGER] the guide " + currentStepId + " runs: " + *id + " is dropped");
        return;
    }
    Guide_Step* step = nullptr;
    for (const auto& candidate : m_Guides.steps) {
        if (candidate && candidate->stepId == *id) {
            step = candidate.get();
            break;
        }
    }
    if (!step) return;
    m_currentStep = step;
    step->isDone = IsDone(*step);
    const bool allowed = std::find(step->boardsAvailable.begin(), step->boardsAvailable.end(), board) != step->boardsAvailable.end();
    if (!allowed || step->isDone) return;
    Run(*id, [this](bool done) { FinishStep(done); });
    // Such a step counts as seen once started, even if the guide later stops at a fault.
    if (step->saveOnStartUp) SaveStateStep();
}

void GuidesManager::Run(const std::string& stepID, std::function<void(bool)> callback) {
    if (isRunning) return;
    isRunning = true;
    currentStepId = stepID;
    guidesHandle.Stop();
    if (m_N.shell) m_N.shell->DisableGestures();
    guidesHandle = m_Host.StartRoutine(GuideRoutine(this, std::move(callback)));
}

// The first matching cast wins, so a kind derived from another listed kind has to be tested before
// it. A null result makes GuideRoutine stop the guide.
Step_Executor* GuidesManager::ExecutorFor(const SubStep& subStep) {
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

void GuidesManager::End(bool hadSubSteps, const std::function<void(bool)>& callback) {
    // State and gestures are restored before the callback, so a callback that starts another guide
    // finds the manager free, and the gestures which that guide blocks stay blocked.
    isRunning = false;
    executorBeingWaited = nullptr;
    if (m_N.shell) m_N.shell->EnableGestures();
    if (callback) callback(hadSubSteps);
}

// Takes the callback by value because the coroutine can outlive the call to Run, and a reference
// would then dangle.
Engine::Routine GuidesManager::GuideRoutine(GuidesManager* self, std::function<void(bool)> callback) {
    if (ITutorialShell* shell = self->m_N.shell) co_await Engine::Wait::While([shell] { return shell->CurtainInProgress(); });
    const Guide_Step* step = self->m_Guides.GetStep(self->currentStepId);
    if (!step) {
        self->End(false, callback);
        co_return;
    }
    for (const auto& subStep : step->subSteps) {
        Step_Executor* executor = self->ExecutorFor(*subStep);
        if (executor) {
            // A fault left from an earlier run would otherwise end this one. Execute can also set
            // one at once, and then the wait is skipped.
            executor->Fault.clear();
            executor->Execute(*subStep);
            self->executorBeingWaited = executor;
            if (executor->Fault.empty()) co_await Engine::Wait::Until([executor] { return !executor->Fault.empty() || executor->Done(); });
        }
        if (!executor || !executor->Fault.empty()) {
            // An authoring fault: the guide ends unfinished (not marked), nothing left blocked.
            Engine::Debug::LogError("[GUIDES MANAGER] the guide " + self->currentStepId + " stops at \"" + subStep->name +
                                    "\": " + (executor ? executor->Fault : std::string("a sub-step of no known kind")));
            if (self->m_N.shell) self->m_N.shell->Unprotect();
            self->End(false, callback);
            co_return;
        }
    }
    // A guide without sub-steps reports false, so FinishStep does not record it.
    self->End(!step->subSteps.empty(), callback);
}

void GuidesManager::FinishStep(bool isDone) {
    if (isDone && m_currentStep && !m_currentStep->saveOnStartUp) SaveStateStep();
}

void GuidesManager::SaveStateStep() {
    // Steps that are not checkpoints leave no record and can run again at their next event.
    if (!m_currentStep || !m_currentStep->checkpoint) return;
    m_currentStep->isDone = true;
    Engine::Prefs::SetInt(GetCurrentKeyStep(), 1);
    Engine::Prefs::Save();
}

std::string GuidesManager::GetCurrentKeyStep() const { return m_currentStep ? Key(*m_currentStep) : std::string(); }

}  // namespace DV::Steps
