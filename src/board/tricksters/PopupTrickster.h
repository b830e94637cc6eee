#pragma once
// The trickster pop-up: tells the player that a trickster fooled the raider with a decoy bank. Its
// text is drawn at each opening from the authored keys; showing it releases the input blocker (the
// raid board holds it during the landing); its button closes it and calls the opener's callback once.
// A regular queued pop-up of its context.

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/particles/UIParticlesImage.h"
#include "src/ui/popups/PopUp.h"

class PopupTrickster : public PopUp {
public:
    // --- Authored ---
    Engine::Ref<Engine::Button> btnContinue;
    Engine::Ref<Engine::Text> txtContext;
    Engine::Ref<UIAnimationPlayer> animPlayerMain;
    std::vector<std::string> randomContextKeys;  // localisation keys, one drawn per opening
    Engine::Ref<UIParticlesImage> particlesImage;

    std::function<void()> OnCloseCallback;

    // Keeps the callback (none means none), prepares the text and opens through the pop-up base.
    void Open(std::function<void()> completionCallback);
    // Draws one key uniformly and shows its text; an empty key list leaves the text as it is (logged).
    void Prepare(std::function<void()> popupReadyCallback);
    // Closes the pop-up, then calls the kept callback, if any, once.
    void OnButtonClick();
    // Authoring-tool action: Open without callback.
    void ShowPopUp() { Open({}); }

    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override;
    bool IsClosed() override;

    // The draw's random source (tests seed it).
    std::mt19937& Random() { return m_Random; }

protected:
    void Awake() override;
    void Start() override;

private:
    std::mt19937 m_Random{std::random_device{}()};
    bool m_Wired = false;
};
DV_RECORD(PopupTrickster, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, btnContinue,
          txtContext, animPlayerMain, randomContextKeys, particlesImage)
