/*
 * Carries out four kinds of sub-step: a timed pause, a character dialog, a camera change and a UI
 * highlight. Each Execute hands the work to a neighbour or notes a deadline, and sets Fault if the
 * neighbour is missing. Done does not use the base class's flag but works out the answer from the
 * neighbour's current state on each call, so it is meant to be polled after Execute.
 */
#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "platform/routines/Wait.h"
#include "src/tutorial/interpreter/Step_Executor.h"

namespace DV::Steps {

// --- Pause ---

void Executor_WaitTime::Execute(const SubStep& step) {
    const auto& wait = static_cast<const SubStepWaitTime&>(step);
    if (!n.shell) {
        Fault = "no game clock for a pause";
        return;
    }
    // The deadline is on the scaled game clock: at 12.0 with 2.5 seconds to wait, Done turns true
    // from 14.5 on, and a slowed clock lengthens the pause.
    promisedTime = n.shell->GameTime() + wait.seconds;
}

// A missing shell gives false, so a faulted pause never counts as finished.
bool Executor_WaitTime::Done() const { return n.shell && n.shell->GameTime() >= promisedTime; }

// --- Dialog ---

void Executor_Dialog::Execute(const SubStep& step) {
    const auto& dialog = static_cast<const SubStepDialog&>(step);
    if (!n.dialog) {
        Fault = "no character dialog";
        return;
    }
    n.dialog->Log(dialog.position, dialog.messageKeys, std::string(Engine::Json::EnumToName(dialog.characterName)));
}

bool Executor_Dialog::Done() const { return n.dialog && n.dialog->Done(); }

// --- Cameras ---

void Executor_Cameras::Execute(const SubStep& step) {
    const auto& camera = static_cast<const SubStepCameras&>(step);
    if (!n.cameras) {
        Fault = "no board cameras";
        return;
    }
    n.cameras->EnableCamFTUE(camera.cameraToEnable, camera.auxInt);
}

bool Executor_Cameras::Done() const { return n.cameras && !n.cameras->camInTransition(); }

// --- Highlight ---

void Executor_HighlightUI::Execute(const SubStep& step) {
    castedStep = &static_cast<const SubStepHighlightUI&>(step);
    m_Protected = false;
    // Cleared along with the blocker flag, since the executor is reused and a leftover true would
    // end the next fixed-time highlight at once.
    fixedTimeDone = false;
    if (!n.highlight) {
        Fault = "no highlight pointer";
        return;
    }
    const SubStepHighlightUI& s = *castedStep;
    if (!s.highlight) {
        // Switching the highlight off ends here: the unprotect and fixed-exit options below apply
        // only when an element is focused.
        n.highlight->Defocus();
        return;
    }
    const bool focused = s.withTimer ? n.highlight->FocusTimed(s.uiToHighlight, s.indicatorMode, s.secondsToShow, s.showDimmer, s.pingPong)
                                     : n.highlight->Focus(s.uiToHighlight, s.indicatorMode, s.showDimmer, s.pingPong, true);
    if (!focused) {
        Fault = "the element " + std::string(Engine::Json::EnumToName(s.uiToHighlight)) + " is not registered";
        return;
    }
    if (s.unprotectOnStart && n.shell) n.shell->Unprotect();
    // Started only after the focus succeeded, so the exit time counts from a visible focus attempt
    // and not from a fault.
    if (s.useFixedExitTime) m_Routine = m_Host.StartRoutine(FixedExit(this, s.fixedExitTime));
}

Engine::Routine Executor_HighlightUI::FixedExit(Executor_HighlightUI* self, float seconds) {
    self->fixedTimeDone = false;
    co_await Engine::Wait::Seconds(seconds);
    self->fixedTimeDone = true;
}

bool Executor_HighlightUI::Done() const {
    if (!castedStep || !n.highlight) return false;
    const SubStepHighlightUI& s = *castedStep;
    bool done;
    // The first match decides: a fixed exit time overrides the click condition, and then neither a
    // click nor the pointer's progress matters.
    if (!s.highlight) done = !n.highlight->InProgress();
    else if (s.useFixedExitTime) done = fixedTimeDone;
    else if (s.waitUntiFocusedElementClicked) done = !n.highlight->InProgress() && n.highlight->elementClicked();
    else done = !n.highlight->InProgress();
    // The blocker goes on once, when the sub-step is first found done.
    if (done && s.protectOnComplete && !m_Protected && n.shell) {
        // Done is const yet has this side effect, hence the mutable flag; without it each later
        // poll would call Protect again.
        m_Protected = true;
        n.shell->Protect();
    }
    return done;
}

}  // namespace DV::Steps
