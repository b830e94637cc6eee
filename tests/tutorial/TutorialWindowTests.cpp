// The tutorial's opening in the whole client, in a hidden window on software OpenGL, through its own
// set-up against the stand-in server (a new player), on the manual clock: the narrator's speech box
// types its pages and the automatic player's taps advance it; the dice button is lifted over the
// dimmer with the pointer above it while the narrator explains it, and only it takes a press; the
// card step's pointer over the hand's button, the carousel's card and the draw's reclaim button; then
// the briefcase's reveal and the raided pop-up with the pointer on their buttons; then the tips box
// with its backdrop and picture. DV_SHOTS_DIR names the folder of the screenshots.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/ui/UITest.h"
#include "src/core/services/GameStateService.h"
#include "src/tutorial/dialog/Dialog.h"
#include "src/tutorial/dialog/TutoralDialogSystem.h"
#include "src/tutorial/highlight/HighlightController.h"
#include "src/tutorial/tips/TutorialService.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/widgets/UIReference.h"
#include "tests/support/WindowClient.h"

namespace {

using DV::Steps::Dialog;
using DV::Steps::HighlightController;
using DV::Steps::TutoralDialogSystem;

class TutorialWindow : public ClientBoot::WindowClient {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenWindow(540, 960));
        ASSERT_NO_FATAL_FAILURE(StartServer("dv-tutorial-window", [](DevServer::ServerOptions& o) { o.newPlayer = true; }));
        ASSERT_NO_FATAL_FAILURE(BootClient());
        AttachWindow();
    }
    Engine::ScopedLogCapture logs;
};

