// One full-screen window at a time: switching waits for the current window's opening to finish,
// return windows reopen, and the background curtain dims once per opening.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Transform.h"
#include "src/ui/animation/UIAnimation.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/popups/BackgroundCurtain.h"
#include "src/ui/popups/Window.h"
#include "src/ui/popups/WindowController.h"

using namespace Engine;

namespace {

// Drives hand-built windows and a hand-built curtain on a manual clock, so animation states can be
// checked at exact frames. Window requests go through one shared controller, which raises its
// events at once but lets the animations run in turn: the current window finishes opening, closes,
// and only then does the next one open. The curtain tests follow the same pattern with a
// controller, a curtain object and a separate fade player. A frame is 1/16 s, so a half-second
// animation takes exactly 8 frames.
constexpr double kFrame = 1.0 / 16.0;

// A window whose player opens over half a second (8 frames).
AnimatedWindow* MakeWindow(const char* name) {
    // Created inactive, so that the lifetime, the animated child and the window component are all
    // in place before SetActive(true) brings the object to life.
    auto* object = GameObject::Create(name, nullptr, false);
    auto* player = object->AddComponent<UIAnimationPlayer>();
    player->animationLifetime = 0.5f;
    auto* body = GameObject::Create("Body", object->GetTransform());
    body->AddComponent<UIAnimationScale>()->scaleOverLifetime = AnimationCurve::Linear(0, 0, 1, 1);
    auto* window = object->AddComponent<AnimatedWindow>();
    object->SetActive(true);
    return window;
}

// 0 is fully closed and 1 fully open; a closing window runs the same player backwards towards 0.
float Progress(AnimatedWindow* window) { return window->player->GetProgress01(); }

// Gives each test three closed windows and one list of the controller's events. The engine is
// declared first, so it is built before the other members and destroyed after them.
struct WindowsTest : ::testing::Test {
    Player engine{ClockMode::Manual};
    ScopedLogCapture logs;
    WindowController* controller = nullptr;
    AnimatedWindow* store = nullptr;
    AnimatedWindow* capos = nullptr;
    AnimatedWindow* events = nullptr;
    std::vector<std::string> raised;

    void SetUp() override {
        engine.Step(kFrame);
        controller = WindowController::Instance();
        store = MakeWindow("Store");
        capos = MakeWindow("Capos");
        events = MakeWindow("Events");
        // The three listeners write into one list, so a test can check the order across different
        // events. A request for no window arrives as null and is recorded as "none".
        controller->OnWindowRequest.Add([this](Window* w) { raised.push_back("request " + (w ? w->GetName() : std::string("none"))); });
        controller->OnOpen.Add([this] { raised.push_back("open"); });
        controller->OnClose.Add([this] { raised.push_back("close"); });
    }
    void Frames(int count) { engine.StepFrames(count, kFrame); }
};

}  // namespace

TEST_F(WindowsTest, OpeningWhileAnotherOpensWaitsForItThenSwitches) {
    store->Open(nullptr);
    EXPECT_EQ((std::vector<std::string>{"request Store", "open"}), raised);
    EXPECT_TRUE(store->player->isPlaying);
    EXPECT_EQ(store, controller->currentWindowOpen.Get());
    // Three frames here and four more below make 7/16 = 0.4375 s, just short of the half second.
    // The eighth frame completes the opening, and the ninth sees the store start to close.
    Frames(3);
    capos->Open(nullptr);
    // The events follow the request, not the animation: both are raised inside Open, although this
    // window cannot appear yet.
    EXPECT_EQ((std::vector<std::string>{"request Store", "open", "request Capos", "open"}), raised);
    // The store finishes opening before it is closed.
    Frames(4);
    EXPECT_FALSE(store->player->playBackwards);
    Frames(1);
    EXPECT_FLOAT_EQ(1.0f, Progress(store));
    Frames(1);
    EXPECT_TRUE(store->player->playBackwards) << "closing once it could be closed";
    EXPECT_FALSE(capos->player->isPlaying);
    // Closing takes as long as opening, so six frames leave the store partly closed; two more
    // finish it and hand the turn to the next window.
    Frames(6);
    EXPECT_FALSE(capos->player->isPlaying) << "still waiting for the store to close";
    Frames(2);
    EXPECT_TRUE(store->IsClosed());
    EXPECT_TRUE(capos->player->isPlaying);
    EXPECT_EQ(capos, controller->currentWindowOpen.Get());
    Frames(10);
    EXPECT_TRUE(controller->aWindowOpen());
}

