// The message dialogs: one-shot buttons, rewriting and replaying when shown again, the two dialogs
// independent, open while the animation player's object is active.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/dialogs/DialogsRig.h"

using DialogsTest = DialogsRig::Rig;

// Follows one error dialog through show, answer, reshow and close. Each callback has its own
// counter, so a press that reached the wrong callback would show up as a wrong count.
TEST_F(DialogsTest, ErrorDialogButtonIsOneShotUntilShownAgain) {
    int presses = 0;
    CustomMessageService::ShowError(CustomMessageData("Connection problem", "Check your connection", {"Retry"}), [&] { ++presses; });
    // Asserted rather than expected, because the lines below dereference Error() and the test must
    // stop here if it is null.
    ASSERT_NE(nullptr, Error());
    EXPECT_TRUE(CustomMessageService::IsErrorOpen());
    EXPECT_TRUE(CustomMessageService::IsAnyOpen());
    EXPECT_FALSE(CustomMessageService::IsDualOptOpen());
    EXPECT_EQ("Connection problem", Error()->textHeader->GetText());
    EXPECT_EQ("Check your connection", Error()->textDetails->GetText());
    EXPECT_EQ("Retry", Error()->textButtonLabel->GetText());
    Step(30);  // fully open

    EXPECT_TRUE(Press(Error()->button.Get()));
    EXPECT_EQ(1, presses);
    // Two further presses, one straight after the answer and one five steps later, so a button
    // that only stayed blocked briefly would be caught by the count. Their results are ignored,
    // since the count decides.
    Press(Error()->button.Get());
    Step(5);
    Press(Error()->button.Get());
    EXPECT_EQ(1, presses) << "answered: the button is no longer pressable";
    EXPECT_TRUE(CustomMessageService::IsErrorOpen()) << "the caller closes it";

    // Shown again while open: new texts and callback, pressable again, the opening replayed.
    int second = 0;
    CustomMessageService::ShowError(CustomMessageData("Unexpected error", "Restarting", {"Continue"}), [&] { ++second; });
    EXPECT_EQ("Unexpected error", Error()->textHeader->GetText());
    EXPECT_EQ("Continue", Error()->textButtonLabel->GetText());
    // Read before any further Step: the first opening had already run to its end, so a value under
    // one half can only come from a restart.
    EXPECT_LT(Error()->animationPlayer->GetProgress01(), 0.5f) << "the opening plays again";
    Step(30);
    EXPECT_TRUE(Press(Error()->button.Get()));
    // Still 1 from the first showing: the second ShowError replaced the callback instead of adding
    // to it.
    EXPECT_EQ(1, presses);
    EXPECT_EQ(1, second);

    // Closing: open until the closing animation has played.
    CustomMessageService::CloseError();
    Step(2);
    EXPECT_TRUE(CustomMessageService::IsAnyOpen()) << "still open while it closes";
    ASSERT_TRUE(Until([] { return !CustomMessageService::IsErrorOpen(); }));
    EXPECT_FALSE(CustomMessageService::IsAnyOpen());
}

TEST_F(DialogsTest, TheNoButtonErrorHidesTheButtonOfAnEarlierOne) {
    int presses = 0;
    CustomMessageService::ShowError(CustomMessageData("A", "a", {"Ok"}), [&] { ++presses; });
    Step(30);
    // An empty label list and no callback select the form without a button. The dialog is still
    // open from the first call, so the button has to be hidden actively.
    CustomMessageService::ShowError(CustomMessageData("Maintenance", "Come back later", {}));
    EXPECT_FALSE(Error()->button->GetGameObject()->ActiveSelf());
    EXPECT_EQ("Maintenance", Error()->textHeader->GetText());
    // Lets the opening finish, so that the refused press below is down to the hidden button and
    // not to a dialog still animating.
    Step(30);
    EXPECT_FALSE(Press(Error()->button.Get()));
    EXPECT_EQ(0, presses) << "the hidden button cannot be pressed";
    EXPECT_TRUE(CustomMessageService::IsErrorOpen());
}

TEST_F(DialogsTest, TwoOptionDialogReportsOneSideOnceAndIsIndependent) {
    // One shared list records both which callback ran and in what order, across the two dialogs.
    std::vector<std::string> answers;
    CustomMessageService::ShowDualOpt(CustomMessageData("Log out", "Sure?", {"Yes", "No"}), [&] { answers.push_back("left"); },
                                      [&] { answers.push_back("right"); });
    CustomMessageService::ShowError(CustomMessageData("Bank full", "Collect it", {"Close"}), [&] { answers.push_back("error"); });
    Step(30);
    EXPECT_TRUE(CustomMessageService::IsDualOptOpen());
    EXPECT_TRUE(CustomMessageService::IsErrorOpen());
    EXPECT_EQ("Yes", Dual()->textBtnLeft->GetText());
    EXPECT_EQ("No", Dual()->textBtnRight->GetText());

    // The error dialog sits above: close it first, then answer the two-option one.
    EXPECT_TRUE(Press(Error()->button.Get()));
    CustomMessageService::CloseError();
    ASSERT_TRUE(Until([] { return !CustomMessageService::IsErrorOpen(); }));
    EXPECT_TRUE(CustomMessageService::IsDualOptOpen());
    EXPECT_TRUE(Press(Dual()->btnRight.Get()));
    // Right has been answered, so neither side may report any more: the list must hold one "right"
    // and no "left".
    Press(Dual()->btnLeft.Get());
    Press(Dual()->btnRight.Get());
    EXPECT_EQ((std::vector<std::string>{"error", "right"}), answers);

    // Shown again with a missing left callback: the press is skipped, nothing breaks.
    CustomMessageService::ShowDualOpt(CustomMessageData("Again", "?", {"L", "R"}), {}, [&] { answers.push_back("right2"); });
    Step(30);
    // The press itself still counts as accepted; only the empty callback is passed over, so the
    // list keeps its two earlier entries.
    EXPECT_TRUE(Press(Dual()->btnLeft.Get()));
    EXPECT_EQ(2u, answers.size());
    CustomMessageService::CloseDuapOpt();
    ASSERT_TRUE(Until([] { return !CustomMessageService::IsAnyOpen(); }));
}

TEST_F(DialogsTest, DeveloperSampleDialogs) {
    CustomMessageService* service = CustomMessageService::Instance();
    service->TestShowError();
    service->TestShowDualOpt();
    EXPECT_EQ("ERR", Error()->textHeader->GetText());
    EXPECT_EQ("Click", Error()->textButtonLabel->GetText());
    EXPECT_EQ("DUAL", Dual()->textHeader->GetText());
    EXPECT_EQ("Right", Dual()->textBtnRight->GetText());
    service->TestClose();
    // Both samples were opened above, so this holds only once TestClose has closed the two of
    // them.
    ASSERT_TRUE(Until([] { return !CustomMessageService::IsAnyOpen(); }));
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}
