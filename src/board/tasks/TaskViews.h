#pragma once
// The task HUD's views: a slot's normal view (icon, name, progress bar and texts, reward icon) and claim
// view (icon, name, claim button with its alpha and scale animators), the track bar of the board's done
// count, and the strip of the avatar, the bar and the boss icon. Every reference is authored (content
// "ui/tasks/TaskHUD"); a missing one is skipped.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/board/tasks/TaskSeams.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/animation/UIAnimatorAlpha.h"
#include "src/ui/animation/UIAnimatorScale.h"
#include "src/ui/widgets/ProgressBar.h"

namespace DV::ViewController {

class TaskViewNormal : public Engine::Component {
public:
    Engine::Ref<Engine::Image> imgTask, imgReward;
    Engine::Ref<ProgressBar> progressBar;
    Engine::Ref<Engine::Text> txtName, txtTotal, txtCurrent;
    Engine::Ref<UIAnimationPlayer> animPlayer;
    Engine::Ref<Engine::Button> btn;
    bool lastInteractable = true;
    bool isFirstActive = true;

    // `taskConfigId` names the board's task set (the icon's task is looked up by its own index).
    void FillDataInTextsAndIcons(const Model::TaskLayerState& state, const std::string& name, const Model::RewardData* reward,
                                 const Model::Text& taskConfigId);
    void SetProgressBar(int value, bool immediate);
    void Play();
    void EnableIcons(bool enable);
    void ResetScale();
    void EnableComponentButton(bool enable);
    void SetInteraction_Btn(bool allow);
    void ResetInteractionState();
    void AddListenerToBtn(std::function<void()> action);

protected:
    void OnDisable() override { isFirstActive = true; }
};
DV_RECORD(TaskViewNormal, imgTask, imgReward, progressBar, txtName, txtTotal, txtCurrent, animPlayer, btn)

class TaskViewClaim : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> btnReclaim;  // the flight starts here
    Engine::Ref<Engine::Button> btnClaim;
    Engine::Ref<DV::ViewController::UIAnimatorAlpha> alphaAnimator;
    Engine::Ref<UIAnimatorScale> scaleAnimator;
    Engine::Ref<Engine::Image> imgTask;
    Engine::Ref<Engine::Text> txtName;
    bool lastInteractable = true;

    void FillDataInTextsAndIcons(const std::string& taskId, const std::string& name);
    void Play();
    void ResetAnimators();
    void AddListenerToBtn(std::function<void()> action);
    void SetInteraction_Btn(bool allow);
    void ResetInteractionState();
    Engine::Transform* TransformReclaim() const;
    bool scaleBusy() const;
};
DV_RECORD(TaskViewClaim, btnReclaim, btnClaim, alphaAnimator, scaleAnimator, imgTask, txtName)

class TaskTrackBar : public Engine::Component {
public:
    Engine::Ref<ProgressBar> progressBar;
    Engine::Ref<Engine::Text> txtTotal, txtDone;
    float lastProgress = 0.0f;
    ITaskScreens* screens = nullptr;  // the sound and the curtain; set by the controller

    void SetTotalTaskCount(int total);
    void SetTasksDoneCount(int done);
    void TurnOn();
    void TurnOff();
    bool progressDone() const;
};
DV_RECORD(TaskTrackBar, progressBar, txtTotal, txtDone)

class TaskUI : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> socialAvatar, bar, bossIcon;

    void showAvatar(bool show);
    void showBar(bool show);
    void showBoss(bool show);
};
DV_RECORD(TaskUI, socialAvatar, bar, bossIcon)

}  // namespace DV::ViewController
