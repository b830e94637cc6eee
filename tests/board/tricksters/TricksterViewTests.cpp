// The trickster view built from its authored content on the authored currency HUD and the game-state
// store: the charge row is set up once in the HUD's slot (never in the tutorial), follows bank-state
// changes, refreshes or wastes after a card; the presentation shows the decoy for 2 s, its withdrawal
// for 1 s, then the pop-up with one of the authored texts, which releases the input blocker and calls
// its opener back once; a raided board's bank gets a decoy that it shows.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/FeedbackPlayer.h"
#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/board/buildings/Bank.h"
#include "src/board/tricksters/FakeBank.h"
#include "src/board/tricksters/TricksterContent.h"
#include "src/board/tricksters/TricksterViewController.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/audio/AudioContent.h"
#include "src/ui/blocker/BlockerContent.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/hud/HudContent.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/localization/LocalizationComponents.h"
#include "src/ui/popups/PopupsContent.h"
#include "tests/board/support/BoardTestSupport.h"

using DV::ServerMediation::GameStateService;
using DV::ViewController::ButtonProtectorController;
using DV::ViewController::CurrencyController;

namespace {

// Runs the trickster view, the currency HUD, the game state and the decoys together on a manual
// clock, in steps of a sixtieth of a second. SetUp prepares content and state; PresentGameplay
// then brings up the view and shows the HUD, which is what sets up the charge row. From there the
// tests change the bank's charges and raise its event, or call the view directly, and read back
// icons, decoy scale, pop-up and callback counts. State that must hold during set-up, such as the
// tutorial flag, has to be written before PresentGameplay.
constexpr double kFrame = 1.0 / 60.0;

// These have to match the authored content word for word. Their order is free: one test searches
// the list, the other sorts both sides.
const std::vector<std::string> kAuthoredTexts = {
    "Your trickster fooled the raider with a decoy bank!",
    "The raider cracked a fake vault. Your coins are safe!",
    "A decoy bank took the hit. One trickster charge spent.",
};

class TricksterViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Prefs::Use(nullptr);
        // Every registration comes before the first catalogue is loaded; a new component set
        // belongs in this block.
        Engine::ComponentRegistry::RegisterEngineComponents();
        RegisterLocalizationComponents();
        RegisterBlockerComponents();
        QRV::Audio::RegisterAudioContent();
        DV::UI::RegisterPopupsContent();
        DV::ViewController::RegisterHudContent();
        DV::ViewController::RegisterTricksterContent();
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        std::string error;
        // Each path is appended to the source directory, hence the leading slash. The first file
        // that fails ends SetUp and is named in the message.
        for (const char* file : {"/content/engine/catalogue.json", "/content/ui/popups/catalogue.json", "/content/ui/hud/catalogue.json",
                                 "/content/ui/blocker/catalogue.json", "/content/ui/localization/catalogue.json",
                                 "/content/ui/tricksters/catalogue.json"})
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + file, &error)) << file << ": " << error;
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState());
        State().CurrentStageID = 5;  // above the trickster card's unlock level
        State().InFTUE = false;
        State().InRaidMode = false;
        ASSERT_TRUE(State().BankState);
        // Two of three charges leave room for a change in either direction.
        State().BankState->TricksterCharges = 2;

        // The simulated clicks need an event system, and the feedback decoy's test moves the main
        // camera.
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        auto* camera = Engine::GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Engine::Camera>();
    }
    void TearDown() override {
        // The table outlives a single test, so it is emptied to keep the next one from finding
        // this test's view.
        DV::ViewController::Neighbours() = {};
        Engine::Catalogue::Clear();
    }

    // What the client does at a gameplay start: the view, then the HUD shown.
    void PresentGameplay() {
        ASSERT_TRUE(DV::ViewController::BringUpTricksterView());
        view = TricksterViewController::Instance();
        std::string error;
        // A HUD that is already alive is used again rather than created twice.
        if (!CurrencyController::IsAlive()) {
            ASSERT_TRUE(Engine::Object::Instantiate(Engine::Catalogue::Template("ui/hud/CurrencyHUD", &error))) << error;
        }
        CurrencyController::Instance()->CustomStart();
        CurrencyController::Instance()->ShowUI();
        player.StepFrames(3, kFrame);
    }
    static DV::Model::GameState& State() { return *GameStateService::Instance()->GameState(); }
    // The count is written before the event is raised, since the event carries no value and the
    // row has to take it from the state.
    static void BankChanged(int charges) {
        State().BankState->TricksterCharges = charges;
        GameStateService::Instance()->Container()->OnBankStateChanged();
    }
    TricksterCurrencyUI* Row() const { return view->trickstersUI.Get(); }
    Engine::GameObject* Slot() const { return CurrencyController::Instance()->currencyUI->trickstersUI.Get(); }
    // An icon counts only when its image is enabled and its scale has practically reached 1. One
    // that is still growing or shrinking is left out, so callers let a second pass first.
    int ShownIcons() const {
        int shown = 0;
        for (auto& icon : Row()->tricksters) shown += icon->image->IsEnabled() && icon->GetTransform()->GetLocalScale().x > 0.99f;
        return shown;
    }
    bool AnyIconAnimating() const {
        return std::any_of(Row()->tricksters.begin(), Row()->tricksters.end(),
                           [](const Engine::Ref<TricksterItem>& icon) { return icon->animationPlayer->isPlaying; });
    }
    PopupTrickster* Popup() const { return view->tricksterPopup.Get(); }
    // Having been opened is not enough: the main animation must also have reached its end.
    bool PopupShown() const { return Popup()->openCalledBefore && Popup()->animPlayerMain->GetProgress01() == 1.0f; }
    std::string PopupText() const { return Popup()->txtContext->GetText(); }

    Engine::Player player{Engine::ClockMode::Manual};
    CoreTestSupport::QueuedConfigLoader loader;
    // Not owned; null until PresentGameplay sets it.
    TricksterViewController* view = nullptr;
};

}  // namespace

