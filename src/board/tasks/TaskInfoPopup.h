#pragma once
// The task's info pop-up: its description, icon and reward. For a claimable task the collect button is
// usable (with its particles, and no close button), otherwise the close button shows. Collect asks the
// task controller to claim the layer shown.

#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/ui/popups/PopUp.h"

namespace DV::ViewController {

class TaskInfoPopup : public AnimatedPopUp {
public:
    Engine::Ref<Engine::GameObject> uiParticles;  // a burst shown while the task can be collected
    Engine::Ref<Engine::Button> btnClose;
    Engine::Ref<ButtonComp> btnCollect;
    Engine::Ref<Engine::Text> txtDescription, txtRewardAmount;
    Engine::Ref<Engine::Image> imgTask, imgReward;
    Model::Ref<Model::TaskLayerState> currTaskLayer;

    void SetData(const Model::Ref<Model::Task>& task, const Model::Ref<Model::TaskLayerState>& state);
    void ReclaimTask();

protected:
    void Awake() override;

private:
    void PlayParticles(bool play);
    bool m_Listening = false;
};
DV_RECORD(TaskInfoPopup, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, player, uiParticles,
          btnClose, btnCollect, txtDescription, txtRewardAmount, imgTask, imgReward)

}  // namespace DV::ViewController
