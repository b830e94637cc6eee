#pragma once
// A first-time tip over a screen tapped away at the screen's centre, as a person would, for the tests
// that drive the whole client.

#include <gtest/gtest.h>

#include "app/SpeechBoxTaps.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"

namespace BattleFixtures {

inline void TapTipsAway(Engine::Player& player, double frame) {
    for (int taps = 0; taps < 20 && SpeechBoxTaps::AnyOpen(); ++taps) {
        const glm::vec2 centre{Engine::Screen::Width() * 0.5f, Engine::Screen::Height() * 0.5f};
        Engine::Input::QueueMouseButton(0, true, centre);
        player.StepFrames(2, frame);
        Engine::Input::QueueMouseButton(0, false, centre);
        player.StepFrames(20, frame);
    }
    ASSERT_FALSE(SpeechBoxTaps::AnyOpen()) << "the tip closes on taps";
}

}  // namespace BattleFixtures
