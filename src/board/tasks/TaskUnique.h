#pragma once
// One task slot of the HUD: the normal view while its task runs, the claim view once it is claimable
// and its bar has finished filling. RefreshData runs the slot's refresh routine on the slot's handle,
// a new call replacing a running one; a layer that moved on to a new task (NewlyActivated) restarts
// its bar from 0 and goes back to the normal view.

#include <string>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/board/tasks/TaskViews.h"

namespace DV::ViewController {

class TaskUnique : public Engine::Component {
public:
    Engine::Ref<TaskViewNormal> taskViewNormal;
    Engine::Ref<TaskViewClaim> taskViewClaim;
    Engine::Ref<Engine::GameObject> progressBarObject;
    bool isInClaimableView = false;
    Model::Ref<Model::Task> currTask;
    Model::Ref<Model::TaskLayerState> currTaskLayerState;

    void RefreshData(Model::Ref<Model::Task> task, Model::Ref<Model::TaskLayerState> state, std::string name);
    void SetView(bool claimable);
    void SetViewAsNormal();
    void SetViewAsClaimable() { SetView(true); }
    void ShowTask(bool claimable) { SetView(claimable); }
    void SetViewNormalBehaviorAsBtn(bool asButton);
    void SetInteraction_Btn(bool allow);
    void ResetInteractionState();
    void Clean();

    const Model::Ref<Model::Task>& CurrentTask() const { return currTask; }
    const Model::Ref<Model::TaskLayerState>& CurrentTaskState() const { return currTaskLayerState; }
    int CurLayerIndex() const { return currTaskLayerState ? currTaskLayerState->LayerIndex : -1; }
    bool progressBarDone() const;
    // The refresh routine is running (tests and tools).
    bool Refreshing() const { return m_Refresh.IsRunning(); }

    // The two buttons' actions (also what a tap on them does).
    void OnClaimButton();
    void OnPreviewButton();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override { Clean(); }

private:
    Engine::Routine _RefreshData(Model::Ref<Model::Task> task, Model::Ref<Model::TaskLayerState> state, std::string name);

    Engine::RoutineHandle m_Refresh;
    Engine::RunningRoutine m_Claim;
    bool m_Listening = false;
};
DV_RECORD(TaskUnique, taskViewNormal, taskViewClaim, progressBarObject)

}  // namespace DV::ViewController
