/*
 * Rebuilds the board's task slots and track bar from configuration and player state, and carries a
 * claim from button to reward. The refresh triggers all end in RefreshTasks, which hides each slot
 * and shows again those that have content. The load hooks bracket the wallet subscription:
 * CustomAwake asks for it, later calls retry it, Clean drops it; battle and language refreshes
 * last from Awake to OnDestroy. A claim runs on two tracks: ClaimRoutine waits for the pop-up to
 * close and animates the slot, while Reclaim sends the request and Handle_Reclaim deals with the
 * answer.
 */
#include "src/board/tasks/TaskController.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/tasks/TaskRules.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/ui/localization/LanguageDynamicService.h"

namespace DV::ViewController {

using ServerMediation::ConfigMediationService;

namespace {

TaskScreens g_ClientScreens;
ITaskScreens* g_Screens = nullptr;

// Reads the tutorial flag as it is now, unlike the inFTUE member, which keeps the value
// CustomStart saw. Without a game state it counts as outside the tutorial.
bool InTutorialNow() {
    const Model::GameState* game = BoardStateSource::Game();
    return game && game->InFTUE;
}

}  // namespace

void TaskController::SetScreens(ITaskScreens* screens) { g_Screens = screens; }

ITaskScreens& TaskController::Screens() { return g_Screens ? *g_Screens : g_ClientScreens; }

void TaskController::Awake() {
    SingletonAsComponent::Awake();
    // The battle exit and the language change rebuild the HUD for its whole life.
    m_BattleExit = TaskBattleExit().Add(this, [this] { RefreshTasks(); });
    LanguageRefreshTask::SetTaskHud(this);
    if (TaskTrackBar* bar = taskTrackBar.Get()) bar->screens = &Screens();
}

void TaskController::Start() {
    if (!taskInfoPopup) taskInfoPopup = Engine::Object::FindObjectOfType<TaskInfoPopup>(true);
}

void TaskController::OnDestroy() {
    TaskBattleExit().Remove(m_BattleExit);
    m_BattleExit = 0;
    UnsubscribeRefreshDone();
    LanguageRefreshTask::SetTaskHud(nullptr);
    *m_Life = false;
    SingletonAsComponent::OnDestroy();
}

// Unassigned or destroyed slots stay in the list as null, since RefreshTasks uses the position as
// the layer index; dropping them would shift later slots to the wrong layer. Callers must check
// each entry.
std::vector<TaskUnique*> TaskController::Slots() const {
    std::vector<TaskUnique*> slots;
    for (const auto& slot : taskUniques) slots.push_back(slot.Get());
    return slots;
}

void TaskController::SubscribeRefreshDone() {
    // The wallet HUD may come up after this HUD's awake hook: each later hook tries again until it is there.
    if (!m_WantsRefreshDone || m_RefreshDoneEvent) return;
    m_RefreshDoneEvent = Screens().RefreshDone();
    if (m_RefreshDoneEvent) m_RefreshDone = m_RefreshDoneEvent->Add(this, [this] { RefreshTasks(); });
}

void TaskController::UnsubscribeRefreshDone() {
    // Only while the wallet that raised it still stands (a gone one took its listeners with it).
    if (m_RefreshDoneEvent && m_RefreshDone && Screens().RefreshDone() == m_RefreshDoneEvent) m_RefreshDoneEvent->Remove(m_RefreshDone);
    // Forgotten even when nothing was removed, so that SubscribeRefreshDone, which stops while an
    // event is held, can attach to a new wallet.
    m_RefreshDoneEvent = nullptr;
    m_RefreshDone = 0;
}

void TaskController::CustomAwake() {
    if (TaskTrackBar* bar = taskTrackBar.Get()) bar->screens = &Screens();
    // Dropping the old listener first keeps a repeated awake hook on the current wallet's event.
    UnsubscribeRefreshDone();
    m_WantsRefreshDone = true;
    SubscribeRefreshDone();
    SetInteraction_AllBtns(true);
}

void TaskController::CustomStart() {
    SubscribeRefreshDone();
    inFTUE = InTutorialNow();
    RefreshTasks();
    SetViewNormalsBehaviorAsBtn(!inFTUE);
}

void TaskController::Clean() {
    // Cleared before anything else because RefreshTasks can still be called after the clean-up, by
    // a battle exit for instance, and would otherwise subscribe again.
    m_WantsRefreshDone = false;
    UnsubscribeRefreshDone();
    if (TaskTrackBar* bar = taskTrackBar.Get()) bar->TurnOn();
    if (Engine::GameObject* hud = container.Get()) hud->SetActive(true);
    for (TaskUnique* slot : Slots()) {
        if (slot) slot->Clean();
    }
}

// Gives an empty id when there is no game state, no configuration service or no configuration for
// the current board; RefreshTasks then shows no task.
Model::Text TaskController::TaskConfigId() const {
    const Model::GameState* game = BoardStateSource::Game();
    if (!game || !ConfigMediationService::IsAlive()) return {};
    const auto board = ConfigMediationService::Instance()->GetBoardConfig(game->CurrentBoardID);
    return board ? board->TaskConfigID : Model::Text{};
}

void TaskController::RefreshTasks() {
    SubscribeRefreshDone();
    const Model::GameState* game = BoardStateSource::Game();
    const Model::Text configId = TaskConfigId();
    const auto tasks = configId && ConfigMediationService::IsAlive() ? ConfigMediationService::Instance()->GetTaskConfig(configId) : nullptr;
    taskLayersFromConfig = tasks ? tasks->TaskLayers : Model::RefList<Model::TaskLayer>{};
    boardTasksState = game ? game->BoardTasksState : nullptr;
    if (!tasks) Engine::Debug::LogWarning("TaskController: the board has no task configuration: no task is shown");

    if (TaskTrackBar* bar = taskTrackBar.Get()) {
        bar->screens = &Screens();
        bar->SetTotalTaskCount(boardTasksState ? boardTasksState->TasksTotal : 0);
        bar->SetTasksDoneCount(boardTasksState ? boardTasksState->TasksCompleted : 0);
    }

    // Recomputed on each rebuild: it ends up true if at least one slot shown has a claimable
    // state.
    pendandtClaims = false;
    const Model::RefList<Model::TaskLayerState> noStates;
    const auto& states = boardTasksState ? boardTasksState->TaskLayersState : noStates;
    const std::vector<TaskUnique*> slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        TaskUnique* slot = slots[i];
        if (!slot) continue;
        // Hidden first, so that the skip below leaves a slot without content out of sight instead
        // of showing its previous task.
        slot->GetGameObject()->SetActive(false);
        const auto content = TaskRules::SlotFor(static_cast<int>(i), taskLayersFromConfig, states);
        if (!content) continue;
        const Model::Task& task = *content->task;
        const std::string text = Utils::LanguageDynamicService::Instance()->GetTaskDescription(
            task.Idenfifier.value_or(std::string()), content->state->Goal, task.TaskGoalTarget.value_or(std::string()));
        slot->GetGameObject()->SetActive(true);
        // The views go back to rest before new data arrives, because a wallet refresh can rebuild
        // the slot in the middle of ClaimRoutine's animation.
        if (TaskViewClaim* claim = slot->taskViewClaim.Get()) claim->ResetAnimators();
        if (TaskViewNormal* normal = slot->taskViewNormal.Get()) normal->ResetScale();
        slot->RefreshData(content->task, content->state, text);
        if (content->state->IsClaimable()) pendandtClaims = true;
    }
}

