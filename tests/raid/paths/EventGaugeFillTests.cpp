// The raid points gauge's fill on the manual clock: an exponential approach of about half the remaining
// distance per second that ends exactly on the target, points above the bar's maximum drawn full, the
// label against the cap (not the bar's maximum), a new fill taking over from the drawn value, and
// refreshes ignored while the gauge is hidden or outside a raid.

#include <string>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/events/gauge/EventGaugeViewController.h"

namespace {

using DV::ViewController::EventGaugeViewController;

constexpr double kFrame = 1.0 / 60.0;

class EventGaugeFill : public ::testing::Test {
protected:
    void SetUp() override {
        root = Engine::GameObject::Create("EventGauge");
        gauge = root->AddComponent<EventGaugeViewController>();
        filler = Engine::GameObject::Create("Fill", root->GetTransform())->AddComponent<Engine::Image>();
        slider = Engine::GameObject::Create("Bar", root->GetTransform())->AddComponent<Engine::Slider>();
        label = Engine::GameObject::Create("Points", root->GetTransform())->AddComponent<Engine::Text>();
        gauge->imgFiller = filler;
        gauge->slider = slider;
        gauge->txtPoints = label;
        player.StepFrames(1, kFrame);
    }
    void TearDown() override { Engine::Object::DestroyImmediate(root); }
    // Runs frames until the fill ends (at most `limit` seconds); the seconds it took.
    double RunFill(double limit = 30.0) {
        double spent = 0.0;
        while (gauge->Filling() && spent < limit) {
            player.Step(kFrame);
            spent += kFrame;
        }
        return spent;
    }

    Engine::Player player{Engine::ClockMode::Manual};
    Engine::GameObject* root = nullptr;
    EventGaugeViewController* gauge = nullptr;
    Engine::Image* filler = nullptr;
    Engine::Slider* slider = nullptr;
    Engine::Text* label = nullptr;
};

TEST_F(EventGaugeFill, FillsByAnExponentialApproachAndEndsOnTheTargetDrawnAgainstMaxValue) {
    struct Case {
        float from, target;
        int maxValue, cap;
        float fraction;       // drawn at the end
        const char* text;
    };
    const Case cases[] = {
        {0, 40, 40, 40, 1.0f, "40 / 40"},        // cap and maximum agree
        {0, 10, 40, 400, 0.25f, "10 / 400"},     // the label is against the cap, the bar against maxValue
        {0, 80, 40, 400, 1.0f, "80 / 400"},      // above maxValue: drawn full
        {30, 10, 40, 400, 0.25f, "10 / 400"},    // down from the drawn value
        {0, 20, 40, 12000, 0.5f, "20 / 12K"},    // the cap abbreviated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        gauge->currentFillAmount = c.from;
        gauge->maxValue = c.maxValue;
        gauge->pointsCap = c.cap;
        gauge->SetFillAmount(c.target, false);
        EXPECT_EQ(c.text, label->GetText()) << "the label changes at once";
        // About half of the distance left after one second at the default speed.
        player.RunFor(1.0, kFrame);
        const float covered = (gauge->currentFillAmount - c.from) / (c.target - c.from);
        EXPECT_GT(covered, 0.45f);
        EXPECT_LT(covered, 0.55f);
        EXPECT_TRUE(gauge->Filling());
        const double rest = RunFill();
        EXPECT_FALSE(gauge->Filling()) << "the fill ends";
        EXPECT_GT(rest, 3.0) << "no fixed duration: the tail is slow";
        EXPECT_EQ(c.target, gauge->currentFillAmount) << "it ends exactly on the target";
        EXPECT_FLOAT_EQ(c.fraction, filler->GetFillAmount());
        EXPECT_FLOAT_EQ(c.fraction, slider->GetValue());
    }
}

TEST_F(EventGaugeFill, ANewFillReplacesTheRunningOneFromTheDrawnValue) {
    gauge->pointsCap = 400;
    gauge->SetFillAmount(40, false);
    player.RunFor(1.0, kFrame);
    const float drawn = gauge->currentFillAmount;
    ASSERT_GT(drawn, 15.0f);
    gauge->SetFillAmount(10, false);
    EXPECT_EQ("10 / 400", label->GetText());
    player.Step(kFrame);
    EXPECT_LT(gauge->currentFillAmount, drawn) << "heads for the new target from where it was";
    RunFill();
    EXPECT_EQ(10.0f, gauge->currentFillAmount);
    EXPECT_FLOAT_EQ(0.25f, filler->GetFillAmount());
    // The authoring buttons: 10 more than the target; the test fill at once against the cap.
    gauge->Test_LLenarBarra_Normal();
    EXPECT_EQ(20.0f, gauge->targetFillAmount);
    gauge->TEST_Update();
    EXPECT_FALSE(gauge->Filling());
    EXPECT_FLOAT_EQ(10.0f / 400.0f, filler->GetFillAmount());
    EXPECT_EQ("10 / 400", label->GetText());
}

TEST_F(EventGaugeFill, RefreshesOutsideARaidOrWhileHiddenAreIgnored) {
    gauge->pointsCap = 400;
    gauge->SetFillAmount(12, false);
    RunFill();
    gauge->UpdatePoints_OnSpecific(false);
    gauge->UpdatePoints_OnSpecific(true);
    EXPECT_FALSE(gauge->Filling());
    EXPECT_EQ(12.0f, gauge->targetFillAmount);
    EXPECT_EQ("12 / 400", label->GetText());
    // Hiding a hidden gauge leaves it hidden; showing needs the player's event.
    gauge->HideGauge();
    gauge->eventId = "ev_client";
    gauge->ShowGauge();
    EXPECT_FALSE(gauge->isVisible) << "no events service: the player holds no event";
}

}  // namespace
