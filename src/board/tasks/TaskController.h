#pragma once
// The board's task HUD: for each task layer of the player's board the current task, its progress and
// reward, a claim view once it is complete, the info pop-up that claims it ("player/task-reward"
// through the core API), and the track bar of the board's tasks done out of its total.
//
// Rebuilt from the player state (RefreshTasks) at its start hook, after every wallet refresh, after
// every battle (TaskBattleExit) and on every language change. Slot i shows the layer whose LayerIndex
// is i; slots without a layer state, or whose layer or task the configuration lacks, stay hidden.
//
// Claim: the claim button blocks input and opens the info pop-up; collect sends the claim; its answer
// releases the blocker (outside the tutorial), closes the pop-up, flies the reward by its kind from the
// pressed button (outside the tutorial as it was at the start hook) and refreshes the wallet, whose done
// event rebuilds the HUD. A failed claim never answers: the blocker stays until a retry succeeds.
//
// The tutorial shows and hides parts of the HUD, switches its buttons and reads the flags below.
// A scene singleton; main thread only.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "src/board/tasks/TaskInfoPopup.h"
#include "src/board/tasks/TaskSeams.h"
#include "src/board/tasks/TaskUnique.h"
#include "src/board/tasks/TaskViews.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/hud/IView.h"
#include "src/ui/localization/LanguageRefreshComp.h"

namespace DV::ViewController {

class TaskController : public SingletonAsComponent<TaskController>, public IView, public ITaskHud {
public:
    // --- Authored ---
    Engine::Ref<UIAnimationPlayer> animPlayerOverallTask, animPlayerTask;
    Engine::Ref<TaskTrackBar> taskTrackBar;
    Engine::Ref<Engine::GameObject> container;
    std::vector<Engine::Ref<TaskUnique>> taskUniques;
    Engine::Ref<TaskInfoPopup> taskInfoPopup;
    Engine::Ref<TaskUI> cintilloUI;
    Engine::Ref<Engine::GameObject> tasksGroupContainer;

    // --- State ---
    Model::RefList<Model::TaskLayer> taskLayersFromConfig;
    Model::Ref<Model::BoardTasksState> boardTasksState;
    bool inFTUE = false;
    std::string typeRewardTask;
    Engine::Ref<Engine::Transform> pressedClaimBtnTransform;
    bool pendandtClaims = false;
    bool tasksUIShowed = false;

    // The neighbours every task HUD uses (null: the client's TaskScreens). Must outlive the HUD.
    static void SetScreens(ITaskScreens* screens);
    static ITaskScreens& Screens();

    void CustomAwake();
    void CustomStart();
    void Clean();
    void RefreshTasks() override;

    // --- IView ---
    bool IsBusyOpeningOrClosing() const override;
    void ShowUI() override;
    void HideUI() override;

    // --- Tutorial switches and flags ---
    void ShowAllTaskUI(bool show);
    void ShowProfile(bool show);
    void ShowBar(bool show);
    void ShowBossIcon(bool show);
    void ShowTasksContianer(bool show);
    void SetInteraction_AllBtns(bool allow);
    void ResetInteractionState();
    void SetViewNormalsBehaviorAsBtn(bool asButton);
    bool taskInfoPopUpIsClosed() const;
    bool TaskUI_showed() const { return tasksUIShowed; }
    bool taskTrackBarCompleted() const;

    // --- Claim ---
    void ShowTaskInfo(TaskUnique* slot);
    void Reclaim(const Model::TaskLayerState& layer);
    void Handle_Reclaim(Model::Ref<Model::TaskRewardResponse> answer);
    void PressedClaimBtnTransform(Engine::Transform* transform) { pressedClaimBtnTransform = transform; }
    // The claim routine of a slot's claim button; bound to the controller, beside the slot's refreshes.
    Engine::RunningRoutine StartClaim(TaskUnique* slot);

    // The board's task set id (the current board's configuration).
    Model::Text TaskConfigId() const;
    TaskInfoPopup* InfoPopup();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine ClaimRoutine(Engine::Ref<TaskUnique> slot);
    std::vector<TaskUnique*> Slots() const;
    void SubscribeRefreshDone();
    void UnsubscribeRefreshDone();

    bool m_WantsRefreshDone = false;  // from CustomAwake until Clean
    Engine::Event<>* m_RefreshDoneEvent = nullptr;
    Engine::EventToken m_RefreshDone = 0;
    Engine::EventToken m_BattleExit = 0;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
DV_RECORD(TaskController, animPlayerOverallTask, animPlayerTask, taskTrackBar, container, taskUniques, taskInfoPopup, cintilloUI,
          tasksGroupContainer)

}  // namespace DV::ViewController