// ---------------------------------------------------------------- IView

bool TaskController::IsBusyOpeningOrClosing() const {
    const UIAnimationPlayer* player = animPlayerOverallTask.Get();
    return player && player->isPlaying;
}

void TaskController::ShowUI() {
    SubscribeRefreshDone();
    // Nothing is played when the animation already stands at its end. The flag below flips at
    // once, so callers that need the motion finished must also ask IsBusyOpeningOrClosing.
    if (UIAnimationPlayer* player = animPlayerOverallTask.Get(); player && player->GetProgress01() != 1.0f) player->PlayForward();
    tasksUIShowed = true;
}

void TaskController::HideUI() {
    if (UIAnimationPlayer* player = animPlayerOverallTask.Get(); player && player->GetProgress01() != 0.0f) player->PlayBackwards();
    tasksUIShowed = false;
}

// ---------------------------------------------------------------- tutorial

void TaskController::ShowAllTaskUI(bool show) {
    if (show) ShowUI();
    else HideUI();
}

void TaskController::ShowProfile(bool show) {
    if (TaskUI* strip = cintilloUI.Get()) strip->showAvatar(show);
}

void TaskController::ShowBar(bool show) {
    if (TaskUI* strip = cintilloUI.Get()) strip->showBar(show);
}

void TaskController::ShowBossIcon(bool show) {
    if (TaskUI* strip = cintilloUI.Get()) strip->showBoss(show);
}

void TaskController::ShowTasksContianer(bool show) {
    if (Engine::GameObject* group = tasksGroupContainer.Get()) group->SetActive(show);
    // Rebuilt on hiding as well as on showing, so slot contents and pendandtClaims are current in
    // both cases.
    RefreshTasks();
}

void TaskController::SetInteraction_AllBtns(bool allow) {
    for (TaskUnique* slot : Slots()) {
        if (slot) slot->SetInteraction_Btn(allow);
    }
}

