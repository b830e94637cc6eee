/*
 * Decides when the automatic player may act on the element the tutorial has lifted, and then
 * presses or drags it. HighlightPress::Update keeps a small state for each lift: a change of
 * target resets the timer, the tries and the pressed flag, and a drag hint goes before a press.
 * The free functions only read the tutorial's interpreter and highlight, and tell other steps
 * whether the dice or a certain button must be left to the tutorial for now.
 */
#include "app/HighlightPress.h"

#include <algorithm>

#include "app/SpeechBoxTaps.h"
#include "app/StepInput.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITest.h"
#include "src/tutorial/FTUEMediationService.h"
#include "src/tutorial/highlight/HighlightController.h"
#include "src/ui/widgets/UIReference.h"

namespace {

// Presses and drags on one lift share this limit; a new lift starts again from zero.
constexpr int kTries = 20;
constexpr double kDragSettle = 1.5;  // seconds after a drag before the next one

bool IsDice(const Engine::RectTransform* target) {
    if (!UIReference::IsAlive()) return false;
    const auto& elements = UIReference::Instance()->uiElements;
    const auto dice = elements.find(UIElement::Dice);
    return dice != elements.end() && dice->second.Get() == target;
}

}  // namespace

bool TutorialHoldsTheDice() {
    using DV::Steps::FTUEMediationService;
    if (!FTUEMediationService::IsAlive() || !FTUEMediationService::Instance()->InFTUE()) return false;
    const DV::Steps::Steps_Interpreter* interpreter = FTUEMediationService::Instance()->m_StepsInterpreter();
    // Not started yet (the curtain still lifts), or running its steps.
    if (!interpreter || !(interpreter->isRunning || interpreter->currentStepId.empty())) return false;
    using DV::Steps::HighlightController;
    const bool shown = HighlightController::IsAlive() && HighlightController::Instance()->Lifted() &&
                       IsDice(HighlightController::Instance()->currHighlightObject.Get());
    // The step waits for the press: a wait-for, or a highlight that ends with the click (one that ends
    // by itself leads to more of the step first, such as the narrator's explanation).
    const DV::Steps::Step_Executor* waited = interpreter->executorBeingWaited;
    const auto& highlight = interpreter->executorHighlightUI;
    // A highlight that has no casted step, or that does not end with the click, is not waiting for
    // the press. The dice then stay held even while their button is lifted.
    const bool waiting = waited == &interpreter->executorWaitFor ||
                         (waited == &highlight && highlight.castedStep && highlight.castedStep->waitUntiFocusedElementClicked);
    return !shown || !waiting || SpeechBoxTaps::AnyShown();
}

// True means the drag hint owns this frame, even when it only waits for the previous drag, and
// Update then leaves the button alone. False, without a hint or a drag callback, lets the press go
// ahead.
bool HighlightPress::FollowDragHint(Engine::RectTransform* target, double now) {
    using DV::Steps::HighlightController;
    const std::optional<glm::vec3> end = HighlightController::Instance()->DragHintEnd();
    if (!end || !m_Drag) return false;
    // A drag takes its frames, and the script moves on once the element has arrived.
    if (m_Tries > 0 && now - m_Since < m_Pause + kDragSettle) return true;
    // The first drag needs only the pause that Update has already checked. With a pause of 1
    // second, a repeat comes no sooner than 2.5 seconds after the drag before it.
    m_Since = now;
    ++m_Tries;
    ++m_Drags;
    const glm::vec2 from = Engine::UITest::ScreenCentre(target->GetGameObject());
    Engine::Debug::Log("Automatic player: drags " + target->GetGameObject()->GetName() + " where the tutorial's pointer slides");
    m_Drag(from, glm::vec2(end->x, end->y));
    return true;
}

bool TutorialRunsItsSteps() {
    using DV::Steps::FTUEMediationService;
    if (!FTUEMediationService::IsAlive() || !FTUEMediationService::Instance()->InFTUE()) return false;
    const DV::Steps::Steps_Interpreter* interpreter = FTUEMediationService::Instance()->m_StepsInterpreter();
    return interpreter && interpreter->isRunning;
}

bool TutorialStepPointsAt(UIElement element) {
    // This check also proves that the service and its interpreter exist, which the lines below
    // rely on.
    if (!TutorialRunsItsSteps()) return false;
    const auto* tutorial = DV::Steps::FTUEMediationService::Instance();
    const DV::Steps::FTUE_Step* step = tutorial->StepContainer().GetStep(tutorial->m_StepsInterpreter()->currentStepId);
    if (!step) return false;
    return std::any_of(step->subSteps.begin(), step->subSteps.end(), [element](const auto& subStep) {
        // The cast gives null for other kinds of sub-step, which are passed over; a highlight
        // sub-step counts only with its highlight flag set.
        const auto* highlight = dynamic_cast<const DV::Steps::SubStepHighlightUI*>(subStep.get());
        return highlight && highlight->highlight && highlight->uiToHighlight == element;
    });
}

void HighlightPress::Update() {
    using DV::Steps::HighlightController;
    // Null unless the highlight is lifted. A frame that sees it down therefore clears the state,
    // and the same element lifted again counts as a new lift.
    Engine::RectTransform* target =
        HighlightController::IsAlive() && HighlightController::Instance()->Lifted() ? HighlightController::Instance()->currHighlightObject.Get() : nullptr;
    const double now = Engine::Time::ScaledTime();
    if (target != m_Target.Get()) {
        m_Target = Engine::Ref<Engine::RectTransform>(target);
        m_Since = now;
        m_Tries = 0;
        m_Pressed = false;
    }
    if (!target || m_Pressed || m_Tries >= kTries || IsDice(target) || SpeechBoxTaps::AnyShown()) {
        // A speech box restarts the pause, so the press comes a full m_Pause after the last frame
        // that showed one.
        if (SpeechBoxTaps::AnyShown()) m_Since = now;
        return;
    }
    if (now - m_Since < m_Pause) return;
    // A lifted element that is not shown (a played card given back) takes no finger.
    if (!target->GetGameObject()->ActiveInHierarchy()) return;
    if (FollowDragHint(target, now)) return;
    // The timer restarts before the button is checked: one that cannot be pressed yet is looked at
    // again after m_Pause and uses up no try.
    m_Since = now;
    auto* button = target->GetGameObject()->GetComponent<Engine::Button>();
    if (!button || !button->GetGameObject()->ActiveInHierarchy() || !button->GetInteractable()) return;
    ++m_Tries;
    Engine::Debug::Log("Automatic player: presses " + button->GetName() + ", which the tutorial's pointer shows");
    // Only a press that arrived ends the work on this lift; a missed one has cost a try and is
    // repeated after m_Pause.
    if (PressReached(button)) {
        m_Pressed = true;
        ++m_Presses;
    }
}