// A switch already running opens the newest request; the one in between never opens.
TEST_F(WindowsTest, NewestRequestWinsWhileASwitchRuns) {
    store->Open(nullptr);
    Frames(2);
    capos->Open(nullptr);
    Frames(1);
    // The switch is still waiting for the store here, so this request replaces the pending one.
    // Thirty frames leave room for the rest of the store's opening, its closing and one more
    // opening, about 21 frames.
    events->Open(nullptr);
    Frames(30);
    EXPECT_EQ(events, controller->currentWindowOpen.Get());
    EXPECT_FLOAT_EQ(1.0f, Progress(events));
    EXPECT_FLOAT_EQ(0.0f, Progress(capos));
    EXPECT_TRUE(store->IsClosed());
}

// Two windows requested in one frame both open, one after the other: the first opens at once and
// closes once its opening has finished, then the second opens.
TEST_F(WindowsTest, TwoRequestsInOneFrameOpenOneAfterTheOther) {
    store->Open(nullptr);
    capos->Open(nullptr);
    EXPECT_EQ((std::vector<std::string>{"request Store", "open", "request Capos", "open"}), raised);
    EXPECT_TRUE(store->player->isPlaying);
    EXPECT_FALSE(capos->player->isPlaying);
    Frames(8);
    EXPECT_FLOAT_EQ(1.0f, Progress(store)) << "the first opened fully";
    Frames(2);
    EXPECT_TRUE(store->player->playBackwards);
    Frames(10);
    EXPECT_TRUE(store->IsClosed());
    // Either state proves that the second window has started, so the check does not depend on the
    // exact frame of the handover.
    ASSERT_TRUE(capos->player->isPlaying || Progress(capos) == 1.0f) << "the second opens after it";
    Frames(10);
    EXPECT_EQ(capos, controller->currentWindowOpen.Get());
    EXPECT_FLOAT_EQ(1.0f, Progress(capos));
    EXPECT_TRUE(controller->aWindowOpen());
    // Nothing more switches: a single request opens its window and ends the switch.
    Frames(20);
    EXPECT_FLOAT_EQ(1.0f, Progress(capos));
    EXPECT_TRUE(store->IsClosed());
}

TEST_F(WindowsTest, ClosingReturnsToTheNamedWindowOrToNone) {
    store->Open(nullptr);
    Frames(10);
    capos->Open(store);  // the capo screen returns to the store
    Frames(30);
    ASSERT_EQ(capos, controller->currentWindowOpen.Get());
    // Drops the events of the two openings, so the comparison below sees only what Close raises.
    raised.clear();
    capos->Close();
    EXPECT_TRUE(logs.Sink().Contains("Returning"));
    EXPECT_EQ((std::vector<std::string>{"request Store", "open", "close"}), raised) << "OnClose last";
    Frames(30);
    EXPECT_EQ(store, controller->currentWindowOpen.Get());
    EXPECT_FLOAT_EQ(1.0f, Progress(store));
    EXPECT_TRUE(capos->IsClosed());

    raised.clear();
    store->Close();
    EXPECT_TRUE(logs.Sink().Contains("Just Closing"));
    EXPECT_EQ((std::vector<std::string>{"request none", "close"}), raised);
    // The current window is cleared inside Close, while the closing animation still has to run;
    // IsClosed is checked only after the frames below.
    EXPECT_EQ(nullptr, controller->currentWindowOpen.Get());
    Frames(10);
    EXPECT_TRUE(store->IsClosed());
    EXPECT_FALSE(controller->aWindowOpen());
}

