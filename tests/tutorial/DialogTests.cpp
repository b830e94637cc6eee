// The two speech boxes built from their shipped templates, headless on the manual clock: typing,
// the taps that complete a page and advance, the close and its callback; the queue by context and
// SkipQueue; each queued dialog keeping its own lines; the character matched without letter case; the
// tips box's backdrops, pictures and drag switches.

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "src/tutorial/dialog/Dialog.h"
#include "src/tutorial/dialog/DialogContent.h"
#include "src/tutorial/dialog/TutoralDialogSystem.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/queue/ContextQueueService.h"

using namespace DV::Steps;

namespace {

// Drives both speech boxes through a player whose clock moves only when stepped, so typing and
// closing are waited for in simulated time. Set-up loads the catalogue, picks English and the
// board context, then builds the two boxes, because the templates come from the catalogue and the
// expected lines from the language service. A test logs a dialog, steps frames until the page is
// typed, taps, and checks the visible text, the open state and the queue. The boxes, the queue,
// the input and the catalogue are reached globally, so set-up and tear-down put shared state back
// between tests.
class SpeechBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        // Input is global: a press left over from an earlier test would count as a tap here.
        Engine::Input::Reset();
        RegisterDialogContent();
        std::string error;
        Engine::ContentLoader::SetContentRoot(std::string(DV_SOURCE_DIR) + "/content");
        // A failed ASSERT in set-up makes gtest skip the test body, so no test runs with a
        // half-loaded catalogue; tear-down still runs.
        ASSERT_TRUE(Engine::Catalogue::LoadText(
            R"({"include": ["tutorial/catalogue.json", "ui/dialogs/catalogue.json", "art/catalogue.json", "ui/localization/catalogue.json"]})",
            Engine::ContentLoader::ContentRoot(), "the test's catalogue", &error))
            << error;
        LanguageService::Instance()->SetEnglish();
        // Must be set before a test logs anything: dialogs wait for the board context, and the
        // queue outlives a single test.
        ContextQueueService::Instance()->SetContext(GameContext::board);
        dialog = Build<Dialog>("tutorial/Dialog");
        tips = Build<TutoralDialogSystem>("tutorial/TipsBox");
        ASSERT_TRUE(dialog && tips);
        player.Step();
    }
    void TearDown() override {
        // The switches may hold lambdas that refer to a finished test's locals. They are dropped
        // before the shutdown so that nothing can call them any more.
        TutoralDialogSystem::SetDrags({});
        player.Shutdown();
        Engine::Catalogue::Clear();
        Engine::Input::Reset();
    }
    // Instantiates the named template and returns the box through its singleton, so the copy has
    // to register itself as the instance. An unknown name records a failure and returns null,
    // which the ASSERT in SetUp then catches.
    template <class T>
    T* Build(const char* name) {
        std::string error;
        Engine::GameObject* original = Engine::Catalogue::Template(name, &error);
        EXPECT_TRUE(original) << error;
        if (!original) return nullptr;
        Engine::Object::Instantiate(original);
        return T::Instance();
    }
    // Press and release go into separate frames, so a tap also moves the clock on by two frames,
    // about 0.067 s.
    void Tap() {
        Engine::Input::QueueMouseButton(0, true, {270, 480});
        player.Step(frame);
        Engine::Input::QueueMouseButton(0, false, {270, 480});
        player.Step(frame);
    }
    // Not writing is also true before typing starts, so the text must be non-empty as well. The
    // ASSERT leaves just this helper; the calling test carries on after a timeout.
    template <class Box>
    void TypeWholePage(Box* box) {
        ASSERT_TRUE(player.RunUntil([&] { return !box->writing() && !MessageText(box).empty(); }, 10.0, "the page typed", frame));
    }
    // Reads the part typed so far, which is shorter than the full line while the box is writing.
    template <class Box>
    static std::string MessageText(Box* box) { return box->txProMessage->GetVisibleText(); }

    // Declared before the player and so destroyed after it, which keeps the capture in place while
    // the player is torn down.
    Engine::ScopedLogCapture logs;
    Engine::Player player{Engine::ClockMode::Manual};
    double frame = 1.0 / 30.0;
    Dialog* dialog = nullptr;
    TutoralDialogSystem* tips = nullptr;
};