TEST_F(TricksterViewTest, TheRowIsSetUpOnceInTheCurrencyBarWithTheBankCharges) {
    ASSERT_NO_FATAL_FAILURE(PresentGameplay());
    EXPECT_EQ(view, DV::ViewController::Neighbours().trickster);
    EXPECT_TRUE(view->IsInit);
    ASSERT_TRUE(Row());
    // The row has to hang below the HUD's own slot, not merely exist somewhere in the scene.
    EXPECT_EQ(Slot()->GetTransform(), Row()->GetTransform()->GetParent());
    EXPECT_TRUE(Slot()->ActiveInHierarchy());
    ASSERT_EQ(3u, Row()->tricksters.size());  // the configuration's maximum
    player.RunFor(1.0, kFrame);
    EXPECT_EQ(2, ShownIcons());

    // The HUD shows itself again at the next gameplay start: nothing is made twice.
    CurrencyController::Instance()->ShowUI();
    // Calls the set-up directly as well, so the guard is tested both through the HUD and without
    // it.
    view->InitTricksterCurrencyUI();
    player.StepFrames(2, kFrame);
    EXPECT_EQ(3u, Row()->tricksters.size());
    // The list alone would miss icons created twice and then dropped from it; the child count
    // shows them.
    EXPECT_EQ(3, Row()->GetTransform()->ChildCount());
}

TEST_F(TricksterViewTest, TheRowIsNeverSetUpInTheTutorial) {
    // Set before the HUD is shown, because that showing would otherwise set the row up.
    State().InFTUE = true;
    ASSERT_NO_FATAL_FAILURE(PresentGameplay());
    EXPECT_FALSE(view->IsInit);
    ASSERT_TRUE(Row());
    EXPECT_TRUE(Row()->tricksters.empty());
    BankChanged(3);  // and does not follow the bank while the tutorial runs
    EXPECT_TRUE(Row()->tricksters.empty());
    EXPECT_EQ(0, Row()->previousAmount);

    State().InFTUE = false;  // the tutorial is over: the next showing sets it up
    CurrencyController::Instance()->ShowUI();
    player.StepFrames(2, kFrame);
    EXPECT_TRUE(view->IsInit);
    EXPECT_EQ(3u, Row()->tricksters.size());
    // The 3 was written by the bank change that the row ignored. Set-up reads the current state,
    // so nothing is lost by skipping the event.
    EXPECT_EQ(3, Row()->previousAmount);
}

