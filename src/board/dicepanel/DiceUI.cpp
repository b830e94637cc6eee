/*
 * Draws the dice panel and turns button presses into either a turn request or an out-of-dice
 * report. DiceController pushes amounts and times in; the panel reads back through its controller
 * pointer for the count and the maximum. SetTimeInit must set the period before SetTimeToNextDice
 * can place the time bar. The presentation is a routine that pauses until the controller sets
 * readyToFadeOut.
 */
#include "src/board/dicepanel/DiceUI.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/ui/hud/HudSeams.h"
#include "src/ui/menu/MenuController.h"

namespace DV::ViewController {

void DiceUI::Awake() {
    if (btnDiceRoll) btnDiceRoll->onClick.Add(this, [this] { OnButtonRoll(); });
}

void DiceUI::OnButtonRoll() {
    Engine::Debug::Log("[Substeps - bughunt] -> OnButtonRoll");
    if (controller && controller->diceAmount > 0) {
        // A press while a panel clip plays is dropped, with the button left as it was.
        if (animationComp && animationComp->isPlaying()) return;
        // Locked before the request so that a second press cannot ask for another move. The
        // controller unlocks it when the move ends or the hand-over hold is released.
        if (btnDiceRoll) btnDiceRoll->SetInteractable(false);
        controller->Handle_OnDiceButton();
    } else {
        OnDiceZero.Invoke();
    }
}

void DiceUI::SetInteraction_BtnDice(bool allow) {
    Engine::Debug::Log(fmt::format("[Substeps - bughunt] -> SetInteraction_BtnDice [{}]", allow ? "True" : "False"));
    if (!btnDiceRoll) return;
    // Keeps only the state before the latest call, so ResetInteractionState undoes one change, not
    // a series.
    originalInteractionnState = btnDiceRoll->GetInteractable();
    btnDiceRoll->SetInteractable(allow);
}

void DiceUI::ResetInteractionState() {
    if (btnDiceRoll) btnDiceRoll->SetInteractable(originalInteractionnState);
}

void DiceUI::PlayClip(const std::string& clip) {
    if (!animationComp) return;
    // Restarting the clip on a repeated call would make the panel jump back to its first frame.
    if (animationComp->isPlaying() && animationComp->IsPlaying(clip)) return;  // already the current one
    animationComp->Play(clip);
}

void DiceUI::ShowUI() { PlayClip(clipShowUI); }

void DiceUI::HideUI() { PlayClip(clipHideUI); }

void DiceUI::SetMaxProgressDices(int total) {
    if (barRemainingDices) barRemainingDices->SetTotal(total, false);
}

void DiceUI::SetProgressDiceAmount(int value) {
    if (barRemainingDices) barRemainingDices->SetProgress(value, true, false, false);
}

void DiceUI::RefreshTextsCurrentMax(int amount, int max) {
    if (textMaxAmountInfo) textMaxAmountInfo->SetText(std::to_string(max));
    if (textCurrentAmountInfo) textCurrentAmountInfo->SetText(fmt::format("{} /", amount));
}

void DiceUI::RefreshTextsCurrentMax() {
    if (controller) RefreshTextsCurrentMax(controller->StateDiceAmount(), controller->ConfigDiceMax());
}

void DiceUI::SetTimeInit(int secondsLeft, int fullPeriod) {
    // The part of the period already gone: 1200 seconds left of 3600 give 2400.
    timeDiference = fullPeriod - secondsLeft;
    if (barTimeProgress) barTimeProgress->SetTotal(fullPeriod, false);
}

int DiceUI::WholeSeconds(double seconds) {
    constexpr double kYear = 365.0 * 24 * 3600;
    if (std::isnan(seconds)) return -1;
    // Converting a double outside int's range is undefined, so the value is held to a year either
    // way first. The fraction is cut: 12.9 becomes 12.
    return static_cast<int>(std::clamp(seconds, -kYear, kYear));
}

std::string DiceUI::CountdownText(double seconds) {
    // Zero, negative and NaN times all fail the comparison and show 00:00; 125.9 shows 02:05.
    const long long whole = seconds > 0.0 ? static_cast<long long>(seconds) : 0;
    return fmt::format("{:02}:{:02}", (whole / 60) % 60, whole % 60);
}

void DiceUI::SetTimeToNextDice(double seconds) {
    if (groupTimeElements) groupTimeElements->SetActive(seconds > 0.0);
    if (textTime) textTime->SetText(CountdownText(seconds));
    if (barTimeProgress) {
        const double total = barTimeProgress->total();
        // The bar fills as the time runs down. With a total of 3600 and 2400 already gone, 300
        // seconds left give 2400 + 900 = 3300.
        const int value = timeDiference + WholeSeconds(std::floor(total - timeDiference - WholeSeconds(seconds)));
        barTimeProgress->SetProgress(value, true, false, false);
    }
}

void DiceUI::SetRollsRewards(int amount) {
    if (textNewRolls) textNewRolls->SetText(fmt::format("+{}", amount));
}

void DiceUI::ShowExtradice(bool show, int turns) {
    if (imgHolderExtraDices) imgHolderExtraDices->SetActive(show);
    if (show && txtValueExtraDices) txtValueExtraDices->SetText(fmt::format("+ {}", turns));
}

void DiceUI::PlayDicePresentation() { StartRoutine(DicePresentation()); }

Engine::Routine DiceUI::DicePresentation() {
    // Cleared first, or the flag left from an earlier presentation would end this one straight
    // after its fade-in.
    readyToFadeOut = false;
    if (camDicePresentationVFX) camDicePresentationVFX->SetActive(true);
    if (dicePresentationVFX) {
        dicePresentationVFX->FadeIn();
        Engine::Ref<ItemPresentation> vfx = dicePresentationVFX;
        // An empty reference also ends the wait, so losing the effect cannot hold up the
        // presentation.
        co_await Engine::Wait::Until([vfx] { return !vfx || vfx->m_scaleFadeInDone; });
    }
    co_await Engine::Wait::Until([this] { return readyToFadeOut; });
    if (dicePresentationVFX) dicePresentationVFX->FadeOut();
    if (animationComp) {
        animationComp->Play(clipDicePunch);
        Engine::Ref<Engine::Animation> anim = animationComp;
        // The camera stays on until the punch clip has finished.
        co_await Engine::Wait::Until([anim] { return !anim || !anim->isPlaying(); });
    }
    if (camDicePresentationVFX) camDicePresentationVFX->SetActive(false);
}

void DiceUI::GoToStore() {
    if (!MenuController::IsAlive()) return;
    MenuController::Instance()->SimulatePressMenuButtonVisual(MenuCategory::store);
    MenuController::Instance()->SimulatePressMenuButton(MenuCategory::store);
    // The store opens on its dice.
    if (IStoreShortcuts* store = Neighbours().store) store->Open(StoreSection::Dices);
}

}  // namespace DV::ViewController
