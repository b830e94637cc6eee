/*
 * Carries out dimming requests one at a time. The controller's Open and Close both start the same
 * routine, which waits for a running animation, drops a request that matches the last one carried
 * out, and only then calls the curtain.
 */
#include "src/ui/popups/BackgroundCurtain.h"

#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"

using namespace Engine;

void BackgroundCurtainUI::Open() {
    UIAnimationPlayer* live = player.Get();
    if (!live) return;
    // The callback holds a handle, not the raw pointer, because the player may be destroyed before
    // its animation ends.
    Ref<UIAnimationPlayer> fade = live;
    live->PlayForward([fade] {
        if (fade) fade->GetGameObject()->SetActive(false);
    });
}

void BackgroundCurtainUI::Close() {
    if (UIAnimationPlayer* live = player.Get()) {
        live->GetGameObject()->SetActive(true);
        live->PlayBackwards();
    }
    GetGameObject()->SetActive(false);
}

void BackgroundCurtainController::Open() {
    // The close hides the curtain's object; an open shows it again so that later dimming works.
    if (BackgroundCurtainUI* curtain = ui.Get()) curtain->GetGameObject()->SetActive(true);
    handle.Run(this, Request(true), RoutineMode::Replace);
}

void BackgroundCurtainController::Close() { handle.Run(this, Request(false), RoutineMode::Replace); }

Routine BackgroundCurtainController::Request(bool opening) {
    Ref<BackgroundCurtainUI> curtain = ui;
    auto gone = [curtain] { return !curtain || !curtain->GetGameObject()->ActiveInHierarchy(); };
    if (gone()) co_return;
    // While this waits, a newer request replaces it, so only the last of a quick series gets
    // through.
    co_await Wait::Until([curtain, gone] { return gone() || !curtain->isPlaying(); });
    if (gone()) co_return;
    // Compared after the wait, against what was really done: after an opening, a Close quickly
    // replaced by an Open changes nothing.
    if (opening == lastRequestWasForOpening) co_return;
    lastRequestWasForOpening = opening;
    if (opening) curtain->Open();
    else curtain->Close();
}
