// The automatic clicker on a small scene of buttons: what it presses and skips, the blocker, the
// dialog's taps, its toggle, the release of a press cut short; and the time-scale buttons.

#include <gtest/gtest.h>

#include <map>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "src/debug/widgets/TestClicker.h"
#include "src/debug/widgets/TimeScaleCheat.h"
#include "src/ui/blocker/ButtonProtectorController.h"

namespace {

using DV::DevDebug::TestClicker;
using DV::DevDebug::TimeScaleCheat;
using DV::ViewController::ButtonProtectorController;

// A power of two, so frame times add up exactly: 64 steps make one second, and RunFor(0.9) stays
// about six frames short of it.
constexpr double kFrame = 1.0 / 64.0;

// Buttons go into the scene first and Place comes after, because the clicker's list is a snapshot
// taken when it fetches. From then on only stepping the player moves the scene, and clicks counts
// by button name what really arrived at onClick, apart from the clicker's own Presses().
class ClickerScene : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetState();
        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        canvas = Engine::GameObject::Create("Canvas");
        canvas->AddComponent<Engine::RectTransform>();
        canvas->AddComponent<Engine::Canvas>();
    }
    void TearDown() override {
        // The dialog tap is static and the tests hand it lambdas that hold a local counter by
        // reference, so it is cleared before anything else is torn down.
        TestClicker::SetDialogTap({});
        player.reset();
        // The scale is global too; a test that stops halfway through the time-scale buttons would
        // otherwise slow or speed up the next one.
        Engine::Time::SetTimeScale(1.0f);
        Engine::Application::ResetState();
    }
    Engine::Button* AddButton(const std::string& name) {
        auto* object = Engine::GameObject::Create(name, canvas->GetTransform());
        auto* rect = object->AddComponent<Engine::RectTransform>();
        rect->SetSizeDelta({60, 40});
        // Buttons are 60 wide and 70 apart, so they never overlap and a press at one cannot land
        // on its neighbour: the first sits at x = -200, the second at -130.
        rect->SetAnchoredPosition({-200.0f + 70.0f * static_cast<float>(count++), 0});
        auto* button = object->AddComponent<Engine::Button>();
        button->m_TargetGraphic = object->AddComponent<Engine::Image>();
        // The name is captured by value, since the callback outlives the parameter.
        button->onClick.Add([this, name] { ++clicks[name]; });
        return button;
    }
    TestClicker* Place(bool fetchOnStart = true, std::vector<std::string> whiteList = {}) {
        // Created inactive, so the list, the fetch flag and the toggle are all set before the
        // component wakes.
        Engine::GameObject* object = Engine::GameObject::Create("TestClicker", nullptr, false);
        auto* toggleObject = Engine::GameObject::Create("Toggle", canvas->GetTransform());
        // Well above the row of buttons at y = 0, so it covers none of them.
        toggleObject->AddComponent<Engine::RectTransform>()->SetAnchoredPosition({0, 300});
        toggle = toggleObject->AddComponent<Engine::Toggle>();
        toggle->SetIsOnWithoutNotify(false);
        auto* clicker = object->AddComponent<TestClicker>();
        clicker->whiteList = std::move(whiteList);
        clicker->fetchOnStart = fetchOnStart;
        clicker->toggle = toggle;
        object->SetActive(true);
        player->StepFrames(1, kFrame);  // Start
        return clicker;
    }
    std::unique_ptr<Engine::Player> player;
    Engine::GameObject* canvas = nullptr;
    Engine::Toggle* toggle = nullptr;
    std::map<std::string, int> clicks;
    int count = 0;
};

TEST_F(ClickerScene, PressesOnlyActiveInteractableButtonsOffTheWhiteList) {
    AddButton("Roll");
    AddButton("Open");
    for (const char* name : {"Button Slow", "Button Norm", "Button Fast", "Btn_GoToNextBoardUI", "Mine"}) AddButton(name);
    AddButton("Locked")->SetInteractable(false);
    AddButton("Hidden")->GetGameObject()->SetActive(false);
    TestClicker* clicker = Place(true, {"Mine"});
    EXPECT_EQ(clicker, TestClicker::Instance());
    // The caller's names stay in front and the clicker appends its four built-in ones.
    EXPECT_EQ((std::vector<std::string>{"Mine", "Button Slow", "Button Norm", "Button Fast", "Btn_GoToNextBoardUI"}), clicker->whiteList);
    // Two plain, five white-listed, one locked and one hidden make nine. The fetch filters
    // nothing, so the skipping checked below is decided at press time.
    ASSERT_EQ(9u, clicker->buttons.size());  // the inactive one too

    toggle->SetIsOn(true);
    EXPECT_TRUE(clicker->run);
    player->RunFor(0.9, kFrame);
    EXPECT_TRUE(clicks.empty());  // a second's wait first
    player->RunFor(3.0, kFrame);
    EXPECT_GT(clicks["Roll"], 10);
    EXPECT_NEAR(clicks["Roll"], clicks["Open"], 1);  // in turn
    for (const char* name : {"Button Slow", "Button Norm", "Button Fast", "Btn_GoToNextBoardUI", "Mine", "Locked", "Hidden"})
        EXPECT_EQ(0, clicks[name]) << name;
    EXPECT_TRUE(clicker->lastButtonPressed.name == "Roll" || clicker->lastButtonPressed.name == "Open");

    // Switched off from its toggle: nothing more, and no finger left down.
    toggle->SetIsOn(false);
    // Copied after the loop above, whose lookups add zero entries to the map; an earlier copy
    // would differ without a single click.
    const auto before = clicks;
    player->RunFor(1.0, kFrame);
    EXPECT_EQ(before, clicks);
    const Engine::PointerEventData* finger = Engine::EventSystem::current()->GetPointer(TestClicker::kPointerId);
    ASSERT_NE(nullptr, finger);
    EXPECT_FALSE(finger->pressed);
}

