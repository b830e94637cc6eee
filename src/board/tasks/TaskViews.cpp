/*
 * Puts task data into the authored widgets of a slot's two views, the track bar and the strip. The
 * views decide little themselves: the slot picks which one is active, and they fill texts, drive
 * animators and pass button presses to the listeners they are given. What they remember is small:
 * a button's earlier interactable value, whether the opening animation is due, and the last done
 * count.
 */
#include "src/board/tasks/TaskViews.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "src/board/tasks/TaskRules.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/rules/Formulas.h"
#include "src/core/rules/ResourceContainer.h"

namespace DV::ViewController {

using Utils::Formulas;
using Utils::ResourceContainer;

namespace {

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (Engine::Text* live = text.Get()) live->SetText(value);
}

void SetSprite(const Engine::Ref<Engine::Image>& image, std::shared_ptr<Engine::Sprite> sprite) {
    // A null sprite is skipped, so the image keeps its present one instead of going blank.
    if (Engine::Image* live = image.Get(); live && sprite) live->SetSprite(std::move(sprite));
}

}  // namespace

// ---------------------------------------------------------------- normal view

void TaskViewNormal::FillDataInTextsAndIcons(const Model::TaskLayerState& state, const std::string& name,
                                             const Model::RewardData* reward, const Model::Text& taskConfigId) {
    GetTransform()->SetLocalScale(glm::vec3(1.0f));
    SetText(txtName, name);
    {
        const ResourceContainer* icons = ResourceContainer::Instance();
        // The icon follows the state's own TaskIndex and LayerIndex, while the reward comes from
        // the caller; if the lookup fails the old icon stays.
        if (auto task = ServerMediation::FormulaService::GetTask(taskConfigId, state.TaskIndex, state.LayerIndex))
            SetSprite(imgTask, icons->GetTaskSprite(task->Idenfifier.value_or(std::string())));
        SetSprite(imgReward, icons->GetRewardSprite(reward));
    }
    // Sets the total only. RefreshData calls SetProgressBar afterwards, so the progress is applied
    // against the new goal.
    if (ProgressBar* bar = progressBar.Get()) bar->SetTotal(state.Goal, false);
    SetText(txtTotal, Formulas::ConvertAmountToFormat(state.Goal));
    // The text takes the final count at once, even while the bar is still filling.
    SetText(txtCurrent, Formulas::ConvertAmountToFormat(state.Progress));
}

void TaskViewNormal::SetProgressBar(int value, bool immediate) {
    if (ProgressBar* bar = progressBar.Get()) bar->SetProgress(value, immediate, false, false);
}

void TaskViewNormal::Play() {
    // Plays once per activation: OnDisable sets the flag again, so repeated calls on a visible
    // view do nothing.
    if (!isFirstActive) return;
    isFirstActive = false;
    if (UIAnimationPlayer* player = animPlayer.Get()) player->PlayForward();
}

void TaskViewNormal::EnableIcons(bool enable) {
    // Switches the image components, not their objects, which stay active.
    if (Engine::Image* icon = imgTask.Get()) icon->SetEnabled(enable);
    if (Engine::Image* icon = imgReward.Get()) icon->SetEnabled(enable);
}

void TaskViewNormal::ResetScale() { GetTransform()->SetLocalScale(glm::vec3(1.0f)); }

void TaskViewNormal::EnableComponentButton(bool enable) {
    if (Engine::Button* button = btn.Get()) button->SetEnabled(enable);
}

void TaskViewNormal::SetInteraction_Btn(bool allow) {
    Engine::Button* button = btn.Get();
    if (!button) return;
    // Only one earlier value is kept, so each call should be paired with ResetInteractionState.
    // After two calls in a row, the reset brings back what the first one set.
    lastInteractable = button->GetInteractable();
    button->SetInteractable(allow);
}

void TaskViewNormal::ResetInteractionState() {
    if (Engine::Button* button = btn.Get()) button->SetInteractable(lastInteractable);
}

void TaskViewNormal::AddListenerToBtn(std::function<void()> action) {
    if (Engine::Button* button = btn.Get()) button->onClick.Add(std::move(action));
}

// ---------------------------------------------------------------- claim view