TEST_F(TutorialWindow, TheNarratorTalksThePointerShowsTheDiceAndTheTapsPlayOn) {
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 6, .movePause = 0.5});
    ASSERT_TRUE(automatic);
    // The welcome: the box at the bottom with its narrator, typing.
    ASSERT_TRUE(Run([] { return Dialog::IsAlive() && Dialog::Instance()->IsOpen() && Dialog::Instance()->writing(); }, "the welcome", 120.0));
    Dialog* dialog = Dialog::Instance();
    EXPECT_EQ("Smiley", dialog->txCharacterName->GetText());
    ASSERT_TRUE(Run([&] { return !dialog->writing() && dialog->CurrentPage() == 0 && !dialog->txProMessage->GetText().empty(); }, "the page"));
    EXPECT_EQ(LanguageService::Instance()->GetMessageByKey("Ftue_Welcome_1"), dialog->txProMessage->GetVisibleText());
    player.StepFrames(2, frame);
    Shot("tutorial-welcome");

    // The first roll: the dice lifted, the pointer above it, the narrator explaining.
    HighlightController* highlight = HighlightController::Instance();
    ASSERT_TRUE(Run([&] { return highlight->Lifted() && dialog->IsOpen() && !dialog->writing() && !dialog->txProMessage->GetText().empty(); },
                    "the dice under the speech box"));
    Engine::RectTransform* dice = highlight->currHighlightObject.Get();
    ASSERT_TRUE(dice);
    EXPECT_EQ("Roll", dice->GetGameObject()->GetName());
    EXPECT_TRUE(highlight->indicatorImage->IsEnabled());
    EXPECT_GT(highlight->indicator->GetTransform()->GetPosition().y, dice->GetTransform()->GetPosition().y) << "the pointer stands above";
    EXPECT_TRUE(highlight->dimmer->ActiveSelf());
    EXPECT_EQ("Kevin", dialog->txCharacterName->GetText());
    EXPECT_EQ(std::string::npos, dialog->txProMessage->GetText().find("E:"));
    player.StepFrames(2, frame);
    Shot("tutorial-dice-under-speech-box");
    // Once the narrator is done, the dice button alone takes a press.
    ASSERT_TRUE(Run([&] { return dialog->Done(); }, "the explanation's end"));
    if (highlight->Lifted()) {
        Engine::Button* settings = nullptr;
        if (auto* hud = DV::ViewController::CurrencyController::Instance(); hud)
            for (Engine::Button* b : hud->GetGameObject()->GetComponentsInChildren<Engine::Button>(false)) settings = settings ? settings : b;
        if (settings) {
            EXPECT_FALSE(Engine::UITest::Click(settings).ReachedTarget()) << "the dimmer is in the way";
        }
    }
    ASSERT_TRUE(Run([&] { return highlight->elementClicked; }, "the dice pressed through the pointer"));

    // The house the third roll lands on: its pop-up open, its upgrade button lifted with the pointer;
    // then the task that upgrade completes, its claim button lifted in the task bar.
    ASSERT_TRUE(Run([&] { return highlight->Lifted() && highlight->currHighlightObject->GetGameObject()->GetName() == "Action"; },
                    "the housing's upgrade button shown", 120.0));
    player.StepFrames(8, frame);
    Shot("tutorial-housing-upgrade");
    ASSERT_TRUE(Run([&] { return highlight->Lifted() && highlight->currHighlightObject->GetGameObject()->GetName() == "ClaimButton"; },
                    "the task's claim button shown", 120.0));
    player.StepFrames(8, frame);
    Shot("tutorial-task-claim");
    // The first battle: the pointer slides from the roster's capo to the arena, then shows the start.
    ASSERT_TRUE(Run([&] { return highlight->DragHintEnd().has_value(); }, "the drag hint in the formation", 120.0));
    player.StepFrames(8, frame);
    Shot("tutorial-battle-drag-hint");
    // The card step: the hand row's cards button lifted; the carousel's centre card lifted with the
    // pointer below it sliding up over it; the club draw's reclaim button lifted.
    const auto LiftedName = [&] { return highlight->Lifted() ? highlight->currHighlightObject->GetGameObject()->GetName() : std::string(); };
    ASSERT_TRUE(Run([&] { return LiftedName() == "Cards"; }, "the hand's cards button shown", 120.0));
    EXPECT_TRUE(highlight->dimmer->ActiveSelf());
    player.StepFrames(8, frame);
    Shot("tutorial-card-hand");
    ASSERT_TRUE(Run([&] { return LiftedName() == "Card(Clone)" && highlight->DragHintEnd().has_value(); }, "the slide over the carousel", 120.0));
    player.StepFrames(8, frame);
    ASSERT_TRUE(highlight->DragHintEnd());
    EXPECT_TRUE(highlight->indicatorImage->IsEnabled());
    EXPECT_GT(highlight->DragHintEnd()->y, highlight->currHighlightObject->GetTransform()->GetPosition().y) << "the slide goes up";
    Shot("tutorial-card-drag-hint");
    ASSERT_TRUE(Run([&] { return LiftedName() == "Reclaim"; }, "the draw's reclaim button shown", 120.0));
    player.StepFrames(8, frame);
    Shot("tutorial-card-reclaim");
    // The briefcase's shards revealed with the pointer on the reclaim; then the raided pop-up, counting
    // the broken house, with the pointer on its confirm once the narrator has explained it.
    // The pointer waits where the reclaim comes once the briefcase has opened (a press is never missed).
    // (The draw's reclaim is named alike: the reveal's is told by its mark.)
    const auto RevealReclaimLifted = [&] {
        const auto& marks = UIReference::Instance()->uiElements;
        const auto mark = marks.find(UIElement::ReclaimButton_Rewards);
        return highlight->Lifted() && mark != marks.end() && mark->second.Get() == highlight->currHighlightObject.Get() &&
               highlight->currHighlightObject->GetGameObject()->ActiveInHierarchy();
    };
    ASSERT_TRUE(Run(RevealReclaimLifted, "the reveal's reclaim shown", 240.0));
    Shot("tutorial-chest-reveal");
    ASSERT_TRUE(Run([&] { return highlight->Lifted() && highlight->currHighlightObject->GetGameObject()->GetName() == "Confirm"; },
                    "the raided pop-up's confirm shown", 240.0));
    EXPECT_TRUE(highlight->dimmer->ActiveSelf());
    player.StepFrames(8, frame);
    Shot("tutorial-raided");

    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the moves", 240.0));
    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_FALSE(highlight->Lifted());
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(logs.Sink().Contains("##### FTUE END."));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Automatic player: taps the speech box"));
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Two consecutive protections"));
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));

    // A tip of the player's stage, in the tips box with its backdrop and picture.
    auto* tips = DV::ServerMediation::TutorialService::Instance();
    tips->SetStageSource([] { return 5; });
    ASSERT_TRUE(tips->TryShowTutorial("ft_gate_defense"));
    TutoralDialogSystem* box = TutoralDialogSystem::Instance();
    ASSERT_TRUE(Run([&] { return box->IsOpen() && !box->writing() && !box->txProMessage->GetText().empty(); }, "the tip typed"));
    EXPECT_TRUE(box->holderExample->ActiveInHierarchy());
    EXPECT_EQ("Kevin", box->txCharacterName->GetText());
    player.StepFrames(2, frame);
    Shot("tutorial-tips-box");
    // The automatic player has finished: the taps are the test's, a finger's at the centre.
    const glm::vec2 centre{Engine::Screen::Width() * 0.5f, Engine::Screen::Height() * 0.5f};
    for (int tap = 0; tap < 4 && !box->Done(); ++tap) {
        Click(centre);
        Settle(0.5);
    }
    ASSERT_TRUE(Run([&] { return box->Done(); }, "the tip closed by the taps"));
    EXPECT_FALSE(tips->TryShowTutorial("ft_gate_defense")) << "seen once";
    tips->SetStageSource(nullptr);
}

}  // namespace
