/*
 * Runs the board end's screens and passes their button clicks on through callbacks. The
 * board-completed pop-up keeps its own state: PopInVisuals and PopOutVisuals start a clip, and the
 * events in that clip report its end, call the callbacks and may close the pop-up. The next-board
 * and no-more-content pop-ups leave their movement to AnimatedPopUp and add an isOpen flag. The
 * buttons are wired in Awake, while the callbacks are looked up at the click, so they can be set
 * later.
 */
#include "src/board/completion/CompletionPopUps.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/ui/animation/UIAnimationPlayer.h"

namespace DV::ViewController {

// --- The board-completed pop-up ---

void PopUpBoardCompleted::Awake() {
    if (!animationComp) animationComp = GetComponent<Engine::Animation>();
    // The name given to AddClip has to be the one later given to Play. A clip without a name is
    // added under the default, "PopIn" or "PopOut".
    if (popInClip && !popInClip->name.empty()) m_InName = popInClip->name;
    if (popOutClip && !popOutClip->name.empty()) m_OutName = popOutClip->name;
    if (Engine::Animation* anim = animationComp.Get()) {
        if (popInClip) anim->AddClip(popInClip, m_InName);
        if (popOutClip) anim->AddClip(popOutClip, m_OutName);
    }
    PopUp::Awake();
}

// Tells only that no movement is under way, so it holds for a fully opened pop-up as well as a
// closed one; IsOpen tells the two apart. The flag alone is not enough, as an event can set it to
// 1 before the clip has played to its end.
bool PopUpBoardCompleted::Settled() const {
    const Engine::Animation* anim = animationComp.Get();
    return animStartOrEnd_01 == 1 && (!anim || !anim->isPlaying());
}

void PopUpBoardCompleted::PopInVisuals() {
    m_Open = true;
    m_Closing = false;
    Engine::Animation* anim = animationComp.Get();
    if (anim && popInClip) {
        animStartOrEnd_01 = 0;
        anim->Play(m_InName);
    } else {
        // Calling the handler directly still runs OnEndPopIn, so a listener is not left waiting
        // when there is no animation.
        AnimationEvent_EndPopIn();  // no clip to wait for
    }
    if (Engine::ParticleSystem* fx = boardCompleteFX.Get()) fx->Play();
}

void PopUpBoardCompleted::PopOutVisuals() {
    m_Closing = true;
    m_Open = false;
    Engine::Animation* anim = animationComp.Get();
    if (anim && popOutClip) {
        animStartOrEnd_01 = 0;
        anim->Play(m_OutName);
    } else {
        animStartOrEnd_01 = 1;
    }
    if (Engine::ParticleSystem* fx = boardCompleteFX.Get()) fx->Stop();
}

void PopUpBoardCompleted::AnimationEvent_EndPopIn() {
    animStartOrEnd_01 = 1;
    if (OnEndPopIn) OnEndPopIn();
}

// Events of the pop-out clip arrive here too. m_Closing is set from PopOutVisuals until the next
// PopInVisuals, which keeps the closing clip from asking for another Close.
void PopUpBoardCompleted::CloseUnlessClosing() {
    if (!m_Closing && openCalledBefore) Close();
}

void PopUpBoardCompleted::AnimationEvent_OnEndPop() {
    // Set before the close is asked for, because CanBeClosed reads this flag through Settled.
    animStartOrEnd_01 = 1;
    CloseUnlessClosing();
}

void PopUpBoardCompleted::AnimationEvent_EndPopOut() {
    if (OnEndPopOut) OnEndPopOut();
    CloseUnlessClosing();
}

void PopUpBoardCompleted::AnimationEvent_PlayShurikenParticles() { Engine::Debug::Log("[CompleteBoard] PlayShuriken"); }

// The strings are the names stored in the clips' events. Renaming a method is harmless as long as
// its string stays the same; changing a string cuts the link to the clip.
bool PopUpBoardCompleted::ReceiveAnimationEvent(const Engine::AnimationEvent& event) {
    return Engine::DispatchAnimationEvent(this, event,
                                          {{"AnimationEvent_OnInitPop", &PopUpBoardCompleted::AnimationEvent_OnInitPop},
                                           {"AnimationEvent_EndPopIn", &PopUpBoardCompleted::AnimationEvent_EndPopIn},
                                           {"AnimationEvent_OnEndPop", &PopUpBoardCompleted::AnimationEvent_OnEndPop},
                                           {"AnimationEvent_EndPopOut", &PopUpBoardCompleted::AnimationEvent_EndPopOut},
                                           {"AnimationEvent_PlayShurikenParticles", &PopUpBoardCompleted::AnimationEvent_PlayShurikenParticles}});
}

// --- The go-to-next-board button ---

void GoToNextBoardUIController::Awake() {
    if (btnAffordable) btnAffordable->onClick.Add(this, [this] {
        if (OnButton) OnButton();
    });
    // Starts hidden whatever the authored state of the button, so that it agrees with visible
    // being false.
    Hide();
}

void GoToNextBoardUIController::Open() {
    if (btnAffordable) btnAffordable->GetGameObject()->SetActive(true);
    visible = true;
}

void GoToNextBoardUIController::Hide() {
    if (btnAffordable) btnAffordable->GetGameObject()->SetActive(false);
    visible = false;
}

void GoToNextBoardUIController::SetInteraction_AllBtns(bool interactable) {
    if (btnAffordable) btnAffordable->SetInteractable(interactable);
}

// --- The next-board pop-up ---

void PopUpGotoNextBoard::Awake() {
    AnimatedPopUp::Awake();
    if (btnNextBoard) btnNextBoard->onClick.Add(this, [this] {
        // The pop-up is told to close before the callback runs, so the callback starts with the
        // closing already asked for.
        Close();
        if (OnNextBoard) OnNextBoard();
    });
    if (btnCancel) btnCancel->onClick.Add(this, [this] { Close(); });
}

void PopUpGotoNextBoard::FillData(int level) {
    if (nextBoardLvlValue) nextBoardLvlValue->SetText(std::to_string(level));
    if (txtGoToNextBoard) txtGoToNextBoard->SetActive(true);
}

void PopUpGotoNextBoard::ShowCloseButton(bool show) {
    if (btnCancel) btnCancel->GetGameObject()->SetActive(show);
}

void PopUpGotoNextBoard::PopInVisuals() {
    // Follows the call, not the end of the movement: isOpen is true before the base class starts
    // its pop-in, and false before it starts its pop-out.
    isOpen = true;
    AnimatedPopUp::PopInVisuals();
}

void PopUpGotoNextBoard::PopOutVisuals() {
    isOpen = false;
    AnimatedPopUp::PopOutVisuals();
}

// --- The no-more-content pop-up ---

void PopupNoMoreContent::Awake() {
    AnimatedPopUp::Awake();
    if (btnConfirm) btnConfirm->onClick.Add(this, [this] {
        // Set before Close, so whatever reacts to the closing already sees the confirmation.
        Showed = true;
        Close();
    });
}

void PopupNoMoreContent::PopInVisuals() {
    isOpen = true;
    AnimatedPopUp::PopInVisuals();
}

void PopupNoMoreContent::PopOutVisuals() {
    isOpen = false;
    AnimatedPopUp::PopOutVisuals();
}

// --- The fee panels ---

void BoardCompleted_Panel::SetFeesTexts(int feeSc, int feeHc) {
    if (txtFeeSc) txtFeeSc->SetText(std::to_string(feeSc));
    if (txtFeeHc) txtFeeHc->SetText(std::to_string(feeHc));
}

}  // namespace DV::ViewController
