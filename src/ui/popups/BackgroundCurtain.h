#pragma once
// The dimming behind menu windows. Opening plays the curtain's animation forward (its animation
// object is hidden when that ends); closing shows the animation object, plays it backwards and hides
// the curtain. Repeated requests of the same kind dim or undim once.

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/animation/UIAnimationPlayer.h"

class BackgroundCurtainUI : public Engine::Component {
public:
    Engine::Ref<UIAnimationPlayer> player;

    bool isPlaying() const { return player && player->isPlaying; }
    void Open();
    void Close();
};
DV_RECORD(BackgroundCurtainUI, player)

class BackgroundCurtainController : public SingletonAsComponent<BackgroundCurtainController> {
public:
    Engine::Ref<BackgroundCurtainUI> ui;
    bool lastRequestWasForOpening = false;

    void Open();
    void Close();

private:
    Engine::Routine Request(bool opening);
    Engine::RoutineHandle handle;
};
DV_RECORD(BackgroundCurtainController, ui)
