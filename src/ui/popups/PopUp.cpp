/*
 * Takes a pop-up through one turn. Open either queues it or goes straight to OnDequeue, which
 * keeps the done callback and pops it in, directly or through the PopUpController. Close starts
 * the way out, and FinishTurn resets the state and calls done. m_Queued covers the wait in the
 * queue, openCalledBefore the time from BeginOpen to FinishTurn; together they keep a pop-up from
 * showing twice.
 */
#include "src/ui/popups/PopUp.h"

#include <utility>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/ui/popups/PopUpController.h"
#include "src/ui/queue/ContextQueueService.h"

using namespace Engine;

void PopUp::Awake() {
    SetBlocker(false);
    Initialize();
}

void PopUp::Initialize() {
    // Reached from both Awake and OnDequeue; whichever comes first does the work, so a pop-up
    // handed over before its Awake still gets its canvas group.
    if (initialized) return;
    initialized = true;
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (!group) group = GetGameObject()->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(true);
    group->SetAlpha(1.0f);
    group->SetInteractable(true);
    canvasGroup = group;
}

void PopUp::SetBlocker(bool shown) {
    if (GameObject* blocker = backgroundRaycastBlocker.Get()) blocker->SetActive(shown);
}

void PopUp::Open() {
    dequeued = false;
    if (!useQueueOnOpen || skipQueue) {
        skipQueue = false;
        // No callback is passed, as no queue turn is waiting for this opening.
        OnDequeue(nullptr);
        return;
    }
    skipQueue = false;
    if (m_Queued || openCalledBefore) {
        Debug::Log("[QUEUE] PopUp Open ignored, already queued or open: " + GetName());
        return;
    }
    Debug::Log("[QUEUE] PopUp Open " + GetName());
    // Set before the call, because OnDequeue clears it: set afterwards, it would stay true if the
    // queue handed the pop-up over within Enqueue.
    m_Queued = true;
    ContextQueueService::Instance()->Enqueue(this);
}

void PopUp::OnDequeue(std::function<void()> done) {
    m_Queued = false;
    dequeued = true;
    if (openCalledBefore) {
        // Open or opening already: the turn in effect is kept, and a queue turn handed over now ends
        // with it when the pop-up closes.
        Debug::Log("[QUEUE] PopUp " + GetName() + " is open already; it stays as it is");
        if (!done) return;
        // A pop-up opened past the queue holds no callback, so the queue's done is stored as it
        // is. Otherwise both are chained and run at closing, the older first.
        if (!OnFinishVisual) {
            OnFinishVisual = std::move(done);
            return;
        }
        OnFinishVisual = [kept = std::move(OnFinishVisual), done = std::move(done)] {
            kept();
            done();
        };
        return;
    }
    OnFinishVisual = std::move(done);
    Initialize();
    if (nonGameplayPopup) OpenWithoutValidations();
    else OpenWithValidations();
}

bool PopUp::BeginOpen() {
    if (openCalledBefore) return false;
    openCalledBefore = true;
    openCalled = true;
    SetBlocker(true);
    return true;
}

void PopUp::OpenWithoutValidations() {
    if (BeginOpen()) PopInVisuals();
}

void PopUp::OpenWithValidations() {
    // The controller decides when PopInVisuals runs; it may first have to close another pop-up of
    // the same context.
    if (BeginOpen()) PopUpController::Instance()->ReportPopupOpen(this);
}

void PopUp::Close() {
    if (nonGameplayPopup) PopOutVisuals();
    else PopUpController::Instance()->ReportPopupClose(this);
    if (!GetGameObject()->ActiveInHierarchy()) {
        // Nothing on screen to wait for: the turn ends at once.
        FinishTurn();
        return;
    }
    // Replace keeps one wait at a time, so a repeated Close does not leave two routines that both
    // finish the turn.
    coroutineHandle.Run(this, Closing(), RoutineMode::Replace);
}

void PopUp::FinishTurn() {
    if (CanvasGroup* group = canvasGroup.Get()) group->SetBlocksRaycasts(true);
    SetBlocker(false);
    openCalledBefore = false;
    openCalled = false;
    // Taken before it runs: a later Close of a closed pop-up never ends another turn.
    std::function<void()> done = std::exchange(OnFinishVisual, nullptr);
    // Runs after the flags are cleared, so a callback that opens this pop-up again is not turned
    // away as already open.
    if (done) done();
}

Routine PopUp::Closing() {
    // During the closing animation the panel takes no touches itself, while the blocker keeps them
    // from what lies behind.
    if (CanvasGroup* group = canvasGroup.Get()) group->SetBlocksRaycasts(false);
    SetBlocker(true);
    co_await Wait::Until([this] { return IsClosed(); });
    FinishTurn();
}

// --- Animated pop-up ---

void AnimatedPopUp::Awake() {
    if (!player) player = GetComponent<UIAnimationPlayer>();
    PopUp::Awake();
}

void AnimatedPopUp::PopInVisuals() {
    if (UIAnimationPlayer* live = player.Get()) live->PlayForward();
}

void AnimatedPopUp::PopOutVisuals() {
    if (UIAnimationPlayer* live = player.Get()) live->PlayBackwards();
}

bool AnimatedPopUp::CanBeClosed() {
    const UIAnimationPlayer* live = player.Get();
    // Without a player this and IsClosed both hold, so nothing waits for an animation that cannot
    // run. Partway, at 0.5 say, neither holds.
    return !live || live->GetProgress01() == 1.0f;
}

bool AnimatedPopUp::IsClosed() {
    const UIAnimationPlayer* live = player.Get();
    return !live || live->GetProgress01() == 0.0f;
}
