#pragma once
// The frame loop, fresh preferences, a fresh mixer and a seeded generator for each audio test.

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Player.h"
#include "platform/core/Random.h"
#include "platform/prefs/Prefs.h"
#include "tests/ui/audio/AudioRig.h"

namespace AudioTest {

class AudioFixture : public ::testing::Test {
protected:
    AudioFixture() {
        Engine::Prefs::Use(nullptr);
        Engine::AudioMixer::Get().Reset();
        Engine::Random::InitState(7);
    }
    ~AudioFixture() override {
        Engine::AudioMixer::Get().Reset();
        Engine::Prefs::Use(nullptr);
    }
    // Frames of 1/60 s until `seconds` have passed.
    void Run(double seconds) { player.RunFor(seconds); }

    Engine::Player player;
};

}  // namespace AudioTest
