// The tutorial's opening in the running client (its own set-up, headless, against the stand-in server):
// nothing reaches the dice before a step offers them, neither a finger on the button from the first
// frame of gameplay nor the automatic player pressing at once; the first battle with the temporary
// capos, the drag from the roster and the scripted fight.

#include <algorithm>
#include <map>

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
    StartGame({.moves = 6, .movePause = 0.0});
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
    EXPECT_EQ(6, automatic->MovesApplied());
    EXPECT_TRUE(logs.Sink().Contains("##### FTUE END."));
    EXPECT_FALSE(State().InFTUE);
    // The first press came once the first roll's step pointed at the dice, explained them and waited.
    EXPECT_LT(FirstLine("##### SubSteps: first_roll_dice_tapped."), FirstLine("Automatic player: the dice button took the press"));
    EXPECT_LT(FirstLine("Automatic player: the dice button took the press"), FirstLine("##### STEP: ftue_second_roll"));
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Two consecutive protections"));
}

// The battle step: the temporary capos join the player's state (energy 4, no shards) for the fight,
// the automatic player follows the drag hint from the roster and presses the start the pointer shows,
// the scripted fight is replayed and the capos leave again under the return's curtain, one entry
// each; the tutorial then reaches its end and no battle request reaches the server.
TEST_F(TutorialOpening, FirstBattleFightsWithTheTemporaryCaposAndRemovesThem) {
    StartServer("gamestate.json", {}, /*newPlayer=*/true);
    StartGame({.moves = 6, .movePause = 0.0});
    auto* tutorial = DV::Tutorial::FTUEMediationService::Instance();
    ASSERT_TRUE(Run([&] { return tutorial->m_StepsInterpreter() != nullptr; }, "the tutorial"));
    DV::Steps::Steps_Interpreter* interpreter = tutorial->m_StepsInterpreter();
    const auto capos = [&] {
        std::map<std::string, std::vector<std::pair<int, int>>> out;  // id: (energy, shards) per entry
        if (State().CapoStates)
            for (const auto& capo : *State().CapoStates)
                out[std::string(DV::Model::TextOrEmpty(capo->CapoID))].emplace_back(capo->Energy, capo->Shards);
        return out;
    };
    ASSERT_TRUE(Run([&] { return interpreter->currentStepId == "ftue_first_battle"; }, "the battle step", 120.0));
    EXPECT_EQ(3u, capos().size());
    ASSERT_TRUE(Run([&] {
        return interpreter->currentStepId == "ftue_first_battle" && interpreter->executorBeingWaited == &interpreter->executorWaitFor &&
               interpreter->executorWaitFor.castedStep && interpreter->executorWaitFor.castedStep->name == "battle_capo_placed";
    }, "the drag from the roster", 120.0));
    auto during = capos();
    EXPECT_EQ(5u, during.size());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{4, 0}}), during["capo_04"]);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{4, 0}}), during["capo_07"]);

    ASSERT_TRUE(Run([&] { return logs.Sink().Contains("##### FTUE END."); }, "the battle and the tutorial's end", 120.0));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Automatic player: drags Portrait"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Automatic player: presses Start, which the tutorial's pointer shows"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Battle: the automatic player closes the results"));
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Battle: the automatic player places"));
    const auto after = capos();
    EXPECT_EQ(3u, after.size());
    for (const auto& [id, entries] : after) EXPECT_EQ(1u, entries.size()) << id;
    EXPECT_EQ(3, after.at("capo_01").front().first) << "the scripted answer's energy for the capo that fought";
    EXPECT_EQ(0u, after.count("capo_04") + after.count("capo_07"));
    for (const auto& request : server->Requests()) EXPECT_EQ(std::string::npos, request.path.find("Combat")) << request.path;
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

}  // namespace
