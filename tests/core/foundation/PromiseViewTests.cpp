// The countdown view of a timed promise: its texts, its once-a-real-second refresh and how each
// change of key ends the running countdown.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"
#include "src/core/foundation/Promise.h"
#include "src/core/foundation/PromiseView.h"
#include "src/core/model/DateText.h"

namespace {

using namespace std::chrono_literals;

// Puts the view and the text it writes to on one object and drives both by a manual clock. A test
// hands the view a registered promise through InjectData, runs frames and reads the result with
// Shown.
class PromiseViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::GameObject* object = Engine::GameObject::Create("Timer");
        text = object->AddComponent<Engine::Text>();
        view = object->AddComponent<PromiseView>();
        view->txtTimer = text;
    }
    // The formatter is static, so one left installed would change the texts of later tests. Null
    // brings back the default format.
    void TearDown() override {
        PromiseView::SetTimeFormatter(nullptr);
        Promise::Shutdown();
    }
    // Takes milliseconds so that a test can start between two whole seconds.
    std::shared_ptr<Promise> Run(const std::string& key, std::chrono::milliseconds left) {
        auto promise = std::make_shared<Promise>(DV::Model::PromiseType::events, key,
                                                 DV::Model::FormatRoundTrip(Engine::Clock::UtcNow() + left), nullptr);
        Promise::RunPromise(key, promise);
        return promise;
    }
    const std::string& Shown() const { return text->GetText(); }

    Engine::Player player{Engine::ClockMode::Manual};
    Engine::Text* text = nullptr;
    PromiseView* view = nullptr;
};

TEST_F(PromiseViewTest, CountsDownOnceASecondWithThePrefix) {
    // 3725.4 s is 1 h (3600), 2 min (120) and 5 s, with the fraction dropped. After the refresh at
    // one second, 3724.4 s are left and the text ends in 04.
    view->InjectData(Run("event", 3725400ms), "Ends in");
    EXPECT_EQ(Shown(), "Ends in 01:02:05");
    player.RunFor(0.9, 0.1f);
    EXPECT_EQ(Shown(), "Ends in 01:02:05");  // not refreshed before the second is over
    player.RunFor(0.2, 0.1f);
    EXPECT_EQ(Shown(), "Ends in 01:02:04");

    // Hours are not carried into days: 90000 s is shown as 25 hours. An empty prefix leaves no
    // space in front.
    view->InjectData(Run("long", 90000s), "");
    EXPECT_EQ(Shown(), "25:00:00");
}

TEST_F(PromiseViewTest, BelowOneSecondShowsZeroAndStops) {
    view->InjectData(Run("bundle", 1600ms), "");
    EXPECT_EQ(Shown(), "00:00:01");
    // The view raises key by one when it ends its countdown. The cast below keeps the comparison
    // right when 255 wraps to 0, since key + 1 is an int.
    const uint8_t key = view->key;
    player.RunFor(1.0, 0.25f);  // 0.6 s left
    EXPECT_EQ(Shown(), "00:00:00");
    EXPECT_EQ(view->key, static_cast<uint8_t>(key + 1));

    // A marker text: a refresh after the end, even at the moment the promise comes due, would
    // overwrite it.
    text->SetText("untouched");
    player.RunFor(3.0, 0.25f);
    EXPECT_EQ(Shown(), "untouched");
}

TEST_F(PromiseViewTest, AnUnregisteredPromiseShowsZero) {
    auto promise = Run("offer", 30s);
    // Cancelling frees the key, so the view must turn a missing status into zero and not into a
    // negative time.
    promise->CancelPromise();
    view->InjectData(promise, "Left");
    EXPECT_EQ(Shown(), "Left 00:00:00");
}

TEST_F(PromiseViewTest, WithoutAPromiseShowsDashes) {
    // The prefix is dropped here; the dashes stand alone.
    view->InjectData(nullptr, "Left");
    EXPECT_EQ(Shown(), "--:--:--");
    player.RunFor(3.0, 0.25f);
    EXPECT_EQ(Shown(), "--:--:--");
}

TEST_F(PromiseViewTest, StopAndANewPromiseEndTheRunningCountdown) {
    view->InjectData(Run("first", 100s), "");
    view->InjectData(Run("second", 50s), "");
    // A first countdown still running would write 00:01:39 over the second one's text.
    player.RunFor(1.0, 0.25f);
    EXPECT_EQ(Shown(), "00:00:49");  // only the second countdown runs
    player.RunFor(2.0, 0.25f);
    EXPECT_EQ(Shown(), "00:00:47");

    // Stopping leaves the last text in place. Had the countdown gone on, 3 s more would show 44.
    view->Stop();
    player.RunFor(3.0, 0.25f);
    EXPECT_EQ(Shown(), "00:00:47");
}

TEST_F(PromiseViewTest, RefreshesWhileGameTimeIsPaused) {
    Engine::Time::SetTimeScale(0.0f);
    view->InjectData(Run("paused", 10s), "");
    player.RunFor(2.0, 0.25f);
    // Restored before the check because the scale is global. The text has still gone from 10 to 8
    // s, as the refresh follows real time.
    Engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(Shown(), "00:00:08");
}

TEST_F(PromiseViewTest, UsesTheInstalledFormatter) {
    // Gets the seconds and the prefix and returns the complete text, so the default separator does
    // not appear.
    PromiseView::SetTimeFormatter([](float seconds, const std::string& prefix) {
        return prefix + "|" + std::to_string(static_cast<int>(seconds));
    });
    view->InjectData(Run("custom", 42s), "T");
    EXPECT_EQ(Shown(), "T|42");
}

}  // namespace
