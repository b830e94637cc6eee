#pragma once
// The board end's screens: the board-completed pop-up (a legacy clip player with its pop-in and
// pop-out clips, whose events drive it), the go-to-next-board button, the next-board pop-up, the
// no-more-content pop-up of the last board and the two fee panels.

#include <functional>
#include <memory>
#include <string>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/ui/popups/PopUp.h"

namespace DV::ViewController {

class PopUpBoardCompleted : public PopUp, public Engine::AnimationEventReceiver {
public:
    Engine::Ref<Engine::Animation> animationComp;  // the one on its own object when not set
    std::shared_ptr<Engine::AnimationClip> popInClip;
    std::shared_ptr<Engine::AnimationClip> popOutClip;
    Engine::Ref<Engine::ParticleSystem> boardCompleteFX;
    int animStartOrEnd_01 = 1;  // 1 once a clip has ended (a pop-up never opened counts as closed)

    std::function<void()> OnEndPopIn;
    std::function<void()> OnEndPopOut;

    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override { return Settled(); }
    bool IsClosed() override { return Settled(); }
    bool IsOpen() const { return m_Open; }

    void AnimationEvent_OnInitPop() { animStartOrEnd_01 = 0; }
    void AnimationEvent_EndPopIn();
    void AnimationEvent_OnEndPop();
    void AnimationEvent_EndPopOut();
    void AnimationEvent_PlayShurikenParticles();
    bool ReceiveAnimationEvent(const Engine::AnimationEvent& event) override;

protected:
    void Awake() override;

private:
    bool Settled() const;
    void CloseUnlessClosing();
    bool m_Open = false;
    bool m_Closing = false;
    std::string m_InName = "PopIn";
    std::string m_OutName = "PopOut";
};
DV_RECORD(PopUpBoardCompleted, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, animationComp,
          popInClip, popOutClip, boardCompleteFX)

class GoToNextBoardUIController : public Engine::Component {
public:
    Engine::Ref<Engine::Button> btnAffordable;
    bool visible = false;
    std::function<void()> OnButton;  // the completion controller's OnButtonTaskFees

    void Open();
    void Hide();
    void SetInteraction_AllBtns(bool interactable);

protected:
    void Awake() override;
};
DV_RECORD(GoToNextBoardUIController, btnAffordable)

class PopUpGotoNextBoard : public AnimatedPopUp {
public:
    Engine::Ref<Engine::Button> btnNextBoard;
    Engine::Ref<Engine::Button> btnCancel;
    Engine::Ref<Engine::Text> nextBoardLvlValue;
    Engine::Ref<Engine::GameObject> txtGoToNextBoard;
    bool isOpen = false;
    std::function<void()> OnNextBoard;  // the completion controller's OnButtonNextBoard

    void FillData(int level);
    void ShowCloseButton(bool show);
    void PopInVisuals() override;
    void PopOutVisuals() override;

protected:
    void Awake() override;
};
DV_RECORD(PopUpGotoNextBoard, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, player,
          btnNextBoard, btnCancel, nextBoardLvlValue, txtGoToNextBoard)

class PopupNoMoreContent : public AnimatedPopUp {
public:
    Engine::Ref<Engine::Button> btnConfirm;
    bool isOpen = false;
    bool Showed = false;  // the player confirmed it: it does not open again in this scene

    void PopInVisuals() override;
    void PopOutVisuals() override;

protected:
    void Awake() override;
};
DV_RECORD(PopupNoMoreContent, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, player, btnConfirm)

// The fee panels: a soft- and a hard-currency fee.
class BoardCompleted_Panel : public Engine::Component {
public:
    Engine::Ref<Engine::Text> txtFeeSc;
    Engine::Ref<Engine::Text> txtFeeHc;
    void Open() { GetGameObject()->SetActive(true); }
    void Close() { GetGameObject()->SetActive(false); }
    void SetFeesTexts(int feeSc, int feeHc);
};
DV_RECORD(BoardCompleted_Panel, txtFeeSc, txtFeeHc)

class BoardCompleted_Task : public BoardCompleted_Panel {};
DV_RECORD_DERIVED(BoardCompleted_Task, (BoardCompleted_Panel))

}  // namespace DV::ViewController