TEST_F(TricksterViewTest, TheRowFollowsBankChangesAndTheSameCountChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(PresentGameplay());
    player.RunFor(1.0, kFrame);
    BankChanged(3);
    // Checked without stepping a frame: the animation starts within the event itself.
    EXPECT_TRUE(AnyIconAnimating());
    player.RunFor(1.0, kFrame);
    EXPECT_EQ(3, ShownIcons());

    BankChanged(3);
    EXPECT_FALSE(AnyIconAnimating());
    EXPECT_EQ(3, ShownIcons());
    int calls = 0;
    view->RefreshTricksterUI(false, [&] { ++calls; });
    EXPECT_EQ(0, calls);  // no change: no call back through the update

    // Written without raising the event, so the row can learn of the drop from 3 to 1 only through
    // the refresh below.
    State().BankState->TricksterCharges = 1;  // a card changed the count
    view->RefreshTricksterUI(false, [&] { ++calls; });
    EXPECT_EQ(1, calls);
    EXPECT_EQ(1, Row()->previousAmount);

    State().InFTUE = true;  // bank changes during the tutorial leave the row alone
    BankChanged(2);
    // The tutorial flag is looked at on each bank change, not just at set-up: the row keeps 1
    // although the bank now holds 2.
    EXPECT_EQ(1, Row()->previousAmount);
}

TEST_F(TricksterViewTest, ATricksterCardAtTheMaximumWastesOnEveryIcon) {
    // Set before the HUD is shown, so the row starts full and a further charge has no place to go.
    State().BankState->TricksterCharges = 3;
    ASSERT_NO_FATAL_FAILURE(PresentGameplay());
    player.RunFor(1.0, kFrame);
    Engine::ScopedLogCapture log;
    int calls = 0;
    view->RefreshTricksterUI(true, [&] { ++calls; });
    // The waste path calls back although the count stays at 3, unlike a plain refresh with an
    // unchanged count.
    EXPECT_EQ(1, calls);
    size_t wastes = 0;
    // The comparison adds 1 for each matching entry, so three icons have to give exactly three
    // messages.
    for (const auto& entry : log.Sink().Entries()) wastes += entry.message == "*---------------- WASTE";
    EXPECT_EQ(3u, wastes);
    for (auto& icon : Row()->tricksters) EXPECT_TRUE(icon->mmfWaste->IsPlaying());
    // Wasting is an effect only; no icon is taken away.
    EXPECT_EQ(3, ShownIcons());
}

TEST_F(TricksterViewTest, TheDecoyShowsForTwoSecondsWithdrawsForOneThenThePopUpOpens) {
    ASSERT_NO_FATAL_FAILURE(PresentGameplay());
    FakeBank_Presentation* decoy = view->fakeBankAnim.Get();
    ASSERT_TRUE(decoy);
    EXPECT_FALSE(decoy->CameraOn());
    // The decoy appears and withdraws by scaling this pivot, so its x scale tells how much of it
    // is in view.
    Engine::Transform* decoyMesh = decoy->fakeBank_Presentation->m_ScalePivot.Get();
    int calls = 0;
    const double start = Engine::Time::ScaledTime();
    view->ShowTricksterPopup([&] { ++calls; });
    EXPECT_TRUE(decoy->CameraOn());
    // Stops just short of the 2 s mark, where the withdrawal begins.
    player.RunFor(1.9, kFrame);
    EXPECT_GT(decoyMesh->GetLocalScale().x, 0.9f);  // in full view
    EXPECT_FALSE(Popup()->openCalledBefore);
    player.RunFor(0.2, kFrame);  // 2.1 s: withdrawing
    EXPECT_LT(decoyMesh->GetLocalScale().x, 0.9f);
    player.RunFor(0.7, kFrame);  // 2.8 s: gone, its camera off, still no pop-up
    EXPECT_FALSE(decoy->CameraOn());
    EXPECT_FALSE(Popup()->openCalledBefore);
    ASSERT_TRUE(player.RunUntil([&] { return PopupShown(); }, 1.0, "the trickster pop-up", kFrame));
    // 2 s of decoy plus 1 s of withdrawal. It is only a lower bound, since the pop-up's own
    // opening animation comes on top.
    EXPECT_GE(Engine::Time::ScaledTime() - start, 3.0);
    EXPECT_NE(kAuthoredTexts.end(), std::find(kAuthoredTexts.begin(), kAuthoredTexts.end(), PopupText())) << PopupText();
    EXPECT_EQ(0, calls);

    ASSERT_TRUE(Engine::UITest::Click(Popup()->btnContinue.Get()).ReachedTarget());
    // The opener is called back within the click, before the closing animation has run.
    EXPECT_EQ(1, calls);
    // Waiting for openCalledBefore to drop matters: if it stayed set, PopupShown could report the
    // first opening when the pop-up is shown again below.
    ASSERT_TRUE(player.RunUntil([&] { return Popup()->IsClosed() && !Popup()->openCalledBefore; }, 2.0, "closed", kFrame));

    // Opened again without a callback: closing it calls nothing further.
    view->ShowTricksterPopup({});
    ASSERT_TRUE(player.RunUntil([&] { return PopupShown(); }, 5.0, "the trickster pop-up again", kFrame));
    ASSERT_TRUE(Engine::UITest::Click(Popup()->btnContinue.Get()).ReachedTarget());
    player.RunFor(1.0, kFrame);
    // Still 1: the callback of the first opening is not kept and called a second time.
    EXPECT_EQ(1, calls);
}

