#pragma once
// The dice panel: the dice button, the count and maximum with their bar, the free-dice countdown
// with its bar and reward text, the extra-dice badge, the show, hide and punch clips and the
// tutorial's dice presentation. Every reference is authored (content "ui/dicepanel/DicePanel").
//
// Texts: the count "{0} /", the maximum as a number, the countdown "mm:ss" (minutes part and seconds
// part, so an hour or more shows only those two), the refill "+{0}" and the badge "+ {0}".

#include <string>

#include "platform/anim/Animation.h"
#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/showcase/ItemPresentation.h"
#include "src/ui/widgets/ProgressBar.h"

namespace DV::ViewController {

class DiceController;

class DiceUI : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<Engine::Animation> animationComp;
    std::string clipShowUI = "ui/dicepanel/show";
    std::string clipHideUI = "ui/dicepanel/hide";
    std::string clipDicePunch = "ui/dicepanel/punch";
    Engine::Ref<UIAnimationPlayer> animPlayer;
    Engine::Ref<Engine::GameObject> camDicePresentationVFX;
    Engine::Ref<ItemPresentation> dicePresentationVFX;
    Engine::Ref<Engine::GameObject> diceUICanvas;
    Engine::Ref<Engine::GameObject> container;
    Engine::Ref<Engine::GameObject> groupTimeElements;
    Engine::Ref<Engine::Text> textTime;
    Engine::Ref<Engine::Text> textNewRolls;
    Engine::Ref<Engine::Button> btnDiceRoll;
    Engine::Ref<Engine::GameObject> imgHolderExtraDices;
    Engine::Ref<Engine::Image> imgExtraDices;
    Engine::Ref<Engine::Text> txtValueExtraDices;
    Engine::Ref<Engine::Button> btnCardMode;
    Engine::Ref<Engine::Text> textCurrentAmountInfo;
    Engine::Ref<Engine::Text> textMaxAmountInfo;
    Engine::Ref<ProgressBar> barRemainingDices;
    Engine::Ref<ProgressBar> barTimeProgress;

    // --- State ---
    bool readyToFadeOut = false;
    bool originalInteractionnState = true;
    int timeDiference = 0;
    Engine::Event<> OnDiceZero;

    // The controller whose count the button reads (set by the controller).
    DiceController* controller = nullptr;

    void OnButtonRoll();
    void SetInteraction_BtnDice(bool allow);
    void ResetInteractionState();
    void ShowUI();
    void HideUI();
    void SetMaxProgressDices(int total);
    void SetProgressDiceAmount(int value);
    void RefreshTextsCurrentMax(int amount, int max);
    void RefreshTextsCurrentMax();
    void SetTimeInit(int secondsLeft, int fullPeriod);
    void SetTimeToNextDice(double seconds);
    void SetRollsRewards(int amount);
    void ShowExtradice(bool show, int turns);
    void PlayDicePresentation();
    void EndDicePresentation() { readyToFadeOut = true; }
    void GoToStore();
    void ResetMode() {}

    // "mm:ss" of the minutes part and the seconds part of `seconds` (0 below 0).
    static std::string CountdownText(double seconds);
    // A wait in whole seconds the bar's integer arithmetic can hold: clamped to a year either way; no
    // number counts as none (-1).
    static int WholeSeconds(double seconds);

protected:
    void Awake() override;

private:
    Engine::Routine DicePresentation();
    void PlayClip(const std::string& clip);
};
DV_RECORD(DiceUI, animationComp, clipShowUI, clipHideUI, clipDicePunch, animPlayer, camDicePresentationVFX, dicePresentationVFX,
          diceUICanvas, container, groupTimeElements, textTime, textNewRolls, btnDiceRoll, imgHolderExtraDices, imgExtraDices,
          txtValueExtraDices, btnCardMode, textCurrentAmountInfo, textMaxAmountInfo, barRemainingDices, barTimeProgress)

}  // namespace DV::ViewController
