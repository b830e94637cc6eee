#pragma once
// Full-screen windows (store, capo collection, events, ...): one open at a time through the
// WindowController. A window may name the window to return to when it closes.
//
// AnimatedWindow is the usual kind: a UI animation player forward to open, backwards to close; it
// can be closed once fully open and counts as closed once fully closed.

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "src/ui/animation/UIAnimationPlayer.h"

class Window : public Engine::Component {
public:
    Engine::Ref<Window> aWindowToGetBackWhenClosing;

    virtual void OpenVisuals() = 0;
    virtual void CloseVisuals() = 0;
    // The opening animation is done.
    virtual bool CanBeClosed() = 0;
    virtual bool IsClosed() = 0;

    // Stores the return window (none is allowed) and asks the controller to open this one.
    void Open(Window* windowToGetBack);
    void Close();
};

class AnimatedWindow : public Window {
public:
    Engine::Ref<UIAnimationPlayer> player;  // the one on its own object when not set

    void OpenVisuals() override;
    void CloseVisuals() override;
    bool CanBeClosed() override;
    bool IsClosed() override;

protected:
    void Awake() override;
};
DV_RECORD(AnimatedWindow, aWindowToGetBackWhenClosing, player)
