// The tutorial's opening in the running client (its own set-up, headless, against the stand-in server):
// nothing reaches the dice before a step offers them, neither a finger on the button from the first
// frame of gameplay nor the automatic player pressing at once.

#include <algorithm>

#include "app/SpeechBoxTaps.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITest.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/dicepanel/TurnLoopDriver.h"
#include "src/tutorial/FTUEMediationService.h"
#include "tests/e2e/ClientSetupFixture.h"

namespace {

using ClientSetupTesting::ClientSetupTest;

class TutorialOpening : public ClientSetupTest {
protected:
    // Position of the first log line that starts with `part`, or the number of lines.
    size_t FirstLine(std::string_view part) {
        const auto entries = logs.Sink().Entries();
        const auto at = std::find_if(entries.begin(), entries.end(), [&](const Engine::LogEntry& e) { return e.message.starts_with(part); });
        return static_cast<size_t>(at - entries.begin());
    }
};

// The first step switches the HUD (the dice panel shown) before its first dialog; the automatic player
// has no pause before its move. A finger on the dice button every frame from the gameplay start to the
// first dialog reaches nothing, the automatic player's press waits for the step that points at the dice,
// and the opening plays to its end.
TEST_F(TutorialOpening, DiceTakeNoPressUntilAStepOffersThem) {
    StartServer("gamestate.json", {}, /*newPlayer=*/true);
    StartGame({.moves = 4, .movePause = 0.0});
    auto* tutorial = DV::Tutorial::FTUEMediationService::Instance();
    ASSERT_TRUE(Run([&] { return tutorial->m_StepsInterpreter() && DV::ViewController::DiceController::IsAlive(); }, "the board"));
    DV::Steps::Steps_Interpreter* interpreter = tutorial->m_StepsInterpreter();
    int reached = 0, tries = 0;
    bool hudSwitchSeen = false;
    ASSERT_TRUE(Run([&] {
        if (interpreter->executorBeingWaited == &interpreter->executorShowHideUI) hudSwitchSeen = true;
        auto* ui = DV::ViewController::DiceController::Instance()->diceUI.Get();
        if (ui && ui->btnDiceRoll && ui->btnDiceRoll->GetGameObject()->ActiveInHierarchy()) {
            ++tries;
            reached += Engine::UITest::Click(ui->btnDiceRoll.Get()).ReachedTarget();
        }
        return SpeechBoxTaps::AnyShown();
    }, "the first dialog"));
    EXPECT_TRUE(hudSwitchSeen);
    EXPECT_GT(tries, 10);
    EXPECT_EQ(0, reached) << "the dice button took a press before the first dialog";
    EXPECT_EQ("ftue_start", interpreter->currentStepId);
    EXPECT_TRUE(interpreter->isRunning);
    EXPECT_FALSE(logs.Sink().ContainsSubstring("OnButtonRoll"));

    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the opening and the moves", 120.0));
    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_EQ(4, automatic->MovesApplied());
    EXPECT_TRUE(logs.Sink().Contains("##### FTUE END."));
    EXPECT_FALSE(State().InFTUE);
    // The first press came once the first roll's step pointed at the dice, explained them and waited.
    EXPECT_LT(FirstLine("##### SubSteps: first_roll_dice_tapped."), FirstLine("Automatic player: the dice button took the press"));
    EXPECT_LT(FirstLine("Automatic player: the dice button took the press"), FirstLine("##### STEP: ftue_second_roll"));
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Two consecutive protections"));
}

}  // namespace