TEST_F(TricksterViewTest, EveryAuthoredTextCanBeDrawn) {
    ASSERT_NO_FATAL_FAILURE(PresentGameplay());
    // A fixed seed makes the draws repeatable. With even odds, the chance that 40 draws miss one
    // of three texts is about 3 * (2/3)^40, less than one in a million.
    Popup()->Random().seed(7);
    std::vector<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        // Preparing draws a text without opening the pop-up, so no frames have to pass between
        // draws.
        Popup()->Prepare({});
        if (std::find(seen.begin(), seen.end(), PopupText()) == seen.end()) seen.push_back(PopupText());
    }
    std::sort(seen.begin(), seen.end());
    std::vector<std::string> expected = kAuthoredTexts;
    std::sort(expected.begin(), expected.end());
    // Equality works both ways: a text that is never drawn fails, and so does one that is not in
    // the list.
    EXPECT_EQ(expected, seen);
}

TEST_F(TricksterViewTest, ShowingThePopUpReleasesTheInputBlocker) {
    ASSERT_NO_FATAL_FAILURE(PresentGameplay());
    Engine::ScopedLogCapture log;
    ButtonProtectorController::Instance()->Protect();  // the raid board's landing holds input
    view->ShowTricksterPopup({});
    // 2.5 s lies within the withdrawal, after the decoy's 2 s and before the pop-up at 3 s, so
    // input must still be held here.
    player.RunFor(2.5, kFrame);
    EXPECT_TRUE(ButtonProtectorController::Instance()->isProtecting());
    ASSERT_TRUE(player.RunUntil([&] { return PopupShown(); }, 2.0, "the trickster pop-up", kFrame));
    EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting());
    // This message would mean that the presentation had asked for protection again while the
    // landing's was still held.
    EXPECT_FALSE(log.Sink().ContainsSubstring("Two consecutive protections"));
    EXPECT_TRUE(Engine::UITest::Click(Popup()->btnContinue.Get()).ReachedTarget());
}

TEST_F(TricksterViewTest, APopUpWithoutTextsStillOpensAndSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(PresentGameplay());
    // Emptied on the live pop-up, after the view was built.
    Popup()->randomContextKeys.clear();
    Engine::ScopedLogCapture log;
    int calls = 0;
    // Opened directly, which skips the 3 s of decoy and withdrawal.
    Popup()->Open([&] { ++calls; });
    ASSERT_TRUE(player.RunUntil([&] { return PopupShown(); }, 2.0, "the trickster pop-up", kFrame));
    EXPECT_TRUE(log.Sink().ContainsSubstring("the trickster pop-up has no context texts"));
    Popup()->OnButtonClick();
    EXPECT_EQ(1, calls);
}

TEST_F(TricksterViewTest, ARaidedBoardsBankGetsADecoyThatItShows) {
    struct Case {
        bool raid;
        bool decoy;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        // The mode has to be set before the bank is created, because it decides whether the bank
        // makes a decoy.
        State().InRaidMode = c.raid;
        auto* bank = Engine::GameObject::Create(c.raid ? "RaidedBank" : "OwnBank")->AddComponent<DV::ViewController::Bank>();
        // The decoy is looked for only after a frame, which gives the new component time to start.
        player.StepFrames(1, kFrame);
        ASSERT_EQ(c.decoy, bank->bankFake != nullptr) << c.raid;
        bank->Action_ShowTrickster();  // without a decoy: nothing
        if (!c.decoy) continue;
        EXPECT_EQ(bank->GetTransform(), bank->bankFake->GetTransform()->GetParent());
        auto* decoy = bank->bankFake->GetComponent<FakeBank_Presentation>();
        ASSERT_TRUE(decoy);
        // The decoy needs time to grow to full view after the call above.
        player.RunFor(1.0, kFrame);
        EXPECT_GT(decoy->fakeBank_Presentation->m_ScalePivot->GetLocalScale().x, 0.9f);
    }
}