TEST_F(SpeechBoxes, ATapCompletesTheTypingTheNextAdvancesAndTheLastCloses) {
    const std::string first = LanguageService::Instance()->GetMessageByKey("Ftue_Welcome_1");
    ASSERT_NE(std::string::npos, first.find("Welcome")) << first;
    // The lower-case name is deliberate: the box must still find the character authored as
    // "Smiley".
    dialog->Log(PositionDialog::Down, {"Ftue_Welcome_1", "Ftue_Welcome_2"}, "smiley");
    EXPECT_FALSE(dialog->Done());
    EXPECT_TRUE(dialog->HolderContainer->ActiveSelf());
    EXPECT_EQ("Smiley", dialog->txCharacterName->GetText()) << "the authored name, matched without letter case";
    EXPECT_TRUE(dialog->characters[0].keyshot->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(dialog->characters[1].keyshot->GetGameObject()->ActiveSelf());
    // The lower position scales with the screen: a height of 1000 would put it at 310, give or
    // take one unit.
    EXPECT_NEAR(dialog->box().downPos.y, 0.31f * Engine::Screen::Height(), 1.0f);
    EXPECT_NEAR(dialog->dialog->GetTransform()->GetPosition().y, dialog->box().downPos.y, 1.0f);

    // Typing does not begin at once, so the test waits for it; the tap below has to land in the
    // middle of a page.
    ASSERT_TRUE(player.RunUntil([&] { return dialog->writing(); }, 5.0, "the typing", frame));
    const std::string partial = MessageText(dialog);
    EXPECT_LT(partial.size(), first.size());
    Tap();
    EXPECT_EQ(first, MessageText(dialog)) << "the tap shows the whole text";
    EXPECT_FALSE(dialog->writing());
    // Pages count from zero: the tap that completed the text must leave the box on the first page.
    EXPECT_EQ(0u, dialog->CurrentPage());
    Tap();
    EXPECT_EQ(1u, dialog->CurrentPage()) << "the next tap moves on";
    TypeWholePage(dialog);
    Tap();
    ASSERT_TRUE(player.RunUntil([&] { return dialog->Done(); }, 5.0, "the close", frame));
    EXPECT_FALSE(dialog->HolderContainer->ActiveSelf());
    EXPECT_FALSE(dialog->uiAnimPlayerBlockerRaycast->GetGameObject()->ActiveSelf()) << "the tap blocker is gone";
    // The board queue stays busy until the dialog reports its end; a box that closed without doing
    // so would block whatever is queued next.
    EXPECT_FALSE(ContextQueueService::Instance()->IsBusy(GameContext::board)) << "the queue moved on";
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

TEST_F(SpeechBoxes, ATapBeforeThePageIsShownDoesNotSkipIt) {
    dialog->Log(PositionDialog::Center, {"Ftue_Welcome_1"}, "Kevin");
    EXPECT_EQ("Kevin", dialog->txCharacterName->GetText());
    Tap();  // while the appear sequence plays
    TypeWholePage(dialog);
    // Half a second is about 15 frames, time enough for a wrongly remembered early tap to start
    // closing the box.
    player.RunFor(0.5, frame);
    EXPECT_FALSE(dialog->Done()) << "the first page waits for a tap of its own";
    Tap();
    ASSERT_TRUE(player.RunUntil([&] { return dialog->Done(); }, 5.0, "the close", frame));
}

TEST_F(SpeechBoxes, QueuedDialogsOpenOneAfterTheOtherWithTheirOwnLines) {
    dialog->Log(PositionDialog::Up, {"Ftue_Welcome_1"}, "Smiley");
    dialog->Log(PositionDialog::Down, {"Ftue_Dice_1"}, "Kevin");
    // The first dialog opened straight away, so just the second counts as queued.
    EXPECT_EQ(1u, ContextQueueService::Instance()->QueuedCount(GameContext::board));
    TypeWholePage(dialog);
    EXPECT_EQ(LanguageService::Instance()->GetMessageByKey("Ftue_Welcome_1"), MessageText(dialog));
    EXPECT_EQ("Smiley", dialog->txCharacterName->GetText());
    Tap();
    // The first page was already fully typed, so writing turning true again can only come from the
    // second dialog.
    ASSERT_TRUE(player.RunUntil([&] { return dialog->writing(); }, 5.0, "the second dialog", frame));
    EXPECT_FALSE(dialog->Done());
    EXPECT_EQ("Kevin", dialog->txCharacterName->GetText());
    TypeWholePage(dialog);
    EXPECT_EQ(LanguageService::Instance()->GetMessageByKey("Ftue_Dice_1"), MessageText(dialog));
    EXPECT_NEAR(dialog->dialog->GetTransform()->GetPosition().y, dialog->box().downPos.y, 1.0f);
}

TEST_F(SpeechBoxes, DoneKeepsThePreviousValueWhileALoggedDialogWaitsAndSkipQueueOpensAtOnce) {
    // Leaves Done true, the value that the waiting dialog below must not change.
    dialog->Log(PositionDialog::Up, {}, "Smiley");  // no pages: opens and closes again
    ASSERT_TRUE(player.RunUntil([&] { return dialog->Done(); }, 5.0, "the empty dialog", frame));
    // Another item holds the board queue: a logged dialog waits, Done stays as it was.
    struct Holder : IContextDequeue {
        std::function<void()> done;
        // Keeps the callback instead of calling it, so the board queue stays busy until the test
        // releases it.
        void OnDequeue(std::function<void()> d) override { done = std::move(d); }
        ::DeployPriority GetDeployPriority() const override { return ::DeployPriority::High; }
        void SetDeployPriority(::DeployPriority) override {}
        GameContext GetContext() const override { return GameContext::board; }
        void SetContext(GameContext) override {}
        std::string GetIdentifier() const override { return "holder"; }
        void SetIdentifier(std::string) override {}
    } holder;
    ContextQueueService::Instance()->Enqueue(&holder);
    // An idle queue hands the item over inside Enqueue, so the callback is already here without a
    // frame being stepped.
    ASSERT_TRUE(holder.done);
    dialog->Log(PositionDialog::Up, {"Ftue_Welcome_1"}, "Smiley");
    EXPECT_TRUE(dialog->Done()) << "Log leaves Done as the previous dialog left it";
    EXPECT_FALSE(dialog->IsOpen());
    // SkipQueue: the next one opens at once, the one after is queued again.
    dialog->SkipQueue();
    dialog->Log(PositionDialog::Center, {"Ftue_Dice_1"}, "Kevin");
    EXPECT_FALSE(dialog->Done());
    // The skip is used up by a single Log, which is why the next one queues again.
    EXPECT_FALSE(dialog->skipQueue);
    dialog->Log(PositionDialog::Center, {"Ftue_Dice_1"}, "Kevin");
    // The two are the first waiting dialog and the last one logged; the holder, already handed
    // over, and the dialog that skipped the queue are not counted.
    EXPECT_EQ(2u, ContextQueueService::Instance()->QueuedCount(GameContext::board));
    // Released while the holder is still in scope, since the queue was given a pointer to this
    // local.
    holder.done();
    dialog->SetDeployPriority(::DeployPriority::Low);
    // The priority is fixed: setting it to Low has no effect.
    EXPECT_EQ(::DeployPriority::High, dialog->GetDeployPriority());
}

TEST_F(SpeechBoxes, ADialogLoggedOutsideABattleWaitsForTheBoardContext) {
    ContextQueueService::Instance()->SetContext(GameContext::raid);
    dialog->Log(PositionDialog::Up, {"Ftue_Welcome_1"}, "Smiley");
    // The dialog keeps the board as its context even though it was logged during a raid, so it
    // stays queued until the context changes.
    EXPECT_EQ(GameContext::board, dialog->GetContext());
    player.RunFor(0.5, frame);
    EXPECT_FALSE(dialog->IsOpen());
    ContextQueueService::Instance()->SetContext(GameContext::board);
    player.Step(frame);
    EXPECT_TRUE(dialog->IsOpen());
}

TEST_F(SpeechBoxes, TheSimulatedInputCountsAsATap) {
    dialog->Log(PositionDialog::Up, {"Ftue_Welcome_1"}, "Smiley");
    TypeWholePage(dialog);
    // The only page is fully typed, so this one simulated tap closes the dialog instead of
    // completing the text.
    dialog->SendSimulatedInput();
    ASSERT_TRUE(player.RunUntil([&] { return dialog->Done(); }, 5.0, "the close", frame));
    dialog->SendSimulatedInput();
    EXPECT_FALSE(dialog->simulatedInput) << "nothing to tap once done";
}

TEST_F(SpeechBoxes, TheTipsBoxShowsItsBackdropAndPicturesAndGivesBackTheDragSwitches) {
    // The two switches start out different on purpose: a box that simply turned both on at the end
    // would pass for the camera but fail for the carousel.
    bool camDrag = true, carouselDrag = false;
    TutoralDialogSystem::SetDrags({.EnableCamDrag = [&](bool on) { camDrag = on; },
                                   .CarousellDragEnabled = [&] { return carouselDrag; },
                                   .EnableCarousellDrag = [&](bool on) { carouselDrag = on; }});
    // Two pages but one picture: page index 0 finds a picture, index 1 is past the end of the list
    // and must hide the holder.
    DialogPackage package{.character = CharacterName::Kevin, .messageKeys = {"Tip_ft_lobby_1", "Tip_ft_lobby_2"},
                          .dimmerType = DialogDimmerType::bottom, .sampleIcons = {DialogSampleIcon::lobbyDefense},
                          .positionDialog = PositionDialog::Center};
    bool closed = false;
    tips->Log(package, [&] { closed = true; });
    // Checked before any frame is stepped: Log itself turns the camera drag off.
    EXPECT_FALSE(camDrag);
    EXPECT_TRUE(tips->dimmerBlack->ActiveSelf());
    // Exactly the backdrops of the requested type may be active, so the others are checked to be
    // off as well.
    for (const DimmerRef& backdrop : tips->dimmers)
        EXPECT_EQ(backdrop.typeID == DialogDimmerType::bottom, backdrop.dimmer->GetGameObject()->ActiveSelf());
    EXPECT_EQ("Kevin", tips->txCharacterName->GetText());
    TypeWholePage(tips);
    EXPECT_TRUE(tips->holderExample->ActiveSelf()) << "page 1 has a picture";
    EXPECT_EQ(tips->samplesSprites.Get(DialogSampleIcon::lobbyDefense), tips->imageExample->GetSprite());
    Tap();
    TypeWholePage(tips);
    EXPECT_FALSE(tips->holderExample->ActiveSelf()) << "page 2 is past the pictures";
    Tap();
    ASSERT_TRUE(player.RunUntil([&] { return closed; }, 5.0, "the close", frame));
    EXPECT_TRUE(tips->Done());
    EXPECT_TRUE(camDrag);
    EXPECT_FALSE(carouselDrag) << "the carousel was not draggable when the box opened";
    EXPECT_FALSE(tips->dimmerBlack->ActiveSelf());
}

TEST_F(SpeechBoxes, TheTipsBoxInDebugModeShowsKeys) {
    tips->Test_Beta();
    TypeWholePage(tips);
    // The key itself appears as the text, with no lookup in the language service.
    EXPECT_EQ("Beta page 1/5", MessageText(tips));
    // Four taps move through pages 1 to 5 and the fifth closes the box. On the first pass the page
    // is already typed, so the wait ends at once.
    for (int page = 0; page < 5; ++page) {
        TypeWholePage(tips);
        Tap();
    }
    ASSERT_TRUE(player.RunUntil([&] { return tips->Done(); }, 5.0, "the close", frame));
    EXPECT_TRUE(logs.Sink().Contains("Finish dialog BETA"));
}

}  // namespace
