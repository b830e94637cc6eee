// The event system and queued input under the idle real-clock loop (fake sleeper): nothing to route
// lets the loop sleep; input queued from elsewhere ends the sleep and is routed in the next frame.

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "tests/platform/core/FakeSleeper.h"

using namespace Engine;

TEST(EventSystemIdle, QueuedInputEndsTheIdleSleepAndIsReadInTheNextFrame) {
    Input::Reset();
    Player player(ClockMode::Real);
    EngineTest::FakeSleeper sleeper;
    player.SetSleeper(&sleeper);
    player.SetIdleSleep(true);
    player.SetMaxIdleSleep(60.0);
    auto* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    bool idleBeforeInput = false;
    sleeper.events.push_back({0.4, [&] {
                                  idleBeforeInput = !events->UpdateDueIn().has_value();
                                  Input::QueueMouseButton(0, true, {120.0f, 80.0f});
                              }});
    double pressedAt = -1.0;
    player.AddInputHook([&] {
        if (!Input::GetMouseButtonDown(0)) return;
        pressedAt = Time::UnscaledTime();
        Application::Quit(0);
    });
    EXPECT_EQ(player.Run(), 0);
    EXPECT_TRUE(idleBeforeInput) << "an unmoved mouse and no finger down leave nothing to route";
    EXPECT_NEAR(pressedAt, 0.4, 1e-6);
    EXPECT_LE(Time::FrameCount(), 4) << "frames ran while nothing was due";
    Input::Reset();
}
