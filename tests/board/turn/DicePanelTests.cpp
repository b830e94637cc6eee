// The dice panel on the manual clock: texts and bars, the dice button's local rules, the tutorial's
// switches, the free-dice countdown (kept over an unchanged server time, restarted by a new one,
// hidden at the maximum, with the timer off or without a time), the local refill clamped to the
// maximum, hiding and showing the timer at once, and the countdown's promise cancelled by Clean and
// by the panel's destruction.

#include <cmath>
#include <limits>

#include "src/core/services/GameStateContainer.h"
#include "tests/board/turn/TurnFixture.h"

using namespace DV::ViewController;
using namespace TurnTest;

namespace {


TEST_F(TurnLoopTest, ThePanelShowsCountMaximumAndCountdown) {
    const int max = dice->diceMax;
    ASSERT_EQ(50, max);
    EXPECT_EQ(std::to_string(State().DiceAmount) + " /", dice->diceUI->textCurrentAmountInfo->GetText());
    EXPECT_EQ("50", dice->diceUI->textMaxAmountInfo->GetText());
    EXPECT_EQ("+5", dice->diceUI->textNewRolls->GetText());
    EXPECT_FLOAT_EQ(50.0f, dice->diceUI->barRemainingDices->total());
    struct Case { double seconds; const char* text; };
    for (const Case c : {Case{300.0, "05:00"}, Case{59.9, "00:59"}, Case{3725.0, "02:05"}, Case{0.0, "00:00"}, Case{-1.0, "00:00"}}) {
        EXPECT_EQ(c.text, DiceUI::CountdownText(c.seconds)) << c.seconds;  // an hour or more drops the hours
    }
}

// A next-dice date past the int range (or no number) must not wrap the bar's arithmetic: the wait is
// held to a year either way, and the countdown and bar take it without overflow.
TEST_F(TurnLoopTest, AWaitPastTheIntRangeIsHeldToAYear) {
    constexpr int kYear = 365 * 24 * 3600;
    struct Case { double seconds; int whole; };
    for (const Case c : {Case{12.7, 12}, Case{-1.0, -1}, Case{1e12, kYear}, Case{-1e12, -kYear},
                         Case{std::numeric_limits<double>::infinity(), kYear}, Case{std::nan(""), -1}}) {
        EXPECT_EQ(c.whole, DiceUI::WholeSeconds(c.seconds)) << c.seconds;
    }
    dice->SetTimeForDiceRespawn(1e12);
    dice->diceUI->SetTimeToNextDice(1e12);
    EXPECT_LT(dice->diceUI->timeDiference, 0) << "the period less a year, not a wrapped sum";
}

TEST_F(TurnLoopTest, APressWithoutDiceOrDuringTheClipRequestsNothing) {
    // (a press with dice left is the end-to-end tests' dice roll)
    struct Case {
        const char* name;
        int dice;
        bool animating;
        int zeros;
    };
    int zeros = 0;
    dice->OnDiceZero.Add([&] { ++zeros; });
    for (const Case c : {Case{"no dice", 0, false, 1}, Case{"no dice while animating", 0, true, 1}, Case{"animating", 3, true, 0}}) {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        zeros = 0;
        State().DiceAmount = c.dice;
        dice->Handle_OnGameStateChanged();
        Roll()->SetInteractable(true);
        if (c.animating) dice->diceUI->animationComp->Play(dice->diceUI->clipShowUI);
        Engine::ScopedLogCapture log;
        Roll()->Press();
        EXPECT_TRUE(log.Sink().Contains("[Substeps - bughunt] -> OnButtonRoll"));
        EXPECT_FALSE(journal.Has("protect"));
        EXPECT_EQ(c.zeros, zeros);
        EXPECT_TRUE(Roll()->GetInteractable());
        dice->diceUI->animationComp->Stop();
    }
}

TEST_F(TurnLoopTest, TutorialSwitchesRememberTheButtonState) {
    Roll()->SetInteractable(false);
    Engine::ScopedLogCapture log;
    dice->SetInteraction_BtnDice(true);
    EXPECT_TRUE(log.Sink().Contains("[Substeps - bughunt] -> SetInteraction_BtnDice [True]"));
    EXPECT_TRUE(Roll()->GetInteractable());
    dice->ResetInteractionState();
    EXPECT_FALSE(Roll()->GetInteractable());
    // Outside the tutorial the move's end and showing the panel give the button back; in it, not: its
    // steps offer the button.
    State().InFTUE = true;
    dice->Handle_OnMoveEnd();
    EXPECT_FALSE(Roll()->GetInteractable());
    dice->ShowUI();
    EXPECT_FALSE(Roll()->GetInteractable());
    State().InFTUE = false;
    dice->Handle_OnMoveEnd();
    EXPECT_TRUE(Roll()->GetInteractable());
    Roll()->SetInteractable(false);
    dice->ShowUI();
    EXPECT_TRUE(Roll()->GetInteractable());
}

TEST_F(TurnLoopTest, TheCountdownFollowsTheServerTimeAndRefillsLocally) {
    // The fixture's next die is due in 300 s; 23 of 50 dice.
    ASSERT_EQ(23, dice->diceAmount);
    ASSERT_NEAR(300.0, State().TimeToNextDiceInSec, 0.01);
    player.RunFor(100.0, 0.5);
    EXPECT_TRUE(dice->diceUI->groupTimeElements->ActiveSelf());
    EXPECT_EQ("03:20", dice->diceUI->textTime->GetText());
    // An update with the same server time keeps the local countdown.
    dice->Handle_OnGameStateChanged();
    player.Step(0.5);
    EXPECT_EQ("03:19", dice->diceUI->textTime->GetText());
    // A new server time restarts it from there.
    State().TimeToNextDiceInSec = 90.0;
    Engine::ScopedLogCapture log;
    dice->Handle_OnGameStateChanged();
    EXPECT_TRUE(log.Sink().Contains(">>>>>>>>>> Cancel Promise"));
    player.Step(0.5);
    EXPECT_EQ("01:29", dice->diceUI->textTime->GetText());
    // Expiry adds the free dice locally, with no request, and restarts from the full period.
    player.RunFor(90.0, 0.5);
    EXPECT_EQ(28, State().DiceAmount);
    EXPECT_EQ(28, dice->diceAmount);
    EXPECT_EQ("28 /", dice->diceUI->textCurrentAmountInfo->GetText());
    player.Step(0.5);
    EXPECT_EQ("29:59", dice->diceUI->textTime->GetText());
    EXPECT_FLOAT_EQ(1800.0f, dice->diceUI->barTimeProgress->total());
}

TEST_F(TurnLoopTest, TheRefillIsClampedAndTheCountdownHidesAtTheMaximum) {
    State().DiceAmount = 48;
    State().TimeToNextDiceInSec = 10.0;
    dice->Handle_OnGameStateChanged();
    player.RunFor(11.0, 0.5);
    EXPECT_EQ(50, State().DiceAmount);  // 48 + 5, clamped
    player.Step(0.5);
    EXPECT_FALSE(dice->diceUI->groupTimeElements->ActiveSelf());
    player.RunFor(1900.0, 5.0);
    EXPECT_EQ(50, State().DiceAmount);
}

TEST_F(TurnLoopTest, NoCountdownWithoutATimeOrWithTheTimerOff) {
    struct Case { const char* name; double seconds; bool timer; };
    for (const Case c : {Case{"no time", -1.0, true}, Case{"timer off", 30.0, false}}) {
        SCOPED_TRACE(c.name);
        State().DiceAmount = 10;
        State().TimeToNextDiceInSec = c.seconds;
        if (!c.timer) dice->HideTimer();
        dice->Handle_OnGameStateChanged();
        player.RunFor(40.0, 0.5);
        EXPECT_FALSE(dice->diceUI->groupTimeElements->ActiveSelf());
        EXPECT_EQ(10, State().DiceAmount);
        dice->ShowTimer();
        State().TimeToNextDiceInSec = 1.0;  // a time the next case does not share
        dice->Handle_OnGameStateChanged();
    }
}

TEST_F(TurnLoopTest, HidingTheTimerIsImmediateAndShowingRestartsIt) {
    player.RunFor(10.0, 0.5);
    ASSERT_TRUE(dice->diceUI->groupTimeElements->ActiveSelf());
    dice->HideTimer();
    EXPECT_FALSE(dice->diceUI->groupTimeElements->ActiveSelf());  // at once, not at expiry
    player.RunFor(400.0, 1.0);
    EXPECT_EQ(23, State().DiceAmount);
    dice->ShowTimer();
    player.Step(0.5);
    EXPECT_TRUE(dice->diceUI->groupTimeElements->ActiveSelf());
    EXPECT_EQ("04:49", dice->diceUI->textTime->GetText());  // 290 s left when hidden, half a second later
}

TEST_F(TurnLoopTest, CleanAndDestructionCancelTheCountdown) {
    player.RunFor(10.0, 0.5);
    ASSERT_TRUE(dice->promiseTimeout);
    dice->Clean();
    EXPECT_FALSE(dice->promiseTimeout);
    player.RunFor(400.0, 1.0);
    EXPECT_EQ(23, State().DiceAmount);  // nothing was added after the clean

    dice->CustomAwake();
    ASSERT_TRUE(dice->promiseTimeout);
    Engine::Object::Destroy(dice->GetGameObject());
    player.Step(0.5);
    EXPECT_FALSE(DiceController::IsAlive());
    player.RunFor(400.0, 1.0);  // the promise died with the panel
    EXPECT_EQ(23, State().DiceAmount);
}

TEST_F(TurnLoopTest, ThePubLandingShowsOneDieLessUntilTheRewardCloses) {
    const int before = dice->diceAmount;
    dice->SkipNextUpdate();
    State().DiceAmount = before + 9;
    dice->Handle_OnGameStateChanged();
    EXPECT_EQ(std::to_string(before - 1) + " /", dice->diceUI->textCurrentAmountInfo->GetText());
    EXPECT_EQ(before, dice->diceAmount);
    dice->Handle_OnGameStateChanged();  // the reward pop-up's close
    EXPECT_EQ(std::to_string(before + 9) + " /", dice->diceUI->textCurrentAmountInfo->GetText());
}

TEST_F(TurnLoopTest, InRaidModeThePanelListensToNothingAndStaysHidden) {
    dice->Clean();
    State().InRaidMode = true;
    dice->CustomAwake();
    EXPECT_FALSE(thrower.shown);
    EXPECT_FALSE(dice->promiseTimeout);
    const std::string shown = dice->diceUI->textCurrentAmountInfo->GetText();
    State().DiceAmount = 3;
    DV::ServerMediation::GameStateService::Instance()->Container()->OnGameStateChanged.Invoke();
    EXPECT_EQ(shown, dice->diceUI->textCurrentAmountInfo->GetText());
    dice->diceUI->animationComp->Stop();
    dice->ShowUI();
    EXPECT_FALSE(dice->diceUI->animationComp->isPlaying());
    player.RunFor(400.0, 1.0);
    EXPECT_EQ(3, State().DiceAmount);  // no local refill on the raid board
}

TEST_F(TurnLoopTest, TheTutorialsDicePresentationWaitsForItsEnd) {
    dice->diceUI->animationComp->Stop();
    dice->PresentUI();
    EXPECT_TRUE(journal.Has("sfx INTRO_DICE_APPEAR after 0.05"));
    player.RunFor(2.0, kFrame);
    EXPECT_FALSE(dice->diceUI->animationComp->isPlaying());  // waiting for the tutorial
    dice->EndPresentation();
    player.Step(kFrame);
    EXPECT_TRUE(dice->diceUI->animationComp->IsPlaying(dice->diceUI->clipDicePunch));
    player.RunFor(1.0, kFrame);
    EXPECT_FALSE(dice->diceUI->animationComp->isPlaying());
}

}  // namespace