void TaskController::ResetInteractionState() {
    for (TaskUnique* slot : Slots()) {
        if (slot) slot->ResetInteractionState();
    }
}

void TaskController::SetViewNormalsBehaviorAsBtn(bool asButton) {
    for (TaskUnique* slot : Slots()) {
        if (slot) slot->SetViewNormalBehaviorAsBtn(asButton);
    }
}

bool TaskController::taskInfoPopUpIsClosed() const {
    // A missing pop-up counts as closed, which keeps ClaimRoutine from waiting forever when there
    // was none to open.
    TaskInfoPopup* popup = taskInfoPopup.Get();
    return !popup || popup->IsClosed();
}

bool TaskController::taskTrackBarCompleted() const {
    const TaskTrackBar* bar = taskTrackBar.Get();
    return !bar || bar->progressDone();
}

// ---------------------------------------------------------------- claim

TaskInfoPopup* TaskController::InfoPopup() {
    // Searched again here for a pop-up that did not exist yet at Start or has been destroyed
    // since.
    if (!taskInfoPopup) taskInfoPopup = Engine::Object::FindObjectOfType<TaskInfoPopup>(true);
    return taskInfoPopup.Get();
}

void TaskController::ShowTaskInfo(TaskUnique* slot) {
    TaskInfoPopup* popup = InfoPopup();
    if (!slot || !popup) {
        Engine::Debug::LogWarning("TaskController: no task info pop-up to show");
        return;
    }
    popup->SetData(slot->CurrentTask(), slot->CurrentTaskState());
    popup->Open();
}

Engine::RunningRoutine TaskController::StartClaim(TaskUnique* slot) { return StartRoutine(ClaimRoutine(slot)); }

// The slot is held as a Ref because it may be destroyed while the routine is suspended; it is
// tested again after the waits. The routine runs on the controller since RefreshTasks switches
// slot objects off and on meanwhile.
Engine::Routine TaskController::ClaimRoutine(Engine::Ref<TaskUnique> slot) {
    ShowTaskInfo(slot.Get());
    co_await Engine::Wait::Frame();
    co_await Engine::Wait::Until([this] { return taskInfoPopUpIsClosed(); });
    TaskViewClaim* claim = slot ? slot->taskViewClaim.Get() : nullptr;
    if (!claim) co_return;
    // A rebuild may have turned the slot back to its normal view: the claim view then does not animate.
    const Engine::Ref<TaskViewClaim> view(claim);
    auto shown = [view] { return view && view->GetGameObject()->ActiveInHierarchy(); };
    if (shown()) claim->Play();
    // Two waits are needed: the first lasts until the scaling has begun, the second until it ends.
    // With the second alone, a check made before the animation starts would pass at once. Either
    // also ends when the view is hidden or destroyed.
    co_await Engine::Wait::Until([view, shown] { return !shown() || view->scaleBusy(); });
    co_await Engine::Wait::While([view, shown] { return shown() && view->scaleBusy(); });
    co_await Engine::Wait::Frame();
    if (view) view->ResetAnimators();
    if (slot && slot->taskViewNormal) slot->taskViewNormal->ResetScale();
}

void TaskController::Reclaim(const Model::TaskLayerState& layer) {
    // The answer handler is not given the layer, so the kind of its first reward is noted now; a
    // layer without rewards leaves it empty.
    typeRewardTask = layer.Rewards && !layer.Rewards->empty() ? TaskRules::RewardKindOf(layer.Rewards->front().get()) : std::string();
    // The blocker goes up before the request, so an answer that arrives at once still finds it in
    // place to release.
    Screens().Protect();
    std::weak_ptr<bool> life = m_Life;
    Screens().ClaimTaskReward(layer, [this, life](Model::Ref<Model::TaskRewardResponse> answer) {
        if (life.expired()) return;
        Handle_Reclaim(std::move(answer));
    });
}

void TaskController::Handle_Reclaim(Model::Ref<Model::TaskRewardResponse> answer) {
    ITaskScreens& screens = Screens();
    if (!InTutorialNow()) screens.Unprotect();
    if (TaskInfoPopup* popup = InfoPopup()) popup->Close();
    // A null answer only skips the flight: the pop-up is still closed and the currencies are still
    // refreshed.
    if (answer && !inFTUE) {
        const std::optional<int> kind = TaskRules::FlightKindFor(typeRewardTask);
        if (kind) {
            const Engine::Transform* origin = pressedClaimBtnTransform.Get();
            // If the pressed button is gone by now, the reward flies from the world origin.
            screens.PlayFlight(*kind, origin ? origin->GetPosition() : glm::vec3(0.0f));
        }
    }
    screens.RefreshCurrencies();
}

}  // namespace DV::ViewController