void TaskViewClaim::FillDataInTextsAndIcons(const std::string& taskId, const std::string& name) {
    SetText(txtName, name);
    SetSprite(imgTask, ResourceContainer::Instance()->GetTaskSprite(taskId));
}

void TaskViewClaim::Play() {
    if (DV::ViewController::UIAnimatorAlpha* alpha = alphaAnimator.Get()) alpha->Play();
    if (UIAnimatorScale* scale = scaleAnimator.Get()) scale->Play();
}

void TaskViewClaim::ResetAnimators() {
    Engine::Debug::LogVerbose("TASKS - Reset anim");
    if (DV::ViewController::UIAnimatorAlpha* alpha = alphaAnimator.Get()) {
        // Stopped before the reset, so a running animation cannot write over the restored alpha;
        // the scale below follows the same order.
        alpha->Stop();
        alpha->ResetAlpha();
    }
    if (UIAnimatorScale* scale = scaleAnimator.Get()) {
        scale->Stop();
        scale->ResetScale();
    }
}

void TaskViewClaim::AddListenerToBtn(std::function<void()> action) {
    if (Engine::Button* button = btnClaim.Get()) button->onClick.Add(std::move(action));
}

void TaskViewClaim::SetInteraction_Btn(bool allow) {
    Engine::Button* button = btnClaim.Get();
    if (!button) return;
    lastInteractable = button->GetInteractable();
    button->SetInteractable(allow);
}

void TaskViewClaim::ResetInteractionState() {
    if (Engine::Button* button = btnClaim.Get()) button->SetInteractable(lastInteractable);
}

Engine::Transform* TaskViewClaim::TransformReclaim() const {
    // Falls back from the authored start point to the claim button, then to the view itself, so
    // the flight has a start even when references are missing.
    if (Engine::Transform* reclaim = btnReclaim.Get()) return reclaim;
    if (Engine::Button* button = btnClaim.Get()) return button->GetTransform();
    return GetTransform();
}

bool TaskViewClaim::scaleBusy() const {
    const UIAnimatorScale* scale = scaleAnimator.Get();
    // Without a scale animator the view is never busy, so waiting on it ends at once.
    return scale && scale->busy;
}

// ---------------------------------------------------------------- track bar

void TaskTrackBar::SetTotalTaskCount(int total) {
    SetText(txtTotal, std::to_string(total));
    if (ProgressBar* bar = progressBar.Get()) bar->SetTotal(total, false);
}

void TaskTrackBar::SetTasksDoneCount(int done) {
    SetText(txtDone, TaskRules::DoneCountText(done));
    if (ProgressBar* bar = progressBar.Get()) bar->SetProgress(done, false, false, false);
    // Compared before lastProgress is updated. From the initial 0, a count of 3 plays the sound, a
    // second 3 is silent, and so is a first count of 0.
    const bool changed = static_cast<float>(done) != lastProgress;
    if (changed && screens && !screens->CurtainInProgress()) screens->PlaySfx(QRV::Audio::P_SfxID::TASK_MAINBARPROGRESS);
    // Stored even when the curtain or missing screens kept the sound back, so that step is not
    // sounded later.
    lastProgress = static_cast<float>(done);
}

void TaskTrackBar::TurnOn() {
    if (ProgressBar* bar = progressBar.Get()) bar->GetGameObject()->SetActive(true);
}

void TaskTrackBar::TurnOff() {
    if (ProgressBar* bar = progressBar.Get()) bar->GetGameObject()->SetActive(false);
}

bool TaskTrackBar::progressDone() const {
    const ProgressBar* bar = progressBar.Get();
    // A missing bar counts as finished, so nothing waits for it.
    return !bar || bar->done;
}

// ---------------------------------------------------------------- strip

void TaskUI::showAvatar(bool show) {
    if (Engine::GameObject* object = socialAvatar.Get()) object->SetActive(show);
}

void TaskUI::showBar(bool show) {
    if (Engine::GameObject* object = bar.Get()) object->SetActive(show);
}

void TaskUI::showBoss(bool show) {
    if (Engine::GameObject* object = bossIcon.Get()) object->SetActive(show);
}

}  // namespace DV::ViewController