// Unlike Close, which reports "request none" and "close", a direct request for no window raises
// nothing, yet it clears the current window at once and still plays the closing.
TEST_F(WindowsTest, OpeningNoWindowClosesTheCurrentWithoutEvents) {
    store->Open(nullptr);
    Frames(10);
    raised.clear();
    controller->OpenAWindow(nullptr);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(nullptr, controller->currentWindowOpen.Get());
    Frames(10);
    EXPECT_TRUE(store->IsClosed());
}

// A window destroyed while the switch waits on it counts as closed: the next one still opens.
TEST_F(WindowsTest, DestroyedWindowDoesNotStallTheSwitch) {
    store->Open(nullptr);
    Frames(2);
    capos->Open(nullptr);
    Object::DestroyImmediate(store->GetGameObject());
    // Twelve frames are enough for one 8-frame opening, but not for the destroyed window's
    // remaining 6 frames, its 8-frame closing and the new opening. The store pointer must not be
    // used from here on.
    Frames(12);
    EXPECT_EQ(capos, controller->currentWindowOpen.Get());
    EXPECT_FLOAT_EQ(1.0f, Progress(capos));
}

namespace {

// Builds the curtain by hand: the controller on the root, and the curtain and its fade as separate
// children, because they are hidden at different times.
struct CurtainTest : ::testing::Test {
    Player engine{ClockMode::Manual};
    BackgroundCurtainController* controller = nullptr;
    BackgroundCurtainUI* curtain = nullptr;
    UIAnimationPlayer* fade = nullptr;
    int fadePlays = 0;

    void SetUp() override {
        engine.Step(kFrame);
        auto* root = GameObject::Create("BackgroundCurtain");
        controller = root->AddComponent<BackgroundCurtainController>();
        curtain = GameObject::Create("Curtain", root->GetTransform())->AddComponent<BackgroundCurtainUI>();
        auto* fadeObject = GameObject::Create("CurtainFade", root->GetTransform(), false);
        fade = fadeObject->AddComponent<UIAnimationPlayer>();
        // A quarter of a second is 4 frames. It is set while the object is inactive, before the
        // player can start.
        fade->animationLifetime = 0.25f;
        fadeObject->SetActive(true);
        curtain->player = fade;
        controller->ui = curtain;
    }
    void Frames(int count) { engine.StepFrames(count, kFrame); }
};

}  // namespace

TEST_F(CurtainTest, RepeatedOpensDimOnceAndCloseUndims) {
    controller->Open();
    EXPECT_TRUE(fade->isPlaying);
    EXPECT_FALSE(fade->playBackwards);
    // Half of the 4-frame fade, so the second Open arrives while the first is still playing.
    Frames(2);
    controller->Open();  // waits for the fade, then finds it already open
    Frames(10);
    EXPECT_FALSE(fade->GetGameObject()->ActiveSelf()) << "hidden when the forward fade completed";
    controller->Open();
    Frames(10);
    EXPECT_FALSE(fade->GetGameObject()->ActiveSelf()) << "not played again";
    EXPECT_TRUE(controller->lastRequestWasForOpening);

    controller->Close();
    // Close shows the fade object again to play it backwards, and hides the curtain's own object
    // in the same call without waiting for the fade.
    EXPECT_TRUE(fade->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(fade->playBackwards);
    EXPECT_FALSE(curtain->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(controller->lastRequestWasForOpening);
}

// The close hides the curtain's object; the next open shows it again and dims again.
TEST_F(CurtainTest, DimsAgainAfterAClose) {
    controller->Open();
    Frames(10);
    controller->Close();
    Frames(10);
    ASSERT_FALSE(curtain->GetGameObject()->ActiveSelf());
    controller->Open();
    EXPECT_TRUE(curtain->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(fade->isPlaying);
    EXPECT_FALSE(fade->playBackwards);
    EXPECT_TRUE(controller->lastRequestWasForOpening);
}

TEST_F(CurtainTest, CloseOfAHiddenCurtainIsDropped) {
    curtain->GetGameObject()->SetActive(false);
    controller->Close();
    // Two frames are fewer than the fade's four, so a fade started by Close would still be playing
    // at the check below.
    Frames(2);
    EXPECT_FALSE(controller->lastRequestWasForOpening);
    EXPECT_FALSE(fade->isPlaying);
}
