#pragma once
// Pop-ups: panels over the current screen. A pop-up is a context-queue item: by default Open only
// queues it for its game context and it shows when its turn comes; told to skip the queue once, or
// authored not to use it, it opens at once. Gameplay pop-ups also pass the PopUpController, which
// keeps one gameplay pop-up per context on screen. Closing waits for the closing animation, then
// ends the pop-up's queue turn (its done callback runs at most once per turn).
//
// Open while the pop-up is already queued, opening or open is ignored (logged): one pop-up never
// shows twice, and a later Open after it closed queues it again.
//
// AnimatedPopUp is the usual kind: a UI animation player forward to pop in, backwards to pop out; it
// can be closed once fully open and counts as closed once fully closed.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Canvas.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/contexts/GameContext.h"
#include "src/ui/queue/IContextDequeue.h"

class PopUp : public Engine::Component, public IContextDequeue {
public:
    Engine::Ref<Engine::GameObject> backgroundRaycastBlocker;  // swallows touches behind the pop-up
    bool nonGameplayPopup = false;
    ::DeployPriority deployPriority = ::DeployPriority::Low;
    bool useQueueOnOpen = true;

    bool openCalledBefore = false;
    bool initialized = false;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    bool openCalled = false;
    std::function<void()> OnFinishVisual;  // the queue's done callback of the current turn
    bool skipQueue = false;
    bool dequeued = false;
    GameContext Context = GameContext::board;

    void Open();
    void Close();
    void SkipQueueInNextOpen() { skipQueue = true; }
    bool PopUpInitialized() const { return initialized; }
    bool IsQueued() const { return m_Queued; }

    // --- The queue's side ---
    void OnDequeue(std::function<void()> done) override;
    ::DeployPriority GetDeployPriority() const override { return deployPriority; }
    void SetDeployPriority(::DeployPriority priority) override { deployPriority = priority; }
    GameContext GetContext() const override { return Context; }
    void SetContext(GameContext context) override { Context = context; }
    std::string GetIdentifier() const override { return GetName(); }
    void SetIdentifier(std::string) override {}

    // --- The pop-up's own look ---
    virtual void PopInVisuals() = 0;
    virtual void PopOutVisuals() = 0;
    virtual bool CanBeClosed() = 0;
    virtual bool IsClosed() = 0;

protected:
    void Awake() override;

private:
    friend class PopUpController;
    void Initialize();
    bool BeginOpen();
    void OpenWithoutValidations();
    void OpenWithValidations();
    void FinishTurn();
    Engine::Routine Closing();
    void SetBlocker(bool shown);

    Engine::RoutineHandle coroutineHandle;
    bool m_Queued = false;
};

class AnimatedPopUp : public PopUp {
public:
    Engine::Ref<UIAnimationPlayer> player;  // the one on its own object when not set

    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override;
    bool IsClosed() override;

protected:
    void Awake() override;
};
DV_RECORD(AnimatedPopUp, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, player)
