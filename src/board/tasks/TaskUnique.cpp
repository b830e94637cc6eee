/*
 * Runs one slot of the HUD, from fresh task data to the view shown. RefreshData starts a routine
 * that stores the task and state, fills the normal view and moves to the claim view only when the
 * bar has finished. SetView switches both views, the bar and isInClaimableView together, so the
 * flag should not be changed apart from it. Presses go to the task controller, and Clean stops the
 * slot's routines.
 */
#include "src/board/tasks/TaskUnique.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"
#include "src/board/tasks/TaskController.h"
#include "src/core/rules/FormulaService.h"

namespace DV::ViewController {

namespace {

const Model::RewardData* FirstReward(const Model::Task& task) {
    if (!task.Rewards || task.Rewards->empty()) return nullptr;
    return task.Rewards->front().get();
}

}  // namespace

void TaskUnique::Awake() {
    // Guards against adding the listeners twice, which would start two claims on one press.
    if (m_Listening) return;
    m_Listening = true;
    if (TaskViewClaim* claim = taskViewClaim.Get()) {
        claim->AddListenerToBtn([this] {
            // The claim is started first, then the controller is told where the button is; the
            // view is looked up again in between.
            OnClaimButton();
            if (TaskViewClaim* view = taskViewClaim.Get(); view && TaskController::IsAlive())
                TaskController::Instance()->PressedClaimBtnTransform(view->TransformReclaim());
        });
    }
    if (TaskViewNormal* normal = taskViewNormal.Get()) normal->AddListenerToBtn([this] { OnPreviewButton(); });
}

void TaskUnique::Start() { SetViewAsNormal(); }

void TaskUnique::RefreshData(Model::Ref<Model::Task> task, Model::Ref<Model::TaskLayerState> state, std::string name) {
    // Bound to the controller: the routine goes on while the HUD is hidden (its slots inactive), and the
    // slot's Clean and destruction stop it through the handle.
    Engine::RoutineOwner* owner = TaskController::IsAlive() ? static_cast<Engine::RoutineOwner*>(TaskController::Instance()) : this;
    m_Refresh.Run(owner, _RefreshData(std::move(task), std::move(state), std::move(name)), Engine::RoutineMode::Replace);
}

Engine::Routine TaskUnique::_RefreshData(Model::Ref<Model::Task> task, Model::Ref<Model::TaskLayerState> state, std::string name) {
    Engine::Debug::LogVerbose("TASK - _RefreshData");
    GetTransform()->SetLocalScale(glm::vec3(1.0f));
    currTask = task;
    currTaskLayerState = state;
    // The fields are already replaced here: after a null state CurLayerIndex gives -1, while the
    // views stay as they were.
    if (!task || !state) co_return;
    TaskViewNormal* normal = taskViewNormal.Get();
    if (state->NewlyActivated) {
        // Cleared on the state itself, so the next refresh of the same task does not restart the
        // bar.
        state->NewlyActivated = false;
        SetViewAsNormal();
        // Put at 0 at once, so the later non-immediate call fills from there: for progress 3 the
        // bar runs from 0 to 3.
        if (normal) normal->SetProgressBar(0, true);
    }
    const Model::Text configId = TaskController::IsAlive() ? TaskController::Instance()->TaskConfigId() : Model::Text{};
    if (normal) {
        normal->FillDataInTextsAndIcons(*state, name, FirstReward(*task), configId);
        normal->SetProgressBar(state->Progress, false);
    }
    const bool claimable = state->IsClaimable();
    // The layer is no longer claimable, so the slot goes back at once without waiting for the bar.
    if (isInClaimableView && !claimable) {
        SetViewAsNormal();
        co_return;
    }
    if (claimable && !isInClaimableView) {
        co_await Engine::Wait::Frame();
        co_await Engine::Wait::Until([this] { return progressBarDone(); });
        SetView(true);
        if (TaskViewClaim* claim = taskViewClaim.Get()) {
            // Looked up after the wait by the state's present indices; when nothing is found the
            // claim view gets an empty task id.
            const auto shown = ServerMediation::FormulaService::GetTask(configId, state->TaskIndex, state->LayerIndex);
            claim->FillDataInTextsAndIcons(shown ? shown->Idenfifier.value_or(std::string()) : std::string(), name);
        }
        co_await Engine::Wait::Frame();
        co_return;
    }
    co_await Engine::Wait::Frame();
}

void TaskUnique::SetView(bool claimable) {
    isInClaimableView = claimable;
    if (TaskViewClaim* claim = taskViewClaim.Get()) claim->GetGameObject()->SetActive(claimable);
    if (TaskViewNormal* normal = taskViewNormal.Get()) {
        normal->GetGameObject()->SetActive(!claimable);
        normal->EnableIcons(!claimable);
    }
    if (Engine::GameObject* bar = progressBarObject.Get()) bar->SetActive(!claimable);
}

void TaskUnique::SetViewAsNormal() {
    SetView(false);
    // Comes after SetView has activated the view. Hiding the normal view re-arms its animation, so
    // it plays on a return from the claim view but not when the normal view was already showing.
    if (TaskViewNormal* normal = taskViewNormal.Get()) normal->Play();
}

void TaskUnique::SetViewNormalBehaviorAsBtn(bool asButton) {
    if (TaskViewNormal* normal = taskViewNormal.Get()) normal->EnableComponentButton(asButton);
}

void TaskUnique::SetInteraction_Btn(bool allow) {
    if (TaskViewClaim* claim = taskViewClaim.Get()) claim->SetInteraction_Btn(allow);
}

void TaskUnique::ResetInteractionState() {
    if (TaskViewClaim* claim = taskViewClaim.Get()) claim->ResetInteractionState();
}

void TaskUnique::Clean() {
    // Needed even when the slot goes away, because the refresh may be bound to the controller and
    // would otherwise run on with this slot.
    m_Refresh.Stop();
    m_Claim.Stop();
}

bool TaskUnique::progressBarDone() const {
    const TaskViewNormal* normal = taskViewNormal.Get();
    const ProgressBar* bar = normal ? normal->progressBar.Get() : nullptr;
    // A slot without a bar counts as done, otherwise the refresh routine would wait forever.
    return !bar || bar->done;
}

void TaskUnique::OnClaimButton() {
    if (!TaskController::IsAlive()) return;
    // The blocker goes up before the claim starts, to keep further presses out; without a
    // controller the method has already returned and nothing is blocked.
    TaskController::Screens().Protect();
    m_Claim = TaskController::Instance()->StartClaim(this);
}

void TaskUnique::OnPreviewButton() {
    if (TaskController::IsAlive()) TaskController::Instance()->ShowTaskInfo(this);
}

}  // namespace DV::ViewController