TEST_F(TricksterViewTest, TheHudNoLongerAsksAViewThatIsGone) {
    ASSERT_NO_FATAL_FAILURE(PresentGameplay());
    ASSERT_EQ(view, DV::ViewController::Neighbours().trickster);
    Engine::Object::Destroy(view->GetGameObject());
    // The frame lets the destruction take effect; the view's entry must be gone with it.
    player.StepFrames(1, kFrame);
    EXPECT_EQ(nullptr, DV::ViewController::Neighbours().trickster);
    // The HUD would otherwise call through a pointer to the destroyed view.
    CurrencyController::Instance()->ShowUI();  // asks nobody
    player.StepFrames(1, kFrame);
}

// The second decoy player: its objects are put between the board and the camera, its sequence plays
// to its end, the decoy mesh is put back, then the trickster presentation runs; a second start while
// the sequence plays is ignored.
TEST_F(TricksterViewTest, TheFeedbackDecoyPlaysThenStartsThePresentation) {
    ASSERT_NO_FATAL_FAILURE(PresentGameplay());
    // The decoy's objects go halfway between this object and the camera: (0, 0, 10) and (0, 10,
    // -10) give (0, 5, 0), the position expected below.
    Engine::GameObject::Create(FakeBank::BoardBuilderObject)->GetTransform()->SetPosition(glm::vec3(0.0f, 0.0f, 10.0f));
    Engine::Camera::main()->GetTransform()->SetLocalPosition(glm::vec3(0.0f, 10.0f, -10.0f));
    auto* object = Engine::GameObject::Create("FakeBank");
    auto* feel = object->AddComponent<Engine::FeedbackPlayer>();
    // A plain wait stands for the sequence, long enough for the second start to fall within it.
    feel->AddFeedback<Engine::WaitFeedback>()->duration = 0.5f;
    auto* fake = object->AddComponent<FakeBank>();
    fake->tricksterFeel = feel;
    auto* mesh = Engine::GameObject::Create("Mesh", object->GetTransform())->GetTransform();
    // Position 3 and scale 1 differ from the expected end values, so the later checks can pass
    // only if the mesh was really put back.
    mesh->SetLocalPosition(glm::vec3(3.0f));
    mesh->SetLocalScale(glm::vec3(1.0f));
    fake->meshBankFake = mesh;
    auto* moved = Engine::GameObject::Create("Moved")->GetTransform();
    // The fields are filled before the first frame runs the component.
    fake->objectsToMove = {moved};
    player.StepFrames(1, kFrame);

    Engine::ScopedLogCapture log;
    fake->Action_ShowTrickster();
    EXPECT_EQ(glm::vec3(0.0f, 5.0f, 0.0f), moved->GetPosition());
    EXPECT_TRUE(feel->IsPlaying());
    fake->Action_ShowTrickster();  // already playing: ignored
    ASSERT_TRUE(player.RunUntil([&] { return log.Sink().Contains("Finish"); }, 2.0, "the decoy's sequence", kFrame));
    EXPECT_EQ(glm::vec3(0.0f), mesh->GetLocalPosition());
    EXPECT_NEAR(0.2f, mesh->GetLocalScale().x, 1e-6f);
    // The presentation does not have to start in the frame that logs the end of the sequence, so
    // it gets up to a second.
    ASSERT_TRUE(player.RunUntil([&] { return view->PresentationRunning(); }, 1.0, "the presentation", kFrame));
    ASSERT_TRUE(player.RunUntil([&] { return PopupShown(); }, 5.0, "the trickster pop-up", kFrame));
    Popup()->OnButtonClick();
    // Logged once the pop-up's button has been used, which shows that this decoy passed its own
    // callback through the presentation.
    EXPECT_TRUE(log.Sink().Contains("Keep moving!!"));
}