TEST_F(ClickerScene, BlockerStopsThePressesButNotTheDialogTaps) {
    AddButton("Roll");
    TestClicker* clicker = Place();
    int taps = 0;
    TestClicker::SetDialogTap([&] { ++taps; });
    // Raised before the clicker runs, so no press can slip in ahead of it.
    ButtonProtectorController::Instance()->Protect();
    clicker->Run(true);
    // Lets the clicker's opening wait pass, so the next 64 frames measure its steady pace.
    player->RunFor(1.0, kFrame);
    const int tapsBefore = taps;
    player->StepFrames(64, kFrame);
    EXPECT_EQ(0, clicker->Presses());
    EXPECT_EQ(0, clicks["Roll"]);
    EXPECT_NEAR(64, taps - tapsBefore, 1);  // once per frame
    ButtonProtectorController::Instance()->Unprotect();
    // Shorter than the opening wait: lifting the blocker resumes the presses without starting that
    // second again.
    player->RunFor(0.5, kFrame);
    EXPECT_GT(clicks["Roll"], 0);
}

TEST_F(ClickerScene, WithoutAFetchItRunsAndPressesNothing) {
    AddButton("Roll");
    TestClicker* clicker = Place(false);
    EXPECT_TRUE(clicker->buttons.empty());
    int taps = 0;
    TestClicker::SetDialogTap([&] { ++taps; });
    clicker->Run(true);
    player->RunFor(2.0, kFrame);
    EXPECT_EQ(0, clicks["Roll"]);
    EXPECT_GT(taps, 0);
    // Buttons made after the fetch are not pressed.
    clicker->FetchButtons();
    AddButton("Later");
    player->RunFor(1.0, kFrame);
    EXPECT_GT(clicks["Roll"], 0);
    EXPECT_EQ(0, clicks["Later"]);
}

TEST_F(ClickerScene, StoppedMidPressItLiftsTheFinger) {
    AddButton("Roll");
    TestClicker* clicker = Place();
    clicker->Run(true);
    // Frame by frame until the finger is down on the button.
    const Engine::PointerEventData* finger = nullptr;
    // 200 frames are a little over three seconds, well past the opening wait. The pointer can be
    // null until the first press, hence the check on each frame.
    for (int i = 0; i < 200; ++i) {
        player->StepFrames(1, kFrame);
        finger = Engine::EventSystem::current()->GetPointer(TestClicker::kPointerId);
        if (finger && finger->pressed) break;
    }
    ASSERT_TRUE(finger && finger->pressed);
    clicker->Run(false);
    finger = Engine::EventSystem::current()->GetPointer(TestClicker::kPointerId);
    // No frame runs between the stop and this check, so Run(false) itself has to lift the finger.
    EXPECT_FALSE(finger->pressed);
    player->RunFor(0.5, kFrame);
    // The lifted press may or may not count as a click; a second one would mean the clicker went
    // on.
    EXPECT_LE(clicks["Roll"], 1);
}

TEST_F(ClickerScene, TimeScaleButtons) {
    Engine::GameObject* object = Engine::GameObject::Create("TimeScale", nullptr, false);
    auto* cheat = object->AddComponent<TimeScaleCheat>();
    cheat->btnFast = AddButton("Button Fast");
    cheat->btnNormal = AddButton("Button Norm");
    cheat->btnSlow = AddButton("Button Slow");
    object->SetActive(true);
    // Normal comes last, so it has to bring the scale back from 0.025 rather than find it at 1
    // already.
    const std::pair<Engine::Button*, float> cases[] = {
        {cheat->btnFast.Get(), 4.0f}, {cheat->btnSlow.Get(), 0.025f}, {cheat->btnNormal.Get(), 1.0f}};
    for (auto [button, scale] : cases) {
        // Pressed directly, without pointer or frame: the handlers must be attached by the
        // activation above and take effect at once.
        button->Press();
        EXPECT_FLOAT_EQ(scale, Engine::Time::TimeScale()) << button->GetGameObject()->GetName();
    }
}

}  // namespace
